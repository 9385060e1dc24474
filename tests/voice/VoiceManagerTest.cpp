// The voice manager: what it refuses in each state, the lines each SDK answer becomes, one
// line per frame in order, and what Stop drops. The scripts' "ImVoiceCallback" keeps every
// line it gets. One VM and one SDK per process, so the cases share them and run in file
// order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "config/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"
#include "testsupport/TestSupport.h"
#include "voice/VoiceManager.h"
#include "voicesdk/VoiceSdk.h"

using namespace client;
using namespace std::chrono_literals;

namespace {

class Voice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    dir->Write("Data/lua/main.lua", R"(
      lines = {}
      local M = {}
      function M.ImVoiceCallback(line) lines[#lines + 1] = line end
      return M)");
    engine::EngineOptions o;
    o.dataPath = (dir->Path() / "Data").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    eng = new engine::Engine(o);
    GameConfig::SetClientConfig("ScriptRawMode", "true");
    GameConfig::SetClientConfig("ScriptRawPath", "lua");
    // Recordings take the sound of a 200 ms file, so their duration is known.
    const auto wav = voicesdk::MakeWav(std::vector<std::int16_t>(8000 / 5, 3), 8000);
    recorded = dir->Write("in.wav", std::string(wav.begin(), wav.end())).string();
    GameConfig::SetClientConfig(VoiceManager::kRecordWavKey, recorded);
    // A small grammar loads far faster than the general model; a flat tone has no words in
    // either.
    GameConfig::SetClientConfig(
        VoiceManager::kGrammarKey,
        dir->Write("voice.gram", "#JSGF V1.0;\ngrammar g;\npublic <w> = hello | stop;\n").string());
    auto& sm = ScriptManager::Instance();
    sm.Start();
    for (int i = 0; i < 5 && !sm.InitSuccess(); ++i) eng->RunFrame();
    ASSERT_TRUE(sm.InitSuccess());
    sm.StartLoadScript();
    ASSERT_TRUE(sm.IsLoadFinish());
  }

  // The lines the scripts received since the last call.
  static std::vector<std::string> Received() {
    auto r =
        ScriptManager::Instance().GetMainState().DoString("local t = lines; lines = {}; return table.concat(t, '\\n')");
    lua_State* L = ScriptManager::Instance().GetLuaState();
    if (!r) return {"<error>"};
    r->Push(L);
    std::string all = lua_tostring(L, -1);
    lua_pop(L, 1);
    std::vector<std::string> out;
    for (std::size_t start = 0; !all.empty() && start <= all.size();) {
      const std::size_t nl = all.find('\n', start);
      out.push_back(all.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    return out;
  }
  // Frames until n lines reached the scripts, checking that no frame gave more than one.
  static std::vector<std::string> Deliver(std::size_t n) {
    std::vector<std::string> got;
    for (int frame = 0; frame < 2000 && got.size() < n; ++frame) {
      VoiceManager::Instance().Update();
      const auto now = Received();
      EXPECT_LE(now.size(), 1u);
      got.insert(got.end(), now.begin(), now.end());
      if (now.empty()) std::this_thread::sleep_for(1ms);  // the SDK's thread is still at work
    }
    return got;
  }
  static void Settle() { ASSERT_TRUE(voicesdk::VoiceSdk::Instance().WaitIdle(10s)); }

  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
  static inline std::string recorded;
};

TEST_F(Voice, NothingActsBeforeStartInitAndLogin) {
  auto& vm = VoiceManager::Instance();
  engine::LogCapture log;
  vm.Init(1, (dir->Path() / "sdk").string(), false);
  EXPECT_FALSE(vm.IsInitSuccess()) << "not running yet";
  vm.Start();
  vm.Login("42", "n", "s1");
  Settle();
  EXPECT_FALSE(vm.IsLoginSuccess()) << "login before a successful Init";
  // An empty directory is refused by the SDK. Init returns nothing, so the code, 3, shows only in
  // the log and in the flag that stays false, and the Login after it must have no effect.
  vm.Init(1, "", true);
  EXPECT_FALSE(vm.IsInitSuccess());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "VoiceManager:Init failed 3"));
  vm.Login("42", "n", "s1");
  Settle();
  EXPECT_FALSE(vm.IsLoginSuccess());

