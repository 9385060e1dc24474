#include <array>

#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "config/NumberFormat.h"
#include "core/UpdateStates.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "update/ResDownloadMgr.h"
#include "update/UserRecord.h"

namespace client {

using BootText = GameConstants::BootText;

float CompareFileListState::Megabytes(std::int64_t bytes) {
  return static_cast<float>(bytes) / 1024.0f / 1024.0f;
}

void CompareFileListState::StateEnter() {
  engine::Log::Info("GameClient CompareFileListState Enter!");
  _prompting = false;
  UpdateStateScreen& screen = UpdateStateScreen::Current();
  screen.SetLoadingPercent(0);
  screen.SetLoadingText(GameConfig::GetLoadingWord(BootText::ComparingResources));
  ResDownloadMgr::Instance().StartCompareFileList();
}

void CompareFileListState::StateUpdate() {
  // The prompt was shown once with its buttons; showing it again every frame would change
  // nothing on screen, so the state just waits for the player.
  if (_prompting) return;
  ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  if (!mgr.IsCompareFileListFinish()) return;
  GameStateMachine& machine = GameStateMachine::Instance();
  if (!mgr.IsCompareFileListSuccess()) {
    machine.ChangeState(GameStateID::Loading);
    return;
  }
  if (mgr.GetDownloadLengthByPriority(0) == 0) {
    // Nothing at all is left to fetch: the installed files are this version. The only
    // place the new version is stored, so an interrupted download is redone next start.
    UserRecord::Instance().SetInt("ResVersion", mgr.NewVersion());
    machine.ChangeState(GameStateID::Loading);
    return;
  }
  const std::int64_t length = mgr.GetDownloadLengthByPriority(GameConfig::GetClientConfigInt("DownloadPriority", 0));
  if (length < 1) {
    machine.ChangeState(GameStateID::Loading);
    return;
  }
  if (engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
    machine.ChangeState(GameStateID::UpdateRes);
    return;
  }
  // Mobile data, and no network at all too: the player decides whether to pay for it.
  _prompting = true;
  const std::array<double, 1> megabytes{Megabytes(length)};
  UpdateStateScreen::Current().ShowMsgBox(
      GameConfig::GetLoadingWord(BootText::PromptTitle), FormatN2Placeholders(GameConfig::GetLoadingWord(BootText::AskMobileDownload), megabytes),
      true,
      [] {
        GameStateMachine::Instance().ChangeState(GameStateID::UpdateRes);
        UpdateStateScreen::Current().CloseMsgBox();
      },
      [] {
        engine::Application::Quit();
        UpdateStateScreen::Current().CloseMsgBox();
      });
}

}  // namespace client
