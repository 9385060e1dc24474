if(CLIENT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CLIENT_FUZZ needs Clang (libFuzzer): configure with CC=clang-14 CXX=clang++-14")
  endif()
  if(NOT CLIENT_SANITIZE)
    set(CLIENT_SANITIZE "address,undefined" CACHE STRING "" FORCE)
  endif()
  # Coverage for the fuzzer in every library; only the fuzz targets link libFuzzer itself
  # (-fsanitize=fuzzer, in fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

if(CLIENT_SANITIZE)
  string(REPLACE "," ";" _san_list "${CLIENT_SANITIZE}")
  set(_san_flags "")
  foreach(_s IN LISTS _san_list)
    list(APPEND _san_flags "-fsanitize=${_s}")
  endforeach()
  if("undefined" IN_LIST _san_list)
    list(APPEND _san_flags -fno-sanitize-recover=undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Clang 14's function-type check puts prologue data before every function, and the
      # split parts of a C++20 coroutine (the frame routines) cannot carry it: the
      # assembler stops with "Cannot represent a difference across sections". The check
      # only catches calls through a function pointer of the wrong type, which C++ code
      # here never makes; the rest of UBSan stays on.
      list(APPEND _san_flags -fno-sanitize=function)
    endif()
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
