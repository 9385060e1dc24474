// The hand-over to the scripts: Loading waits for the VM, loads the scripts, runs "Init",
// "Preload" and "UpdatePreload" until done, and Playing calls "Start", stops the collector
// and hands every frame (and one SDK event per frame) to the scripts. The states before
// Loading are other suites' business: the machine enters Loading directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "core/AppDelegate.h"
#include "core/GameStateMachine.h"
#include "core/StartupStates.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"
#include "sdk/SdkHelper.h"
#include "testsupport/TestSupport.h"

using namespace client;

namespace {

std::string Eval(const std::string& expr) {
  auto& sm = ScriptManager::Instance();
  auto r = sm.GetMainState().DoString("return tostring(" + expr + ")");
  if (!r) return "<error>";
  r->Push(sm.GetLuaState());
  std::string s = lua_tostring(sm.GetLuaState(), -1);
  lua_pop(sm.GetLuaState(), 1);
  return s;
}

TEST(LoadingPlaying, ScriptsLoadPreloadAndPlayFrameByFrame) {
  testsupport::TempDir dir;
  dir.Write("Data/lua/main.lua", R"(
    local M = { log = {}, done = 0, frames = 0 }
    local function add(s) M.log[#M.log + 1] = s end
    function M.Init() add("Init") end
    function M.Preload() add("Preload") return 2.5 end   -- 2.5 rounds to 2
    function M.UpdatePreload() M.done = M.done + 1 add("UP" .. M.done) return M.done end
    function M.Start() add("Start") end
    function M.Update()
      M.frames = M.frames + 1
      if M.frames == 2 then error("update broke") end
    end
    function M.OnSdkEvent(name, params)
      local keys = 0 for _ in pairs(params) do keys = keys + 1 end
      add(name .. ":" .. keys .. ":" .. tostring(params.account))
    end
    function M.OnPause(p) add("Pause" .. tostring(p)) end
    function M.OnDownloadFail(name, url) add("Fail:" .. name .. "@" .. url) end
    function __G__TRACEBACK__(msg) M.traced = msg end
    return M)");
  engine::EngineOptions o;
  o.dataPath = (dir.Path() / "Data").string();
  o.persistentDataPath = (dir.Path() / "w").string();
  engine::Engine eng(o);
  AppInterface::StartCoroutine = [&](engine::Routine r) { return eng.StartRoutineOwnedBy(0, std::move(r)); };
  GameConfig::SetClientConfig("ScriptRawMode", "true");
  GameConfig::SetClientConfig("ScriptRawPath", "lua");
  auto& sm = ScriptManager::Instance();
  sm.Start();

  // Events that arrive during the boot wait for play.
  SdkHelper::Instance().OnSdkEvent("LoginSuccess", std::map<std::string, std::string>{{"account", "a1"}});
  SdkHelper::Instance().OnSdkEvent("LogoutSuccess", std::nullopt);
  AppDelegate::Instance().OnPause(true);  // scripts not loaded: dropped

  auto& machine = GameStateMachine::Instance();
  auto loading = std::make_shared<LoadingState>();
  auto playing = std::make_shared<PlayingState>();
  machine.AddState(GameStateID::Loading, loading);
  machine.AddState(GameStateID::Playing, playing);
  engine::LogCapture log;
  machine.ChangeState(GameStateID::Loading);
  for (int i = 0; i < 20 && machine.CurrentState() != playing.get(); ++i) {
    eng.RunFrame();
    machine.Update();
  }
  ASSERT_EQ(machine.CurrentState(), playing.get());
  // 0 -> 1 (load) -> 2 (Init) -> 3 (Preload) -> 3 (UP1 < 2) -> 4 (UP2) -> Playing
  EXPECT_EQ(Eval("table.concat(require('main').log, ',')"), "Init,Preload,UP1,UP2,Start");
  EXPECT_EQ(lua_gc(sm.GetLuaState(), LUA_GCISRUNNING, 0), 0);

  for (int i = 0; i < 3; ++i) machine.Update();
  EXPECT_EQ(Eval("require('main').frames"), "3");  // the error in frame 2 did not stop play
  EXPECT_NE(Eval("require('main').traced").find("update broke"), std::string::npos);
  EXPECT_EQ(Eval("table.concat(require('main').log, ',')"),
            "Init,Preload,UP1,UP2,Start,LoginSuccess:1:a1,LogoutSuccess:0:nil");
  AppDelegate::Instance().OnPause(false);
  EXPECT_EQ(Eval("require('main').log[8]"), "Pausefalse");
  // A failed download during play reaches the scripts; a successful one is silent.
  playing->OnDownloadFinish("ui/a.ab", "http://127.0.0.1/android/ui/a.ab", true);
  playing->OnDownloadFinish("ui/b.ab", "http://127.0.0.1/android/ui/b.ab", false);
  EXPECT_EQ(Eval("#require('main').log"), "9");
  EXPECT_EQ(Eval("require('main').log[9]"), "Fail:ui/b.ab@http://127.0.0.1/android/ui/b.ab");
  EXPECT_FALSE(log.Contains("Not Found"));
  machine.ChangeState(GameStateID::Loading);  // leaves Playing: the network bridge stops
}

TEST(LoadingPlaying, PreloadCountsConvertAsSpecified) {
  struct Case {
    std::optional<double> in;
    int out;
  };
  for (const Case& c : {Case{std::nullopt, 0}, Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0},
                        Case{3.49, 3}, Case{1e12, std::numeric_limits<int>::max()}, Case{std::nan(""), 0}})
    EXPECT_EQ(LoadingState::ScriptCount(c.in), c.out) << (c.in ? *c.in : -999);
  EXPECT_FLOAT_EQ(LoadingState::PreloadPercent(1, 4), 40.0f);
  EXPECT_FLOAT_EQ(LoadingState::PreloadPercent(0, 0), 100.0f);
}

}  // namespace
