#include "core/AppDelegate.h"

#include "assets/AssetManager.h"
#include "assets/UpdateManagerLink.h"
#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/FPSMonitor.h"
#include "core/GameStateMachine.h"
#include "core/StartupStates.h"
#include "core/UpdateStates.h"
#include "crash/CrashReporter.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/NetManager.h"
#include "ravelin/ravelin.h"
#include "scene/ModelScene.h"
#include "scene/SkeletonAnimation.h"
#include "script/ScriptManager.h"
#include "sdk/SdkHelper.h"
#include "ui/UIManager.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/UserRecord.h"
#include "voice/VoiceManager.h"

namespace client {

void AppDelegate::LogCore(const char* str) { engine::Log::Info(str != nullptr ? str : ""); }

void AppDelegate::Start() {
  if (_started) return;
  _started = true;
  // Whether the log is on is known only once the configuration is read; what is said before
  // (a damaged configuration, say) waits for that decision rather than slipping out.
  engine::Log::Hold();
  engine::Application::SetTargetFrameRate(45);
  _lowMemoryToken = engine::Application::AddLowMemoryListener([this] { OnAppLowMemory(); });
  GameTool_SetLoggerFunc(&AppDelegate::LogCore);
  GameConfig::Init();

  const std::string crashAppId = GameConfig::GetClientConfig(std::string(GameConstants::CrashReportAppIdKey), "");
  if (!crashAppId.empty()) crash::Enable(crashAppId, engine::Application::persistentDataPath());

  engine::Log::SetEnabled(GameConfig::GetClientConfigBool("LogEnable", false));
  if (GameConfig::GetClientConfigBool("ShowFPS", false) && AppInterface::AddComponent)
    AppInterface::AddComponent(engine::ComponentType::Of<FPSMonitor>("FPSMonitor"));

  // The managers, in the system's order.
  // The VM starts first because its start runs over frames, while the rest of the boot
  // goes on.
  ScriptManager::Instance().Start();
  AssetManager::Instance().Start();
  RegisterSkeletonComponents();
  InstallModelScene();  // models and effects get their controllers when they are made
  UIManager::Instance().Start();
  SdkHelper::Instance().Start();
  ResDownloadMgr::Instance().Start();
  VoiceManager::Instance().Start();
  // On-demand downloads of bundles and the dependency table cross here.
  ConnectUpdateManager(AssetManager::Instance());

  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);

  // The nine states, registered in the system's order.
  auto& machine = GameStateMachine::Instance();
  if (!machine.HasState(GameStateID::Init)) {
    machine.AddState(GameStateID::Init, std::make_shared<InitialState>());
    machine.AddState(GameStateID::FirstEnter, std::make_shared<FirstEnterState>());
    machine.AddState(GameStateID::CheckRes, std::make_shared<CheckResState>());
    machine.AddState(GameStateID::GetFileList, std::make_shared<GetFileListState>());
    machine.AddState(GameStateID::CompareFileList, std::make_shared<CompareFileListState>());
    machine.AddState(GameStateID::UpdateRes, std::make_shared<UpdateResState>());
    machine.AddState(GameStateID::GetServerInfo, std::make_shared<GetServerInfoState>());
    machine.AddState(GameStateID::Loading, std::make_shared<LoadingState>());
    machine.AddState(GameStateID::Playing, std::make_shared<PlayingState>());
  }
  machine.ChangeState(GameStateID::Init);
}

void AppDelegate::Update() {
  AssetManager::Instance().Update();
  VoiceManager::Instance().Update();
  GameStateMachine::Instance().Update();
}

AppDelegate::~AppDelegate() { StopListening(); }

void AppDelegate::StopListening() {
  if (_lowMemoryToken == 0) return;
  if (engine::Engine::Exists()) engine::Application::RemoveLowMemoryListener(_lowMemoryToken);
  _lowMemoryToken = 0;
}

void AppDelegate::Destroy() {
  StopListening();
  VoiceManager::Instance().Stop();
  ResDownloadMgr::Instance().Stop();
  UIManager::Instance().Stop();
  NetManager::Instance().Stop();
  AssetManager::Instance().Stop();
  // Stop is a no-op by design; Reset drops what the next engine must not inherit.
  AssetManager::Instance().Reset();
  AssetPathCache::Instance().CloseDB();
  UserRecord::Instance().CloseDB();
  GameTool_SetLoggerFunc(nullptr);
  _started = false;
}

bool AppDelegate::IsFirstEnterGame() {
  return GameConfig::GetClientConfig("AppDate", "") != UserRecord::Instance().GetString("AppDate", "");
}

// Until the scripts are loaded the script manager drops these silently, which is what the
// boot wants: there is no one to tell yet.
void AppDelegate::OnPause(bool pauseStatus) { ScriptManager::Instance().CallFunction("OnPause", pauseStatus); }
void AppDelegate::OnFocus(bool hasFocus) { ScriptManager::Instance().CallFunction("OnFocus", hasFocus); }
void AppDelegate::OnQuit() { ScriptManager::Instance().CallFunction("OnQuit"); }
void AppDelegate::OnAppLowMemory() { ScriptManager::Instance().CallFunction("OnAppLowMemory"); }

}  // namespace client
