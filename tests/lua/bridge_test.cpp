// Delegate bridges, protected calls into Lua and the error handler.
#include <gmock/gmock.h>

#include <thread>

#include "engine/Log.h"
#include "sample.h"

namespace {

using sample::Button;
using sample::LuaFixture;
using ::testing::HasSubstr;

// The fixture base is built first, so the state exists when the button is pushed. Script and test
// share the one object: the script sets the callbacks and the test calls them directly.
struct BridgeTest : LuaFixture {
  BridgeTest() {
    lua::Push(state.GetState(), button);
    lua_setglobal(state.GetState(), "button");
  }
  // Compared before and after a call, this reveals values that a bridge left on the stack or took
  // from it.
  int Top() { return lua_gettop(state.GetState()); }
  // Whether the value in the weak table `weak[1]` has been collected.
  bool Collected() { return Run("collectgarbage(); collectgarbage()") && Eval<bool>("weak[1] == nil"); }

  std::shared_ptr<Button> button = std::make_shared<Button>();
};

TEST_F(BridgeTest, ALuaFunctionStandsForACallback) {
  ASSERT_TRUE(Run("button:SetOnClick(function(n) return n * 2 end)"));
  const int top = Top();
  // The result 8 comes from Lua; without a callback Click would return -1.
  EXPECT_EQ(button->Click(4), 8);
  EXPECT_EQ(Top(), top);
  ASSERT_TRUE(Run("button:SetOnClick(nil)"));
  EXPECT_EQ(button->Click(4), -1);  // nil is an empty std::function
  EXPECT_FALSE(Run("button:SetOnClick(5)"));
  EXPECT_THAT(LastError(), HasSubstr("function expected, got number"));
}

TEST_F(BridgeTest, ObjectsReachTheCallbackAsTheirProxies) {
  auto counter = std::make_shared<sample::Counter>(3);
  lua::Push(state.GetState(), counter);
  lua_setglobal(state.GetState(), "counter");
  // rawequal requires the very proxy the global holds, not a second one for the same object.
  ASSERT_TRUE(Run("button.onEvent = function(name, c) seen = name; same = rawequal(c, counter) end"));
  button->onEvent("hit", counter);
  EXPECT_EQ(Eval<std::string>("seen"), "hit");
  EXPECT_TRUE(Eval<bool>("same"));
}

TEST_F(BridgeTest, ErrorsInsideABridgeReachTheHandlerAndLeaveTheStackAlone) {
  // One function fails in two ways: it raises for a positive n, and otherwise returns text where
  // an integer is expected.
  ASSERT_TRUE(Run("button:SetOnClick(function(n) if n > 0 then error('bad click ' .. n) end return 'x' end)"));
  const int top = Top();
  EXPECT_EQ(button->Click(1), 0);  // the default after a Lua error
  EXPECT_EQ(Top(), top);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("bad click 1"));
  EXPECT_THAT(errors[0], HasSubstr("stack traceback"));
  EXPECT_EQ(button->Click(-1), 0);  // 'x' is not an integer
  EXPECT_EQ(Top(), top);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[1], HasSubstr("bad result from a Lua function: integer expected, got string"));
}

TEST_F(BridgeTest, TheFunctionIsReleasedWithTheLastCopyOfTheBridge) {
  // The weak table does not keep its value alive, and the local f ends with the chunk, so the
  // bridge holds the one lasting reference.
  ASSERT_TRUE(
      Run("weak = setmetatable({}, {__mode = 'v'}); local f = function() return 1 end; weak[1] = f; "
          "button:SetOnClick(f)"));
  EXPECT_FALSE(Collected());  // the bridge holds it
  // The copy shares the reference, so clearing the original must not release the function.
  auto copy = button->onClick;
  button->onClick = nullptr;
  EXPECT_FALSE(Collected());
  copy = nullptr;
  EXPECT_TRUE(Collected());
}

TEST_F(BridgeTest, OtherThreadsCannotCallAndTheirReleasesWaitForTheOwner) {
  ASSERT_TRUE(
      Run("weak = setmetatable({}, {__mode = 'v'}); local f = function(n) return n end; weak[1] = f; "
          "button:SetOnClick(f)"));
  engine::LogCapture log;
  // After the move and the reset, moved is the last holder of the function.
  std::function<int(int)> moved = std::move(button->onClick);
  button->onClick = nullptr;
  // Starts at -1 so that the 0 expected below shows that the refused call returned the default.
  int result = -1;
  std::thread t([&] {
    result = moved(5);
    moved = nullptr;  // the last copy dies here, off the owner thread
  });
  // Joining first lets the checks below read the result and the log without a race.
  t.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "does not own the Lua state"));
  EXPECT_TRUE(Run("return 1"));  // the owner thread releases what was handed back
  EXPECT_TRUE(Collected());
}

