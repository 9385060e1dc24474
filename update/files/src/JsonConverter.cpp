#include "update/JsonConverter.h"

#include <lauxlib.h>
#include <lua.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <string>

#include "engine/Log.h"

namespace client {
namespace {

// The iterative parser keeps deep nesting off the C stack; every string is checked to be
// UTF-8; reals are read to the last digit so that their texts round-trip.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

// Bytes before the text proper: one UTF-8 byte-order mark, if there is one.
std::size_t BomLength(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

constexpr const char* kNulInText = "a NUL byte in the text";

std::string FormatReal(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // Shortest form of a whole number has neither point nor exponent ("1"); a real keeps
  // its point so that it reads back as a real.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

class FlatMapHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FlatMapHandler> {
 public:
  explicit FlatMapHandler(StringMap& data) : _data(data) {}

  bool ok() const { return _ok; }

  // Structure and null carry no value.
  bool Default() { return true; }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    _name.assign(s, n);
    return true;
  }
  bool String(const char* s, rapidjson::SizeType n, bool) { return Put(std::string(s, n)); }
  bool Bool(bool b) { return Put(b ? "True" : "False"); }
  bool Int(int i) { return Put(std::to_string(i)); }
  bool Uint(unsigned u) { return Put(std::to_string(u)); }
  bool Int64(std::int64_t i) { return Put(std::to_string(i)); }
  bool Uint64(std::uint64_t u) { return Put(std::to_string(u)); }
  bool Double(double d) { return Put(FormatReal(d)); }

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
};

// ---------------------------------------------------------------------------------------
// The Lua conversion.
//
// Lua raises errors with longjmp, which would skip the destructors of C++ objects between
// the error and the protected call that catches it. So the text is parsed into a document
// first, with no Lua call in between; the tables are then built by a plain C function
// under lua_pcall, whose frames own nothing; only after the document is gone is an error
// raised to the calling script.

enum class Outcome { Converted, Malformed, LuaError };

struct Conversion {
  Outcome outcome = Outcome::Converted;
  std::size_t offset = 0;
  const char* reason = "";  // static text
};

void PushValue(lua_State* L, const rapidjson::Value& v, int depth) {
  switch (v.GetType()) {
    case rapidjson::kNullType:
      lua_pushnil(L);
      return;
    case rapidjson::kFalseType:
      lua_pushboolean(L, 0);
      return;
    case rapidjson::kTrueType:
      lua_pushboolean(L, 1);
      return;
    case rapidjson::kNumberType:
      if (v.IsInt64())
        lua_pushinteger(L, static_cast<lua_Integer>(v.GetInt64()));
      else if (v.IsUint64())  // above the signed range: no Lua integer holds it
        lua_pushnumber(L, static_cast<lua_Number>(v.GetUint64()));
      else
        lua_pushnumber(L, static_cast<lua_Number>(v.GetDouble()));
      return;
    case rapidjson::kStringType:
      lua_pushlstring(L, v.GetString(), v.GetStringLength());
      return;
    case rapidjson::kObjectType:
    case rapidjson::kArrayType:
      break;
  }
  if (depth > JsonConverter::kMaxLuaDepth)
    luaL_error(L, "JsonConverter.ParseJsonToLua: the JSON nests deeper than %d levels", JsonConverter::kMaxLuaDepth);
  if (!lua_checkstack(L, 3)) luaL_error(L, "JsonConverter.ParseJsonToLua: the Lua stack is full");
  if (v.IsObject()) {
    lua_createtable(L, 0, static_cast<int>(std::min<rapidjson::SizeType>(v.MemberCount(), 1u << 20)));
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
      lua_pushlstring(L, m->name.GetString(), m->name.GetStringLength());
      PushValue(L, m->value, depth + 1);
      lua_rawset(L, -3);  // a null member leaves no entry; a repeated name keeps the last
    }
  } else {
    lua_createtable(L, static_cast<int>(std::min<rapidjson::SizeType>(v.Size(), 1u << 20)), 0);
    lua_Integer index = 0;
    for (const auto& element : v.GetArray()) {
      PushValue(L, element, depth + 1);
      lua_rawseti(L, -2, ++index);  // a null element uses up its index
    }
  }
}

int BuildLuaValue(lua_State* L) {
  const auto* document = static_cast<const rapidjson::Document*>(lua_touserdata(L, 1));
  lua_pushboolean(L, 1);
  PushValue(L, *document, 1);
  return 2;
}

Conversion Convert(lua_State* L, std::string_view text) {
  const std::size_t skip = BomLength(text);
  text.remove_prefix(skip);
  rapidjson::Document document;
  rapidjson::MemoryStream stream(text.data(), text.size());
  document.ParseStream<kParseFlags, rapidjson::UTF8<>>(stream);
  if (document.HasParseError())
    return {Outcome::Malformed, skip + document.GetErrorOffset(),
            rapidjson::GetParseError_En(document.GetParseError())};
  if (stream.Tell() != text.size()) return {Outcome::Malformed, skip + stream.Tell(), kNulInText};
  lua_pushcfunction(L, &BuildLuaValue);
  lua_pushlightuserdata(L, &document);
  if (lua_pcall(L, 1, 2, 0) != LUA_OK) return {Outcome::LuaError};
  return {};
}

}  // namespace

bool JsonConverter::ParseJson(const std::vector<std::uint8_t>* jsonData, StringMap& data) {
  if (jsonData == nullptr) return false;
  return ParseJson(std::string_view(reinterpret_cast<const char*>(jsonData->data()), jsonData->size()), data);
}

bool JsonConverter::ParseJson(std::string_view jsonStr, StringMap& data) {
  const std::size_t skip = BomLength(jsonStr);
  jsonStr.remove_prefix(skip);
  FlatMapHandler handler(data);
  rapidjson::Reader reader;
  rapidjson::MemoryStream stream(jsonStr.data(), jsonStr.size());
  const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
  if (result.IsError()) {
    engine::Log::Error("JsonConverter: malformed JSON at offset {}: {}", skip + result.Offset(),
                       rapidjson::GetParseError_En(result.Code()));
    return false;
  }
  // The stream reads a NUL byte as its end; anything after it was never looked at.
  if (stream.Tell() != jsonStr.size()) {
    engine::Log::Error("JsonConverter: malformed JSON at offset {}: {}", skip + stream.Tell(), kNulInText);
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

int JsonConverter::ParseJsonToLua(lua_State* L) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const Conversion c = Convert(L, std::string_view(text, length));
  switch (c.outcome) {
    case Outcome::Converted:
      return 2;
    case Outcome::Malformed:
      return luaL_error(L, "JsonConverter.ParseJsonToLua: malformed JSON at offset %I: %s",
                        static_cast<lua_Integer>(c.offset), c.reason);
    case Outcome::LuaError:
      break;
  }
  return lua_error(L);  // the message of the failed conversion is on top
}

}  // namespace client
