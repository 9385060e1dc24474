// LuaProfile through the framework: the singleton on the script manager's main state with
// the real library, found by name as the client finds it; a library that gives no handle;
// and one that lacks an export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/AssetConfig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "luabind/Luabind.h"
#include "script/LuaProfile.h"
#include "script/ScriptManager.h"
#include "testsupport/TestSupport.h"

using namespace client;

namespace {

// Drives LuaProfile against the script manager's live Lua state, then swaps the export resolver to
// see how it copes when the native library answers with a null handle or lacks a function. Suite
// setup builds one engine and starts the manager; the tests then reuse that state. The first test
// works on the singleton and compares what Save writes with what the script did. The other two
// install a resolver before building a local LuaProfile, since the constructor already looks up
// LuaProfile_Create.
class LuaProfileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    engine::EngineOptions o;
    o.dataPath = (dir->Path() / "Data").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    eng = new engine::Engine(o);
    ScriptManager::Instance().Start();
    for (int i = 0; i < 5 && !ScriptManager::Instance().InitSuccess(); ++i) eng->RunFrame();
  }
  // The resolvers the tests install can capture their locals by reference, so one left in place
  // would outlive what it refers to.
  void TearDown() override { LuaProfileDll::SetResolver({}); }

  static std::vector<std::string> ProfileFiles() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(AssetConfig::PersistentDataPath())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("profile_", 0) == 0) out.push_back(name);
    }
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }

  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
};

TEST_F(LuaProfileTest, ProfilesTheMainStateAndSavesByFrame) {
  ScriptManager& sm = ScriptManager::Instance();
  ASSERT_NE(sm.GetLuaState(), nullptr);
  LuaProfile& profile = LuaProfile::GetInstance();
  ASSERT_NE(profile.Ptr(), nullptr);
  EXPECT_EQ(&profile, &LuaProfile::GetInstance());

  profile.Start();
  ASSERT_TRUE(sm.GetMainState().DoString("local function work() end for i = 1, 7 do work() end").has_value());
  profile.Stop();
  profile.AddUserData("scene", "town");

  // No frame runs between here and Save, so the path worked out from this count is the one Save
  // writes to.
  const std::int64_t frame = engine::Time::frameCount();
  EXPECT_EQ(LuaProfile::SavePath(), AssetConfig::PersistentDataPath() + "profile_" + std::to_string(frame) + ".txt");
  profile.Save();
  const std::string text = testsupport::ReadFile(LuaProfile::SavePath());
  EXPECT_NE(text.find("user\tscene\ttown\n"), std::string::npos) << text;
  // The newline and the tab pin the 7 to a whole first column: a row starting with 17 or 70 would
  // not match.
  EXPECT_NE(text.find("\n7\t"), std::string::npos) << text;  // the seven calls of work
  EXPECT_NE(text.find("\twork\t"), std::string::npos) << text;
  // 16 is the length of "profile_time_ms" plus its tab, so stoi starts at the first digit and
  // stops at the line's end.
  EXPECT_EQ(profile.GetProfileTime(), std::stoi(text.substr(text.find("profile_time_ms\t") + 16)));

  // Beside the text, the Chrome trace of the same profile: the seven calls of work.
  const std::string trace = testsupport::ReadFile(LuaProfile::TracePath());
  std::size_t works = 0;
  // Only begin events ("B") are counted, so a call that also has an end event still counts once.
  for (auto at = trace.find("{\"name\":\"work\",\"cat\":\"lua\",\"ph\":\"B\""); at != std::string::npos;
       at = trace.find("{\"name\":\"work\",\"cat\":\"lua\",\"ph\":\"B\"", at + 1))
    ++works;
  EXPECT_EQ(works, 7u) << trace;

  // Same frame, same files; the next frame, a second pair.
  const auto f = [](std::int64_t n, const char* ext) { return "profile_" + std::to_string(n) + ext; };
  profile.AddUserData("scene", "field");
  profile.Save();
  EXPECT_EQ(ProfileFiles(), (std::vector<std::string>{f(frame, ".json"), f(frame, ".txt")}));
  EXPECT_NE(testsupport::ReadFile(LuaProfile::SavePath()).find("user\tscene\tfield\n"), std::string::npos);
  // Running a frame raises frameCount by one, which gives the next Save new names: frame + 1 in
  // both.
  eng->RunFrame();
  profile.Save();
  EXPECT_EQ(ProfileFiles(), (std::vector<std::string>{f(frame, ".json"), f(frame, ".txt"), f(frame + 1, ".json"),
                                                      f(frame + 1, ".txt")}));
}

