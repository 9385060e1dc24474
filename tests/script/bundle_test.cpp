// The script manager in bundle mode, on bundles made by the content tool: the enciphered
// archives load through the asset system, the module rule picks the archive, and a bundle
// that is missing leaves the scripts unloaded with the specified line.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "assets/AssetManager.h"
#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"
#include "testsupport/TestSupport.h"

using namespace client;
namespace fs = std::filesystem;

namespace {

class BundleScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    dir->Write("lua/main.lua", R"(
      local M = { deep = require("config.a.b").v, cfg2 = require("configuration").v, ui = require("ui.main").v }
      function M.Probe() return 41 + 1 end
      return M)");
    dir->Write("lua/config/a/b.lua", "return { v = 'deep' }");
    dir->Write("lua/configuration.lua", "return { v = 'configuration' }");
    dir->Write("lua/ui/main.lua", "return { v = 'ui' }");
    dir->Write("lua/ui/notes.txt", "not a module");
    dir->Write("lua/acc/broken.lua", "local a = 1\nlocal b = 2\n\nlocal = 3\n");  // a syntax error on line 4
    engine::EngineOptions o;
    o.streamingAssetsPath = (dir->Path() / "app" / "StreamingAssets").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    fs::create_directories(dir->Path() / "app" / "StreamingAssets" / "android");
    eng = new engine::Engine(o);
    engine::BackgroundLoading::SetPriority(engine::ThreadPriority::High);
    AppInterface::StartCoroutine = [](engine::Routine r) { return eng->StartRoutineOwnedBy(0, std::move(r)); };
    AssetManager::Instance().Start();
  }

  static fs::path Packaged() { return dir->Path() / "app" / "StreamingAssets" / "android"; }

  // acc/broken.lua is there to see how the client reports it, so the build's own check is off.
  static void Pack() {
    std::string out;
    const std::string cmd = (testsupport::BinaryDir() / "apps" / "gcpack" / "gcpack").string() +
                            " scripts --unchecked " + (dir->Path() / "lua").string() + " " +
                            (dir->Path() / "packed").string();
    ASSERT_EQ(testsupport::RunCommand(cmd, &out), 0) << out;
  }

  // Turns at most n frames and stops early once done() holds. Running out of frames is not
  // reported, so callers check the condition again afterwards. The asset manager is updated by
  // hand after each frame, as the engine's frame does not do it here.
  static void Frames(int n, const std::function<bool()>& done) {
    for (int i = 0; i < n && !done(); ++i) {
      eng->WaitForLoads(10.0);
      eng->RunFrame();
      AssetManager::Instance().Update();
    }
  }

  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
};

// One VM per process: these cases are built as suites of their own
// (script_bundle_missing_test, script_bundle_refused_test).
#if defined(SCRIPT_BUNDLE_REFUSED)
TEST_F(BundleScripts, ARefusedRequestFailsTheLoadInsteadOfWaitingForEver) {
  Pack();
  fs::copy_file(dir->Path() / "packed" / "config.ab", Packaged() / "config.ab");
  fs::copy_file(dir->Path() / "packed" / "game.ab", Packaged() / "game.ab");
  auto& sm = ScriptManager::Instance();
  sm.Start();
  Frames(10, [&] { return sm.InitSuccess(); });
  ASSERT_TRUE(sm.InitSuccess());
  // Every request but one is taken: config.ab gets the last, game.ab is refused.
  auto& assets = AssetManager::Instance();
  std::vector<std::int32_t> held;
  for (std::size_t i = 0; i + 1 < assets.RequestCapacity(); ++i)
    held.push_back(assets.LoadStreamingAssetAsync("none.txt"));
  ASSERT_NE(held.back(), 0);
  engine::LogCapture log;
  sm.StartLoadScript();
  Frames(5, [&] { return sm.HasLoadFailed(); });
  EXPECT_TRUE(sm.HasLoadFailed());
  EXPECT_FALSE(sm.IsLoadFinish());
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "ScriptManager: the asset manager refused the request for game.ab"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "ScriptManager: Load Script From Bundle Error!\tconfig: false\tgame:false"));
  for (const auto id : held) assets.Unload(id);
}
#elif defined(SCRIPT_BUNDLE_MISSING_GAME)
TEST_F(BundleScripts, AMissingGameBundleLeavesTheScriptsUnloaded) {
  Pack();
  fs::copy_file(dir->Path() / "packed" / "config.ab", Packaged() / "config.ab");
  auto& sm = ScriptManager::Instance();
  sm.Start();
  Frames(10, [&] { return sm.InitSuccess(); });
  ASSERT_TRUE(sm.InitSuccess());
  engine::LogCapture log;
  sm.StartLoadScript();
  Frames(30, [&] { return sm.HasLoadFailed(); });
  EXPECT_TRUE(sm.HasLoadFailed());
  EXPECT_FALSE(sm.IsLoadFinish());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ScriptManager: Load Script From Bundle Error!\tconfig: true\tgame:false"));
  EXPECT_FALSE(sm.CallFunction("Probe"));
}
#else

TEST_F(BundleScripts, PackedBundlesLoadAndTheModuleRulePicksTheArchive) {
  Pack();
  fs::copy_file(dir->Path() / "packed" / "config.ab", Packaged() / "config.ab");
  fs::copy_file(dir->Path() / "packed" / "game.ab", Packaged() / "game.ab");
  auto& sm = ScriptManager::Instance();
  sm.Start();
  Frames(10, [&] { return sm.InitSuccess(); });
  ASSERT_TRUE(sm.InitSuccess());
  engine::LogCapture log;
  sm.StartLoadScript();
  EXPECT_FALSE(sm.IsLoadFinish());  // bundles take frames
  Frames(30, [&] { return sm.IsLoadFinish(); });
  ASSERT_TRUE(sm.IsLoadFinish()) << (log.Lines().empty() ? "" : log.Lines().back().text);
  EXPECT_EQ(sm.CallFunctionWithResult("Probe"), std::optional<double>(42.0));
  auto v = sm.GetMainState().DoString("local m = require('main') return m.deep .. m.cfg2 .. m.ui");
  ASSERT_TRUE(v);
  v->Push(sm.GetLuaState());
  EXPECT_STREQ(lua_tostring(sm.GetLuaState(), -1), "deepconfigurationui");
  lua_pop(sm.GetLuaState(), 1);

  // The game archive holds no config modules, and the config archive nothing else.
  log.Clear();
  EXPECT_FALSE(sm.GetMainState().DoString("return require('config.missing')"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ScriptManager: Can't Find File config.missing!"));
  EXPECT_FALSE(sm.GetMainState().DoString("return require('ui.notes')"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ScriptManager: Can't Find File ui.notes!"));

  // Errors name the module's file, as in raw mode.
  v = sm.GetMainState().DoString("return select(2, pcall(require, 'acc.broken'))");
  ASSERT_TRUE(v);
  v->Push(sm.GetLuaState());
  const std::string error = lua_tostring(sm.GetLuaState(), -1);
  lua_pop(sm.GetLuaState(), 1);
  EXPECT_NE(error.find("acc/broken.lua:4:"), std::string::npos) << error;
}
#endif

}  // namespace
