/*
 * Binds the Lua profiler class to a Lua state in one chained registration, handing member pointers
 * straight to the binding layer with no raw stack functions.
 */
#include "ProfileExports.h"

#include "luabind/Luabind.h"
#include "script/LuaProfile.h"

namespace client {

void RegisterLuaProfile(lua_State* L) {
  // The quoted names are what scripts look up, so changing one breaks its callers, while a C++
  // rename does not. No base class is named, so nothing inherited is exposed.
  lua::Class<LuaProfile>(
      L, "LuaProfile",
      "The Lua profiler of ravelin: time spent per Lua function, saved as a text table and a Chrome trace.")
      .Constructor<>("Makes a profiler (use GetInstance).")
      .Static("GetInstance", &LuaProfile::GetInstance, "The one profiler.")
      .Method("Start", &LuaProfile::Start, "Starts profiling the main Lua state.")
      .Method("Stop", &LuaProfile::Stop, "Stops profiling.")
      .Method("Save", &LuaProfile::Save,
              "Writes \"{PersistentDataPath}profile_{frame}.txt\" and its Chrome trace \"profile_{frame}.json\".")
      .Method("AddUserData", &LuaProfile::AddUserData, "(key, value) Attaches a labelled value to the profile.")
      .Method("GetProfileTime", &LuaProfile::GetProfileTime,
              "The profiled time in milliseconds (0 without a profiler).");
}

}  // namespace client
