#include "config/GameConfig.h"
#include "core/StartupStates.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "net/NetManager.h"
#include "script/ScriptManager.h"
#include "sdk/SdkHelper.h"
#include "update/ResDownloadMgr.h"

namespace client {

void PlayingState::StateEnter() {
  engine::Log::Info("GameClient PlayingState Enter!");
  engine::Application::SetTargetFrameRate(GameConfig::GetClientConfigInt("FPS", 45));
  ResDownloadMgr::Instance().AddFileFinishCallback({this, &PlayingState::OnDownloadFinish});
  NetManager::Instance().Start();
  auto& sm = ScriptManager::Instance();
  sm.CallFunction("Start");
  // From here on the scripts decide when to collect: a collection in the middle of a
  // frame is a stall the player sees.
  sm.StopGC();
}

void PlayingState::StateUpdate() {
  SdkHelper::Instance().Update();
  // The scripts' network handlers run inside this pump, before their "Update".
  NetManager::Instance().Update();
  ScriptManager::Instance().OnUpdate();
}

void PlayingState::StateQuit() {
  ResDownloadMgr::Instance().RemoveFileFinishCallback({this, &PlayingState::OnDownloadFinish});
  NetManager::Instance().Stop();
}

void PlayingState::OnDownloadFinish(const std::string& bundleName, const std::string& url, bool success) {
  if (!success) ScriptManager::Instance().CallFunction("OnDownloadFail", bundleName, url);
}

}  // namespace client
