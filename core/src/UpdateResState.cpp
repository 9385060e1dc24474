#include <array>
#include <cmath>

#include <fmt/format.h>

#include "core/GameConfig.h"
#include "core/GameConstants.h"
#include "core/NumberFormat.h"
#include "core/UpdateStates.h"
#include "engine/Log.h"
#include "update/ResDownloadMgr.h"

namespace client {

namespace {

// The boot asks for three silent workers while it shows this screen (the downloader's
// limit makes it two) and none after it, so that silent downloads during play run only
// when the scripts ask for them.
constexpr std::int32_t kBootDownloadThreads = 3;

float Megabytes(std::int64_t bytes) { return static_cast<float>(bytes) / 1024.0f / 1024.0f; }

}  // namespace

void UpdateResState::StateEnter() {
  engine::Log::Info("GameClient UpdateResState Enter!");
  // The loading text stays as it was until data arrives.
  UpdateStateScreen::Current().SetLoadingPercent(0);
  ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  if (mgr.SilentDownloader() != nullptr) mgr.SetCoroutineNum(kBootDownloadThreads);
  mgr.StartDownload(GameConfig::GetClientConfigInt("DownloadPriority", 0));
  DataCurLength = 0;
  DownloadTotalLength = mgr.DownloadTotalLength() > 0 ? mgr.DownloadTotalLength() : 1;
  _loggedTenth = -1;
}

void UpdateResState::StateUpdate() {
  const ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  // A failed file counts as finished too, so this is always reached.
  if (mgr.DownloadCurNum() >= mgr.DownloadTotalNum()) {
    GameStateMachine::Instance().ChangeState(GameStateID::Loading);
    return;
  }
  const std::int64_t received = mgr.DataCurLength();
  if (received == DataCurLength) return;
  DataCurLength = received;
  UpdateStateScreen& screen = UpdateStateScreen::Current();
  if (received > DownloadTotalLength) {
    // More than planned (a server that sends longer files): "please wait" rather than a
    // percentage above 100.
    screen.SetLoadingText(std::string(GameConstants::LoadingWords[11]));
    return;
  }
  const std::array<double, 2> megabytes{Megabytes(received), Megabytes(DownloadTotalLength)};
  screen.SetLoadingText(FormatN2Placeholders(GameConstants::LoadingWords[6], megabytes));
  const float percent = static_cast<float>(received) * 100.0f / static_cast<float>(DownloadTotalLength);
  screen.SetLoadingPercent(percent);
  const int tenth = static_cast<int>(received * 10 / DownloadTotalLength);
  if (tenth != _loggedTenth) {
    _loggedTenth = tenth;
    engine::Log::Info(fmt::format("UpdateResState : {:.2f} MB / {:.2f} MB ({:.0f}%)", megabytes[0], megabytes[1],
                                  std::floor(percent)));
  }
}

void UpdateResState::StateQuit() {
  ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  if (mgr.SilentDownloader() != nullptr) mgr.SetCoroutineNum(0);
}

}  // namespace client
