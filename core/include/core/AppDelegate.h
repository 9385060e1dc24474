// The start-up order, the per-frame order and the shutdown order of the application,
// and the forwarding of application events to the scripts.
#pragma once

#include "core/Singleton.h"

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

 private:
  void OnAppLowMemory();
  bool _started = false;
};

}  // namespace client
