/*
 * Compiles a script's text without running it and returns Lua's message if that fails, nothing if
 * it succeeds.
 */
#include "script/ScriptCompiler.h"

#include <lua.hpp>

namespace client {

ScriptCompiler::ScriptCompiler() : _L(luaL_newstate()) {}

ScriptCompiler::~ScriptCompiler() {
  if (_L != nullptr) lua_close(_L);
}

std::optional<std::string> ScriptCompiler::Check(std::string_view source, const std::string& chunkName) {
  if (_L == nullptr) return std::string();
  std::optional<std::string> fault;
  if (luaL_loadbufferx(_L, source.data(), source.size(), chunkName.c_str(), "t") != LUA_OK) {
    const char* msg = lua_tostring(_L, -1);
    fault = msg != nullptr ? msg : "";
  }
  // Pops the chunk or the message; fault already holds its own copy.
  lua_settop(_L, 0);
  return fault;
}

}  // namespace client
