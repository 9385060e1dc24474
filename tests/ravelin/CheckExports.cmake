# Fails unless the dynamic symbols that LIBRARY defines are exactly the C exports that are
# built today (the tools group) and nothing else: no C++ internals, no template instances.
set(expected GameTool_DecryptData GameTool_EncryptData GameTool_GetMD5 GameTool_SetLoggerFunc)

execute_process(COMMAND nm -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ")
    list(APPEND found ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported symbols of ${LIBRARY}:\n  ${found}\nexpected:\n  ${expected}")
endif()
