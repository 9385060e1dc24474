#include "core/StartupStates.h"

#include "assets/AssetDesc.h"
#include "assets/AssetManager.h"
#include "assets/MaterialDesc.h"
#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "core/AppDelegate.h"
#include "core/InitModule.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "host/Activity.h"
#include "scene/MaterialManager.h"
#include "ui/UIManager.h"
#include "update/AssetPathCache.h"
#include "update/UserRecord.h"

namespace client {

void InitialState::StateEnter() {
  engine::Log::Info("GameClient InitialState Enter!");
  _loadFinish = false;
  UserRecord::Instance().InitDB();
  if (!GameConfig::GetClientConfigBool("ResRawMode", false)) {
    AssetPathCache::Instance().InitFileList();
    if (GameConfig::GetClientConfigBool("UpdateResEnable", false)) {
      AssetPathCache& cache = AssetPathCache::Instance();
      cache.InitDB();
      // With the download records gone, a stored version equal to the server's would skip
      // the file list and leave the packaged files answering for ever: start from 0 so
      // that the next version check fetches the list and the comparison fetches again.
      if (cache.StartedAfterDamage() && UserRecord::Instance().GetInt("ResVersion", 0) != 0) {
        engine::Log::Warning("InitialState: the download records were lost; ResVersion set back to 0");
        UserRecord::Instance().SetInt("ResVersion", 0);
      }
    }
  }
  AppInterface::Start(PreloadRoutine());
}

engine::Routine InitialState::PreloadRoutine() {
  co_await InitModule::Instance().PreloadAsset();
  GameConfig::SetDefaultAssetDesc(
      AssetManager::Instance().GetAssetObjWithType<AssetDesc>("default.ab", std::string(AssetDesc::Name)));
  if (const auto& desc = GameConfig::DefaultAssetDesc()) UIManager::Instance().SetDefaultFont(desc->GetObject<engine::Font>("font"));
  // Without a default descriptor the manager starts without materials (and says so).
  {
    const auto& desc = GameConfig::DefaultAssetDesc();
    MaterialManager::Instance().Start(desc ? desc->GetObject<MaterialDesc>(MaterialDesc::kDefaultName) : nullptr);
  }
  _loadFinish = true;
}

void InitialState::StateUpdate() {
  if (!_loadFinish) return;
  // The view may already be open (a restart of the boot, or the scripts): the boot goes
  // on either way rather than waiting for a view that never closes by itself.
  auto& view = InitModule::Instance().GetInitLoadingView();
  if (!view.IsOpen()) view.OpenView();
  if (engine::Application::platform() == engine::RuntimePlatform::Android) host::Current()->Call(kEngineLoadedMethod);
  GameStateMachine::Instance().ChangeState(GameStateID::FirstEnter);
}

}  // namespace client
