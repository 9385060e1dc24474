#include "host/Activity.h"

#include <engine/Log.h>

#include <mutex>
#include <utility>

#include "Internal.h"

namespace host {

std::string CallText(std::string_view method, const StringMap* params) {
  std::string text = "Host: ";
  text += method;
  if (params != nullptr) {
    text += " [";
    bool first = true;
    for (const auto& [key, value] : *params) {
      if (!first) text += ", ";
      text += key;
      first = false;
    }
    text += ']';
  }
  return text;
}

HostValue DefaultOf(HostResult asked) {
  switch (asked) {
    case HostResult::None: return std::monostate{};
    case HostResult::Bool: return false;
    case HostResult::Int: return std::int32_t{0};
    case HostResult::Float: return 0.0f;
    case HostResult::String: return std::string();
  }
  return std::monostate{};
}

std::string_view Describe(HostResult result) {
  switch (result) {
    case HostResult::None: return "nothing";
    case HostResult::Bool: return "a bool";
    case HostResult::Int: return "an int";
    case HostResult::Float: return "a float";
    case HostResult::String: return "a string";
  }
  return "?";
}

template <typename T>
T Activity::Ask(std::string_view method, const StringMap* params, HostResult asked) {
  HostValue answer = Invoke(method, params, asked);
  if (T* value = std::get_if<T>(&answer)) return std::move(*value);
  // A host that breaks its own contract; say so rather than hand out a wrong value.
  engine::Log::Warning("Host: {} gave an answer of another type where {} was asked", method, Describe(asked));
  return T{};
}

void Activity::Call(std::string_view method, const StringMap* params) {
  Invoke(method, params, HostResult::None);
}
bool Activity::CallBool(std::string_view method, const StringMap* params) {
  return Ask<bool>(method, params, HostResult::Bool);
}
std::int32_t Activity::CallInt(std::string_view method, const StringMap* params) {
  return Ask<std::int32_t>(method, params, HostResult::Int);
}
float Activity::CallFloat(std::string_view method, const StringMap* params) {
  return Ask<float>(method, params, HostResult::Float);
}
std::string Activity::CallString(std::string_view method, const StringMap* params) {
  return Ask<std::string>(method, params, HostResult::String);
}

namespace {

// Stands in when no host is installed (headless runs without --host, most tests): every
// call is logged like an unanswered one and gets the default of its type.
class NullHost final : public Activity {
 protected:
  HostValue Invoke(std::string_view method, const StringMap* params, HostResult asked) override {
    engine::Log::Info(CallText(method, params));
    return DefaultOf(asked);
  }
};

struct CurrentHost {
  std::mutex mutex;
  std::shared_ptr<Activity> null = std::make_shared<NullHost>();
  std::shared_ptr<Activity> installed;
};

CurrentHost& State() {
  static auto* state = new CurrentHost();  // lives for the process: calls may come at exit
  return *state;
}

}  // namespace

std::shared_ptr<Activity> Current() {
  CurrentHost& s = State();
  std::lock_guard lock(s.mutex);
  return s.installed ? s.installed : s.null;
}

void SetCurrent(std::shared_ptr<Activity> activity) {
  CurrentHost& s = State();
  std::shared_ptr<Activity> previous;
  {
    std::lock_guard lock(s.mutex);
    previous = std::exchange(s.installed, std::move(activity));
  }
  // `previous` may be the last owner; it goes here, outside the lock.
}

}  // namespace host
