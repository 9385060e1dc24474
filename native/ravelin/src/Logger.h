// The library's own log: every line goes to the callback that the client installed with
// GameTool_SetLoggerFunc, from whatever thread logs it.
#pragma once

#include <string_view>

#include "ravelin/ravelin.h"

namespace ravelin {

// Installs the callback (nullptr drops lines). When it returns, the previous callback is
// no longer running and will not be called again.
void SetLogger(RavelinLoggerFunc callback);

// Hands one line to the callback. Safe on any thread; the callback is never entered by
// two threads at once, so it sees each line whole. Without a callback the line is
// dropped at the cost of one atomic load.
void LogLine(std::string_view text);

}  // namespace ravelin
