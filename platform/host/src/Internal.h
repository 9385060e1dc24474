// Helpers shared by the hosts of this folder.
#pragma once

#include <string>
#include <string_view>

#include "host/Activity.h"
#include "host/StringMap.h"

namespace host {

// How a host call appears in the log: "Host: Method" without a map, "Host: Method [key1,
// key2]" with one ("[]" when empty). Only the keys: the values may carry the player's
// data (account names, tokens, clipboard text).
std::string CallText(std::string_view method, const StringMap* params);

// The default answer of each type: nothing, false, 0, 0.0f, empty.
HostValue DefaultOf(HostResult asked);

}  // namespace host
