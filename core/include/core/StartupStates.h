// The four start-up states that do not talk to the content server: Init (boot preload),
// FirstEnter (reset on the first start of a new package), Loading (the scripts load and
// preload) and Playing (every frame goes to the scripts).
#pragma once

#include <optional>
#include <string>

#include "core/GameStateMachine.h"
#include "engine/Routine.h"

namespace client {

class InitialState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override {}
  bool IsLoadFinished() const { return _loadFinish; }

  // The host method told that the engine has finished loading.
  static constexpr const char* kEngineLoadedMethod = "OnEngineLoaded";

 private:
  engine::Routine PreloadRoutine();
  bool _loadFinish = false;
};

class FirstEnterState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override {}
  void StateQuit() override {}

 private:
  engine::Routine ResetRoutine();
};

class LoadingState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override;

  // The loading percentage of the scripts' preload: 20 to 100 as the items finish. With
  // no items at all there is nothing left to wait for, so it is 100 rather than a
  // division by zero.
  static float PreloadPercent(int loadCurNum, int loadTotalNum);
  // A count from "Preload" or "UpdatePreload": none counts 0, a fraction goes to the
  // nearest integer with halves to even, beyond the int range it is clamped.
  static int ScriptCount(std::optional<double> value);
  int LoadStep() const { return _loadState; }

 private:
  int _loadTotalNum = 0;
  int _loadCurNum = 0;
  int _loadState = 0;
};

class PlayingState final : public GameStateBase {
 public:
  void StateEnter() override;
  void StateUpdate() override;
  void StateQuit() override;

  // The update manager's file-finish listener during play: a failed file reaches the
  // scripts' "OnDownloadFail"; a successful one is not reported.
  void OnDownloadFinish(const std::string& bundleName, const std::string& url, bool success);
};

}  // namespace client
