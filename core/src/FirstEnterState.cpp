/*
 * Runs the boot step that resets stored resource data when the game is entered for the first time.
 * StateEnter either moves straight on to GetServerInfo or prepares the loading view and starts
 * ResetRoutine. That routine spreads the reset over several frames and makes the same state change
 * itself when it is done.
 */
#include "core/StartupStates.h"

#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/AppDelegate.h"
#include "core/InitModule.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "host/Activity.h"
#include "update/AssetPathCache.h"
#include "update/UserRecord.h"

namespace client {

using BootText = GameConstants::BootText;

void FirstEnterState::StateEnter() {
  engine::Log::Info("GameClient FirstEnterState Enter!");
  // Either condition alone skips the reset, and the return keeps the routine from starting after
  // the state has already changed.
  if (GameConfig::GetClientConfigBool("ResRawMode", false) || !AppDelegate::Instance().IsFirstEnterGame()) {
    GameStateMachine::Instance().ChangeState(GameStateID::GetServerInfo);
    return;
  }
  auto& view = InitModule::Instance().GetInitLoadingView();
  view.SetLoadingPercent(0.0f);
  const bool customIos = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer &&
                         GameConfig::GetClientConfigBool("CustomResMode", false);
  view.SetLoadingText(GameConfig::GetLoadingWord(customIos ? BootText::EnteringGame : BootText::FirstEnter));
  AppInterface::Start(ResetRoutine());
}

engine::Routine FirstEnterState::ResetRoutine() {
  // One step per frame. "AppDate" is written last: a start that stops half-way still finds
  // the package new next time and runs the whole reset again.
  co_await engine::NextFrame{};
  UserRecord::Instance().SetInt("ResVersion", 0);
  co_await engine::NextFrame{};
  // The version was set to 0 a frame earlier, so a stop between the two steps never leaves the old
  // version beside dropped records.
  AssetPathCache::Instance().DropDB();
  co_await engine::NextFrame{};
  UserRecord::Instance().SetString("AppDate", GameConfig::GetClientConfig("AppDate", ""));
  co_await engine::NextFrame{};
  GameStateMachine::Instance().ChangeState(GameStateID::GetServerInfo);
}

}  // namespace client
