// The script manager in raw mode (loose files under the data path): the call family, the
// error path through "__G__TRACEBACK__", the module rule and the garbage collector. One VM
// per process, so the suites share it and run in file order.
#include <gtest/gtest.h>

#include "config/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"
#include "testsupport/TestSupport.h"
#include "script_eval.h"

using namespace client;

namespace {

// Runs a small main module from loose files through the script manager and checks each way C++
// calls into it, how its errors come back and how its memory is collected. The first test looks at
// the manager before Start, the second starts it and loads the scripts, and the others need that
// load. State carries over on the Lua side as well: the globals calls, traced and lastTrace and
// the counter M.updates keep their values between tests, so the expected counts depend on the
// order.
class RawScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    // calls, traced and lastTrace are globals so that Eval can read them from outside the module.
    // Init is a number on purpose, to give a name that exists but cannot be called.
    dir->Write("Data/lua/main.lua", R"(
      local cfg = require("config.item")
      local ui = require("ui.panel")
      calls = {}
      local M = { Init = 5, updates = 0, cfg = cfg, ui = ui }
      function M.Preload() return 2.5 end
      function M.Nothing() end
      function M.Text() return "7" end
      function M.Table() return { n = 3 } end
      function M.Flag() return false end
      function M.Where() return debug.traceback() end
      function M.Echo(a, b) calls[#calls + 1] = tostring(a) .. "|" .. tostring(b) end
      function M.Boom() error("boom in script") end
      function M.Update()
        M.updates = M.updates + 1
        if M.failNext then M.failNext = false; error("update failed") end
      end
      function __G__TRACEBACK__(msg) traced = (traced or 0) + 1; lastTrace = msg end
      return M)");
    dir->Write("Data/lua/config/item.lua", "return { name = 'cfg' }");
    dir->Write("Data/lua/ui/panel.lua", "return { name = 'ui' }");
    dir->Write("Data/lua/notmain.lua", "return 42");
    // A syntax error on line 4 and a runtime error on line 3.
    dir->Write("Data/lua/acc/broken.lua", "local a = 1\nlocal b = 2\n\nlocal = 3\n");
    dir->Write("Data/lua/acc/raises.lua", "local M = {}\nfunction M.Go()\n  error('raised here')\nend\nreturn M\n");
    engine::EngineOptions o;
    o.dataPath = (dir->Path() / "Data").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    eng = new engine::Engine(o);
    GameConfig::SetClientConfig("ScriptRawMode", "true");
    // The path is relative to the data path, so "lua" means the Data/lua folder written above.
    // Both settings are in place before any test calls Start.
    GameConfig::SetClientConfig("ScriptRawPath", "lua");
  }

  static std::string Eval(const std::string& expr) { return scripttest::Eval(expr); }

  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
};

TEST_F(RawScripts, BeforeStartNothingIsThereAndCallsAreSilentlyRefused) {
  auto& sm = ScriptManager::Instance();
  engine::LogCapture log;
  EXPECT_EQ(sm.GetLuaState(), nullptr);
  EXPECT_FALSE(sm.GetLuaTraceback().has_value());
  lua::Ref out;
  EXPECT_FALSE(sm.CallFunction("Table", out));
  EXPECT_FALSE(out.IsValid());
  EXPECT_FALSE(sm.CallFunction("Init"));
  EXPECT_FALSE(sm.CallFunctionWithResult("Preload").has_value());
  // Asking for the state itself throws, unlike the calls above, so Eval cannot be used until the
  // manager has started.
  EXPECT_THROW(sm.GetMainState(), std::logic_error);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RawScripts, StartThenLoadRunsMainInTheSameCall) {
  auto& sm = ScriptManager::Instance();
  sm.Start();
  for (int i = 0; i < 5 && !sm.InitSuccess(); ++i) eng->RunFrame();
  ASSERT_TRUE(sm.InitSuccess());
  ASSERT_NE(sm.GetLuaState(), nullptr);
  EXPECT_NE(sm.GetErrorHandlerRef(), LUA_NOREF);
  // Before the scripts are loaded an error is only a warning line.
  {
    engine::LogCapture log;
    sm.OnError("early trouble");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "early trouble"));
  }
  // The VM is up but main is not loaded, so even a function that main.lua defines is refused.
  EXPECT_FALSE(sm.CallFunction("Nothing"));
  sm.StartLoadScript();
  ASSERT_TRUE(sm.IsLoadFinish());
  EXPECT_FALSE(sm.HasLoadFailed());
  // config.item came from config/item.lua, ui.panel from ui/panel.lua.
  EXPECT_EQ(Eval("require('main').cfg.name .. require('main').ui.name"), "cfgui");
  // The hook counts each error it is given, so nil means that loading raised none and that the
  // early warning above never reached it.
  EXPECT_EQ(Eval("traced"), "nil");
  sm.StartLoadScript();  // a second load changes nothing
  EXPECT_EQ(Eval("rawequal(require('main'), package.loaded.main)"), "true");
}

