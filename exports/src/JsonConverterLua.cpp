// JsonConverter's Lua side: a JSON text as a Lua value, for the scripts'
// JsonConverter.ParseJsonToLua.
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "ModuleLua.h"
#include "engine/Json.h"
#include "files/JsonConverter.h"

namespace client {
namespace {

using engine::Json;
constexpr const char* kNulInText = JsonConverter::kNulInText;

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

int JsonConverterLua::ParseJsonToLua(lua_State* L) {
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
