// The one JSON reader of the client and its tools (nlohmann-json), behind a parse that
// every text from outside goes through.
//
// ParseJson takes the whole text (one leading UTF-8 byte-order mark is skipped) and gives
// a document, or false with the byte offset of the fault and a one-line reason. Beyond
// the library's own rules (strict RFC 8259, UTF-8 checked, a number that no double holds
// refused rather than made infinite), it refuses a NUL byte anywhere (the library would
// take it for the end of the text) and nesting deeper than kMaxJsonDepth, so that no
// document can exhaust the stack of the code that walks it. Objects keep their members'
// order; a repeated name keeps its first place and its last value.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Far beyond any real document; each level is a frame of whatever walks it.
constexpr int kMaxJsonDepth = 256;

struct JsonError {
  std::size_t offset = 0;  // of the byte where the fault was found
  std::string reason;
  // "offset N: reason"
  std::string Text() const;
};

bool ParseJson(std::string_view text, Json& out, JsonError* error = nullptr);

// The checks of ParseJson that the library does not make, for a reader of its own (a SAX
// handler): the offset of the first NUL byte, or of the first bracket deeper than
// maxDepth (none when 0), or npos; *reason says which.
std::size_t FindJsonLimitFault(std::string_view text, int maxDepth, std::string* reason);

// The offset of a fault that the library reports at a position (the bytes it has read):
// the byte it stopped at, or the start of a number that no double holds.
std::size_t JsonFaultOffset(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex);

// Whole numbers that the C++ type holds (a real such as 1.0 is not one).
inline bool JsonIsInt(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 0x7fffffffu;
  return v.is_number_integer() && v.get<std::int64_t>() >= -0x7fffffffLL - 1 && v.get<std::int64_t>() <= 0x7fffffff;
}
inline bool JsonIsUint(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 0xffffffffu;
  return v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 0xffffffffLL;
}
inline bool JsonIsInt64(const Json& v) {
  return v.is_number_integer() && (!v.is_number_unsigned() || v.get<std::uint64_t>() <= 0x7fffffffffffffffu);
}
inline bool JsonIsUint64(const Json& v) {
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}
// The string of a value that is_string().
inline const std::string& JsonStr(const Json& v) { return v.get_ref<const std::string&>(); }

// Reason texts of the library, shortened to one line of bounded length.
std::string JsonReason(const std::string& libraryMessage);

}  // namespace engine
