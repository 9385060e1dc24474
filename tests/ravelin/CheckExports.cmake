# Fails unless the dynamic symbols that LIBRARY defines are exactly the C exports that are
# built today (the tools, network, area-of-interest and profiler groups) and nothing else:
# no C++ internals, no template instances.
set(expected
  AoiManager_AddObj AoiManager_AddWatcher AoiManager_Clear AoiManager_Create AoiManager_DelObj
  AoiManager_DelWatcher AoiManager_GetAoiZoneObjs AoiManager_InitAoiInfo AoiManager_RegisterLuaHandler
  AoiManager_RegisterLuaState AoiManager_Update AoiManager_UpdateObj AoiManager_UpdateWatcher
  GameTool_DecryptData GameTool_EncryptData GameTool_GetMD5 GameTool_SetLoggerFunc
  LuaProfile_AddUserData LuaProfile_Create LuaProfile_GetProfileTime LuaProfile_Save LuaProfile_Start
  LuaProfile_Stop LuaProfile_TraceBegin LuaProfile_TraceEnd LuaProfile_TraceSave LuaProfile_TraceSpan
  NetWork_Connect NetWork_ConnectAsyn NetWork_Create NetWork_Disconnect NetWork_RegisterLuaHandler
  NetWork_RegisterLuaProtocal NetWork_RegisterLuaState NetWork_Send NetWork_SendLuaProtocal NetWork_Start
  NetWork_Stop NetWork_StopThread NetWork_Update NetWork_UpdateThread)
list(SORT expected)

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
