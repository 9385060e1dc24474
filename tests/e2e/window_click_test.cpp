// A real click in a real window: gameclient draws with OpenGL into a window on a virtual X
// display, and xdotool clicks the server information box's button where the UI dump shows
// it, as a person would with the mouse. The click must try the server again, just as the
// --tap of the boot fault suite does.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "e2e_support.h"

using e2e::BootSuite;
using e2e::ClientArgs;
using e2e::ClientRun;
using e2e::Content;
using e2e::Project;
using e2e::RunClient;
using e2e::Servers;
using States = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBox = "ui_init_msg_box";
constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kVisit = "GameClient GetServerInfoState Enter!";

// The log lines of a gameclient run ("FRAME LEVEL TEXT"), as RunClient reads them.
ClientRun ReadRun(const std::string& out) {
  ClientRun r;
  r.out = out;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    e2e::LogLine l;
    std::string level;
    if (!(fields >> l.frame >> level) || level.size() != 1 || std::string("IWE").find(level[0]) == std::string::npos)
      continue;
    l.level = level[0];
    std::getline(fields >> std::ws, l.text);
    r.lines.push_back(std::move(l));
  }
  return r;
}

// A virtual X display of its own: Xvfb picks a free display number itself and writes it
// on its standard output once it takes connections (-displayfd), so two suites running
// side by side never race for one.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& log)
      : _process(kXvfb, {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, log) {
    if (!_process.Started()) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string text = _process.Log();
      const auto eol = text.find('\n');
      if (eol != std::string::npos && eol > 0 && text.find_first_not_of("0123456789") == eol) {
        _name = ":" + text.substr(0, eol);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  bool Ready() const { return !_name.empty(); }
  const std::string& name() const { return _name; }
  std::string Log() const { return _process.Log(); }

 private:
  e2e::Process _process;
  std::string _name;
};

// DISPLAY for the processes the test starts, put back as it was when the test ends.
class DisplayVariable {
 public:
  explicit DisplayVariable(const std::string& value) {
    if (const char* old = std::getenv("DISPLAY")) _old = old;
    setenv("DISPLAY", value.c_str(), 1);
  }
  ~DisplayVariable() {
    if (_old) {
      setenv("DISPLAY", _old->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

 private:
  std::optional<std::string> _old;
};

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class WindowClick : public BootSuite {
 protected:
  void SetUp() override {
    BootSuite::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(kXvfb)) GTEST_SKIP() << kXvfb << " is missing (xvfb, see scripts/setup): no real window to click";
    ASSERT_TRUE(fs::exists(kXdotool)) << kXdotool << " is missing (xdotool, see scripts/setup)";
    project = std::make_unique<Project>(work, port);
    ASSERT_TRUE(project->Built()) << project->BuildOutput();
  }
  std::unique_ptr<Project> project;
};

// The server's first answer fails, so the boot shows the one-button retry box; a mouse
// click on its button in the window starts a fresh visit, which the server now answers,
// and the boot goes on to play.
TEST_P(WindowClick, ClickingTheBoxButtonInTheWindowRetries) {
  const std::string fault = "/serverinfo=status:500x1";
  e2e::UiObject button;
  {
    Servers servers(GetParam(), *project, port, work, {fault});
    ASSERT_TRUE(servers.Ready()) << servers.Why();
    const ClientRun probe = RunClient(ClientArgs(*project, Data("probe"), 60), work.Path() / "probe.json");
    ASSERT_EQ(probe.status, 0) << probe.out;
    ASSERT_TRUE(e2e::PanelOpen(probe.uiDump, kBox)) << probe.out;
    button = e2e::InPanel(probe.uiDump, kBox, "okBtn1");
    ASSERT_TRUE(button.shown) << probe.uiDump;
  }

  VirtualDisplay display(work.Path() / "xvfb.log");
  ASSERT_TRUE(display.Ready()) << display.Log();
  const DisplayVariable variable(display.name());

  Servers servers(GetParam(), *project, port, work, {fault});
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const fs::path dump = work.Path() / "window.json";
  // The real clock, as a person runs it; the bound only ends a run that went wrong.
  std::vector<std::string> args{"--app",     project->App().string(),
                                "--data",    Data("window").string(),
                                "--clock",   "real",
                                "--seconds", "90",
                                "--render",  "gl",
                                "--size",    "1280x720",
                                "--ui-dump", dump.string()};
  e2e::Process client(GAMECLIENT, args, work.Path() / "client.log");
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(client.WaitForLog("drawing with OpenGL in a window", 30)) << client.Log();
  ASSERT_TRUE(client.WaitForLog(kVisit, 30)) << client.Log();

  // The window, found by its title once it is mapped.
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    const testsupport::ToolRun found =
        testsupport::RunTool(kXdotool, {"search", "--onlyvisible", "--name", "^gameclient$"}, true);
    std::istringstream ids(found.out);
    ids >> window;
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(window.empty()) << client.Log();

  // The box opens when the failed answer arrives, which the log does not mark; a click
  // before that lands on the loading view, which takes no clicks, so the click is
  // repeated until the second visit begins (or a bound passes).
  const std::string x = std::to_string(static_cast<int>(button.x + button.width / 2));
  const std::string y = std::to_string(static_cast<int>(button.y + button.height / 2));
  int clicks = 0;
  for (; clicks < 20 && Count(client.Log(), kVisit) < 2; ++clicks) {
    const testsupport::ToolRun click =
        testsupport::RunTool(kXdotool, {"mousemove", "--window", window, x, y, "click", "1"});
    ASSERT_EQ(click.status, 0) << click.out;
    for (int i = 0; i < 10 && Count(client.Log(), kVisit) < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(client.WaitForLog("GameClient PlayingState Enter!", 60)) << client.Log();
  EXPECT_EQ(client.Stop(SIGTERM), 0) << client.Log();

  ClientRun run = ReadRun(client.Log());
  run.uiDump = testsupport::ReadFile(dump);
  const States states = run.States();
  ASSERT_GE(states.size(), 4u) << run.out;
  EXPECT_EQ((States(states.begin() + 2, states.begin() + 4)), (States{"GetServerInfo", "GetServerInfo"})) << run.out;
  EXPECT_EQ(run.Count(kVisit), 2) << run.out;
  EXPECT_EQ(states.back(), "Playing") << run.out;
  EXPECT_FALSE(e2e::PanelOpen(run.uiDump, kBox)) << run.uiDump;
}

// The window test needs only one content pass: what it checks is the click.
INSTANTIATE_TEST_SUITE_P(Content, WindowClick, ::testing::Values(Content::Gcserver), e2e::ContentName);

}  // namespace
