# client_library(NAME [DIR dir] [SOURCES ...] [PUBLIC deps...] [PRIVATE deps...])
# One static library per folder: public headers live in include/NAME/, the rest in src/.
# Dependencies are private unless listed under PUBLIC: a library lists there only what its
# own public headers include, so that a user of it sees no more than it asked for. A folder
# that is not declared cannot include the headers of another, so a wrong dependency arrow
# fails the build; scripts/layers also checks every include against these lists and the
# order of cmake/Layers.cmake.
#
# DIR (default: the current source directory) holds include/ and src/; without SOURCES
# every src/*.cpp of DIR is built, so adding a file needs no edit here.
#
# With CLIENT_UNITY (on by default) a library's sources are compiled in batches of eight
# to a translation unit: most of a source's compile time at -O0 with the sanitizers goes
# to the inline and template code of the headers it shares with its neighbours, which a
# batch compiles once. SEPARATE_SOURCES keeps a library's sources apart where two of them
# still define internal helpers of the same name.
option(CLIENT_UNITY "Compile each library's sources in batches (unity build)" ON)
#
# CLIENT_SHARED_LIBRARIES builds the libraries as shared objects (scripts/test does, for
# its sanitizer trees): each of the 150-odd suites then links only its own code instead of
# a copy of every library with the sanitizers' data, which makes a tree a quarter of the
# size and its links quick. The optimised build stays static, as a device's is.
option(CLIENT_SHARED_LIBRARIES "Build the libraries as shared objects" OFF)
if(CLIENT_SHARED_LIBRARIES)
  set(_client_library_type SHARED)
else()
  set(_client_library_type STATIC)
endif()
function(client_library name)
  cmake_parse_arguments(ARG "SEPARATE_SOURCES" "DIR" "SOURCES;PUBLIC;PRIVATE;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_DEPS OR ARG_PRIVATE_DEPS)
    message(FATAL_ERROR "client_library(${name}): DEPS and PRIVATE_DEPS are gone; list the dependencies that the "
                        "public headers include under PUBLIC and the rest under PRIVATE")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "client_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  elseif(NOT IS_ABSOLUTE ${ARG_DIR})
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${ARG_DIR}/src/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    # A folder whose sources are not written yet: its headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    return()
  endif()
  add_library(${name} ${_client_library_type} ${ARG_SOURCES})
  if(CLIENT_SHARED_LIBRARIES)
    # Installed tools find the libraries beside the native library (apps/*/CMakeLists.txt).
    # libraries there load one another from the same folder.
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION lib)
  endif()
  target_include_directories(${name}
    PUBLIC ${ARG_DIR}/include
    PRIVATE ${ARG_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE client_warnings ${ARG_PRIVATE})
  if(CLIENT_UNITY AND NOT ARG_SEPARATE_SOURCES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

# client_test(NAME SOURCES ... DEPS ... [LABELS ...])
# Suites labelled 'threaded' also run under ThreadSanitizer.
function(client_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(CLIENT_THREADED_ONLY AND NOT "threaded" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} client_test_support GTest::gtest_main GTest::gmock client_warnings)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "CLIENT_SOURCE_DIR=${PROJECT_SOURCE_DIR};CLIENT_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
