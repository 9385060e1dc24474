// InitDependency as the scripts call it: manager:InitDependency(name, {names}).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "ModuleLua.h"
#include "assets/AssetManager.h"
#include "engine/Log.h"

namespace {

using client::AssetManager;
using Names = std::vector<std::string>;

// Calls the C function InitDependency from real Lua chunks and checks both its boolean answer and
// what AssetManager then holds. Every test gets its own Lua state, but AssetManager is reached
// through Instance() and outlives it, so the tests use different bundle names.
class InitDependencyTest : public ::testing::Test {
 protected:
  InitDependencyTest() {
    luaL_openlibs(L);
    lua_pushcfunction(L, &client::AssetManagerLua::InitDependency);
    lua_setglobal(L, "InitDependency");
  }
  ~InitDependencyTest() override { lua_close(L); }

  // Runs the chunk and answers what InitDependency pushed.
  bool Call(const std::string& args) {
    const std::string chunk = "local manager = {} return InitDependency(" + args + ")";
    EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    // luaL_dostring keeps every returned value, so an extra result would show in this count.
    EXPECT_EQ(lua_gettop(L), 1) << "one result, nothing else left on the stack";
    const bool result = lua_toboolean(L, -1) != 0;
    // Emptied so that the next Call in the same test counts from zero.
    lua_settop(L, 0);
    return result;
  }
  const Names* Deps(const std::string& name) { return AssetManager::Instance().GetDependency(name); }

  // Initialized before the constructor body runs, which already needs the state.
  lua_State* L = luaL_newstate();
};

TEST_F(InitDependencyTest, RegistersTheListInOrderWithNumbersAsNames) {
  engine::LogCapture log;
  EXPECT_TRUE(Call("manager, 'lua/a.ab', {'lua/b.ab', 12, true, 'lua/c.ab'}"));
  ASSERT_NE(Deps("lua/a.ab"), nullptr);
  // The number 12 becomes "12", and true, third in Lua's counting from 1, is skipped, so lua/c.ab
  // moves up to third place.
  EXPECT_EQ(*Deps("lua/a.ab"), (Names{"lua/b.ab", "12", "lua/c.ab"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "entry 3 of the list of lua/a.ab is not a name"));

  // The first list stays.
  EXPECT_TRUE(Call("manager, 'lua/a.ab', {'lua/z.ab'}"));
  EXPECT_EQ(*Deps("lua/a.ab"), (Names{"lua/b.ab", "12", "lua/c.ab"}));
}

TEST_F(InitDependencyTest, ANonTableListRegistersAnEmptyOne) {
  EXPECT_TRUE(Call("manager, 'lua/plain.ab', 'not a table'"));
  // A registered empty list is a non-null pointer, unlike the null for an unknown name.
  ASSERT_NE(Deps("lua/plain.ab"), nullptr);
  EXPECT_TRUE(Deps("lua/plain.ab")->empty());
}

TEST_F(InitDependencyTest, WrongArgumentsRegisterNothingAndAnswerFalse) {
  engine::LogCapture log;
  // The manager counts as an argument: this call passes two and the next four, where three are
  // accepted.
  EXPECT_FALSE(Call("manager, 'lua/two.ab'"));
  EXPECT_FALSE(Call("manager, 'lua/four.ab', {}, 1"));
  EXPECT_FALSE(Call("manager, {}, {'lua/x.ab'}"));
  EXPECT_EQ(Deps("lua/two.ab"), nullptr);
  EXPECT_EQ(Deps("lua/four.ab"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the bundle name is a table"));
}

}  // namespace
