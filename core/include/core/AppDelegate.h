// The start-up order, the per-frame order and the shutdown order of the application,
// and the forwarding of application events to the scripts.
#pragma once

#include "base/Singleton.h"

namespace client {

class AppDelegate : public Singleton<AppDelegate> {
 public:
  void Start();
  void Update();
  void Destroy();
  void OnPause(bool pauseStatus);
  void OnFocus(bool hasFocus);
  void OnQuit();
  // True when the packaged "AppDate" differs from the one stored at the last first start
  // (both empty counts as not first).
  bool IsFirstEnterGame();

  // The logger handed to the native library. A plain function: it stays valid for the
  // whole process, so the library can never call a released callback.
  static void LogCore(const char* str);

  AppDelegate() = default;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;
  // A delegate that goes (one a script made, say) takes its low-memory listener with it.
  ~AppDelegate();

 private:
  void OnAppLowMemory();
  void StopListening();
  bool _started = false;
  int _lowMemoryToken = 0;  // 0: not listening
};

}  // namespace client