TEST_F(BridgeTest, CallFieldCallsAFunctionOfATableByName) {
  std::optional<lua::Ref> t = state.DoString(R"(
    return { Add = function(a, b) return a + b end, Boom = function() error('boom') end, Number = 4,
             Nothing = function() end }
  )");
  ASSERT_TRUE(t && t->IsValid());
  // The table is held through a Ref and not on the stack, so the depth should be the same after
  // the calls.
  const int top = Top();
  auto sum = lua::CallField<double>(*t, "Add", 1, 2.5);
  EXPECT_TRUE(sum.ok());
  EXPECT_EQ(sum.value, 3.5);
  // A missing field and a number give the same status, and neither is reported as an error.
  EXPECT_EQ(lua::CallField(*t, "Missing").status, lua::CallStatus::NotFunction);
  EXPECT_EQ(lua::CallField(*t, "Number").status, lua::CallStatus::NotFunction);
  EXPECT_EQ(lua::CallField<int>(*t, "Nothing").value, 0);  // no result reads as the default
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(lua::CallField(*t, "Boom").status, lua::CallStatus::LuaError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("boom"));
  EXPECT_EQ(Top(), top);
  // A table whose __index raises is read protected.
  std::optional<lua::Ref> strict =
      state.DoString("return setmetatable({}, {__index = function() error('strict') end})");
  // The failed lookup counts as no function, but unlike a missing field the error raised by
  // __index is reported.
  EXPECT_EQ(lua::CallField(*strict, "Any").status, lua::CallStatus::NotFunction);
  EXPECT_THAT(LastError(), HasSubstr("strict"));
  EXPECT_EQ(Top(), top);
}

TEST_F(BridgeTest, NativeCodeUsesTheSameErrorHandler) {
  lua_State* L = state.GetState();
  // The handler is fetched from the registry and pushed before the chunk, because lua_pcall needs
  // the stack index of a handler lying below the function it calls.
  lua_rawgeti(L, LUA_REGISTRYINDEX, state.GetErrorHandler());
  const int handler = lua_gettop(L);
  luaL_loadstring(L, "error('from native')");
  EXPECT_NE(lua_pcall(L, 0, 0, handler), LUA_OK);
  // Removes both the error value left by the failed call and the handler.
  lua_settop(L, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("from native"));
}

TEST_F(BridgeTest, AnErrorWhileReportingIsLoggedNotReportedAgain) {
  ASSERT_TRUE(Run("function __G__TRACEBACK__(msg) error('handler broke') end"));
  int reports = 0;
  // Replaces the collecting delegate with one that calls a failing Lua function, so a second error
  // arises while the first is being reported.
  state.SetErrorDelegate([&](std::string_view) {
    ++reports;
    lua_State* L = state.GetState();
    lua_getglobal(L, "__G__TRACEBACK__");
    // The Ref keeps the function after it is popped from the stack.
    lua::Ref handler(L, -1);
    lua_pop(L, 1);
    lua::Call(handler, "text");
  });
  engine::LogCapture log;
  EXPECT_FALSE(Run("error('first')"));
  // A nested report would raise the count to 2 and could go on without end; the second error goes
  // to the log instead.
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "handler broke"));
  EXPECT_EQ(Top(), 0);
}

// Without the fixture, because the state has to end inside the case while a copy of the callback
// lives on.
TEST(BridgeLifetimeTest, ABridgeOutlivingItsStateDoesNothing) {
  std::function<int(int)> kept;
  {
    engine::Engine e{engine::EngineOptions{}};
    lua::MainState state;
    sample::Register(state.GetState());
    auto button = std::make_shared<Button>();
    lua::Push(state.GetState(), button);
    lua_setglobal(state.GetState(), "button");
    ASSERT_TRUE(state.DoString("button:SetOnClick(function(n) return n end)"));
    kept = button->onClick;
    EXPECT_EQ(kept(3), 3);
  }
  // The state is gone: the call must return the default, and dropping the last copy below must not
  // reach into the closed state.
  EXPECT_EQ(kept(3), 0);
  kept = nullptr;
}

}  // namespace
