// gameclient against gcserver game as a player's machine meets it: the sample package
// (built by gcpack) gets the game server's address from gcserver http, and its net.lua
// connects and logs in. Run from a sanitized build this is the connection that once
// aborted the client in Asio's handler allocator (two allocation configurations of Asio
// in one library; an optimised sanitized build showed it, since only inlining gives each
// source its own copy). Against a flooding server the client stays up, hands the flood to
// the scripts at its own pace and closes the connection with a reason the scripts log.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "testsupport/TestSupport.h"

namespace {

struct GameRun {
  int status = -1;
  std::string out;
  std::string gameLog;
};

// Packs the sample, starts gcserver game with `gameArgs` and gcserver http naming it, and
// runs the client for at most `seconds` of real time.
GameRun RunAgainstGameServer(const std::vector<std::string>& gameArgs, int seconds) {
  GameRun run;
  testsupport::TempDir work;
  const int port = e2e::FreePort();
  const std::string out = (work.Path() / "sample").string();
  const testsupport::ToolRun pack = testsupport::RunTool(
      GCPACK, {"app", (testsupport::SourceDir() / "examples/sample").string(), out, "--port", std::to_string(port)});
  EXPECT_EQ(pack.status, 0) << pack.out;
  if (pack.status != 0) return run;

  std::vector<std::string> args = {"game", "--port", "0"};
  args.insert(args.end(), gameArgs.begin(), gameArgs.end());
  const e2e::Process game(GCSERVER, args, work.Path() / "game.log");
  EXPECT_TRUE(game.Started() && game.WaitForLog("listening on")) << game.Log();
  std::smatch m;
  const std::string listening = game.Log();
  if (!std::regex_search(listening, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
    ADD_FAILURE() << listening;
    return run;
  }
  const e2e::GcServer http(port, out + "/server",
                           {"--member", "game_host=127.0.0.1", "--member", "game_port=" + m[1].str()},
                           work.Path() / "http.log");
  EXPECT_TRUE(http.Ready()) << http.Log();
  if (!http.Ready()) return run;

  const testsupport::ToolRun client = testsupport::RunTool(
      GAMECLIENT, {"--app", out + "/app", "--data", (work.Path() / "data").string(), "--clock", "real", "--seconds",
                   std::to_string(seconds), "--message", "60:LoginSuccess#ann"});
  run.status = client.status;
  run.out = client.out;
  run.gameLog = game.Log();
  return run;
}

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// What a sanitizer says when it finds a fault (the run also fails with its status).
void ExpectNoSanitizerReport(const std::string& out) {
  EXPECT_FALSE(Has(out, "ERROR: AddressSanitizer")) << out;
  EXPECT_FALSE(Has(out, "runtime error:")) << out;
}

TEST(GameConnection, TheClientConnectsToTheGameServerAndLogsIn) {
  const GameRun run = RunAgainstGameServer({}, 16);
  EXPECT_EQ(run.status, 0) << run.out;
  ExpectNoSanitizerReport(run.out);
  for (const char* line : {"GameClient PlayingState Enter!", "sample: connecting to the game server at 127.0.0.1:",
                           "sample: connected to the game server (connection 1)", "sample: login as ann sent",
                           "sample: logged in: player 10001 (welcome ann)", "sample: heart beat 1 echoed by the server",
                           "sample: quit by the script after"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  EXPECT_FALSE(Has(run.out, "playing offline")) << run.out;
}

TEST(GameConnection, AFloodingGameServerIsCutOffAndTheClientPlaysOn) {
  const GameRun run = RunAgainstGameServer({"--fault", "flood"}, 20);
  EXPECT_EQ(run.status, 0) << run.out;
  ExpectNoSanitizerReport(run.out);
  EXPECT_TRUE(Has(run.out, "sample: connected to the game server (connection 1)")) << run.out;
  // The cut-off comes once 64 MiB have gone through at the per-call budget, which a loaded
  // machine (a sanitized build among other suites) may not reach within the run: then the
  // connection is only held back. Whatever closed it, though, must be the flood. The
  // library's suite checks the cut-off itself with small limits.
  if (Has(run.out, "sample: game connection closed")) {
    EXPECT_TRUE(Has(run.out,
                    "sample: game connection closed (flooding: 67108864 bytes arrived faster than "
                    "NetWork_Update hands them over (at most 1048576 bytes a call))"))
        << run.out;
  }
  // The login's answer was replaced by the flood; the game goes on and quits itself.
  EXPECT_FALSE(Has(run.out, "sample: logged in")) << run.out;
  EXPECT_TRUE(Has(run.out, "sample: quit")) << run.out;
}

}  // namespace
