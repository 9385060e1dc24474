/*
 * Starts fetching the file list on entry, then polls ResDownloadMgr on each update until the fetch
 * has ended.
 */
#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/UpdateStates.h"
#include "engine/Log.h"
#include "update/ResDownloadMgr.h"

namespace client {

using BootText = GameConstants::BootText;

void GetFileListState::StateEnter() {
  engine::Log::Info("GameClient GetFileListState Enter!");
  UpdateStateScreen& screen = UpdateStateScreen::Current();
  screen.SetLoadingPercent(0);
  screen.SetLoadingText(GameConfig::GetLoadingWord(BootText::GettingFileList));
  ResDownloadMgr::Instance().StartGetFileList();
}

void GetFileListState::StateUpdate() {
  const ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  // Finished and successful are separate questions: a failed fetch also ends the wait, but it
  // skips the comparison and goes straight to Loading, so the boot continues.
  if (!mgr.IsGetFileListFinish()) return;
  GameStateMachine::Instance().ChangeState(mgr.IsGetFileListSuccess() ? GameStateID::CompareFileList
                                                                      : GameStateID::Loading);
}

}  // namespace client
