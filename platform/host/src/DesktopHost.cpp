/*
 * Answers host calls from a table of method names and records the calls. Load parses JSON into a
 * local table and swaps it in under the mutex, or leaves the table empty on an error; SetAnswer
 * changes single entries. Invoke records the call and copies the answer under the same mutex, then
 * converts it to the asked type with Convert after letting go. Log lines are written outside the
 * lock.
 */
#include "host/DesktopHost.h"

#include <engine/Json.h>
#include <engine/Log.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "Internal.h"

namespace host {
namespace {

// The first name that the top object of a well-formed text gives twice (a document keeps
// only one of them), read by the library's event interface.
class RepeatedName {
 public:
  // Stays empty while no repeat has been seen; Load reads it after the parse.
  std::string found;
  // Returning true tells the parser to go on; values do not matter here, only keys and nesting.
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(std::int64_t) { return true; }
  bool number_unsigned(std::uint64_t) { return true; }
  bool number_float(double, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(engine::Json::binary_t&) { return true; }
  // Arrays count towards the depth as well, so depth 1 means directly inside the top object.
  bool start_object(std::size_t) { return ++_depth, true; }
  bool end_object() { return --_depth, true; }
  bool start_array(std::size_t) { return ++_depth, true; }
  bool end_array() { return --_depth, true; }
  bool key(std::string& k) {
    // Only names at depth 1 count: in {"a": 1, "b": {"a": 2}} the inner "a" is no repeat. Once a
    // name is found, later repeats do not replace it.
    if (_depth == 1 && !_names.insert(k).second && found.empty()) found = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  int _depth = 0;
  std::set<std::string, std::less<>> _names;
};

// The numbers follow the order of the alternatives in DesktopHost::Answer; a change there must be
// made here too.
std::string_view KindOf(const DesktopHost::Answer& answer) {
  switch (answer.index()) {
    case 0: return "null";
    case 1: return "a boolean";
    case 2: return "an integer";
    case 3: return "a real number";
    default: return "a string";
  }
}

void WarnMismatch(std::string_view method, std::string_view what, HostResult asked) {
  engine::Log::Warning("Host: {} answers {} where {} was asked; the default is used", method, what,
                       Describe(asked));
}

// The answer in the asked type, or the type's default and a warning when it has no such
// form. Integers and integral reals in range serve as ints; any number in range serves as
// a float (a double outside the float range has no float value at all).
HostValue Convert(std::string_view method, const DesktopHost::Answer& answer, HostResult asked) {
  const auto* integer = std::get_if<std::int64_t>(&answer);
  const auto* real = std::get_if<double>(&answer);
  switch (asked) {
    case HostResult::None: return std::monostate{};
    case HostResult::Bool:
      // Only a real boolean serves; the integer 1 ends in the mismatch warning.
      if (const auto* b = std::get_if<bool>(&answer)) return *b;
      break;
    case HostResult::Int: {
      constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
      constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
      if (integer != nullptr) {
        // 2147483647 passes, while 2147483648 is warned about and answered with 0 rather than
        // wrapped.
        if (*integer >= kMin && *integer <= kMax) return static_cast<std::int32_t>(*integer);
        WarnMismatch(method, "an integer outside the int range", asked);
        return DefaultOf(asked);
      }
      // 3.0 gives 3 and 3.5 falls to the general warning. NaN fails the equality and infinity the
      // range check, so the cast only sees values an int can hold.
      if (real != nullptr && std::trunc(*real) == *real && *real >= kMin && *real <= kMax) {
        return static_cast<std::int32_t>(*real);
      }
      break;
    }
    case HostResult::Float:
      // Large integers are rounded to the nearest float precision allows: 16777217 becomes
      // 16777216.
      if (integer != nullptr) return static_cast<float>(*integer);
      if (real != nullptr) {
        // Infinity and NaN fail this comparison as well and give the default.
        if (std::fabs(*real) <= FLT_MAX) return static_cast<float>(*real);
        WarnMismatch(method, "a number outside the float range", asked);
        return DefaultOf(asked);
      }
      break;
    case HostResult::String:
      if (const auto* s = std::get_if<std::string>(&answer)) return *s;
      break;
  }
  // Reached by each answer that has no form in the asked type, a null one included. A call that
  // asks for nothing returned earlier and does not warn.
  WarnMismatch(method, KindOf(answer), asked);
  return DefaultOf(asked);
}

// On failure `error` holds the system's text, and `out` may hold the part read so far, so callers
// must go by the result.
bool ReadFile(const std::string& path, std::string& out, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::generic_category().message(errno);
    return false;
  }
  char chunk[8192];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  const bool failed = std::ferror(file) != 0;
  // Taken before fclose, which may change errno.
  if (failed) error = std::generic_category().message(errno);
  std::fclose(file);
  return !failed;
}

}  // namespace

// A capacity of 0 records nothing, and the first call already gives the warning.
DesktopHost::DesktopHost(std::size_t callCapacity) : _callCapacity(callCapacity) {}

bool DesktopHost::LoadAnswers(const std::string& path) {
  std::string text;
  std::string error;
  if (!ReadFile(path, text, error)) {
    {
      std::lock_guard lock(_mutex);
      // The old answers go even when the file cannot be read, so a failed load does not leave
      // stale ones in use.
      _answers.clear();
    }
    engine::Log::Error("Host: cannot read the answers file {}: {}", path, error);
    return false;
  }
  return Load(text, "the answers file " + path);
}

bool DesktopHost::LoadAnswersJson(std::string_view json) { return Load(json, "the answers text"); }

// The first problem found sets `error`, and that one string decides the outcome: any text in it
// discards the whole table, including entries that were fine.
bool DesktopHost::Load(std::string_view json, const std::string& origin) {
  std::map<std::string, Answer, std::less<>> answers;
  std::string error;

  engine::Json doc;
  engine::JsonError why;
  RepeatedName repeated;
  if (!engine::ParseJson(json, doc, &why)) {
    error = fmt::format("{} is not valid JSON: {} (offset {})", origin, why.reason, why.offset);
  } else if (!doc.is_object()) {
    error = fmt::format("{} must hold one JSON object of method names and answers", origin);
  } else {
    // A second pass over the text, since `doc` has already dropped the repeats. It runs only on
    // text that parsed and whose top value is an object, which the depth count relies on.
    engine::Json::sax_parse(json.begin(), json.end(), &repeated);
    if (!repeated.found.empty()) error = fmt::format("{}: \"{}\" is answered twice", origin, repeated.found);
    for (auto it = doc.begin(); it != doc.end() && error.empty(); ++it) {
      const std::string& method = it.key();
      const engine::Json& v = it.value();
      Answer answer;
      if (v.is_null()) {
        answer = std::monostate{};
      } else if (v.is_boolean()) {
        answer = v.get<bool>();
      } else if (engine::JsonIsInt64(v)) {
        answer = v.get<std::int64_t>();
      } else if (v.is_number()) {
        answer = v.get<double>();  // reals, and integers beyond the signed 64-bit range
      } else if (v.is_string()) {
        answer = v.get<std::string>();
      } else {
        error = fmt::format("{}: \"{}\" must answer null, a boolean, a number or a string", origin, method);
        break;
      }
      if (!answers.emplace(method, std::move(answer)).second) {
        error = fmt::format("{}: \"{}\" is answered twice", origin, method);
      }
    }
  }

  const bool ok = error.empty();
  {
    std::lock_guard lock(_mutex);
    // Replaces the whole table in one step, so a call on another thread sees either the old
    // answers or the new state, not a half-filled table.
    _answers = ok ? std::move(answers) : decltype(_answers){};
  }
  if (!ok) engine::Log::Error("Host: {}", error);
  return ok;
}

// Adds or replaces one answer; a later load discards it with the rest.
void DesktopHost::SetAnswer(std::string method, Answer answer) {
  std::lock_guard lock(_mutex);
  _answers.insert_or_assign(std::move(method), std::move(answer));
}

std::size_t DesktopHost::AnswerCount() const {
  std::lock_guard lock(_mutex);
  return _answers.size();
}

// Returns a copy, so the caller can walk it while further calls are recorded.
std::vector<HostCall> DesktopHost::Calls() const {
  std::lock_guard lock(_mutex);
  return _calls;
}

void DesktopHost::ClearCalls() {
  std::lock_guard lock(_mutex);
  _calls.clear();
  // Lets the warning appear again if the record fills up once more.
  _callsFull = false;
}

HostValue DesktopHost::Invoke(std::string_view method, const StringMap* params, HostResult asked) {
  std::optional<Answer> answer;
  bool recordJustFilled = false;
  {
    std::lock_guard lock(_mutex);
    if (_calls.size() < _callCapacity) {
      // The method and map are copied, as the record outlives the caller's arguments.
      _calls.push_back(
          HostCall{std::string(method), params ? std::optional<StringMap>(*params) : std::nullopt, asked});
    } else if (!_callsFull) {
      // Set on the first call past the cap. With a capacity of 2 the third call warns, and the
      // fourth is left out silently.
      _callsFull = true;
      recordJustFilled = true;
    }
    // The answer is copied so that Convert can run, and log, without the lock.
    if (auto it = _answers.find(method); it != _answers.end()) answer = it->second;
  }
  // Logged outside the lock: a log capture in a test may read the host meanwhile.
  if (recordJustFilled) {
    engine::Log::Warning("Host: the call record is full ({} calls); later calls are not recorded",
                         _callCapacity);
  }
  // Only a method absent from the table ends here. A null answer fills the optional with an empty
  // variant and goes on to Convert.
  if (!answer) {
    engine::Log::Info(CallText(method, params));
    return DefaultOf(asked);
  }
  return Convert(method, *answer, asked);
}

}  // namespace host
