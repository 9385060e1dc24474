// The five boot states that talk to the servers: GetServerInfo fetches the server
// information that configures the game; CheckRes, GetFileList, CompareFileList and
// UpdateRes bring the local resources up to the content server's version through the
// update manager. Only the server information is mandatory: its failures offer the player
// a retry, while every failure of the resource update goes on to Loading with the
// resources at hand. See docs/boot.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/GameConstants.h"
#include "core/GameStateMachine.h"

namespace client {

// What the five states show: the loading view's text, percentage and tip, and the boot
// message box. By default the boot screens of InitModule; a suite installs its own to read
// what was shown and press the buttons without the boot UI package.
class UpdateStateScreen {
 public:
  virtual ~UpdateStateScreen() = default;
  virtual void SetLoadingText(const std::string& text) = 0;
  virtual void SetLoadingPercent(float percent) = 0;
  virtual void SetGameTips(const std::string& tips) = 0;
  // Opens the box when it is closed, then sets its title, content and buttons (one button
  // calls only `ok`). The box stays open until CloseMsgBox.
  virtual void ShowMsgBox(const std::string& title, const std::string& content, bool twoBtn,
                          std::function<void()> ok, std::function<void()> cancel) = 0;
  virtual void CloseMsgBox() = 0;

  static UpdateStateScreen& Current();
  // Null puts the boot screens back.
  static void Install(std::shared_ptr<UpdateStateScreen> screen);
};

class GetServerInfoState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override {}

  void OnHttpGetSuccess(const std::vector<std::uint8_t>& data);
  void OnHttpGetFail(const std::string& msg);

 private:
  // The retry box: a fresh visit (a new request) on the button, then the box closes.
  void OfferRetry(GameConstants::BootText contentText);

  bool _isRequest = false;
  bool _isFinish = false;
  // Counts the visits, so that the answer to an earlier visit's request (the scripts can
  // change state while it is in flight) is not taken for this one's.
  std::uint64_t _visit = 0;
};

class CheckResState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override {}

 private:
  bool _active = false;  // the version check runs (false once the state has moved on)
};

class GetFileListState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override {}
};

class CompareFileListState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override {}

  // The download prompt's size: bytes as megabytes in single precision.
  static float Megabytes(std::int64_t bytes);

 private:
  // The mobile-network prompt is up: the decision has been made, the player's is awaited.
  bool _prompting = false;
};

class UpdateResState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override;

  // The received bytes last shown, and the byte total of this download (at least 1, so
  // that an empty plan divides by 1).
  std::int64_t DataCurLength = 0;
  std::int64_t DownloadTotalLength = 1;

 private:
  // The last tenth of the download written to the log, so that a terminal shows the
  // progress in a few lines rather than one a frame.
  int _loggedTenth = -1;
};

}  // namespace client
