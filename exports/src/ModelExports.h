// The model and effect descriptors as the scripts see them.
#pragma once

struct lua_State;

namespace client {

void RegisterModelDesc(lua_State* L);
void RegisterEffectDesc(lua_State* L);

}  // namespace client
