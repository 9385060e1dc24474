// The script manager's state asked for one value, as text: what the suites of this folder
// check scripts by.
#pragma once

#include <lua.hpp>

#include <string>

#include "script/ScriptManager.h"

namespace scripttest {

// tostring(expr) in the manager's state; "<error>" when it raised, "<nil>" for no text.
inline std::string Eval(const std::string& expr) {
  auto r = client::ScriptManager::Instance().GetMainState().DoString("return tostring(" + expr + ")");
  lua_State* L = client::ScriptManager::Instance().GetLuaState();
  if (!r) return "<error>";
  r->Push(L);
  std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
  lua_pop(L, 1);
  return s;
}

}  // namespace scripttest
