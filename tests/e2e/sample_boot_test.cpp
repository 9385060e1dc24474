// The whole boot as a user runs it: the sample project built by gcpack, its newer resource
// version served by gcserver http on loopback beside gcserver game, and gameclient booting
// through the hot update into play, where the sample's scripts use the framework (panel,
// game server, area of interest, an on-demand bundle, a walk over the level's navigation
// mesh) and quit by themselves. A second start then finds nothing to download and, with the
// game server gone, plays offline. Taps through the runner then pick the walker's goal in
// the scene and press the panel's quit button.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "testsupport/TestSupport.h"

namespace {

// The game time at which the runner stopped ("gameclient: stopped after N frames, S s of
// game time"), or a huge number when the line is missing.
double GameSeconds(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("gameclient: stopped after [0-9]+ frames, ([0-9.]+) s"))) return 1e9;
  return std::stod(m[1]);
}

bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

// The walker's story in a run's output, in order: a path from the west side of the level to
// the east side that goes round an end of the crate (x -1..1, z -5..5), every corner reached
// where the path has it, the arrival at the goal, and its objects destroyed before the quit.
void ExpectWalk(const std::string& out) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("sample: walker: path of ([0-9]+) corners: ([-0-9., ]+)\n")))
      << out;
  const int n = std::stoi(m[1]);
  std::vector<std::string> corners;
  std::istringstream in(m[2].str());
  for (std::string c; in >> c;) corners.push_back(c);
  ASSERT_EQ(static_cast<int>(corners.size()), n) << m[0];
  ASSERT_GE(n, 4) << m[0];
  EXPECT_EQ(corners.front(), "-6.0,0.0") << m[0];
  EXPECT_EQ(corners.back(), "6.0,0.0") << m[0];
  for (int i = 1; i + 1 < n; ++i) {
    const std::string& c = corners[static_cast<std::size_t>(i)];
    EXPECT_GE(std::abs(std::stod(c.substr(c.find(',') + 1))), 5.0) << "corner " << i + 1 << " in the crate: " << m[0];
  }
  std::size_t at = static_cast<std::size_t>(m.position(0));
  auto next = [&](const std::string& line) {
    const std::size_t found = out.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
    if (found != std::string::npos) at = found;
  };
  for (int k = 2; k < n; ++k)
    next("sample: walker: reached corner " + std::to_string(k) + " of " + std::to_string(n) + " at " +
         corners[static_cast<std::size_t>(k - 1)] + "\n");
  next("sample: walker: arrived at " + corners.back() + " after ");
  next("sample: walker: the walker and the goal are destroyed");
  next("sample: walker: gone before the quit");
}

}  // namespace

// Limits of the two runs in seconds: a boot and the sample's play take about 7 s.
constexpr int kFirstLimit = 16;
constexpr int kSecondLimit = 12;

