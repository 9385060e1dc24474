// The whole export surface against a listing kept in the tree: every class table the
// scripts see (its base, and each member with its kind and number of overloads), and every
// other global the bindings add (enumeration tables, namespaces, raw functions). The
// scripts are written against these names, so a change of the surface has to be a change
// of data/export_surface.txt as well, made on purpose. On a difference the suite writes
// the live listing beside itself (export_surface.actual.txt) for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"
#include "luabind/MainState.h"
#include "testsupport/TestSupport.h"
#include "LuaStateFixture.h"

namespace {

const char* KindName(lua::detail::MemberKind k) {
  using K = lua::detail::MemberKind;
  switch (k) {
    case K::Method:
      return "method";
    case K::Getter:
      return "get";
    case K::Setter:
      return "set";
    case K::Static:
      return "static";
    case K::StaticGetter:
      return "static-get";
    case K::StaticSetter:
      return "static-set";
  }
  return "?";
}

// The globals of a state with the standard libraries only: what the bindings did not add.
std::set<std::string> PlainGlobals() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  std::set<std::string> out;
  lua_pushglobaltable(L);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) out.insert(lua_tostring(L, -2));
    lua_pop(L, 1);
  }
  lua_close(L);
  return out;
}

class SurfaceListing : public scripttest::LuaStateFixture {
 protected:
  SurfaceListing() : LuaStateFixture(&client::ExportSurfaceBindings) {}

  // True when the value at idx is the class table of a registered class.
  bool IsClassTable(int idx) {
    lua_State* L = state->GetState();
    idx = lua_absindex(L, idx);
    for (const auto& [name, rec] : lua::detail::Data(L).classesByName) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[static_cast<int>(lua::detail::Ns::Static)]);
      const bool same = lua_rawequal(L, -1, idx) != 0;
      lua_pop(L, 1);
      if (same) return true;
    }
    return false;
  }

  // Lines for the table at the top of the stack, its fields named under prefix. Class
  // tables are listed from their records instead; tables already seen are named once.
  void WalkTable(const std::string& prefix, std::vector<std::string>& lines, int depth) {
    lua_State* L = state->GetState();
    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      if (lua_type(L, -2) == LUA_TSTRING) keys.emplace_back(lua_tostring(L, -2));
      lua_pop(L, 1);
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& k : keys) {
      const std::string name = prefix.empty() ? k : prefix + "." + k;
      lua_pushlstring(L, k.data(), k.size());
      const int t = lua_rawget(L, -2);
      switch (t) {
        case LUA_TTABLE:
          if (IsClassTable(-1)) break;
          if (depth > 4) {
            lines.push_back("table " + name + " (deeper)");
            break;
          }
          lines.push_back("table " + name);
          WalkTable(name, lines, depth + 1);
          break;
        case LUA_TNUMBER:
          lines.push_back(fmt::format("value {} = {}", name, lua_tostring(L, -1)));
          break;
        case LUA_TSTRING:
          lines.push_back(fmt::format("value {} = \"{}\"", name, lua_tostring(L, -1)));
          break;
        case LUA_TBOOLEAN:
          lines.push_back(fmt::format("value {} = {}", name, lua_toboolean(L, -1) ? "true" : "false"));
          break;
        default:
          lines.push_back(fmt::format("{} {}", lua_typename(L, t), name));
          break;
      }
      lua_pop(L, 1);
    }
  }

  std::string Listing() {
    lua_State* L = state->GetState();
    std::vector<std::string> lines;
    for (const auto& [name, rec] : lua::detail::Data(L).classesByName) {
      lines.push_back("class " + name + (rec->base ? " : " + rec->base->name : std::string()));
      for (int ns = 0; ns < lua::detail::kNsCount; ++ns)
        for (const auto& [member, m] : rec->own[ns])
          lines.push_back(fmt::format("class {} {} {}{}", name, KindName(m->kind), member,
                                      m->raw ? " raw" : fmt::format(" x{}", m->overloads.size())));
    }
    const std::set<std::string> plain = PlainGlobals();
    std::vector<std::string> globals;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      if (lua_type(L, -2) == LUA_TSTRING && !plain.contains(lua_tostring(L, -2))) globals.emplace_back(lua_tostring(L, -2));
      lua_pop(L, 1);
    }
    // The added globals, walked as one table so that their fields are named in full.
    lua_createtable(L, 0, static_cast<int>(globals.size()));
    for (const auto& g : globals) {
      lua_getfield(L, -2, g.c_str());
      lua_setfield(L, -2, g.c_str());
    }
    WalkTable("", lines, 0);
    lua_pop(L, 2);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
};

TEST_F(SurfaceListing, TheLiveRegistrationsMatchTheKeptListing) {
  const std::string live = Listing();
  const auto keptPath = testsupport::SourceDir() / "tests/script/data/export_surface.txt";
  std::ifstream in(keptPath);
  ASSERT_TRUE(in) << "cannot read " << keptPath;
  std::stringstream kept;
  kept << in.rdbuf();
  // A listing too small to be the surface would mean the walk itself broke.
  ASSERT_GT(std::count(live.begin(), live.end(), '\n'), 500) << live;
  if (live != kept.str()) {
    std::ofstream("export_surface.actual.txt") << live;
    std::vector<std::string> a, b;
    std::istringstream la(live), lb(kept.str());
    for (std::string l; std::getline(la, l);) a.push_back(l);
    for (std::string l; std::getline(lb, l);) b.push_back(l);
    std::vector<std::string> onlyLive, onlyKept;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyLive));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyKept));
    std::string diff;
    for (const auto& l : onlyKept) diff += "- " + l + "\n";
    for (const auto& l : onlyLive) diff += "+ " + l + "\n";
    ADD_FAILURE() << "the export surface differs from " << keptPath << " (live listing in export_surface.actual.txt):\n"
                  << diff;
  }
}

}  // namespace
