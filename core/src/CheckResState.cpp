#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/UpdateStates.h"
#include "engine/Log.h"
#include "update/ResDownloadMgr.h"
#include "update/UserRecord.h"

namespace client {

using BootText = GameConstants::BootText;

void CheckResState::StateEnter() {
  engine::Log::Info("GameClient CheckResState Enter!");
  _active = false;
  if (!GameConfig::GetClientConfigBool("UpdateResEnable", false)) {
    GameStateMachine::Instance().ChangeState(GameStateID::Loading);
    return;
  }
  UpdateStateScreen& screen = UpdateStateScreen::Current();
  screen.SetLoadingPercent(0);
  screen.SetLoadingText(GameConfig::GetLoadingWord(BootText::GettingVersion));
  _active = true;
  ResDownloadMgr::Instance().StartGetVersion();
}

void CheckResState::StateUpdate() {
  // With the update switched off no version check was started: there is nothing to watch
  // (the change to Loading has happened already, unless the scripts came back here).
  if (!_active) return;
  ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  if (!mgr.IsGetVersionFinish()) return;
  _active = false;
  if (!mgr.IsGetVersionSuccess()) {
    GameStateMachine::Instance().ChangeState(GameStateID::Loading);
    return;
  }
  const std::int32_t stored = UserRecord::Instance().GetInt("ResVersion", 0);
  engine::Log::Info("CheckVersion : {} {}", stored, mgr.NewVersion());
  // A lower server version is a different one too: the server is the reference, so a
  // rolled-back content set is fetched like a new one.
  GameStateMachine::Instance().ChangeState(stored == mgr.NewVersion() ? GameStateID::Loading : GameStateID::GetFileList);
}

}  // namespace client
