#include "VoiceExports.h"

#include "luabind/Luabind.h"
#include "voice/VoiceManager.h"

namespace client {

// New gives the one instance, as GetInstance does: the manager is a singleton (its
// constructor is private), and a second instance would share the one SDK and its answers
// with the first.
void RegisterVoiceManager(lua_State* L) {
  using V = VoiceManager;
  lua::Class<V>(L, "VoiceManager")
      .Static("New", &V::GetInstance)
      .Static("GetInstance", &V::GetInstance)
      .Method("IsInitSuccess", &V::IsInitSuccess)
      .Method("IsLoginSuccess", &V::IsLoginSuccess)
      .Method("Init", &V::Init)
      .Method("Login", &V::Login)
      .Method("Logout", &V::Logout)
      .Method("StartRecord", &V::StartRecord)
      .Method("StopRecord", &V::StopRecord)
      .Method("PlayFromUrl", &V::PlayFromUrl)
      .Method("StopPlay", &V::StopPlay);
}

}  // namespace client
