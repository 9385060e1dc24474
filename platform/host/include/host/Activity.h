// The host activity: the Android side of the application, which the client reaches by
// method name. Behind it live the publisher's platform SDK and a few device services.
// A desktop build answers from a file (DesktopHost); with no host installed, a null host
// answers every call with the default of the asked type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "host/StringMap.h"

namespace host {

// What the caller expects a host method to return.
enum class HostResult : std::uint8_t { None, Bool, Int, Float, String };

// An answer of a host method; std::monostate is "nothing".
using HostValue = std::variant<std::monostate, bool, std::int32_t, float, std::string>;

// Text for logs: "nothing", "a bool", "an int", "a float", "a string".
std::string_view Describe(HostResult result);

class Activity {
 public:
  virtual ~Activity() = default;

  // Calls `method` with the map as its one argument, or with no argument when `params`
  // is null. The typed forms return the method's answer, or the type's default (false, 0,
  // 0.0f, empty) when the host has none of that type.
  void Call(std::string_view method, const StringMap* params = nullptr);
  bool CallBool(std::string_view method, const StringMap* params = nullptr);
  std::int32_t CallInt(std::string_view method, const StringMap* params = nullptr);
  float CallFloat(std::string_view method, const StringMap* params = nullptr);
  std::string CallString(std::string_view method, const StringMap* params = nullptr);

 protected:
  // The one thing a host implements: make the call and answer in the asked type. An
  // answer of another type is logged as a warning and replaced by the asked type's
  // default; for HostResult::None any answer is dropped.
  virtual HostValue Invoke(std::string_view method, const StringMap* params, HostResult asked) = 0;

 private:
  template <typename T>
  T Ask(std::string_view method, const StringMap* params, HostResult asked);
};

// The process-wide host. Never null: until one is installed (and after SetCurrent(nullptr))
// it is a null host that logs each call and answers defaults.
std::shared_ptr<Activity> Current();
void SetCurrent(std::shared_ptr<Activity> activity);

}  // namespace host
