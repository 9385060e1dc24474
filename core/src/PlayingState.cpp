#include "core/StartupStates.h"

#include "core/AppDelegate.h"
#include "core/AppInterface.h"
#include "core/GameConfig.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "host/Activity.h"
#include "update/AssetPathCache.h"
#include "update/UserRecord.h"

namespace client {

void PlayingState::StateEnter() {
  engine::Log::Info("GameClient PlayingState Enter!");
  engine::Application::SetTargetFrameRate(GameConfig::GetClientConfigInt("FPS", 45));
  // Not yet built: the download-finish listener, the network manager, the scripts'
  // "Start" and "Update", and stopping the scripts' garbage collector.
}

}  // namespace client
