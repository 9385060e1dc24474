// The scripts as the runner hosts them: a package built by gcpack from a copy of the sample
// project, with the scripts as loose files (raw mode) and the resource update switched
// off, boots into play under the virtual clock; a script error during play reaches the
// scripts' hook and play goes on; a broken main makes the run fail. (The bundle mode of
// the scripts is what the sample boot test runs.)
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e_support.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Counts its Update calls, breaks in the 20th, and quits the game in the 60th through the
// engine's Application: the run ends on the scripts' word, not on the frame limit.
constexpr const char* kMain = R"(
local game = {}
local preloaded, updates = 0, 0

function game.Init() print("e2e: Init") end
function game.Preload() return 2 end
function game.UpdatePreload() preloaded = preloaded + 1; return preloaded end
function game.Start() print("e2e: Start on channel " .. GameConfig.GetClientConfig("DitchId", "?")) end

-- A function called from Lua, so that a profile names it.
local function countUpdate() updates = updates + 1 end

function game.Update()
  countUpdate()
  if updates == 1 then print("e2e: first Update") end
  if updates == 20 then error("e2e: Update " .. updates .. " broke") end
  if updates == 60 then
    print("e2e: Update " .. updates .. " after the error")
    engine.Application.Quit()
  end
end

function game.OnQuit() print("e2e: OnQuit after " .. updates .. " updates") end

function __G__TRACEBACK__(msg)
  print("e2e: traceback [" .. (tostring(msg):match("[^\n]*")) .. "]")
end

return game
)";

class Scripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = new testsupport::TempDir();
    // The sample's bundles and boot UI, with a configuration and scripts of this test's own.
    const fs::path project = work->Path() / "project";
    fs::copy(testsupport::SourceDir() / "examples/sample", project, fs::copy_options::recursive);
    fs::remove_all(project / "scripts");
    work->Write("project/config/internal.json",
                R"({"LogEnable": true, "UpdateResEnable": false, "ScriptRawMode": true, "ScriptRawPath": "lua",)"
                R"( "DitchId": "e2e"})");
    work->Write("project/config/config.game", R"({"AppVersion": "1.0.0", "AppDate": "2026-01-01"})");
    work->Write("project/scripts/main.lua", kMain);

    port = e2e::FreePort();
    const std::string out = (work->Path() / "out").string();
    const auto pack = testsupport::RunTool(GCPACK, {"app", project.string(), out, "--port", std::to_string(port)});
    ASSERT_EQ(pack.status, 0) << pack.out;
    app = out + "/app";
    // Raw mode reads the scripts as loose files from the package's data folder.
    fs::create_directories(fs::path(app) / "Data/lua");
    fs::copy_file(project / "scripts/main.lua", fs::path(app) / "Data/lua/main.lua");

    // The server-information service: the boot asks it even with the update off.
    server = new e2e::GcServer(port, out + "/server", {}, work->Path() / "server.log");
    ASSERT_TRUE(server->Ready()) << server->Log();
  }
  static void TearDownTestSuite() {
    delete server;
    delete work;
  }

  // A run with its own data folder, so that each one is a first start.
  static testsupport::ToolRun Client(const std::string& name, const std::string& seconds) {
    return testsupport::RunTool(GAMECLIENT, {"--app", app, "--data", (work->Path() / name).string(), "--clock",
                                             "virtual", "--seconds", seconds});
  }

  static inline testsupport::TempDir* work = nullptr;
  static inline e2e::GcServer* server = nullptr;
  static inline int port = 0;
  static inline std::string app;
};

TEST_F(Scripts, RawScriptsBootIntoPlayAndAnUpdateErrorDoesNotStopThePlay) {
  ASSERT_FALSE(app.empty());
  // The limit is far beyond what the scripts need: they quit after 60 updates.
  const auto run = Client("data-play", "600");
  EXPECT_EQ(run.status, 0) << run.out;
  // In this order, each once.
  const std::vector<std::string> lines = {
      "GameClient InitialState Enter!",
      "GameClient GetServerInfoState Enter!",
      "GameClient CheckResState Enter!",
      "GameClient LoadingState Enter!",
      "e2e: Init",
      "GameClient PlayingState Enter!",
      "e2e: Start on channel e2e",
      "e2e: first Update",
      "e2e: traceback [",
      "e2e: Update 20 broke]",
      "e2e: Update 60 after the error",
      "gameclient: stopped after",
      "e2e: OnQuit after 60 updates",
  };
  std::size_t at = 0;
  for (const auto& line : lines) {
    const std::size_t found = run.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": " << line << "\n" << run.out;
    at = found + line.size();
  }
  EXPECT_EQ(run.out.find("e2e: traceback", run.out.find("e2e: traceback") + 1), std::string::npos) << run.out;
  // The scripts ended the run, long before its limit.
  EXPECT_EQ(run.out.find("600.00 s of game time"), std::string::npos) << run.out;
}

