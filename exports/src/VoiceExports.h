// The voice manager as the scripts see it: VoiceManager.GetInstance() and the calls the
// scripts drive the voice chat with. Its answers reach the scripts through their
// "ImVoiceCallback", not through this class.
#pragma once

struct lua_State;

namespace client {

void RegisterVoiceManager(lua_State* L);

}  // namespace client
