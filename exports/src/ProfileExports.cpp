#include "ProfileExports.h"

#include "luabind/Luabind.h"
#include "script/LuaProfile.h"

namespace client {

void RegisterLuaProfile(lua_State* L) {
  lua::Class<LuaProfile>(L, "LuaProfile")
      .Constructor<>()
      .Static("GetInstance", &LuaProfile::GetInstance)
      .Method("Start", &LuaProfile::Start)
      .Method("Stop", &LuaProfile::Stop)
      .Method("Save", &LuaProfile::Save)
      .Method("AddUserData", &LuaProfile::AddUserData)
      .Method("GetProfileTime", &LuaProfile::GetProfileTime);
}

}  // namespace client
