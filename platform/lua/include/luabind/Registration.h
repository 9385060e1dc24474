// Registration lists: the functions that register the exported classes, read once when the
// main state starts.
//
// Each exported class adds its registration function to a named list under a key:
//
//   LUABIND_REGISTER("custom", "0420.AssetManager", &RegisterAssetManager);
//
// The order of static initialisation across translation units is unspecified, so a list is
// never run in the order of its additions: GetBindList sorts it by key (plain byte order)
// the first time it is read and fixes it from then on. A key is unique within its list; an
// addition after the list was read is refused with an error line, as it would otherwise be
// silently missed. Prefix keys with a number where the order matters (a base class before
// the classes that derive from it).
//
// Static libraries drop object files that nothing refers to, and with them their
// registrations: a library that registers classes this way must be linked whole, or keep
// its registrations in a function that something calls. Explicit lists need no registry at
// all: any std::vector<Binding> can be handed to MainState::Start.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "luabind/LuaApi.h"

namespace lua {

using RegisterFunction = void (*)(lua_State*);

struct Binding {
  std::string key;
  RegisterFunction fn = nullptr;
};

class BindRegistry {
 public:
  // Adds an entry; false (with an error line) for a duplicate key or a list already read.
  static bool Add(std::string_view list, std::string_view key, RegisterFunction fn);
  // The list sorted by key; fixed at the first read.
  static const std::vector<Binding>& GetBindList(std::string_view list);
  // The lists one after another, in the order given.
  static std::vector<Binding> Collect(std::initializer_list<std::string_view> lists);
};

}  // namespace lua

#define LUABIND_CONCAT_INNER(a, b) a##b
#define LUABIND_CONCAT(a, b) LUABIND_CONCAT_INNER(a, b)
#define LUABIND_REGISTER(list, key, fn)                                                 \
  [[maybe_unused]] static const bool LUABIND_CONCAT(luabind_registered_, __COUNTER__) = \
      ::lua::BindRegistry::Add(list, key, fn)
