// Reading a bound Lua state from a suite. MembersOf: the members a bound class table
// holds, as "namespace:name" texts, for suites that check a class against exactly the
// members the scripts are written against (namespaces: "i" instance members, "set"
// writable properties, "s" statics, "sg" readable and "ss" writable static properties).
// EvalText: an expression's value as Lua's tostring gives it. Header only: the suite links
// luabind.
#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "luabind/Luabind.h"
#include "luabind/MainState.h"

namespace testsupport {

template <class T>
std::set<std::string> MembersOf(lua_State* L) {
  const lua::detail::ClassRecord* rec = lua::detail::ReopenClass(L, typeid(T));
  static const char* kNs[] = {"i", "set", "s", "sg", "ss"};
  std::set<std::string> out;
  for (int ns = 0; ns < lua::detail::kNsCount; ++ns)
    for (const auto& [name, member] : rec->own[ns]) out.insert(std::string(kNs[ns]) + ":" + name);
  return out;
}

// The expected set, written as groups of names per namespace.
inline std::set<std::string> Expect(
    std::initializer_list<std::pair<const char*, std::vector<const char*>>> groups) {
  std::set<std::string> out;
  for (const auto& [ns, names] : groups)
    for (const char* n : names) out.insert(std::string(ns) + ":" + n);
  return out;
}

// "<error>" when the expression does not compile or fails, "<nil>" for no text.
inline std::string EvalText(lua::MainState& state, lua_State* L, const std::string& expr) {
  auto r = state.DoString("return tostring(" + expr + ")");
  if (!r) return "<error>";
  r->Push(L);
  std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
  lua_pop(L, 1);
  return s;
}

// Runs a chunk and gives its first result as Lua's tostring gives it: "error" when the
// chunk does not compile or raises, "nil" when it gives nothing.
inline std::string RunText(lua::MainState& state, const std::string& code) {
  std::optional<lua::Ref> r = state.DoString(code);
  if (!r) return "error";
  if (!r->IsValid()) return "nil";
  lua_State* L = state.GetState();
  r->Push(L);
  std::string out = luaL_tolstring(L, -1, nullptr);
  lua_pop(L, 2);
  return out;
}

}  // namespace testsupport
