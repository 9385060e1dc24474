// The SDK bridge's own rules: the text form of a script's table, the refusal of two keys
// that read alike, and user data only for the one channel that takes it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "host/Activity.h"
#include "ModuleLua.h"
#include "engine/Engine.h"
#include "luabind/MainState.h"
#include "sdk/SdkHelper.h"
#include "testsupport/LuaMembers.h"

using namespace client;

namespace {

// Stands in for the platform side: it logs the name of each call and answers GetSdkTag from tag,
// which a test may change between calls. Other methods get an empty value.
struct RecordingHost final : host::Activity {
  std::string tag;
  std::vector<std::string> calls;
  host::HostValue Invoke(std::string_view method, const host::StringMap*, host::HostResult) override {
    calls.emplace_back(method);
    if (method == "GetSdkTag") return tag;
    return std::monostate{};
  }
};

TEST(SdkHelper, DoSdkEventQueuesTextFormsAndRefusesKeysThatReadAlike) {
  engine::Engine eng;
  lua::MainState state;
  bool done = false;
  lua::StartOptions all;
  // Far more than the two bindings given to Start, so that both are run within the call: done is
  // checked straight afterwards, with no frame in between.
  all.bindingsPerFrame = 1000;
  state.Start({{"custom.1", &RegisterSdkHelper}, {"custom.2", &RegisterSdkEvent}}, {}, [&done] { done = true; }, all);
  ASSERT_TRUE(done);
  auto& sdk = SdkHelper::Instance();
  // The queue belongs to a singleton and may not be empty, so the test checks growth and not an
  // absolute size.
  const std::size_t before = sdk.PendingEvents().size();
  // The chunk reaches its return only if DoSdkEvent raised nothing; otherwise RunText would answer
  // "error" and not "queued".
  EXPECT_EQ(testsupport::RunText(state, "SdkHelper.GetInstance():DoSdkEvent('Custom', { [1] = 2.5, flag = true, "
                                        "name = 'x' }) return 'queued'"),
            "queued");
  ASSERT_EQ(sdk.PendingEvents().size(), before + 1);
  // Refers to the parameters of the event just queued, so it is read before the next call that
  // could change the queue.
  const auto& p = *sdk.PendingEvents().back()._params;
  EXPECT_EQ(p, (std::map<std::string, std::string>{{"1", "2.5"}, {"flag", "true"}, {"name", "x"}}));

  // Two keys that read alike: an error for the script, and nothing queued.
  EXPECT_THAT(testsupport::RunText(state, "local ok, e = pcall(function() SdkHelper.GetInstance():DoSdkEvent('Dup', "
                                          "{ [1] = 'a', ['1'] = 'b' }) end) return tostring(ok) .. ' ' .. e"),
              ::testing::AllOf(::testing::StartsWith("false "), ::testing::HasSubstr("two keys read as '1'")));
  EXPECT_EQ(sdk.PendingEvents().size(), before + 1);
  // The error path too must leave the Lua stack balanced.
  EXPECT_EQ(lua_gettop(state.GetState()), 0);
}

TEST(SdkHelper, UserDataGoesOnlyToTheBrindleChannel) {
  auto h = std::make_shared<RecordingHost>();
  host::SetCurrent(h);
  for (const char* tag : {"other", "brindle"}) {
    h->tag = tag;
    // Cleared on each round, so a call seen under one tag cannot count for the next.
    h->calls.clear();
    SdkHelper::Instance().Start();
    EXPECT_EQ(SdkHelper::Instance().GetSdkTag(), tag);
    SdkHelper::Instance().SendUserData({{"action", "3"}});
    const bool sent = std::find(h->calls.begin(), h->calls.end(), "CallSendUserData") != h->calls.end();
    EXPECT_EQ(sent, std::string(tag) == "brindle") << tag;
  }
  // The host is global state; resetting it keeps later tests from reaching this recorder.
  host::SetCurrent(nullptr);
}

}  // namespace
