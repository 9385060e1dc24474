#include "core/InitModule.h"

#include "assets/AssetManager.h"
#include "config/GameConfig.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace client {

InitModule::InitModule()
    : _initLoadingView(std::make_unique<InitLoadingView>()), _initMsgBox(std::make_unique<InitMsgBox>()) {}

InitMsgBox& InitModule::ShowMsgBox() {
  if (!_initMsgBox->IsOpen()) _initMsgBox->OpenView();
  return *_initMsgBox;
}

void InitModule::CloseLoadingView() { _initLoadingView->CloseView(); }

engine::Routine InitModule::WaitAssetLoadFinish(std::int32_t targetReqID) {
  // Whatever else finishes meanwhile is dropped: at this point of the boot nobody else
  // reads the finish queue. A failed load ends the wait as well as a good one.
  for (;;) {
    bool success = false;
    if (AssetManager::Instance().GetFinishRequest(success) == targetReqID) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine InitModule::LoadDefaultRes() {
  // One pair after the other: the shader descriptor must be there before the default
  // descriptor's materials ask for their shaders.
  for (std::size_t i = 0; i + 1 < _defaultAssetList.size(); i += 2) {
    const std::int32_t req = AssetManager::Instance().LoadAssetAsync(_defaultAssetList[i], _defaultAssetList[i + 1], false);
    if (req == 0) continue;  // refused at once: nothing will ever finish
    co_await WaitAssetLoadFinish(req);
  }
}

void InitModule::LoadIngameConsole() {
  if (!GameConfig::GetClientConfigBool("LogEnable", false)) return;
  // Only waited for, never released: the console lives as long as the process.
  const std::int32_t req = AssetManager::Instance().LoadAssetAsync(consoleBundle, consoleAssetName, false);
  if (req != 0) _preloadReqSet.insert(req);
}

void InitModule::LoadInitRes() {
  for (const auto& asset : _initAssetList) {
    const std::int32_t req = AssetManager::Instance().LoadAssetAsync(_initAssetBundleName, asset, false);
    if (req == 0) continue;
    _loadReqList.push_back(req);
    _preloadReqSet.insert(req);
  }
  for (const auto& path : _initSAssetList) {
    const std::int32_t req = AssetManager::Instance().LoadStreamingAssetAsync(path);
    if (req == 0) continue;
    _loadReqList.push_back(req);
    _preloadReqSet.insert(req);
  }
}

engine::Routine InitModule::PreloadAsset() {
  co_await LoadDefaultRes();
  LoadIngameConsole();
  LoadInitRes();
  co_await engine::NextFrame{};
  while (!_preloadReqSet.empty()) {
    bool success = false;
    const std::int32_t id = AssetManager::Instance().GetFinishRequest(success);
    if (id != 0) _preloadReqSet.erase(id);
    co_await engine::NextFrame{};
  }
  if (GameConfig::GetClientConfigBool("LogEnable", false)) {
    if (auto tpl = AssetManager::Instance().GetGameObject(consoleBundle, consoleAssetName)) {
      _console = engine::Instantiate(tpl);
      if (_console) engine::Engine::Current().DontDestroyOnLoad(*_console);
    } else {
      engine::Log::Warning("InitModule: the in-game console could not be loaded");
    }
    co_await engine::NextFrame{};
  }
}

void InitModule::UnloadInitRes() {
  for (std::int32_t req : _loadReqList) AssetManager::Instance().Unload(req);
  _loadReqList.clear();
}

}  // namespace client
