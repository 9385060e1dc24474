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

float LoadingState::PreloadPercent(int loadCurNum, int loadTotalNum) {
  if (loadTotalNum <= 0) return 100.0f;
  return static_cast<float>(loadCurNum) * 80.0f / static_cast<float>(loadTotalNum) + 20.0f;
}

void LoadingState::StateEnter() {
  engine::Log::Info("GameClient LoadingState Enter!");
  _loadState = 0;
  _loadTotalNum = 0;
  _loadCurNum = 0;
  // Not yet built: the user-data event, the loading view and its texts, and the five
  // loading steps, which need the script manager.
}

void LoadingState::StateUpdate() {}

}  // namespace client
