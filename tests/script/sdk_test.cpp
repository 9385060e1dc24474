// The SDK bridge's own rules: the text form of a script's table, the refusal of two keys
// that read alike, and user data only for the one channel that takes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/Activity.h"
#include "luabind/MainState.h"
#include "sdk/SdkHelper.h"

using namespace client;

namespace {

// Notes each method name in call order and answers only GetSdkTag, with whatever tag holds at that
// moment. Every other call gets an empty value.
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
  lua::MainState state;
  auto& sdk = SdkHelper::Instance();
  // The helper is a singleton and may already hold events, so the counts here are relative to this
  // one.
  const std::size_t before = sdk.PendingEvents().size();
  auto t = state.DoString("return { [1] = 2.5, flag = true, name = 'x' }");
  ASSERT_TRUE(t);
  sdk.DoSdkEvent("Custom", *t);
  ASSERT_EQ(sdk.PendingEvents().size(), before + 1);
  const auto& p = *sdk.PendingEvents().back()._params;
  // Keys and values both become text: the number key 1 reads "1", and the boolean reads "true".
  EXPECT_EQ(p, (std::map<std::string, std::string>{{"1", "2.5"}, {"flag", "true"}, {"name", "x"}}));

  auto dup = state.DoString("return { [1] = 'a', ['1'] = 'b' }");
  ASSERT_TRUE(dup);
  // Lua keeps 1 and '1' as separate keys, but both read "1" as text. The throw has to come before
  // anything is queued, which the unchanged count checks.
  EXPECT_THROW(sdk.DoSdkEvent("Dup", *dup), std::invalid_argument);
  EXPECT_EQ(sdk.PendingEvents().size(), before + 1);
  EXPECT_EQ(lua_gettop(state.GetState()), 0);
}

TEST(SdkHelper, UserDataGoesOnlyToTheBrindleChannel) {
  auto h = std::make_shared<RecordingHost>();
  host::SetCurrent(h);
  // Start runs again for each tag, after the old calls are cleared.
  for (const char* tag : {"other", "brindle"}) {
    h->tag = tag;
    h->calls.clear();
    SdkHelper::Instance().Start();
    EXPECT_EQ(SdkHelper::Instance().GetSdkTag(), tag);
    SdkHelper::Instance().SendUserData({{"action", "3"}});
    const bool sent = std::find(h->calls.begin(), h->calls.end(), "CallSendUserData") != h->calls.end();
    EXPECT_EQ(sent, std::string(tag) == "brindle") << tag;
  }
  host::SetCurrent(nullptr);
}

}  // namespace