TEST(SampleBoot, FirstStartDownloadsPlaysAndQuitsSecondStartFindsNothingToDownloadAndPlaysOffline) {
  testsupport::TempDir work;
  const int port = e2e::FreePort();
  const std::string out = (work.Path() / "sample").string();
  const std::string project = (testsupport::SourceDir() / "examples/sample").string();
  testsupport::ToolRun pack = testsupport::RunTool(GCPACK, {"app", project, out, "--port", std::to_string(port)});
  ASSERT_EQ(pack.status, 0) << pack.out;

  std::optional<e2e::Process> game(std::in_place, GCSERVER, std::vector<std::string>{"game", "--port", "0"},
                                   work.Path() / "game.log");
  ASSERT_TRUE(game->Started());
  ASSERT_TRUE(game->WaitForLog("listening on")) << game->Log();
  std::smatch m;
  const std::string gameLine = game->Log();
  ASSERT_TRUE(std::regex_search(gameLine, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) << gameLine;
  const std::string gamePort = m[1];

  const e2e::GcServer http(port, out + "/server", {"--member", "game_host=127.0.0.1", "--member", "game_port=" + gamePort},
                           work.Path() / "http.log");
  ASSERT_TRUE(http.Ready()) << http.Log();

  const std::string data = (work.Path() / "data").string();
  const auto first = testsupport::RunTool(GAMECLIENT, {"--app", out + "/app", "--data", data, "--clock", "real", "--seconds",
                                                       std::to_string(kFirstLimit), "--message", "60:LoginSuccess#ann"});
  EXPECT_EQ(first.status, 0) << first.out;
  for (const char* line :
       {"GameClient UpdateResState Enter!", "GameClient LoadingState Enter!", "GameClient PlayingState Enter!",
        "sample: Preload of 2 items", "sample: preloaded ui/sample_hud.ab/asset_desc: ok (2 of 2)", "sample: Start",
        // the update's new file, read from where the download stored it
        "sample: event winter from 2026-12-20 to 2027-01-06 (downloaded events.json)",
        // the host's message, handed over as a platform SDK event during play
        "sample: sdk event LoginSuccess {account=ann}",
        // the protocol exchange with gcserver game, under the SDK's account, and the heart beat
        "sample: connected to the game server", "(welcome ann)", "sample: heart beat 1 echoed by the server",
        // the area of interest: enters, a leave and the zone listing
        "sample: aoi: the player sees the well", "sample: aoi: the player sees the merchant",
        "sample: aoi: the player sees the wolf", "sample: aoi: the merchant left the player's view",
        "sample: aoi: in view now: well at (520, 480), wolf at (560, 530)",
        "sample: ondemand/winter.ab is not here yet: asking for it",
        "sample: on-demand bundle ondemand/winter.ab arrived from the content server",
        // the walker: the level's bundle, its navigation mesh, and the pick at the goal
        "sample: walker: the walker is the model walker_desc",
        "sample: walker: navigation mesh loaded; the walker stands at -6.0,0.0, the goal at 6.0,0.0",
        // nobody taps: the script picks the goal itself after its wait
        "sample: walker: no tap on the goal within 2 s", "sample: walker: the goal was picked at 6.0,0.0",
        "sample: walker: the crate stands between the walker and the goal",
        "sample: quit by the script after"})
    EXPECT_TRUE(Has(first.out, line)) << line << "\n" << first.out;
  ExpectWalk(first.out);
  EXPECT_FALSE(Has(first.out, "sample: script error")) << first.out;
  EXPECT_FALSE(Has(first.out, "sample: download of")) << first.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(data + "/ondemand/winter.ab"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data + "/fonts.ab"));

  for (const char* line : {"sample: loading view closed", "sample: panel sample_hud/hud opened",
                           "(the update manager lists it to download)",
                           // the panel's texts from the game's state, as the panel reads them back
                           "sample: panel title = Sample, resource version ", "sample: panel size ",
                           "sample: panel status = online as ann", "sample: panel view = in view: merchant, well",
                           "sample: panel view = in view: well, wolf"})
    EXPECT_TRUE(Has(first.out, line)) << line << "\n" << first.out;
  EXPECT_FALSE(Has(first.out, "the panel keeps its designed texts")) << first.out;
  EXPECT_FALSE(Has(first.out, "is not exported by this client")) << first.out;
  // The script ended the run, well before the runner's limit.
  EXPECT_FALSE(Has(first.out, "the run goes on until the runner's limit")) << first.out;
  EXPECT_LT(GameSeconds(first.out), kFirstLimit - 2) << first.out;

  game.reset();
  const auto second = testsupport::RunTool(GAMECLIENT, {"--app", out + "/app", "--data", data, "--clock", "real", "--seconds",
                                                        std::to_string(kSecondLimit)});
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_FALSE(Has(second.out, "GameClient UpdateResState Enter!")) << second.out;
  for (const char* line : {"GameClient PlayingState Enter!", "sample: Start", "playing offline",
                           "sample: ondemand/winter.ab is stored already",
                           "sample: on-demand bundle ondemand/winter.ab loaded after", "sample: quit by the script after"})
    EXPECT_TRUE(Has(second.out, line)) << line << "\n" << second.out;
  EXPECT_TRUE(Has(second.out, "(the update manager has nothing to fetch for it)")) << second.out;
  EXPECT_TRUE(Has(second.out, "sample: panel status = offline")) << second.out;
  ExpectWalk(second.out);

  // A virtual run (frame for frame the same each time) without taps tells the frame play
  // starts, where the panel's quit button is and where the scene camera of the script shows
  // the walker's goal; the runs after it tap there.
  const std::vector<std::string> virtualRun = {"--app", out + "/app", "--data", data, "--clock", "virtual", "--seconds", "20"};
  const e2e::ClientRun probe = e2e::RunClient(virtualRun, work.Path() / "hud.json");
  ASSERT_EQ(probe.status, 0) << probe.out;
  const auto playing = probe.FrameOf("GameClient PlayingState Enter!");
  const auto button = e2e::FindInPanel(probe.uiDump, "hud", "quitBtn");
  ASSERT_TRUE(playing && button) << probe.out << probe.uiDump;
  EXPECT_TRUE(probe.Has("sample: walker: no tap on the goal within 2 s")) << probe.out;
  const std::regex shows("sample: walker: the goal shows at screen point ([0-9]+),([0-9]+) \\(a tap at ([0-9]+),([0-9]+) from "
                         "the top-left\\)\n");
  ASSERT_TRUE(std::regex_search(probe.out, m, shows)) << probe.out;
  const int screenX = std::stoi(m[1]), screenY = std::stoi(m[2]), stageX = std::stoi(m[3]), stageY = std::stoi(m[4]);
  // On the 1280 x 720 screen, the stage counting from the top where the camera counts from
  // the bottom.
  EXPECT_EQ(stageX, screenX);
  EXPECT_EQ(stageY + screenY, 720);
  ASSERT_TRUE(screenX > 0 && screenX < 1280 && screenY > 0 && screenY < 720) << m[0];

  // The goal tapped where the line says, a second into play (the walker's set-up is done
  // some ten frames into play, its wait for a tap lasts two seconds), after a tap beside it
  // on the open floor (the goal's pick sphere is some 40 pixels across there) that must
  // pick nothing. The walk starts at the tap, not after the script's wait.
  {
    std::vector<std::string> goalRun = virtualRun;
    const std::string at = "," + std::to_string(stageY);
    goalRun.insert(goalRun.end(), {"--tap", std::to_string(*playing + 30) + ":" + std::to_string(stageX - 120) + at,
                                   "--tap", std::to_string(*playing + 45) + ":" + std::to_string(stageX) + at});
    const e2e::ClientRun tapped = e2e::RunClient(goalRun);
    EXPECT_EQ(tapped.status, 0) << tapped.out;
    EXPECT_EQ(tapped.Count("sample: walker: the goal was picked by a tap at "), 1) << tapped.out;
    EXPECT_TRUE(tapped.Has("sample: walker: the goal was picked by a tap at " + std::to_string(screenX) + "," +
                           std::to_string(screenY) + " ("))
        << tapped.out;
    // gameclient lets the scripts add the pick camera, so the tap comes through it.
    EXPECT_TRUE(tapped.Has(" (the point hit ")) << tapped.out;
    EXPECT_FALSE(tapped.Has("sample: walker: no tap on the goal")) << tapped.out;
    EXPECT_FALSE(tapped.Has("sample: walker: the goal was picked at ")) << tapped.out;
    ExpectWalk(tapped.out);
    EXPECT_TRUE(tapped.Has("(every story told)")) << tapped.out;
    EXPECT_FALSE(tapped.Has("sample: script error")) << tapped.out;
  }

  // The panel's quit button, pressed through the stage three seconds into play: the
  // script's own pick after its wait of 2 s has set the walk of some 2.3 s going, and the
  // sample would quit on its own only after it.
  std::vector<std::string> tapRun = virtualRun;
  tapRun.insert(tapRun.end(), {"--tap", e2e::TapAt(*playing + 135, *button)});
  const e2e::ClientRun tapped = e2e::RunClient(tapRun);
  EXPECT_EQ(tapped.status, 0) << tapped.out;
  EXPECT_TRUE(tapped.Has("sample: quit button clicked")) << tapped.out;
  EXPECT_TRUE(tapped.Has("frames (the quit button)")) << tapped.out;
  EXPECT_FALSE(tapped.Has("(every story told)")) << tapped.out;
  // The quit came in the middle of the walk: the walker went with its routine, cleanly.
  EXPECT_TRUE(tapped.Has("sample: walker: path of ")) << tapped.out;
  EXPECT_FALSE(tapped.Has("sample: walker: arrived at")) << tapped.out;
  EXPECT_TRUE(tapped.Has("sample: walker: gone before the quit")) << tapped.out;
  EXPECT_FALSE(tapped.Has("sample: script error")) << tapped.out;
}
