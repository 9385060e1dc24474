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

// ---------------------------------------------------------------------------------------
// Init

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

// ---------------------------------------------------------------------------------------
// FirstEnter

void FirstEnterState::StateEnter() {
  engine::Log::Info("GameClient FirstEnterState Enter!");
  if (GameConfig::GetClientConfigBool("ResRawMode", false) || !AppDelegate::Instance().IsFirstEnterGame()) {
    GameStateMachine::Instance().ChangeState(GameStateID::GetServerInfo);
    return;
  }
  // The loading view's text and percentage are set here once the boot screens exist.
  AppInterface::Start(ResetRoutine());
}

engine::Routine FirstEnterState::ResetRoutine() {
  // One step per frame. "AppDate" is written last: a start that stops half-way still finds
  // the package new next time and runs the whole reset again.
  co_await engine::NextFrame{};
  UserRecord::Instance().SetInt("ResVersion", 0);
  co_await engine::NextFrame{};
  AssetPathCache::Instance().DropDB();
  co_await engine::NextFrame{};
  UserRecord::Instance().SetString("AppDate", GameConfig::GetClientConfig("AppDate", ""));
  co_await engine::NextFrame{};
  GameStateMachine::Instance().ChangeState(GameStateID::GetServerInfo);
}

// ---------------------------------------------------------------------------------------
// Loading

float LoadingState::PreloadPercent(int loadCurNum, int loadTotalNum) {
  if (loadTotalNum <= 0) return 100.0f;
  return static_cast<float>(loadCurNum) * 80.0f / static_cast<float>(loadTotalNum) + 20.0f;
}

void LoadingState::StateEnter() {
  engine::Log::Info("GameClient LoadingState Enter!");
  _loadState = 0;
  _loadTotalNum = 0;
  _loadCurNum = 0;
  // Not yet built: the user-data event, the loading view and its texts, and the five
  // loading steps, which need the script manager.
}

void LoadingState::StateUpdate() {}

// ---------------------------------------------------------------------------------------
// Playing

void PlayingState::StateEnter() {
  engine::Log::Info("GameClient PlayingState Enter!");
  engine::Application::SetTargetFrameRate(GameConfig::GetClientConfigInt("FPS", 45));
  // Not yet built: the download-finish listener, the network manager, the scripts'
  // "Start" and "Update", and stopping the scripts' garbage collector.
}

}  // namespace client
