// The members a bound class table holds, as "namespace:name" texts, for suites that check
// a class against exactly the members the scripts are written against. Namespaces: "i"
// instance members, "set" writable properties, "s" statics, "sg" readable and "ss"
// writable static properties. Header only: the suite links luabind.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "luabind/Luabind.h"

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

}  // namespace testsupport
