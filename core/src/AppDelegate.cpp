#include "core/AppDelegate.h"

#include "core/AppInterface.h"
#include "core/FPSMonitor.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "ravelin/ravelin.h"

namespace client {

void AppDelegate::LogCore(const char* str) { engine::Log::Info(str != nullptr ? str : ""); }

void AppDelegate::Start() {
  if (_started) return;
  _started = true;
  engine::Application::SetTargetFrameRate(45);
  engine::Application::AddLowMemoryListener([this] { OnAppLowMemory(); });
  GameTool_SetLoggerFunc(&AppDelegate::LogCore);

  // Not yet built here: the client configuration (GameConfig.Init), the crash reporter,
  // "LogEnable" and "ShowFPS", the managers and the states. Each is added with the
  // change that brings it.

  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void AppDelegate::Update() {
  // The asset manager, the voice manager and the state machine are updated here once
  // they exist.
}

void AppDelegate::Destroy() {
  // The managers are stopped here, in reverse dependency order, once they exist.
  GameTool_SetLoggerFunc(nullptr);
  _started = false;
}

// The script manager does not exist yet: until it does, these events are dropped, which
// is also what happens to them while the scripts are not loaded.
void AppDelegate::OnPause(bool /*pauseStatus*/) {}
void AppDelegate::OnFocus(bool /*hasFocus*/) {}
void AppDelegate::OnQuit() {}
void AppDelegate::OnAppLowMemory() {}

}  // namespace client