TEST_F(Scripts, ABrokenMainFailsTheRun) {
  ASSERT_FALSE(app.empty());
  const fs::path main = fs::path(app) / "Data/lua/main.lua";
  struct Case {
    const char* name;
    const char* source;
    const char* line;  // besides the load error
  };
  const Case cases[] = {
      // Errors name the file and the line, not the module.
      {"syntax", "local game = {\nreturn game\n", "main.lua:2:"},
      {"not-a-table", "return 42\n", "ScriptManager: Load main.lua Error!"},
      {"raises", "error('main refuses to load')\n", "main.lua:1: main refuses to load"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    work->Write(fs::relative(main, work->Path()).string(), c.source);
    const auto run = Client(std::string("data-") + c.name, "20");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("ScriptManager: Load main.lua Error!"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("gameclient: the scripts failed to load"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("GameClient PlayingState Enter!"), std::string::npos) << run.out;
  }
  work->Write(fs::relative(main, work->Path()).string(), kMain);
}

// SIGINT and SIGTERM quit the runner the way the scripts' own quit does: the frame in which
// the signal is seen is the last, then the clean shutdown runs (the scripts' OnQuit, the
// managers stopped, the preferences saved) and the runner exits with status 0. The
// scripts never quit here; their OnQuit stores a value, which only the save of the
// shutdown that follows it can write.
TEST_F(Scripts, ASignalQuitsThroughTheCleanShutdown) {
  ASSERT_FALSE(app.empty());
  const fs::path main = fs::path(app) / "Data/lua/main.lua";
  work->Write(fs::relative(main, work->Path()).string(), R"(
local game = {}
local updates = 0
function game.Init() end
function game.Preload() return 1 end
function game.UpdatePreload() return 1 end
function game.Start() end
function game.Update()
  updates = updates + 1
  if updates == 1 then print("e2e: first Update") end
end
function game.OnQuit()
  print("e2e: OnQuit after " .. updates .. " updates")
  UserRecord.GetInstance():SetInt("e2e_quit_updates", updates)
end
return game
)");
  const struct {
    int signo;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = work->Path() / (std::string("data-") + c.name);
    // The real clock, as a player's run; the limit is only a bound for a runner that
    // ignores the signal.
    e2e::Process client(GAMECLIENT, {"--app", app, "--data", data.string(), "--clock", "real", "--seconds", "120"},
                        work->Path() / (std::string("client-") + c.name + ".log"));
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(client.WaitForLog("e2e: first Update", 60.0)) << client.Log();
    EXPECT_EQ(client.Stop(c.signo), 0) << client.Log();
    const std::string out = client.Log();
    const std::vector<std::string> lines = {std::string("gameclient: ") + c.name + " received, quitting",
                                            "gameclient: stopped after", "e2e: OnQuit after"};
    std::size_t at = 0;
    for (const auto& line : lines) {
      const std::size_t found = out.find(line, at);
      ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": " << line << "\n" << out;
      at = found + line.size();
    }
    EXPECT_EQ(out.find("120.00 s of game time"), std::string::npos) << out;
    const auto stored = e2e::StoredInt(data, "e2e_quit_updates");
    ASSERT_TRUE(stored.has_value()) << testsupport::ReadFile(data / "prefs.json");
    EXPECT_GE(*stored, 1);
  }
  work->Write(fs::relative(main, work->Path()).string(), kMain);
}

// gameclient --profile: a Chrome trace of the whole run, from its first frame, that a
// trace viewer reads: every frame with its phases, the scripts' calls inside them.
TEST_F(Scripts, AProfiledRunWritesATraceOfEveryFrameItsPhasesAndTheLuaCalls) {
  ASSERT_FALSE(app.empty());
  const fs::path main = fs::path(app) / "Data/lua/main.lua";
  work->Write(fs::relative(main, work->Path()).string(), kMain);
  const fs::path trace = work->Path() / "run-trace.json";
  const auto run =
      testsupport::RunTool(GAMECLIENT, {"--app", app, "--data", (work->Path() / "data-profile").string(), "--clock",
                                        "virtual", "--seconds", "600", "--profile", trace.string(), "--force-log"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("LuaProfile: trace of "), std::string::npos) << run.out;
  const auto stopped = run.out.find("gameclient: stopped after ");
  ASSERT_NE(stopped, std::string::npos) << run.out;
  const long frames = std::stol(run.out.substr(stopped + 26));

  const nlohmann::json doc = nlohmann::json::parse(testsupport::ReadFile(trace));
  EXPECT_EQ(doc["otherData"]["dropped"], 0);
  std::map<std::string, long> begins;  // by name
  std::vector<std::string> open;
  long countsInUpdate = 0;
  for (const auto& e : doc.at("traceEvents")) {
    const std::string ph = e.at("ph"), name = e.at("name");
    if (ph == "M") continue;
    ASSERT_TRUE(e.at("ts").is_number());
    EXPECT_EQ(e.at("pid"), 1);
    if (ph == "B") {
      ++begins[name];
      if (name == "countUpdate" && open.size() >= 2 && open[0] == "Frame" && open[1] == "Update") ++countsInUpdate;
      open.push_back(name);
    } else {
      ASSERT_EQ(ph, "E");
      ASSERT_FALSE(open.empty()) << name;
      ASSERT_EQ(open.back(), name);
      open.pop_back();
    }
  }
  EXPECT_TRUE(open.empty());
  // The first frame is in it: one frame span per frame run, each with all six phases.
  EXPECT_EQ(begins["Frame"], frames);
  for (const char* phase : {"Input", "Update", "Routines", "LateUpdate", "Render", "EndOfFrame"})
    EXPECT_EQ(begins[phase], frames) << phase;
  // The scripts quit after 60 updates: each counted inside a frame's Update phase.
  EXPECT_EQ(begins["countUpdate"], 60);
  EXPECT_EQ(countsInUpdate, 60);
}

}  // namespace
