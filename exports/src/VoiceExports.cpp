#include "VoiceExports.h"

#include "luabind/Luabind.h"
#include "voice/VoiceManager.h"

namespace client {

// New gives the one instance, as GetInstance does: the manager is a singleton (its
// constructor is private), and a second instance would share the one SDK and its answers
// with the first.
void RegisterVoiceManager(lua_State* L) {
  using V = VoiceManager;
  lua::Class<V>(
      L, "VoiceManager",
      "Voice messages: recorded, recognised and uploaded, or played from a URL, with answers to \"ImVoiceCallback\".")
      .Static("New", &V::GetInstance, "The one voice manager (as GetInstance).")
      .Static("GetInstance", &V::GetInstance, "The one voice manager.")
      .Method("IsInitSuccess", &V::IsInitSuccess, "The voice SDK has started.")
      .Method("IsLoginSuccess", &V::IsLoginSuccess, "The player is logged in to the voice service.")
      .Method("Init", &V::Init, "(appId, path, isDebug) Starts the voice SDK with its working directory.")
      .Method("Login", &V::Login, "(uid, name, serverId) Logs in to the voice service (after a successful Init).")
      .Method("Logout", &V::Logout, "Logs out of the voice service.")
      .Method("StartRecord", &V::StartRecord,
              "(recordId, savePath) Starts recording a message into savePath; false when it cannot.")
      .Method("StopRecord", &V::StopRecord,
              "Stops recording; the recognised text and upload come to \"ImVoiceCallback\".")
      .Method("PlayFromUrl", &V::PlayFromUrl, "(url) Plays a voice message from its URL.")
      .Method("StopPlay", &V::StopPlay, "Stops playing.");
}

}  // namespace client
