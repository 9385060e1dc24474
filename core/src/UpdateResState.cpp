#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "config/NumberFormat.h"
#include "core/UpdateStates.h"
#include "engine/Log.h"
#include "update/ResDownloadMgr.h"

namespace client {

using BootText = GameConstants::BootText;

namespace {

// The boot asks for three silent workers while it shows this screen (the downloader's
// limit makes it two) and none after it, so that silent downloads during play run only
// when the scripts ask for them.
constexpr std::int32_t kBootDownloadThreads = 3;

float Megabytes(std::int64_t bytes) { return static_cast<float>(bytes) / 1024.0f / 1024.0f; }

// The megabytes, the percentage and, once known, the rate and the time left.
void ShowProgress(const ResDownloadMgr& mgr, std::int64_t received, std::int64_t total, int& loggedTenth) {
  UpdateStateScreen& screen = UpdateStateScreen::Current();
  if (received > total) {
    // More than planned (a server that sends longer files): "please wait" rather than a
    // percentage above 100.
    screen.SetLoadingText(GameConfig::GetLoadingWord(BootText::PleaseWait));
    return;
  }
  const std::array<double, 2> megabytes{Megabytes(received), Megabytes(total)};
  std::string text = FormatN2Placeholders(GameConfig::GetLoadingWord(BootText::UpdateProgress), megabytes);
  // The smoothed rate and the seconds left, once known, after the megabytes.
  const double secondsLeft = mgr.DownloadSecondsLeft();
  std::string rateLog;
  if (secondsLeft >= 0) {
    const std::array<double, 1> rate{Megabytes(static_cast<std::int64_t>(mgr.DownloadRate()))};
    std::string more = FormatN2Placeholders(GameConfig::GetLoadingWord(BootText::DownloadRate), rate);
    const auto seconds = static_cast<std::int64_t>(std::ceil(secondsLeft));
    if (const auto at = more.find("{1}"); at != std::string::npos) more.replace(at, 3, std::to_string(seconds));
    text += more;
    rateLog = fmt::format(", {:.2f} MB/s, {} s left", rate[0], seconds);
  }
  screen.SetLoadingText(text);
  const float percent = static_cast<float>(received) * 100.0f / static_cast<float>(total);
  screen.SetLoadingPercent(percent);
  const int tenth = static_cast<int>(received * 10 / total);
  if (tenth != loggedTenth) {
    loggedTenth = tenth;
    engine::Log::Info(fmt::format("UpdateResState : {:.2f} MB / {:.2f} MB ({:.0f}%){}", megabytes[0], megabytes[1],
                                  std::floor(percent), rateLog));
  }
}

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
  // The log starts from the plan (the first tenth): a batch may well finish within the
  // frame of its first data.
  engine::Log::Info(fmt::format("UpdateResState : {:.2f} MB / {:.2f} MB (0%)", 0.0, Megabytes(DownloadTotalLength)));
  _loggedTenth = 0;
}

void UpdateResState::StateUpdate() {
  const ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  // A failed file counts as finished too, so this is always reached. The last figures are
  // shown first: a batch may well finish within one frame.
  const bool finished = mgr.DownloadCurNum() >= mgr.DownloadTotalNum();
  const std::int64_t received = mgr.DataCurLength();
  if (received != DataCurLength) {
    DataCurLength = received;
    ShowProgress(mgr, received, DownloadTotalLength, _loggedTenth);
  }
  if (finished) GameStateMachine::Instance().ChangeState(GameStateID::Loading);
}

void UpdateResState::StateQuit() {
  ResDownloadMgr& mgr = ResDownloadMgr::Instance();
  if (mgr.SilentDownloader() != nullptr) mgr.SetCoroutineNum(0);
}

}  // namespace client
