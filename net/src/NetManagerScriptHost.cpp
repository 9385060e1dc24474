// The one place where the bridges meet the script manager: its main state and the
// registry reference of its "__G__TRACEBACK__" handler.
#include "net/NetManager.h"
#include "script/ScriptManager.h"

namespace client {

LuaHost ScriptLuaHost() {
  ScriptManager& scripts = ScriptManager::Instance();
  return LuaHost{scripts.GetLuaState(), scripts.GetErrorHandlerRef()};
}

}  // namespace client
