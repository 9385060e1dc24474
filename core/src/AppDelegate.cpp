#include "core/AppDelegate.h"

#include "assets/AssetManager.h"
#include "assets/UpdateManagerLink.h"
#include "core/AppInterface.h"
#include "core/FPSMonitor.h"
#include "core/GameConfig.h"
#include "core/GameConstants.h"
#include "core/GameStateMachine.h"
#include "core/StartupStates.h"
#include "crash/CrashReporter.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "ravelin/ravelin.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/UserRecord.h"

namespace client {

void AppDelegate::LogCore(const char* str) { engine::Log::Info(str != nullptr ? str : ""); }

void AppDelegate::Start() {
  if (_started) return;
  _started = true;
  engine::Application::SetTargetFrameRate(45);
  engine::Application::AddLowMemoryListener([this] { OnAppLowMemory(); });
  GameTool_SetLoggerFunc(&AppDelegate::LogCore);
  GameConfig::Init();

  const std::string crashAppId = GameConfig::GetClientConfig(std::string(GameConstants::CrashReportAppIdKey), "");
  if (!crashAppId.empty()) crash::Enable(crashAppId, engine::Application::persistentDataPath());

  engine::Log::SetEnabled(GameConfig::GetClientConfigBool("LogEnable", false));
  if (GameConfig::GetClientConfigBool("ShowFPS", false) && AppInterface::AddComponent)
    AppInterface::AddComponent(engine::ComponentType::Of<FPSMonitor>("FPSMonitor"));

  // The managers, in the system's order. Not yet built: the script manager (first), the
  // UI manager and the SDK bridge's start (after the asset manager), the voice manager
  // (last).
  AssetManager::Instance().Start();
  ResDownloadMgr::Instance().Start();
  // On-demand downloads of bundles and the dependency table cross here.
  ConnectUpdateManager(AssetManager::Instance());

  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);

  // The states are registered in the system's order; the five that talk to the content
  // server come with the update states.
  auto& machine = GameStateMachine::Instance();
  if (!machine.HasState(GameStateID::Init)) {
    machine.AddState(GameStateID::Init, std::make_shared<InitialState>());
    machine.AddState(GameStateID::FirstEnter, std::make_shared<FirstEnterState>());
    machine.AddState(GameStateID::Loading, std::make_shared<LoadingState>());
    machine.AddState(GameStateID::Playing, std::make_shared<PlayingState>());
  }
  machine.ChangeState(GameStateID::Init);
}

void AppDelegate::Update() {
  AssetManager::Instance().Update();
  // The voice manager is updated here once it exists.
  GameStateMachine::Instance().Update();
}

void AppDelegate::Destroy() {
  // Not yet built: the voice manager (first), the UI manager and the network bridge (after
  // the download manager).
  ResDownloadMgr::Instance().Stop();
  AssetManager::Instance().Stop();
  AssetPathCache::Instance().CloseDB();
  UserRecord::Instance().CloseDB();
  GameTool_SetLoggerFunc(nullptr);
  _started = false;
}

bool AppDelegate::IsFirstEnterGame() {
  return GameConfig::GetClientConfig("AppDate", "") != UserRecord::Instance().GetString("AppDate", "");
}

// The script manager does not exist yet: until it does, these events are dropped, which
// is also what happens to them while the scripts are not loaded.
void AppDelegate::OnPause(bool /*pauseStatus*/) {}
void AppDelegate::OnFocus(bool /*hasFocus*/) {}
void AppDelegate::OnQuit() {}
void AppDelegate::OnAppLowMemory() {}

}  // namespace client
