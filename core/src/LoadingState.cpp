/*
 * Takes the boot from loaded resources to a running game by stepping through the script start-up.
 * StateUpdate does at most one step per update, with _loadState as the position: wait for the
 * script manager, load the scripts, call "Init", ask "Preload" for a total, then poll
 * "UpdatePreload" until that total is reached. Background loading has high priority for as long as
 * this state is active.
 */
#include <cfenv>
#include <cmath>
#include <limits>

#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/InitModule.h"
#include "core/StartupStates.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"
#include "sdk/SdkHelper.h"

namespace client {

using BootText = GameConstants::BootText;

// Preloading fills the range from 20 to 100: 5 of 10 items gives 5 * 80 / 10 + 20 = 60. A total of
// zero or less counts as complete, which also avoids dividing by zero.
float LoadingState::PreloadPercent(int loadCurNum, int loadTotalNum) {
  if (loadTotalNum <= 0) return 100.0f;
  return static_cast<float>(loadCurNum) * 80.0f / static_cast<float>(loadTotalNum) + 20.0f;
}

int LoadingState::ScriptCount(std::optional<double> value) {
  // nil, a missing function and anything that is not a number count as no items.
  if (!value || std::isnan(*value)) return 0;
  const double v = *value;
  // Limits are checked before the cast, because converting an out-of-range double to int is
  // undefined; infinities are caught here too.
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  // The nearest integer with halves to even, whatever rounding mode someone left set.
  const int saved = std::fegetround();
  // With this mode 2.5 becomes 2 and 3.5 becomes 4; the caller's mode is restored right after.
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  std::fesetround(saved);
  return static_cast<int>(r);
}

void LoadingState::StateEnter() {
  engine::Log::Info("GameClient LoadingState Enter!");
  SdkHelper::Instance().SendUserData({{"action", "3"}});
  // Restarts the sequence, so entering the state again does not resume at an old step.
  _loadState = 0;
  _loadTotalNum = 0;
  _loadCurNum = 0;
  auto& view = InitModule::Instance().GetInitLoadingView();
  if (!view.IsOpen()) view.OpenView();
  const bool customIos = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer &&
                         GameConfig::GetClientConfigBool("CustomResMode", false);
  view.SetLoadingText(GameConfig::GetLoadingWord(customIos ? BootText::EnteringGame : BootText::LoadingResources));
  view.SetLoadingPercent(0.0f);
  engine::BackgroundLoading::SetPriority(engine::ThreadPriority::High);
}

void LoadingState::StateUpdate() {
  auto& sm = ScriptManager::Instance();
  auto& view = InitModule::Instance().GetInitLoadingView();
  switch (_loadState) {
    case 0:
      view.SetLoadingPercent(1.0f);
      if (sm.InitSuccess()) {
        sm.StartLoadScript();
        _loadState = 1;
      }
      break;
    case 1:
      // Scripts that failed to load keep the boot here for good: the script manager has
      // logged why, and the percentage stays at 1.
      if (sm.IsLoadFinish()) {
        sm.CallFunction("Init");
        _loadState = 2;
      }
      break;
    case 2:
      _loadTotalNum = ScriptCount(sm.CallFunctionWithResult("Preload"));
      view.SetLoadingPercent(20.0f);
      _loadState = 3;
      break;
    case 3:
      _loadCurNum = ScriptCount(sm.CallFunctionWithResult("UpdatePreload"));
      view.SetLoadingPercent(PreloadPercent(_loadCurNum, _loadTotalNum));
      // With nothing to preload, "UpdatePreload" is still called once; the state change then
      // follows on the next update.
      if (_loadCurNum >= _loadTotalNum) _loadState = 4;
      break;
    default: GameStateMachine::Instance().ChangeState(GameStateID::Playing); break;
  }
}

void LoadingState::StateQuit() { engine::BackgroundLoading::SetPriority(engine::ThreadPriority::Low); }

}  // namespace client
