if(CLIENT_SANITIZE)
  string(REPLACE "," ";" _san_list "${CLIENT_SANITIZE}")
  set(_san_flags "")
  foreach(_s IN LISTS _san_list)
    list(APPEND _san_flags "-fsanitize=${_s}")
  endforeach()
  if("undefined" IN_LIST _san_list)
    list(APPEND _san_flags -fno-sanitize-recover=undefined)
  endif()
  # Line tables are all a sanitizer report needs (function, file, line); full debug
  # information makes the sanitizer trees several times larger on disk. Pass
  # -DCLIENT_SANITIZE_DEBUG=-g for a tree to step through in a debugger.
  set(CLIENT_SANITIZE_DEBUG "-g1" CACHE STRING "Debug-information flag of sanitizer builds")
  add_compile_options(${_san_flags} -fno-omit-frame-pointer ${CLIENT_SANITIZE_DEBUG})
  if("thread" IN_LIST _san_list AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns that ThreadSanitizer does not model atomic_thread_fence (Asio uses them);
    # the warning says nothing about our code and must not fail the build.
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(${_san_flags})
  message(STATUS "Sanitizers: ${_san_flags}")
endif()
