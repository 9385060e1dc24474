/*
 * Turns text into a Json value in two steps. A linear scan first rejects NUL bytes and nesting
 * beyond the depth limit, then the library's SAX parser drives a builder that records a fault
 * instead of throwing it. A failure in either step leaves the output null and reports a byte
 * offset with a short printable reason.
 */
#include "engine/Json.h"

namespace engine {
namespace {

constexpr std::size_t kMaxReason = 160;

// Builds the document as the library's own builder does, but keeps where a fault was
// found (the builder alone throws it without the offset of a number that overflows).
class Builder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit Builder(Json& out) : json_sax_dom_parser(out, false) {}
  // sax_parse is a template over the handler's type, so this hides the base's handler without
  // being virtual. Returning false stops the parse.
  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) {
    failed = true;
    error.offset = JsonFaultOffset(position, lastToken, ex);
    error.reason = JsonReason(ex.what());
    return false;
  }
  bool failed = false;
  JsonError error;
};

}  // namespace

std::string JsonError::Text() const { return "offset " + std::to_string(offset) + ": " + reason; }

// An overflow is found after the whole number was read, so its length is taken off: in "[1e999]"
// position 6 less 5 gives 1, the number's first byte. Other positions count the offending byte,
// hence one less, and 0 stays 0.
std::size_t JsonFaultOffset(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) {
  constexpr int kNumberOverflow = 406;
  if (ex.id == kNumberOverflow && position >= lastToken.size()) return position - lastToken.size();
  return position > 0 ? position - 1 : 0;
}

std::string JsonReason(const std::string& libraryMessage) {
  std::string_view m = libraryMessage;
  // "[json.exception.parse_error.101] parse error at line 1, column 6: syntax error ..."
  if (m.starts_with("[json.exception.")) {
    if (const auto close = m.find("] "); close != std::string_view::npos) m.remove_prefix(close + 2);
  }
  if (m.starts_with("parse error at line ")) {
    if (const auto colon = m.find(": "); colon != std::string_view::npos) m.remove_prefix(colon + 2);
  }
  std::string out(m.substr(0, kMaxReason));
  if (m.size() > kMaxReason) out += "...";
  // Works byte by byte, so a UTF-8 character, even one cut by the limit above, becomes question
  // marks and never a broken sequence.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return out;
}

// Returns the offending byte's offset or npos, and writes the reason only on a fault. With
// maxDepth 2, "[[[" gives 2; zero or less turns the depth limit off. Bracket kinds are not matched
// here, as the parser does that.
std::size_t FindJsonLimitFault(std::string_view text, int maxDepth, std::string* reason) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Tested before the string state, so a NUL inside a string is caught too.
    if (c == '\0') {
      *reason = "a NUL byte in the text";
      return i;
    }
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth && maxDepth > 0) {
        *reason = "the text nests deeper than " + std::to_string(maxDepth) + " levels";
        return i;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

bool ParseJson(std::string_view text, Json& out, JsonError* error) {
  out = Json();
  std::string why;
  if (const std::size_t at = FindJsonLimitFault(text, kMaxJsonDepth, &why); at != std::string_view::npos) {
    if (error != nullptr) *error = {at, why};
    return false;
  }
  Builder builder(out);
  // The library skips one byte-order mark itself, and counts it in its offsets.
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || builder.failed) {
    if (error != nullptr) *error = builder.failed ? builder.error : JsonError{text.size(), "not a JSON text"};
    // The builder fills out while parsing, so a failed parse would otherwise leave half a
    // document.
    out = Json();
    return false;
  }
  return true;
}

}  // namespace engine
