// The scripts as the runner hosts them: a package built by gcpack from a copy of the sample
// project, with the scripts as loose files (raw mode) and the resource update switched
// off, boots into play under the virtual clock; a script error during play reaches the
// scripts' hook and play goes on; a broken main makes the run fail. (The bundle mode of
// the scripts is what the sample boot test runs.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

function game.Update()
  updates = updates + 1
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
      "GameClient InitialState Enter!",      "GameClient GetServerInfoState Enter!",
      "GameClient CheckResState Enter!",     "GameClient LoadingState Enter!",
      "e2e: Init",                           "GameClient PlayingState Enter!",
      "e2e: Start on channel e2e",           "e2e: first Update",
      "e2e: traceback [",                    "e2e: Update 20 broke]",
      "e2e: Update 60 after the error",      "gameclient: stopped after",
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

}  // namespace
