#include "files/JsonConverter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/Json.h"
#include "engine/Log.h"

namespace client {
namespace {

using engine::Json;

// The library checks every string to be UTF-8, skips one byte-order mark (counting it in
// its offsets), reads reals with the C library's conversion (so their texts round-trip)
// and refuses a number that no double holds. It takes a NUL byte for the end of the text,
// so the text is read up to its first NUL and a NUL makes it malformed
// (JsonConverter::kNulInText).

std::string FormatReal(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // Shortest form of a whole number has neither point nor exponent ("1"); a real keeps
  // its point so that it reads back as a real.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The library's event interface: no document is built, and nesting costs no stack.
class FlatMapHandler {
 public:
  explicit FlatMapHandler(StringMap& data) : _data(data) {}

  bool ok() const { return _ok; }
  bool failed() const { return _failed; }
  std::size_t errorOffset() const { return _errorOffset; }
  const std::string& errorReason() const { return _errorReason; }

  // Structure and null carry no value.
  bool null() { return true; }
  bool start_object(std::size_t) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool key(std::string& s) {
    _name = s;
    return true;
  }
  bool string(std::string& s) { return Put(s); }
  bool boolean(bool b) { return Put(b ? "True" : "False"); }
  bool number_integer(std::int64_t i) { return Put(std::to_string(i)); }
  bool number_unsigned(std::uint64_t u) { return Put(std::to_string(u)); }
  bool number_float(double d, const std::string&) { return Put(FormatReal(d)); }
  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) {
    _failed = true;
    _errorOffset = engine::JsonFaultOffset(position, lastToken, ex);
    _errorReason = engine::JsonReason(ex.what());
    return false;
  }

 private:
  // The name stays after a value: every further element of an array lands on it again.
  bool Put(std::string text) {
    if (_name.empty() || _data.contains(_name)) {
      engine::Log::Error("JsonConverter: Key {} Error!", _name);
      _ok = false;
    } else {
      _data.emplace(_name, std::move(text));
    }
    return true;  // a bad key does not stop the parse
  }

  StringMap& _data;
  std::string _name;
  bool _ok = true;
  bool _failed = false;
  std::size_t _errorOffset = 0;
  std::string _errorReason;
};

}  // namespace

bool JsonConverter::ParseJson(const std::vector<std::uint8_t>* jsonData, StringMap& data) {
  if (jsonData == nullptr) return false;
  return ParseJson(std::string_view(reinterpret_cast<const char*>(jsonData->data()), jsonData->size()), data);
}

bool JsonConverter::ParseJson(std::string_view jsonStr, StringMap& data) {
  const std::size_t nul = jsonStr.find('\0');
  const std::string_view read = jsonStr.substr(0, nul);
  FlatMapHandler handler(data);
  Json::sax_parse(read.begin(), read.end(), &handler);
  if (handler.failed()) {
    engine::Log::Error("JsonConverter: malformed JSON at offset {}: {}", handler.errorOffset(), handler.errorReason());
    return false;
  }
  // Everything before the NUL was read; the rest never is.
  if (nul != std::string_view::npos) {
    engine::Log::Error("JsonConverter: malformed JSON at offset {}: {}", nul, kNulInText);
    return false;
  }
  return handler.ok();
}

bool JsonConverter::ValidateJson(std::string_view str) {
  // "^{.*}$" where the dot stops at a line feed and "$" also matches before a final one.
  // Written out rather than run through std::regex, whose matcher recurses per character
  // and can exhaust the stack on a long text.
  if (!str.empty() && str.back() == '\n') str.remove_suffix(1);
  return str.size() >= 2 && str.front() == '{' && str.back() == '}' && str.find('\n') == std::string_view::npos;
}

}  // namespace client
