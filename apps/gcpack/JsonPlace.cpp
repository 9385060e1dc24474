// Where a JSON text went wrong, as a person finds it in an editor: line and column, both
// from 1, the column counted in characters (UTF-8 continuation bytes are not counted).
#include <algorithm>

#include "Command.h"

namespace gcpack {

std::string JsonFaultText(std::string_view text, const engine::JsonError& error) {
  const std::size_t end = std::min(error.offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80 && !(i < 3 && text.starts_with("\xEF\xBB\xBF"))) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + error.reason;
}

engine::Json ReadJsonFile(const std::string& path, const std::string& what) {
  const auto bytes = ReadWholeFile(path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  engine::Json doc;
  engine::JsonError error;
  if (!engine::ParseJson(text, doc, &error))
    throw Failure(path + ": malformed JSON at " + JsonFaultText(text, error) + " (fix the file)");
  if (!doc.is_object()) throw Failure(path + ": " + what + " must be a JSON object ({...}), not a " + doc.type_name());
  return doc;
}

}  // namespace gcpack
