// The raw Lua functions of GameTool: they read their own arguments from the Lua stack
// and push their results, the binding layer's success flag first.
//
// A Lua error is a longjmp in the C build of Lua, which skips C++ destructors, and a C++
// exception must never unwind through Lua's C frames. So the work runs in a helper that
// owns every C++ object and reports a failure as a message; the Lua error is raised only
// after the helper has returned and its objects are gone.
#include <lua.hpp>

#include <exception>
#include <string>

#include "tools/GameTool.h"

namespace client {

namespace {

enum class Want { None, Bool, String };

// The answer of one host call, kept in a form that needs no destructor on the way out.
struct Answer {
  bool called = false;
  bool boolValue = false;
  const char* error = nullptr;  // a static text, or the exception's text copied below
};

thread_local std::string tErrorText;

// Copies the table at index 2 into the scratch map. Keys and values are strings; numbers
// count as their text (converted on a copy, since lua_tolstring on a key in place would
// confuse lua_next).
const char* FillScratchMap(lua_State* L) {
  GameTool::sScratchMap.Clear();
  if (lua_type(L, 2) != LUA_TTABLE) return "the second argument must be a table of strings";
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    if (!lua_isstring(L, -2) || !lua_isstring(L, -1)) {
      lua_pop(L, 2);
      return "the table's keys and values must be strings";
    }
    lua_pushvalue(L, -2);
    std::size_t keyLen = 0;
    std::size_t valueLen = 0;
    const char* key = lua_tolstring(L, -1, &keyLen);
    const char* value = lua_tolstring(L, -2, &valueLen);
    GameTool::sScratchMap.Put(std::string(key, keyLen), std::string(value, valueLen));
    lua_pop(L, 2);  // the key's copy and the value; the key stays for lua_next
  }
  return nullptr;
}

// Makes the call when the argument count is 1 or 2; for a string answer, pushes it.
Answer CallHost(lua_State* L, Want want) {
  Answer answer;
  const int n = lua_gettop(L);
  if (n != 1 && n != 2) return answer;
  if (lua_type(L, 1) != LUA_TSTRING) {
    answer.error = "the first argument must be the method name (a string)";
    return answer;
  }
  try {
    const host::StringMap* params = nullptr;
    if (n == 2) {
      if (const char* e = FillScratchMap(L)) {
        answer.error = e;
        return answer;
      }
      params = &GameTool::sScratchMap;
    }
    std::size_t len = 0;
    const char* name = lua_tolstring(L, 1, &len);
    const std::string method(name, len);
    switch (want) {
      case Want::None: GameTool::CallAndroidFunc(method, params); break;
      case Want::Bool: answer.boolValue = GameTool::CallAndroidFunc<bool>(method, params); break;
      case Want::String: {
        const std::string s = GameTool::CallAndroidFunc<std::string>(method, params);
        lua_pushboolean(L, 1);
        lua_pushlstring(L, s.data(), s.size());  // may raise only on memory exhaustion
        break;
      }
    }
    answer.called = true;
  } catch (const std::exception& e) {
    tErrorText = e.what();
    answer.error = tErrorText.c_str();
  } catch (...) {
    answer.error = "the host call failed";
  }
  return answer;
}

int RaiseIfFailed(lua_State* L, const char* function, const Answer& answer) {
  if (answer.error != nullptr) return luaL_error(L, "GameTool.%s: %s", function, answer.error);
  return 0;
}

}  // namespace

int GameTool::CallAndroidFunc(lua_State* L) {
  const Answer a = CallHost(L, Want::None);
  RaiseIfFailed(L, "CallAndroidFunc", a);
  lua_pushboolean(L, 1);
  return 1;
}

int GameTool::CallAndroidFuncBool(lua_State* L) {
  const Answer a = CallHost(L, Want::Bool);
  RaiseIfFailed(L, "CallAndroidFuncBool", a);
  lua_pushboolean(L, 1);
  lua_pushboolean(L, a.called && a.boolValue ? 1 : 0);
  return 2;
}

int GameTool::CallAndroidFuncString(lua_State* L) {
  const Answer a = CallHost(L, Want::String);
  RaiseIfFailed(L, "CallAndroidFuncString", a);
  if (a.called) return 2;  // the flag and the answer are on the stack already
  lua_pushboolean(L, 1);
  lua_pushliteral(L, "");
  return 2;
}

int GameTool::CalliOSFunc(lua_State* L) {
  lua_pushboolean(L, 1);
  return 1;
}

int GameTool::CalliOSFuncString(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_pushliteral(L, "");
  return 2;
}

int GameTool::CalliOSFuncFloat(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_pushnumber(L, 0.0);
  return 2;
}

}  // namespace client
