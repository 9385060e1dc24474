#include "files/JsonConverter.h"

#include <lauxlib.h>
#include <lua.h>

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
// so the text is read up to its first NUL and a NUL makes it malformed.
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

// ---------------------------------------------------------------------------------------
// The Lua conversion.
//
// Lua raises errors with longjmp, which would skip the destructors of C++ objects between
// the error and the protected call that catches it. So the text is parsed into a document
// first, with no Lua call in between; the tables are then built by a plain C function
// under lua_pcall, whose frames own nothing; only after the document is gone is an error
// raised to the calling script.

enum class Outcome { Converted, Malformed, TooDeep, LuaError };

struct Conversion {
  Outcome outcome = Outcome::Converted;
  std::size_t offset = 0;
  char reason[200] = "";  // a plain array: the Lua error that reports it skips destructors
};

void PushValue(lua_State* L, const Json& v, int depth) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
    case Json::value_t::binary:
      lua_pushnil(L);
      return;
    case Json::value_t::boolean:
      lua_pushboolean(L, v.get<bool>() ? 1 : 0);
      return;
    case Json::value_t::number_integer:
      lua_pushinteger(L, static_cast<lua_Integer>(v.get<std::int64_t>()));
      return;
    case Json::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<lua_Integer>::max()))
        lua_pushinteger(L, static_cast<lua_Integer>(u));
      else  // above the signed range: no Lua integer holds it
        lua_pushnumber(L, static_cast<lua_Number>(u));
      return;
    }
    case Json::value_t::number_float:
      lua_pushnumber(L, static_cast<lua_Number>(v.get<double>()));
      return;
    case Json::value_t::string: {
      const auto& s = v.get_ref<const Json::string_t&>();
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case Json::value_t::object:
    case Json::value_t::array:
      break;
  }
  if (depth > JsonConverter::kMaxLuaDepth)
    luaL_error(L, "JsonConverter.ParseJsonToLua: the JSON nests deeper than %d levels", JsonConverter::kMaxLuaDepth);
  if (!lua_checkstack(L, 3)) luaL_error(L, "JsonConverter.ParseJsonToLua: the Lua stack is full");
  // The containers are walked with vector iterators, which own nothing that a Lua error
  // (a longjmp) would leak.
  if (v.is_object()) {
    const auto& members = v.get_ref<const Json::object_t&>();
    lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(members.size(), 1u << 20)));
    for (auto m = members.begin(); m != members.end(); ++m) {
      lua_pushlstring(L, m->first.data(), m->first.size());
      PushValue(L, m->second, depth + 1);
      lua_rawset(L, -3);  // a null member leaves no entry; a repeated name has its last value
    }
  } else {
    const auto& elements = v.get_ref<const Json::array_t&>();
    lua_createtable(L, static_cast<int>(std::min<std::size_t>(elements.size(), 1u << 20)), 0);
    lua_Integer index = 0;
    for (auto e = elements.begin(); e != elements.end(); ++e) {
      PushValue(L, *e, depth + 1);
      lua_rawseti(L, -2, ++index);  // a null element uses up its index
    }
  }
}

int BuildLuaValue(lua_State* L) {
  const auto* document = static_cast<const Json*>(lua_touserdata(L, 1));
  lua_pushboolean(L, 1);
  PushValue(L, *document, 1);
  return 2;
}

Conversion Malformed(std::size_t offset, const std::string& reason) {
  Conversion c{Outcome::Malformed, offset, ""};
  std::snprintf(c.reason, sizeof c.reason, "%s", reason.c_str());
  return c;
}

Conversion Convert(lua_State* L, std::string_view text) {
  // Too deep is found before the document is built, which then never holds more levels
  // than the conversion walks.
  std::string why;
  if (const std::size_t at = engine::FindJsonLimitFault(text, JsonConverter::kMaxLuaDepth, &why);
      at != std::string_view::npos) {
    if (text[at] == '\0') return Malformed(at, kNulInText);
    return {Outcome::TooDeep};
  }
  Json document;
  engine::JsonError error;
  if (!engine::ParseJson(text, document, &error)) return Malformed(error.offset, error.reason);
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
    case Outcome::TooDeep:
      return luaL_error(L, "JsonConverter.ParseJsonToLua: the JSON nests deeper than %d levels",
                        JsonConverter::kMaxLuaDepth);
    case Outcome::LuaError:
      break;
  }
  return lua_error(L);  // the message of the failed conversion is on top
}

}  // namespace client
