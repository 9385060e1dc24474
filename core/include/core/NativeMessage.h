// Parsing of the platform side's text messages into SDK events.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdk/SdkHelper.h"

namespace client {

struct NativeMessage {
  enum class Kind { Event, Quit, Ignored };
  Kind kind = Kind::Ignored;
  std::string event;
  SdkParams params;

  static NativeMessage Parse(std::string_view msg);
};

}  // namespace client
