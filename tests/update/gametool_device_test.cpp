/*
 * Exercises GameTool: its stopwatch, address lookup, text comparison, device identifier, and calls
 * to the host made from C++ and from Lua. Host tests install a DesktopHost as the current one,
 * give it prepared answers, and afterwards inspect the calls it recorded. The Lua tests build on
 * the same fixture and register the raw functions in a fresh state. The current host is shared by
 * the process, so each test takes it down again.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/Activity.h"
#include "host/DesktopHost.h"
#include "testsupport/TestSupport.h"
#include "tools/GameTool.h"

using client::GameTool;

namespace {

// Keeps its own reference to the desktop host, so a test can set answers and read the recorded
// calls while GameTool reaches the same object as the current host.
class HostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop = std::make_shared<host::DesktopHost>();
    host::SetCurrent(desktop);
  }
  void TearDown() override { host::SetCurrent(nullptr); }
  std::shared_ptr<host::DesktopHost> desktop;
};

TEST(GameToolWatch, MeasuresWhileRunningAndKeepsTheFigureWhenStopped) {
  GameTool::StartWatch();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // A sleep lasts at least the time asked for, so the lower bound holds on a slow machine, where
  // an upper bound might not.
  EXPECT_GE(GameTool::GetTimeMs(), 30);
  GameTool::StopWatch();
  const auto stopped = GameTool::GetTimeMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(GameTool::GetTimeMs(), stopped);  // a stopped watch stands still
  GameTool::StartWatch();                      // and a new start begins from zero
  // The stopped figure is at least 30 ms, so a watch that went on from it instead of restarting
  // could not read less.
  EXPECT_LT(GameTool::GetTimeMs(), stopped);
}

TEST(GameToolNet, ResolvesEachFamilyOrLeavesItNone) {
  // Both outputs start with a value, so the test can see that the unused family is reset and not
  // just left alone.
  std::optional<std::string> v4 = "stale";
  std::optional<std::string> v6 = "stale";
  ASSERT_TRUE(GameTool::GetIpAddress("127.0.0.1", v4, v6));
  EXPECT_EQ(v4, "127.0.0.1");
  EXPECT_EQ(v6, std::nullopt);  // an IPv4-only name leaves the other family none
  ASSERT_TRUE(GameTool::GetIpAddress("::1", v4, v6));
  EXPECT_EQ(v4, std::nullopt);
  EXPECT_EQ(v6, "::1");

  engine::LogCapture log;
  // The top-level name "invalid" is reserved and never resolves, so the failure does not depend on
  // the network.
  EXPECT_FALSE(GameTool::GetIpAddress("no-such-host.invalid", v4, v6));
  EXPECT_FALSE(v4 || v6);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "does not resolve"));
}

TEST(GameToolText, CompareStringFollowsTheLocaleCollation) {
  // Only the C and C.UTF-8 locales exist on the build machines; both collate by code
  // point, so upper case comes before lower case and multi-byte text after ASCII.
  for (const std::locale& loc : {std::locale::classic(), std::locale("C.UTF-8")}) {
    EXPECT_EQ(GameTool::CompareString("apple", "banana", loc), -1);
    EXPECT_EQ(GameTool::CompareString("banana", "apple", loc), 1);
    EXPECT_EQ(GameTool::CompareString("same", "same", loc), 0);
    EXPECT_EQ(GameTool::CompareString("Zebra", "apple", loc), -1);
    // The first byte, 0xC3, is above "z" at 0x7A, so the accented word sorts last.
    EXPECT_EQ(GameTool::CompareString("\xC3\xA9t\xC3\xA9", "zoo", loc), 1);  // "été"
    // The strings differ only in their third byte; a comparison that stopped at the NUL would
    // return 0.
    EXPECT_EQ(GameTool::CompareString(std::string("a\0b", 3), std::string("a\0c", 3), loc), -1);  // past a NUL
  }
  EXPECT_EQ(GameTool::CompareString("a", "b"), -1);  // the global locale's form
}

// Each block holds one engine, destroyed before the next is made, which imitates restarts of the
// program. The identifier must come from the writable folder: the same folder gives the same
// value, another folder a new one.
TEST(GameToolDevice, DeviceIdIsKeptAcrossRestartsAndPerWritableDirectory) {
  testsupport::TempDir a;
  testsupport::TempDir b;
  std::string first;
  {
    engine::Engine e(engine::EngineOptions{.persistentDataPath = a.Str()});
    first = GameTool::GetDeviceID();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(GameTool::GetDeviceID(), first);
  }
  {
    engine::Engine e(engine::EngineOptions{.persistentDataPath = a.Str()});  // a restart
    EXPECT_EQ(GameTool::GetDeviceID(), first);
  }
  {
    engine::Engine e(engine::EngineOptions{.persistentDataPath = b.Str()});
    EXPECT_NE(GameTool::GetDeviceID(), first);
  }
  // A damaged file is replaced by a fresh identifier rather than handed out.
  a.Write("device_id", "not an id\n");
  {
    engine::Engine e(engine::EngineOptions{.persistentDataPath = a.Str()});
    const std::string fresh = GameTool::GetDeviceID();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, first);
    // The replacement is written back at once, followed by a newline, so the next start would read
    // the fresh identifier.
    EXPECT_EQ(testsupport::ReadFile(a.Path() / "device_id"), fresh + "\n");
  }
}

// Compares the host's record with the GameTool calls, in order. GetNotchHeight is called three
// times but recorded twice: -1 is not kept, 24 is, and the later answer of 50 is never asked for.
TEST_F(HostCalls, DeviceCallsReachTheHostByName) {
  desktop->SetAnswer("GetScreenBrightness", 0.25);
  desktop->SetAnswer("GetNotchHeight", std::int64_t{-1});
  EXPECT_FLOAT_EQ(GameTool::GetScreenBrightValue(), 0.25f);
  // A negative notch answer is asked again; the first answer of 0 or more is kept.
  EXPECT_EQ(GameTool::GetNotchHeight(), -1);
  desktop->SetAnswer("GetNotchHeight", std::int64_t{24});
  EXPECT_EQ(GameTool::GetNotchHeight(), 24);
  desktop->SetAnswer("GetNotchHeight", std::int64_t{50});
  EXPECT_EQ(GameTool::GetNotchHeight(), 24);
  GameTool::CopyToClipboard("text to copy");
  GameTool::ShowQuitAlert();
  GameTool::ScanFile({"/photos/a.jpg"});
  // Leaves no entry in the record below: this call does not reach the desktop host.
  GameTool::CalliOSFunc("Anything", nullptr);

  const auto calls = desktop->Calls();
  std::vector<std::string> methods;
  for (const auto& c : calls) methods.push_back(c.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"GetScreenBrightness", "GetNotchHeight", "GetNotchHeight",
                                               "CopyToClipboard", "ShowQuitAlert", "ScanFile"}));
  EXPECT_EQ(calls[3].params, (host::StringMap{{"input", "text to copy"}}));
  // A call without parameters carries none at all, which is distinct from carrying an empty map.
  EXPECT_FALSE(calls[4].params.has_value());
  EXPECT_EQ(calls[5].params, (host::StringMap{{"path", "/photos/a.jpg"}}));

  // The engine is created only now, so the host calls above ran without one; the brightness setter
  // is checked through the engine's Screen.
  engine::Engine e;
  GameTool::SetScreenBrightValue(0.6f);
  EXPECT_FLOAT_EQ(engine::Screen::brightness(), 0.6f);
}

class LuaRaw : public HostCalls {
 protected:
  void SetUp() override {
    HostCalls::SetUp();
    L = luaL_newstate();
    luaL_openlibs(L);
    // The function is overloaded, and the cast picks the form that Lua can call.
    lua_register(L, "CallAndroidFunc", static_cast<int (*)(lua_State*)>(&GameTool::CallAndroidFunc));
    lua_register(L, "CallAndroidFuncBool", &GameTool::CallAndroidFuncBool);
    lua_register(L, "CallAndroidFuncString", &GameTool::CallAndroidFuncString);
    lua_register(L, "CalliOSFunc", static_cast<int (*)(lua_State*)>(&GameTool::CalliOSFunc));
    lua_register(L, "CalliOSFuncString", &GameTool::CalliOSFuncString);
    lua_register(L, "CalliOSFuncFloat", &GameTool::CalliOSFuncFloat);
  }
  void TearDown() override {
    lua_close(L);
    HostCalls::TearDown();
  }
  // Runs the chunk; its results are collected in a table and returned as one text.
  std::string Run(const std::string& chunk) {
    // table.pack stores the number of results in n, so a nil among them is still counted. tostring
    // is needed because table.concat does not accept booleans; two results true and true come back
    // as "true,true".
    const std::string code = "local r = table.pack(" + chunk +
                             ") local t = {} for i = 1, r.n do t[#t+1] = tostring(r[i]) end return table.concat(t, ',')";
    if (luaL_dostring(L, code.c_str()) != LUA_OK) {
      // The text is copied before the pop, because Lua may free the string once it has left the
      // stack.
      std::string err = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + err;
    }
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
  }
  lua_State* L = nullptr;
};

TEST_F(LuaRaw, HostCallsPushTheFlagThenTheAnswer) {
  desktop->SetAnswer("IsReady", true);
  desktop->SetAnswer("GetName", std::string("brindle"));
  EXPECT_EQ(Run("CallAndroidFunc('Notify')"), "true");
  EXPECT_EQ(Run("CallAndroidFunc('Send', {user='7', level=12})"), "true");
  EXPECT_EQ(Run("CallAndroidFuncBool('IsReady')"), "true,true");
  EXPECT_EQ(Run("CallAndroidFuncString('GetName', {})"), "true,brindle");
  // Any other argument count calls nothing and answers the default.
  EXPECT_EQ(Run("CallAndroidFuncBool('IsReady', {}, 3)"), "true,false");
  EXPECT_EQ(Run("CallAndroidFuncString()"), "true,");
  EXPECT_EQ(Run("CalliOSFunc('x', 1, 2)"), "true");
  EXPECT_EQ(Run("CalliOSFuncString('x')"), "true,");
  // The default is pushed as a float, which Lua 5.3 and later print as "0.0" and not "0".
  EXPECT_EQ(Run("CalliOSFuncFloat('x')"), "true,0.0");

  const auto calls = desktop->Calls();
  // The four are Notify, Send, IsReady and GetName; the calls with a wrong argument count and the
  // iOS calls leave no record.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].method, "Notify");
  EXPECT_FALSE(calls[0].params.has_value());
  ASSERT_TRUE(calls[1].params.has_value());
  EXPECT_EQ(*calls[1].params->Get("user"), "7");
  EXPECT_EQ(*calls[1].params->Get("level"), "12");  // a number is taken as its text
  EXPECT_EQ(calls[2].asked, host::HostResult::Bool);
  // An empty Lua table arrives as an empty map, while an omitted table arrives as no parameters.
  EXPECT_EQ(calls[3].params, host::StringMap{});
}

TEST_F(LuaRaw, BadArgumentsRaiseALuaErrorAndCallNothing) {
  // A number is refused as the method name, although it is accepted as a value in the parameter
  // table.
  EXPECT_NE(Run("CallAndroidFunc(42)").find("method name"), std::string::npos);
  EXPECT_NE(Run("CallAndroidFunc('M', 'not a table')").find("table of strings"), std::string::npos);
  EXPECT_NE(Run("CallAndroidFuncBool('M', {k={}})").find("keys and values must be strings"), std::string::npos);
  EXPECT_TRUE(desktop->Calls().empty());
  // Run pops its single result or error message on both paths, so anything left here would come
  // from the called functions.
  EXPECT_EQ(lua_gettop(L), 0);  // the stack is left as it was
}

}  // namespace
