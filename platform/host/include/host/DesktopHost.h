// A host for desktop runs and tests: it answers from a JSON object of method names and
// answers (the runner's --host FILE), for example
//   {"GetSdkTag": "brindle", "GetScreenBrightness": 0.5, "GetNotchHeight": 0, "SomeBool": true}
// and records every call it gets. An answer of null marks a method that is known but
// returns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/Activity.h"

namespace host {

// One call as the host received it.
struct HostCall {
  std::string method;
  std::optional<StringMap> params;  // none when the method was called without an argument
  HostResult asked = HostResult::None;
};

class DesktopHost final : public Activity {
 public:
  // An answer as the file gives it: null, a boolean, an integer, a real number or a string.
  // Each is converted to the type that a call asks for, where that makes sense.
  using Answer = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

  // The call record is capped so that a long desktop run cannot grow it without bound;
  // calls past the cap are answered but not recorded (one warning says so).
  static constexpr std::size_t kDefaultCallCapacity = 10000;

  explicit DesktopHost(std::size_t callCapacity = kDefaultCallCapacity);

  // Replaces the answers with those of the file. A missing, unreadable or malformed file,
  // or one whose values are not null, booleans, numbers or strings, logs one error line
  // (with the path and, for bad JSON, the parse error and its offset), returns false and
  // leaves the host with no answers.
  bool LoadAnswers(const std::string& path);
  // The same from JSON text (for tests and embedded defaults).
  bool LoadAnswersJson(std::string_view json);

  void SetAnswer(std::string method, Answer answer);
  std::size_t AnswerCount() const;

  std::vector<HostCall> Calls() const;
  void ClearCalls();

 protected:
  HostValue Invoke(std::string_view method, const StringMap* params, HostResult asked) override;

 private:
  bool Load(std::string_view json, const std::string& origin);

  mutable std::mutex _mutex;  // the framework calls on the main thread; tests read from others
  std::map<std::string, Answer, std::less<>> _answers;
  std::vector<HostCall> _calls;
  std::size_t _callCapacity;
  bool _callsFull = false;
};

}  // namespace host