  vm.Init(1, (dir->Path() / "sdk").string(), false);
  EXPECT_TRUE(vm.IsInitSuccess());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "VoiceManager:Init success"));
  EXPECT_FALSE(vm.StartRecord(5, (dir->Path() / "a.wav").string())) << "not logged in";
  EXPECT_TRUE(log.Contains("VoiceManager:StartRecord 5 " + (dir->Path() / "a.wav").string()));
  vm.StopRecord();
  vm.PlayFromUrl("file:///x.wav");
  vm.StopPlay();
  Settle();
  // Calls refused for want of a login queue nothing, not even the "3" that a failed playback gives
  // once logged in.
  EXPECT_EQ(vm.PendingCount(), 0u);
  for (int i = 0; i < 3; ++i) vm.Update();
  EXPECT_TRUE(Received().empty());
  EXPECT_TRUE(log.Contains("VoiceManager:StopRecord"));
  EXPECT_TRUE(log.Contains("VoiceManager:PlayFromUrl file:///x.wav"));
  EXPECT_TRUE(log.Contains("VoiceManager:StopPlay"));

  vm.Login("", "n", "s1");  // the SDK refuses a token that names no account
  Settle();
  EXPECT_FALSE(vm.IsLoginSuccess());
  EXPECT_TRUE(log.Contains("VoiceManager:Login 3 "));
  vm.Login("42", "n", "s1");
  Settle();
  EXPECT_TRUE(vm.IsLoginSuccess());
  EXPECT_TRUE(log.Contains("VoiceManager:Login 0 ok"));
}

TEST_F(Voice, ARecordingReachesTheScriptsAsTwoLinesInTwoFramesAndItsUrlPlays) {
  auto& vm = VoiceManager::Instance();
  ASSERT_TRUE(vm.IsLoginSuccess());
  const std::string path = (dir->Path() / "m.wav").string();
  ASSERT_TRUE(vm.StartRecord(7, path));
  vm.StopRecord();
  Settle();
  ASSERT_EQ(vm.PendingCount(), 2u);
  vm.Update();
  const auto first = Received();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], "1|7|1|200");
  EXPECT_EQ(testsupport::ReadFile(path).rfind("OggS", 0), 0u) << "the message is Ogg Opus";
  vm.Update();
  const auto second = Received();
  ASSERT_EQ(second.size(), 1u);
  // A flat tone: the recogniser hears no words, and the speech line says so.
  EXPECT_EQ(second[0], "2|7|0|no speech was recognised");
  // The message was uploaded all the same: the SDK's store holds it.
  std::vector<std::filesystem::path> stored;
  for (const auto& e : std::filesystem::directory_iterator(dir->Path() / "sdk" / "store")) stored.push_back(e.path());
  ASSERT_EQ(stored.size(), 1u);
  const std::string url = "file://" + stored[0].string();
  vm.Update();
  EXPECT_TRUE(Received().empty());

  vm.PlayFromUrl(url);
  EXPECT_EQ(Deliver(1), std::vector<std::string>{"3"});
  engine::LogCapture log;
  vm.PlayFromUrl(url + ".missing");  // a failed playback still ends with "3"
  EXPECT_EQ(Deliver(1), std::vector<std::string>{"3"});
  EXPECT_TRUE(log.Contains("VoiceManager:PlayEnd 8"));
}