TEST_F(RawScripts, TheCallFamily) {
  auto& sm = ScriptManager::Instance();
  engine::LogCapture log;
  EXPECT_TRUE(sm.CallFunction("Nothing"));
  EXPECT_TRUE(sm.CallFunction("Echo", true, std::string("two")));
  EXPECT_TRUE(sm.CallFunction("Echo", 1.5));
  // Echo joins its two arguments with a bar. The second call passed only 1.5, so b is nil and the
  // entry reads "1.5|nil".
  EXPECT_EQ(Eval("calls[1] .. ',' .. calls[2]"), "true|two,1.5|nil");
  EXPECT_EQ(sm.CallFunctionWithResult("Preload"), std::optional<double>(2.5));
  EXPECT_FALSE(sm.CallFunctionWithResult("Nothing").has_value());
  EXPECT_FALSE(sm.CallFunctionWithResult("Text").has_value());  // strings are not counts
  EXPECT_TRUE(log.Lines().empty());

  // A number field and a missing name are both "not found".
  EXPECT_FALSE(sm.CallFunction("Init"));
  EXPECT_FALSE(sm.CallFunctionWithResult("Missing").has_value());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ScriptManager : Function Init Not Found!"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ScriptManager : Function Missing Not Found!"));
}

TEST_F(RawScripts, ErrorsReachTheScriptsTracebackAndUpdateGoesOn) {
  auto& sm = ScriptManager::Instance();
  engine::LogCapture log;
  // True says that the function was found and called, not that it succeeded: Boom raises and the
  // result is still true.
  EXPECT_TRUE(sm.CallFunction("Boom"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "boom in script"));
  EXPECT_EQ(Eval("traced"), "1");
  EXPECT_NE(Eval("lastTrace").find("stack traceback"), std::string::npos);

  sm.OnUpdate();
  // Update clears failNext before it raises, so just one of the three updates fails. It also
  // counts before raising, so updates reaches 3 while traced goes from 1 to 2.
  sm.GetMainState().DoString("require('main').failNext = true");
  sm.OnUpdate();
  sm.OnUpdate();
  EXPECT_EQ(Eval("require('main').updates"), "3");
  EXPECT_EQ(Eval("traced"), "2");
  EXPECT_NE(Eval("lastTrace").find("update failed"), std::string::npos);

  // A hook that raises itself is logged once and does not loop.
  sm.GetMainState().DoString("function __G__TRACEBACK__() error('hook broken') end");
  log.Clear();
  EXPECT_TRUE(sm.CallFunction("Boom"));
  EXPECT_EQ(log.Count("hook broken"), 1u);
  // An error inside the error hook must leave the stack balanced too, or each failing call would
  // make it grow.
  EXPECT_EQ(lua_gettop(sm.GetLuaState()), 0);
}

TEST_F(RawScripts, MissingModulesFailInLuaWithoutALogLine) {
  engine::LogCapture log;
  EXPECT_EQ(Eval("select(1, pcall(require, 'no.such'))"), "false");
  EXPECT_FALSE(log.Contains("Can't Find File"));
}

