// The Lua profiler as the scripts see it: LuaProfile.GetInstance() and its five
// operations. The scripts start, stop and save it; the framework never does.
#pragma once

struct lua_State;

namespace client {

void RegisterLuaProfile(lua_State* L);

}  // namespace client