TEST_F(Voice, EachAnswerBecomesItsLineAsItCame) {
  auto& vm = VoiceManager::Instance();
  engine::LogCapture log;
  vm.OnStopRecord(1200, "12", 0, "ok");
  vm.OnStopRecord(0, "12", 6, "disk|full");  // a "|" in the message is not escaped
  vm.OnStopRecord(1200, "abc", 0, "ok");     // an id that does not read is 0
  vm.OnStopRecord(0, "", 5, "no recording");
  vm.OnSpeechResult("12", 0, "m", "file:///u.wav", "hello");
  vm.OnSpeechResult("12", 7, "server said no", "", "");
  vm.OnSpeechResult("abc", 0, "m", "file:///u.wav", "");  // dropped: no id to address it
  vm.OnSpeechResult("12x", 7, "m", "", "");               // dropped as well
  vm.OnPlayEnd(0);
  vm.OnPlayEnd(9);
  vm.AddLuaCallback(LuaCallbackType::Unknown, "never delivered");
  vm.AddLuaCallback(LuaCallbackType::PlayResult, "3");
  const std::vector<std::string> expected{"1|12|1|1200",
                                          "1|12|0|disk|full",
                                          "1|0|1|1200",
                                          "1|0|0|no recording",
                                          "2|12|1|file:///u.wav|hello",
                                          "2|12|0|server said no",
                                          "3",
                                          "3",
                                          "3"};
  EXPECT_EQ(Deliver(expected.size()), expected);
  for (int i = 0; i < 3; ++i) vm.Update();
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(vm.PendingCount(), 0u);
}

TEST_F(Voice, LinesFromAnotherThreadArriveOncePerFrameInOrder) {
  auto& vm = VoiceManager::Instance();
  constexpr int kLines = 200;
  // The producer queues lines while this thread runs frames. Each line is its own index, so a
  // lost, doubled or swapped one shows in the comparison below.
  std::thread producer([&] {
    for (int i = 0; i < kLines; ++i) vm.AddLuaCallback(LuaCallbackType::StopRecord, std::to_string(i));
  });
  const auto got = Deliver(kLines);
  // Joined before the first ASSERT, because a failing ASSERT returns from the test and destroying
  // a thread that is still joinable ends the process.
  producer.join();
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kLines));
  for (int i = 0; i < kLines; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST_F(Voice, StopDropsTheQueueKeepsTheFlagsAndLogoutEndsTheLogin) {
  auto& vm = VoiceManager::Instance();
  vm.OnPlayEnd(0);
  vm.OnPlayEnd(0);
  vm.Stop();
  // Stop has emptied the queue of the two lines just added.
  EXPECT_EQ(vm.PendingCount(), 0u);
  vm.OnPlayEnd(0);  // an answer that comes late waits, but nothing is delivered while stopped
  for (int i = 0; i < 3; ++i) vm.Update();
  EXPECT_TRUE(Received().empty());
  EXPECT_TRUE(vm.IsInitSuccess());
  EXPECT_TRUE(vm.IsLoginSuccess());
  EXPECT_FALSE(vm.StartRecord(1, (dir->Path() / "b.wav").string())) << "stopped";

  vm.Start();
  // Start keeps what was queued while stopped, so the late answer now arrives.
  EXPECT_EQ(Deliver(1), std::vector<std::string>{"3"});
  // Logout undoes the login alone; a new Login is enough to record again, with no second Init.
  vm.Logout();
  EXPECT_FALSE(vm.IsLoginSuccess());
  EXPECT_TRUE(vm.IsInitSuccess());
  EXPECT_FALSE(vm.StartRecord(1, (dir->Path() / "b.wav").string()));
  vm.Login("42", "n", "s1");
  Settle();
  EXPECT_TRUE(vm.IsLoginSuccess());
  EXPECT_TRUE(vm.StartRecord(1, (dir->Path() / "b.wav").string()));
  vm.StopRecord();
  Settle();
  EXPECT_EQ(Deliver(2).size(), 2u);
}

TEST(VoiceToken, IsCompactJsonWithNicknameFirstAndEscapesWhatNeedsIt) {
  EXPECT_EQ(VoiceManager::MakeToken("42", "Ann"), R"({"nickname":"Ann","uid":"42"})");
  // A quote, a backslash and a newline each become a JSON escape. The comparison is on the exact
  // text, so field order and the absence of spaces count too.
  EXPECT_EQ(VoiceManager::MakeToken("4\"2", "a\\b\n"), R"({"nickname":"a\\b\n","uid":"4\"2"})");
  EXPECT_EQ(VoiceManager::WildCard, (std::vector<std::string>{"0x001", "0x002"}));
}

}  // namespace