TEST_F(LuaProfileTest, AZeroHandleMakesEveryOperationDoNothing) {
  std::vector<std::string> asked;
  LuaProfileDll::SetResolver([&](const char* name) -> void* {
    asked.emplace_back(name);
    if (std::string(name) == "LuaProfile_Create") {
      // The unary plus turns the captureless lambda into a plain function pointer, which can then
      // be cast to void*.
      return reinterpret_cast<void*>(+[]() -> RavelinProfile* { return nullptr; });
    }
    return nullptr;  // any other call would throw
  });
  lua_State* L = ScriptManager::Instance().GetLuaState();
  LuaProfile profile([L] { return L; });
  EXPECT_EQ(profile.Ptr(), nullptr);
  profile.Start();
  profile.Stop();
  profile.AddUserData("k", "v");
  profile.Save();
  EXPECT_EQ(profile.GetProfileTime(), 0);
  // Only the constructor's lookup was made: with a null handle, each later call returned before
  // asking for its own export.
  EXPECT_EQ(asked, std::vector<std::string>{"LuaProfile_Create"});
  EXPECT_EQ(lua_gethook(L), nullptr);
}

TEST_F(LuaProfileTest, AMissingExportFailsTheCallThatNeedsItByName) {
  const std::set<std::string> missing{"LuaProfile_Save"};
  LuaProfileDll::SetResolver([&](const char* name) -> void* {
    const std::string n = name;
    if (missing.count(n) != 0) return nullptr;
    if (n == "LuaProfile_Create") return reinterpret_cast<void*>(&::LuaProfile_Create);
    if (n == "LuaProfile_Start") return reinterpret_cast<void*>(&::LuaProfile_Start);
    if (n == "LuaProfile_Stop") return reinterpret_cast<void*>(&::LuaProfile_Stop);
    if (n == "LuaProfile_AddUserData") return reinterpret_cast<void*>(&::LuaProfile_AddUserData);
    if (n == "LuaProfile_GetProfileTime") return reinterpret_cast<void*>(&::LuaProfile_GetProfileTime);
    // Names not listed above, the trace's exports among them, also come back as missing.
    return nullptr;
  });
  // Earlier tests may have left profiles here, so the failed saves are judged against this list
  // and not against an empty folder.
  const std::vector<std::string> before = ProfileFiles();
  lua_State* L = ScriptManager::Instance().GetLuaState();
  LuaProfile profile([L] { return L; });
  ASSERT_NE(profile.Ptr(), nullptr);
  {
    // The trace's exports are missing too: the profile still runs, without a trace.
    engine::LogCapture log;
    profile.Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no trace is written"));
    EXPECT_FALSE(profile.Tracing());
  }
  EXPECT_NE(lua_gethook(L), nullptr);
  profile.Stop();
  EXPECT_EQ(lua_gethook(L), nullptr);
  profile.AddUserData("k", "v");
  // The second attempt shows that a failed lookup is not remembered as a usable pointer: it throws
  // the same message again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      profile.Save();
      ADD_FAILURE() << "Save did not fail";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "LuaProfileDll: libravelin.so has no export LuaProfile_Save");
    }
  }
  EXPECT_EQ(ProfileFiles(), before);

  LuaProfileDll::SetResolver([](const char*) -> void* { return nullptr; });
  EXPECT_THROW(
      {
        try {
          LuaProfile again([L] { return L; });
        } catch (const std::runtime_error& e) {
          EXPECT_EQ(std::string(e.what()), "LuaProfileDll: libravelin.so has no export LuaProfile_Create");
          // Rethrown so that EXPECT_THROW still sees the exception once its text has been checked.
          throw;
        }
      },
      std::runtime_error);
}

}  // namespace
