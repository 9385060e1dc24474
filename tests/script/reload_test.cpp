// Live reload of loose scripts: a changed module's new functions in place of the old ones
// (its table keeps its identity), the hand-over to "OnReload", a new text that does not
// compile or raises keeping the old module, and the watch that finds the changed files.
// One VM per process, so this is a suite of its own, run in file order.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"
#include "testsupport/TestSupport.h"
#include "script_eval.h"

using namespace client;

namespace {

constexpr const char* kLogic = R"(
local M = { extra = "old extra" }
function M.Answer() return "old answer" end
return M
)";

class Reload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    // main holds game.logic in a local: what it sees after a reload shows the hand-over.
    dir->Write("scripts/main.lua", R"(
      local logic = require("game.logic")
      local M = { reloads = {} }
      function M.Ask() return logic.Answer() .. "/" .. tostring(logic.extra) end
      function M.Update() updated = "old update" end
      function M.OnReload(name) M.reloads[#M.reloads + 1] = name end
      return M)");
    dir->Write("scripts/game/logic.lua", kLogic);
    dir->Write("scripts/game/value.lua", "return 42");
    dir->Write("scripts/game/later.lua", "loadedLater = (loadedLater or 0) + 1\nreturn {}");
    engine::EngineOptions o;
    o.dataPath = (dir->Path() / "Data").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    eng = new engine::Engine(o);
    auto& sm = ScriptManager::Instance();
    // The runner's --scripts and --watch: the configuration says nothing of raw mode.
    sm.SetRawScripts((dir->Path() / "scripts").string());
    sm.SetWatch(true);
    sm.Start();
    for (int i = 0; i < 5 && !sm.InitSuccess(); ++i) eng->RunFrame();
    sm.StartLoadScript();
  }

  static std::string Eval(const std::string& expr) { return scripttest::Eval(expr); }

  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
};

TEST_F(Reload, FilesNameTheirModules) {
  const struct {
    const char* file;
    std::optional<std::string> module;
  } cases[] = {
      {"main.lua", "main"},   {"game/hello.lua", "game.hello"},
      {"a/b/c.lua", "a.b.c"}, {"game/notes.txt", {}},
      {"a.b/c.lua", {}},      {".lua", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptManager::ModuleOfFile(c.file), c.module) << c.file;
}

TEST_F(Reload, AReloadedModuleKeepsItsTableAndTakesTheNewFunctions) {
  auto& sm = ScriptManager::Instance();
  ASSERT_TRUE(sm.IsLoadFinish());
  EXPECT_EQ(Eval("require('main').Ask()"), "old answer/old extra");
  const std::string before = Eval("package.loaded['game.logic']");

  dir->Write("scripts/game/logic.lua", "local M = {}\nfunction M.Answer() return 'new answer' end\nreturn M\n");
  engine::LogCapture log;
  EXPECT_TRUE(sm.ReloadModule("game.logic"));
  // main's local is the same table, now with the new function and without the field the
  // new text dropped.
  EXPECT_EQ(Eval("require('main').Ask()"), "new answer/nil");
  EXPECT_EQ(Eval("package.loaded['game.logic']"), before);
  EXPECT_EQ(Eval("table.concat(require('main').reloads, ',')"), "game.logic");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ScriptManager: reloaded game.logic (game/logic.lua)"));

  // A module that gives no table is replaced as a value.
  EXPECT_EQ(Eval("require('game.value')"), "42");
  dir->Write("scripts/game/value.lua", "return 43");
  EXPECT_TRUE(sm.ReloadModule("game.value"));
  EXPECT_EQ(Eval("require('game.value')"), "43");

  // A module nothing has required is left for require: its chunk does not run.
  EXPECT_FALSE(sm.ReloadModule("game.later"));
  EXPECT_EQ(Eval("loadedLater"), "nil");
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, ""));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(Reload, ANewTextThatFailsKeepsTheOldModuleAndSaysWhy) {
  auto& sm = ScriptManager::Instance();
  dir->Write("scripts/game/logic.lua", kLogic);
  ASSERT_TRUE(sm.ReloadModule("game.logic"));
  const struct {
    const char* what;
    const char* text;  // nullptr: the file is removed
    const char* error;
  } cases[] = {
      {"syntax", "local M = {\nfunction M.Answer() end\nreturn M\n", "game/logic.lua:2: '(' expected near 'M'"},
      {"raises", "local M = {}\nerror('not today')\nreturn M\n", "game/logic.lua:2: not today"},
      {"gone", nullptr, "its file game/logic.lua is gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.text != nullptr) {
      dir->Write("scripts/game/logic.lua", c.text);
    } else {
      std::filesystem::remove(dir->Path() / "scripts/game/logic.lua");
    }
    engine::LogCapture log;
    EXPECT_FALSE(sm.ReloadModule("game.logic"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "ScriptManager: reload of game.logic failed, the old module stays: "));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_EQ(Eval("require('main').Ask()"), "old answer/old extra");
  }
  dir->Write("scripts/game/logic.lua", kLogic);
}

TEST_F(Reload, TheWatchReloadsChangedFilesAtTheNextUpdate) {
  auto& sm = ScriptManager::Instance();
  sm.OnUpdate();  // what the earlier tests wrote is taken now
  sm.OnUpdate();
  EXPECT_EQ(Eval("updated"), "old update");

  // main itself: the framework's table takes the new functions, Update among them.
  dir->Write("scripts/main.lua", R"(
      local logic = require("game.logic")
      local M = { reloads = {} }
      function M.Ask() return "main is new" end
      function M.Update() updated = "new update" end
      function M.OnReload(name) M.reloads[#M.reloads + 1] = name end
      return M)");
  // A file in a folder made after the watch began, in place, and by a rename.
  dir->Write("scripts/extra/deep/mod.lua", "return { v = 1 }");
  EXPECT_EQ(Eval("require('extra.deep.mod').v"), "1");
  dir->Write("scripts/extra/deep/mod.tmp", "return { v = 2 }");
  std::filesystem::rename(dir->Path() / "scripts/extra/deep/mod.tmp", dir->Path() / "scripts/extra/deep/mod.lua");
  engine::LogCapture log;
  sm.OnUpdate();
  EXPECT_EQ(Eval("updated"), "new update");
  EXPECT_EQ(Eval("require('main').Ask()"), "main is new");
  EXPECT_EQ(Eval("require('extra.deep.mod').v"), "2");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ScriptManager: reloaded main (main.lua)"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ScriptManager: reloaded extra.deep.mod (extra/deep/mod.lua)"));
  // Nothing changed since: nothing is reloaded again.
  engine::LogCapture quiet;
  sm.OnUpdate();
  EXPECT_FALSE(quiet.Contains(engine::LogLevel::Info, "reloaded"));
}

}  // namespace
