// AssetManager's Lua side: manager:InitDependency(bundleName, {names...}).
#include <lua.hpp>

#include <string>
#include <vector>

#include "ModuleLua.h"
#include "assets/AssetManager.h"
#include "engine/Log.h"

namespace client {

namespace {

// The second half of InitDependency: reads the copied names, which cannot raise.
void InitDependencyFromStack(lua_State* L, int nameIndex, int listIndex, long long count) {
  std::size_t length = 0;
  const char* text = lua_tolstring(L, nameIndex, &length);  // a string already: no conversion, no error
  std::string bundleName(text, length);
  std::vector<std::string> depList;
  depList.reserve(static_cast<std::size_t>(count));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, listIndex, i);
    if (lua_type(L, -1) == LUA_TSTRING) {
      text = lua_tolstring(L, -1, &length);
      depList.emplace_back(text, length);
    } else {
      engine::Log::Warning("AssetManager.InitDependency: entry {} of the list of {} is not a name; it is left out", i,
                           bundleName);
    }
    lua_pop(L, 1);
  }
  AssetManager::Instance().AddDependency(bundleName, std::move(depList));
}

}  // namespace

int AssetManagerLua::InitDependency(lua_State* L) {
  // Lua raises its errors with a longjmp, which would skip the destructors of C++
  // objects. So the first half only calls Lua and owns nothing: it copies the names into
  // a fresh Lua table (false for an entry that is not a name). The second half only
  // reads that table with calls that cannot raise, and builds the C++ list.
  if (lua_gettop(L) != 3) {
    lua_pushboolean(L, 0);
    return 1;
  }
  if (lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER) {
    engine::Log::Error("AssetManager.InitDependency: the bundle name is a {}, not a string", luaL_typename(L, 2));
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_tostring(L, -1);  // a number becomes its text on this copy only
  lua_newtable(L);      // 5: the names
  lua_Integer count = 0;
  if (lua_istable(L, 3)) {
    lua_pushnil(L);
    while (lua_next(L, 3) != 0) {
      const int type = lua_type(L, -1);
      if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        // Converting a copy, never the value in place, keeps lua_next's key untouched.
        lua_pushvalue(L, -1);
        lua_tostring(L, -1);
      } else {
        lua_pushboolean(L, 0);
      }
      lua_rawseti(L, 5, ++count);
      lua_pop(L, 1);
    }
  }
  InitDependencyFromStack(L, 4, 5, count);
  lua_pushboolean(L, 1);
  return 1;
}

}  // namespace client
