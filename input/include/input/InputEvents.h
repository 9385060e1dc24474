// What input hands on to the scripts: every click on a UI object with a click listener
// (before the listener's own callback), and the end of scene picking's idle watch. Input
// knows nothing of the scripts: the binding side (exports, ConnectScriptEvents) connects
// these to the scripts' "OnWidgetClicked" and "OnEventIdleTooLong". Unconnected, the
// events go nowhere, as they did while no scripts were loaded. Main thread only.
#pragma once

#include <functional>

namespace client {

struct InputEvents {
  // The click's stage position.
  static inline std::function<void(float x, float y)> widgetClicked;
  static inline std::function<void()> eventIdleTooLong;
};

}  // namespace client