TEST_F(RawScripts, TracebackMemoryAndCollector) {
  auto& sm = ScriptManager::Instance();
  ASSERT_TRUE(sm.GetLuaTraceback().has_value());
  EXPECT_NE(sm.GetLuaTraceback()->find("stack traceback"), std::string::npos);
  EXPECT_EQ(lua_gettop(sm.GetLuaState()), 0);
  // Many small tables make the drop in memory plain once junk is released.
  sm.GetMainState().DoString("junk = {} for i = 1, 20000 do junk[i] = {i} end");
  const int before = sm.GetMemory();
  EXPECT_GT(before, 0);
  sm.GetMainState().DoString("junk = nil");
  sm.StopGC();
  EXPECT_EQ(lua_gc(sm.GetLuaState(), LUA_GCISRUNNING, 0), 0);
  // With the collector stopped, only this explicit call can have freed the tables, so the lower
  // figure below is its doing.
  EXPECT_EQ(sm.RunGC(0), 0);
  EXPECT_LT(sm.GetMemory(), before);
  // A stopped collector stays stopped after explicit collections.
  EXPECT_EQ(lua_gc(sm.GetLuaState(), LUA_GCISRUNNING, 0), 0);
  int finished = 0;
  // One step need not finish a cycle, so steps are repeated until one reports 1; the limit keeps a
  // failure from looping forever.
  for (int i = 0; i < 1000 && finished == 0; ++i) finished = sm.RunGC(1);
  EXPECT_EQ(finished, 1);
}

TEST_F(RawScripts, TheOutFormHandsBackAnyLuaValue) {
  auto& sm = ScriptManager::Instance();
  lua_State* L = sm.GetLuaState();
  lua::Ref out;
  ASSERT_TRUE(sm.CallFunction("Table", out));
  ASSERT_EQ(out.Type(), LUA_TTABLE);
  out.Push(L);
  lua_getfield(L, -1, "n");
  EXPECT_EQ(lua_tointeger(L, -1), 3);
  // Two values go: the field n and the table under it.
  lua_pop(L, 2);
  ASSERT_TRUE(sm.CallFunction("Text", out));
  out.Push(L);
  EXPECT_STREQ(lua_tostring(L, -1), "7");  // a string stays a string
  lua_pop(L, 1);
  ASSERT_TRUE(sm.CallFunction("Flag", out));
  EXPECT_EQ(out.Type(), LUA_TBOOLEAN);
  ASSERT_TRUE(sm.CallFunction("Preload", out));
  EXPECT_EQ(out.Type(), LUA_TNUMBER);
  // nil and nothing come back empty, as does the result of a call that raised.
  ASSERT_TRUE(sm.CallFunction("Nothing", out));
  EXPECT_FALSE(out.IsValid());
  engine::LogCapture log;
  // Filled with a number first, so that an empty out after Boom proves the failing call cleared
  // it. The same is done before Missing.
  ASSERT_TRUE(sm.CallFunction("Preload", out));
  EXPECT_TRUE(sm.CallFunction("Boom", out));
  EXPECT_FALSE(out.IsValid());
  ASSERT_TRUE(sm.CallFunction("Preload", out));
  EXPECT_FALSE(sm.CallFunction("Missing", out));
  EXPECT_FALSE(out.IsValid());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ScriptManager : Function Missing Not Found!"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RawScripts, ErrorsAndTracebacksNameTheModulesFile) {
  auto& sm = ScriptManager::Instance();
  const std::string compileError = Eval("select(2, pcall(require, 'acc.broken'))");
  EXPECT_NE(compileError.find("acc/broken.lua:4:"), std::string::npos) << compileError;
  EXPECT_EQ(compileError.find("acc.broken:4:"), std::string::npos) << compileError;
  // Unprotected, the same error reaches the log with its stack trace.
  engine::LogCapture log;
  // The entry is cleared so that require compiles the file again instead of answering from
  // package.loaded.
  EXPECT_FALSE(sm.GetMainState().DoString("package.loaded['acc.broken'] = nil return require('acc.broken')"));
  EXPECT_TRUE(log.Contains("acc/broken.lua:4:"));
  EXPECT_NE(Eval("select(2, pcall(require('acc.raises').Go))").find("acc/raises.lua:3: raised here"),
            std::string::npos);
  lua::Ref trace;
  ASSERT_TRUE(sm.CallFunction("Where", trace));
  trace.Push(sm.GetLuaState());
  // Copied before the pop, because Lua guarantees the pointer only while the string is on the
  // stack.
  const std::string text = lua_tostring(sm.GetLuaState(), -1);
  lua_pop(sm.GetLuaState(), 1);
  EXPECT_NE(text.find("main.lua:"), std::string::npos) << text;
  // "main.lua:" does not contain "main:", so this fails only if a chunk is named after its module
  // and not its file.
  EXPECT_EQ(text.find("main:"), std::string::npos) << text;
}

}  // namespace
