#include "core/StartupStates.h"

#include "core/AppDelegate.h"
#include "core/AppInterface.h"
#include "core/GameConfig.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "host/Activity.h"
#include "update/AssetPathCache.h"
#include "update/UserRecord.h"

namespace client {

void InitialState::StateEnter() {
  engine::Log::Info("GameClient InitialState Enter!");
  _loadFinish = false;
  UserRecord::Instance().InitDB();
  if (!GameConfig::GetClientConfigBool("ResRawMode", false)) {
    AssetPathCache::Instance().InitFileList();
    if (GameConfig::GetClientConfigBool("UpdateResEnable", false)) AssetPathCache::Instance().InitDB();
  }
  AppInterface::Start(PreloadRoutine());
}

engine::Routine InitialState::PreloadRoutine() {
  // Not yet built: the boot preload (shader, default descriptor, boot UI, background),
  // the default asset descriptor, the UI's default font and the material manager come
  // with the asset system and the boot screens. Until then the preload has nothing to
  // wait for and ends on the next frame.
  co_await engine::NextFrame{};
  _loadFinish = true;
}

void InitialState::StateUpdate() {
  // The loading view opens here once the boot screens exist.
  if (!_loadFinish) return;
  if (engine::Application::platform() == engine::RuntimePlatform::Android) host::Current()->Call(kEngineLoadedMethod);
  GameStateMachine::Instance().ChangeState(GameStateID::FirstEnter);
}

}  // namespace client
