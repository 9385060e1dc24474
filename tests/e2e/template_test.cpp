// The project template as a new user meets it: gcpack new makes a project, gcpack app
// packs it, and gameclient boots it against gcserver without a single warning or error;
// the button answers taps; and under --watch an edit of its script changes what the next
// tap does while the game runs, while a broken edit keeps the old behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

// Every line of the log that is not information.
std::string Complaints(const std::string& log) {
  std::string out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    long long frame = 0;
    std::string level;
    if (fields >> frame >> level && (level == "W" || level == "E")) out += line + "\n";
  }
  return out;
}

// Taps at the point every `step` frames from `first` to `last`: the boot's length varies
// with the machine, so the button is tapped all along and the scripts say which taps hit.
std::vector<std::string> Taps(const std::string& point, int first, int last, int step) {
  std::vector<std::string> args;
  for (int f = first; f <= last; f += step) {
    args.push_back("--tap");
    args.push_back(std::to_string(f) + ":" + point);
  }
  return args;
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Template, ANewProjectPacksBootsCleanlyAnswersTapsAndReloadsItsScript) {
  testsupport::TempDir work;
  const fs::path project = work.Path() / "hello_game";
  const auto made = testsupport::RunTool(GCPACK, {"new", project.string()});
  ASSERT_EQ(made.status, 0) << made.out;
  for (const char* f : {"README.md", "config/internal.json", "config/config.game", "bundles/default/manifest.json",
                        "bundles/shader/manifest.json", "bundles/console/manifest.json",
                        "content/ui/ui_initial2/package.json", "content/ui/game/package.json", "scripts/main.lua"})
    EXPECT_TRUE(fs::is_regular_file(project / f)) << f;
  // The editor annotations are the tree's, as they were when gcpack was built.
  EXPECT_EQ(testsupport::ReadFile(project / "types/api.lua"),
            testsupport::ReadFile(testsupport::SourceDir() / "docs/lua/api.lua"));
  EXPECT_NE(testsupport::ReadFile(project / ".luarc.json").find("\"types\""), std::string::npos);
  // A second new into the same folder writes over nothing.
  const std::string main = testsupport::ReadFile(project / "scripts/main.lua");
  EXPECT_EQ(testsupport::RunTool(GCPACK, {"new", project.string()}).status, 1);
  EXPECT_EQ(testsupport::ReadFile(project / "scripts/main.lua"), main);

  const int port = e2e::FreePort();
  const fs::path out = work.Path() / "build";
  const auto packed =
      testsupport::RunTool(GCPACK, {"app", project.string(), out.string(), "--port", std::to_string(port)});
  ASSERT_EQ(packed.status, 0) << packed.out;
  e2e::GcServer server(port, out / "server", {}, work.Path() / "server.log");
  ASSERT_TRUE(server.Ready()) << server.Log();
  const std::vector<std::string> base = {"--app", (out / "app").string(), "--force-log"};

  // The boot, into play, without a warning or an error line.
  const auto boot = e2e::RunClient(
      With(base, {"--data", (work.Path() / "data-boot").string(), "--clock", "virtual", "--seconds", "15"}),
      work.Path() / "boot.json");
  ASSERT_EQ(boot.status, 0) << boot.out;
  EXPECT_EQ(Complaints(boot.out), "") << boot.out;
  EXPECT_TRUE(boot.Has("GameClient PlayingState Enter!")) << boot.out;
  EXPECT_EQ(e2e::InPanel(boot.uiDump, "Main", "label").text, "Hello from hello_game! Tap the button.") << boot.uiDump;
  const e2e::UiObject button = e2e::InPanel(boot.uiDump, "Main", "tapBtn");
  ASSERT_TRUE(button.shown) << boot.uiDump;
  const std::string point =
      std::to_string(button.x + button.width / 2) + "," + std::to_string(button.y + button.height / 2);

  // Live reload asked for with the packed scripts: said once, nothing else changes.
  const auto packedWatch = e2e::RunClient(
      With(base, {"--data", (work.Path() / "data-packed").string(), "--clock", "virtual", "--frames", "30", "--watch"}));
  const std::string said = Complaints(packedWatch.out);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << packedWatch.out;
  EXPECT_NE(said.find(" W ScriptManager: live reload needs loose scripts"), std::string::npos) << said;

  // Taps: each one counted on the panel.
  const auto tapped = e2e::RunClient(
      With(With(base, {"--data", (work.Path() / "data-tap").string(), "--clock", "virtual", "--seconds", "15"}),
           Taps(point, 40, 600, 40)),
      work.Path() / "tap.json");
  ASSERT_EQ(tapped.status, 0) << tapped.out;
  EXPECT_EQ(Complaints(tapped.out), "") << tapped.out;
  const int taps = tapped.Count("hello_game: Tapped ");
  ASSERT_GE(taps, 2) << tapped.out;
  const std::string last = "Tapped " + std::to_string(taps) + " times";
  EXPECT_TRUE(tapped.Has("hello_game: " + last)) << tapped.out;
  EXPECT_EQ(e2e::InPanel(tapped.uiDump, "Main", "label").text, last) << tapped.uiDump;

  // Live reload: the loose scripts of the project itself, watched, on the real clock while
  // the test edits them.
  e2e::Process client(GAMECLIENT,
                      With(With(base, {"--data", (work.Path() / "data-watch").string(), "--clock", "real", "--seconds",
                                       "120", "--scripts", (project / "scripts").string(), "--watch"}),
                           Taps(point, 40, 5400, 15)),
                      work.Path() / "watch.log");
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(client.WaitForLog("hello_game: Tapped 1 time", 60)) << client.Log();
  const fs::path hello = project / "scripts/game/hello.lua";
  std::string text = testsupport::ReadFile(hello);
  const std::string was = "Tapped %d time";
  ASSERT_NE(text.find(was), std::string::npos) << text;
  text.replace(text.find(was), was.size(), "Pressed %d time");
  // Saved the way many editors save: a new file renamed over the old one.
  work.Write("edit.tmp", text);
  fs::rename(work.Path() / "edit.tmp", hello);
  ASSERT_TRUE(client.WaitForLog("ScriptManager: reloaded game.hello (game/hello.lua)", 20)) << client.Log();
  ASSERT_TRUE(client.WaitForLog("hello_game: reloaded game.hello", 5)) << client.Log();
  ASSERT_TRUE(client.WaitForLog("hello_game: Pressed ", 20)) << client.Log();

  // A broken edit, written in place: the error is printed and the game goes on as before.
  work.Write(fs::relative(hello, work.Path()).string(), "local M = {\nreturn M\n");
  ASSERT_TRUE(
      client.WaitForLog("ScriptManager: reload of game.hello failed, the old module stays: game/hello.lua:2:", 20))
      << client.Log();
  const std::size_t brokenAt = client.Log().find("reload of game.hello failed");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (client.Log().find("hello_game: Pressed ", brokenAt) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(client.Stop(SIGTERM), 0);

  const std::string log = client.Log();
  const std::size_t reloadAt = log.find("ScriptManager: reloaded game.hello");
  // Before the reload every tap said the old text, after it the new one, broken edit or not.
  EXPECT_EQ(log.find("hello_game: Pressed "), log.find("hello_game: Pressed ", reloadAt)) << log;
  EXPECT_EQ(log.find("hello_game: Tapped ", reloadAt), std::string::npos) << log;
  EXPECT_NE(log.find("hello_game: Pressed ", log.find("reload of game.hello failed")), std::string::npos) << log;
  EXPECT_TRUE(log.find("ScriptManager: watching ") < log.find("hello_game: Init")) << log;
  // The one complaint is the broken edit's.
  const std::string complaints = Complaints(log);
  EXPECT_EQ(std::count(complaints.begin(), complaints.end(), '\n'), 1) << complaints;
}

}  // namespace
