// The JSON reader as the server information and the configuration use it (a flat map of
// value texts) and as the scripts use it (ParseJsonToLua, which builds Lua values).
#include <lua.hpp>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "files/JsonConverter.h"

namespace {

lua_State* State() {
  static lua_State* L = [] {
    lua_State* s = luaL_newstate();
    luaL_openlibs(s);
    return s;
  }();
  return L;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  const std::string_view text = fuzzsupport::AsText(data, size);
  client::StringMap map;
  client::JsonConverter::ParseJson(text, map);
  client::JsonConverter::ValidateJson(text);

  lua_State* L = State();
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &client::JsonConverter::ParseJsonToLua);
  lua_pushlstring(L, text.data(), text.size());
  // A malformed text raises a Lua error: that is the reader's answer, not a finding.
  lua_pcall(L, 1, LUA_MULTRET, 0);
  lua_settop(L, top);
  // Documents can be large; collect now so that memory stays flat across runs.
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}
