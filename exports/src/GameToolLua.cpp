// GameTool's raw Lua functions: they read their own arguments from the Lua stack and push
// their results, the binding layer's success flag first.
//
// A failure is thrown as a C++ exception: the binding layer's trampoline catches it, lets
// every C++ object of the call go, and only then raises the Lua error (GameTool.<name>:
// <why>), so no Lua error (a longjmp) ever skips a destructor here.
#include <lua.hpp>

#include <exception>
#include <stdexcept>
#include <string>

#include "ModuleLua.h"
#include "tools/GameTool.h"

namespace client {

namespace {

enum class Want { None, Bool, String };

// Copies the table at index 2 into the scratch map. Keys and values are strings; numbers
// count as their text (converted on a copy, since lua_tolstring on a key in place would
// confuse lua_next).
void FillScratchMap(lua_State* L) {
  GameTool::sScratchMap.Clear();
  if (lua_type(L, 2) != LUA_TTABLE) throw std::invalid_argument("the second argument must be a table of strings");
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    if (!lua_isstring(L, -2) || !lua_isstring(L, -1))
      throw std::invalid_argument("the table's keys and values must be strings");
    lua_pushvalue(L, -2);
    std::size_t keyLen = 0;
    std::size_t valueLen = 0;
    const char* key = lua_tolstring(L, -1, &keyLen);
    const char* value = lua_tolstring(L, -2, &valueLen);
    GameTool::sScratchMap.Put(std::string(key, keyLen), std::string(value, valueLen));
    lua_pop(L, 2);  // the key's copy and the value; the key stays for lua_next
  }
}

// The answer of one host call; called is false when the argument count made no call.
struct Answer {
  bool called = false;
  bool boolValue = false;
  std::string stringValue;
};

// Makes the call when the argument count is 1 or 2.
Answer CallHost(lua_State* L, Want want) {
  Answer answer;
  const int n = lua_gettop(L);
  if (n != 1 && n != 2) return answer;
  if (lua_type(L, 1) != LUA_TSTRING)
    throw std::invalid_argument("the first argument must be the method name (a string)");
  const host::StringMap* params = nullptr;
  if (n == 2) {
    FillScratchMap(L);
    params = &GameTool::sScratchMap;
  }
  std::size_t len = 0;
  const char* name = lua_tolstring(L, 1, &len);
  const std::string method(name, len);
  try {
    switch (want) {
      case Want::None:
        GameTool::CallAndroidFunc(method, params);
        break;
      case Want::Bool:
        answer.boolValue = GameTool::CallAndroidFunc<bool>(method, params);
        break;
      case Want::String:
        answer.stringValue = GameTool::CallAndroidFunc<std::string>(method, params);
        break;
    }
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    throw std::runtime_error("the host call failed");
  }
  answer.called = true;
  return answer;
}

}  // namespace

int GameToolLua::CallAndroidFunc(lua_State* L) {
  CallHost(L, Want::None);
  lua_pushboolean(L, 1);
  return 1;
}

int GameToolLua::CallAndroidFuncBool(lua_State* L) {
  const Answer a = CallHost(L, Want::Bool);
  lua_pushboolean(L, 1);
  lua_pushboolean(L, a.called && a.boolValue ? 1 : 0);
  return 2;
}

int GameToolLua::CallAndroidFuncString(lua_State* L) {
  const Answer a = CallHost(L, Want::String);
  lua_pushboolean(L, 1);
  lua_pushlstring(L, a.stringValue.data(), a.stringValue.size());
  return 2;
}

int GameToolLua::CalliOSFunc(lua_State* L) {
  lua_pushboolean(L, 1);
  return 1;
}

int GameToolLua::CalliOSFuncString(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_pushliteral(L, "");
  return 2;
}

int GameToolLua::CalliOSFuncFloat(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_pushnumber(L, 0.0);
  return 2;
}

}  // namespace client
