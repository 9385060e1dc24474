// The voice manager's class table on a fresh Lua state: exactly the members the scripts
// are written against, one instance whatever the call, and calls that reach the manager.
#include <gtest/gtest.h>

#include "VoiceExports.h"
#include "luabind/Luabind.h"
#include "testsupport/LuaMembers.h"
#include "testsupport/TestSupport.h"
#include "voice/VoiceManager.h"
#include "voicesdk/VoiceSdk.h"

using namespace client;

namespace {

TEST(VoiceExports, TheScriptsSeeTheManagerAndDriveIt) {
  lua::MainState state;
  // Every Lua error of the whole test lands here, so the final count of one also proves that no
  // earlier call raised any.
  std::vector<std::string> errors;
  state.SetErrorDelegate([&](std::string_view e) { errors.emplace_back(e); });
  RegisterVoiceManager(state.GetState());
  EXPECT_EQ(testsupport::MembersOf<VoiceManager>(state.GetState()),
            testsupport::Expect({{"s", {"New", "GetInstance"}},
                                 {"i",
                                  {"IsInitSuccess", "IsLoginSuccess", "Init", "Login", "Logout", "StartRecord",
                                   "StopRecord", "PlayFromUrl", "StopPlay"}}}));

  // Runs a chunk and gives its result as text, so a boolean compares as "true" or "false".
  // luaL_tolstring pushes the text above the value it converts, hence the pop of two; s holds its
  // own copy by then.
  auto eval = [&](const std::string& chunk) {
    auto r = state.DoString(chunk, "=test");
    if (!r) return std::string("<error>");
    lua_State* L = state.GetState();
    r->Push(L);
    std::string s = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return s;
  };
  EXPECT_EQ(eval("return VoiceManager.GetInstance() == VoiceManager.GetInstance()"), "true");
  EXPECT_EQ(eval("return rawequal(VoiceManager.New(), VoiceManager.GetInstance())"), "true");  // the one instance
  // The manager is not running yet: the refusal comes back as false, not as a Lua error.
  EXPECT_EQ(eval("return VoiceManager.GetInstance():StartRecord(1, 'x.wav')"), "false");

  testsupport::TempDir dir;
  // Start is not among the members the scripts see, so it is called from C++; Init is refused
  // until the manager runs.
  VoiceManager::Instance().Start();
  EXPECT_EQ(eval("local v = VoiceManager.GetInstance(); v:Init(7, '" + (dir.Path() / "sdk").string() +
                 "', true); return v:IsInitSuccess()"),
            "true");
  // The "true" is the chunk's own and says nothing of the login, whose answer comes on the SDK's
  // thread. That is why IsLoginSuccess is read only after WaitIdle.
  EXPECT_EQ(eval("VoiceManager.GetInstance():Login('42', 'Ann', 's1') return true"), "true");
  ASSERT_TRUE(voicesdk::VoiceSdk::Instance().WaitIdle(std::chrono::seconds(10)));
  EXPECT_EQ(eval("return VoiceManager.GetInstance():IsLoginSuccess()"), "true");
  EXPECT_EQ(eval("return VoiceManager.GetInstance():StartRecord(3, '" + (dir.Path() / "m.wav").string() + "')"),
            "true");
  EXPECT_EQ(eval("local v = VoiceManager.GetInstance(); v:StopRecord(); v:Logout(); return v:IsLoginSuccess()"),
            "false");
  EXPECT_EQ(eval("return VoiceManager.GetInstance():StartRecord('x', 'y')"), "<error>");
  ASSERT_EQ(errors.size(), 1u) << "a wrong argument is a Lua error, reported once";
  EXPECT_NE(errors.back().find("bad argument #1 to 'VoiceManager.StartRecord'"), std::string::npos) << errors.back();
  ASSERT_TRUE(voicesdk::VoiceSdk::Instance().WaitIdle(std::chrono::seconds(10)));
  VoiceManager::Instance().Stop();
}

}  // namespace
