# cmake --install into an empty prefix, then each installed tool answers --help from there,
# finding what it loads in the prefix and not in the build tree.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(tool gameclient gcpack gcserver)
  if(NOT EXISTS "${PREFIX}/bin/${tool}")
    message(FATAL_ERROR "${PREFIX}/bin/${tool} was not installed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH "${PREFIX}/bin/${tool}" --help WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${tool} --help from the prefix: status ${rc}\n${out}${err}")
  endif()
  if(NOT out MATCHES "Usage")
    message(FATAL_ERROR "${tool} --help from the prefix printed no usage:\n${out}")
  endif()
  # The installed tool must not reach back into the build tree for a library.
  # (The prefix itself lies below the build tree.)
  execute_process(COMMAND ldd "${PREFIX}/bin/${tool}" OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
  string(REPLACE "${PREFIX}/" "<prefix>/" libs "${libs}")
  if(rc EQUAL 0 AND libs MATCHES "${BUILD_DIR}/")
    message(FATAL_ERROR "${tool} from the prefix loads a library of the build tree:\n${libs}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
