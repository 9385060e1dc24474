// Failures on the boot's road through gameclient under the virtual clock: the server
// information's retry boxes (a tap on the button tries again), and the version and
// file-list failures that fall through to the resources at hand without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "config/GameConstants.h"
#include "e2e_support.h"

using e2e::BootSuite;
using e2e::ClientArgs;
using e2e::ClientRun;
using e2e::Content;
using e2e::Project;
using e2e::RunClient;
using e2e::Servers;
using States = std::vector<std::string>;

namespace {

constexpr const char* kBox = "ui_init_msg_box";

std::string Word(std::size_t i) { return std::string(client::GameConstants::LoadingWords[i]); }

class BootFaults : public BootSuite {
 protected:
  void SetUp() override {
    BootSuite::SetUp();
    if (IsSkipped()) return;
    project = std::make_unique<Project>(work, port);
    ASSERT_TRUE(project->Built()) << project->BuildOutput();
  }
  std::unique_ptr<Project> project;
};

// A refused answer, a failed request and an answer spread over lines each open the
// one-button box with their text; the button, tapped where the dump shows it, starts a
// fresh visit, which the server now answers.
TEST_P(BootFaults, TheServerInformationBoxesRetryAtATap) {
  const struct {
    const char* fault;
    std::size_t text;
  } cases[] = {{"info0", 3}, {"status:500", 3}, {"multiline", 12}};
  constexpr int kProbeFrames = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string fault = std::string("/serverinfo=") + c.fault + "x1";
    e2e::UiObject button;
    {
      Servers servers(GetParam(), *project, port, work, {fault});
      ASSERT_TRUE(servers.Ready()) << servers.Why();
      const auto dump = work.Path() / "probe.json";
      const ClientRun probe = RunClient(ClientArgs(*project, Data(std::string("probe-") + c.fault), kProbeFrames), dump);
      ASSERT_EQ(probe.status, 0) << probe.out;
      EXPECT_EQ(probe.States().back(), "GetServerInfo") << probe.out;
      ASSERT_TRUE(e2e::PanelOpen(probe.uiDump, kBox)) << probe.out;
      EXPECT_EQ(e2e::InPanel(probe.uiDump, kBox, kBox).controller, "one");
      EXPECT_EQ(e2e::InPanel(probe.uiDump, kBox, "title").text, Word(2));
      EXPECT_EQ(e2e::InPanel(probe.uiDump, kBox, "content").text, Word(c.text));
      EXPECT_FALSE(e2e::InPanel(probe.uiDump, kBox, "okBtn").shown);
      EXPECT_FALSE(e2e::InPanel(probe.uiDump, kBox, "cancelBtn").shown);
      button = e2e::InPanel(probe.uiDump, kBox, "okBtn1");
      ASSERT_TRUE(button.shown) << probe.uiDump;
    }
    // A fresh server, so that its first answer fails again.
    Servers servers(GetParam(), *project, port, work, {fault});
    ASSERT_TRUE(servers.Ready()) << servers.Why();
    const auto dump = work.Path() / "retry.json";
    const ClientRun run = RunClient(
        ClientArgs(*project, Data(std::string("retry-") + c.fault), kProbeFrames + 300,
                   {"--tap", e2e::TapAt(kProbeFrames + 1, button)}),
        dump);
    ASSERT_EQ(run.status, 0) << run.out;
    const States states = run.States();
    ASSERT_GE(states.size(), 4u) << run.out;
    EXPECT_EQ((States(states.begin() + 2, states.begin() + 4)), (States{"GetServerInfo", "GetServerInfo"})) << run.out;
    // The second visit begins at the tap.
    std::vector<std::int64_t> visits;
    for (const auto& l : run.lines)
      if (l.text == "GameClient GetServerInfoState Enter!") visits.push_back(l.frame);
    ASSERT_EQ(visits.size(), 2u) << run.out;
    EXPECT_EQ(visits[1], kProbeFrames + 1) << run.out;
    EXPECT_EQ(states.back(), "Playing") << run.out;
    EXPECT_FALSE(e2e::PanelOpen(run.uiDump, kBox)) << run.uiDump;
  }
}

// The version and the file list are tried three times a second apart; a later try that
// succeeds goes on, and three failures fall through to Loading with no box.
TEST_P(BootFaults, VersionAndFileListFailuresRetryThenGoOnWithoutABox) {
  const struct {
    const char* name;
    std::vector<std::string> faults;  // on gcserver's content
    const char* remove;               // or a file taken off the served tree
    const char* failLine;
    int failures;
    States road;  // after CheckRes
  } cases[] = {
      {"version fails twice", {"/android/version=status:503x2"}, nullptr, "Get ResVersion Fail", 2,
       {"GetFileList", "CompareFileList", "UpdateRes", "Loading", "Playing"}},
      {"version always fails", {"/android/version=dropx3"}, nullptr, "Get ResVersion Fail", 3, {"Loading", "Playing"}},
      {"list cut short once", {"/android/filelist_2.db=cut:10x1"}, nullptr, "Get File List Fail", 1,
       {"GetFileList", "CompareFileList", "UpdateRes", "Loading", "Playing"}},
      {"no version", {}, "version", "Get ResVersion Fail", 3, {"Loading", "Playing"}},
      {"no list", {}, "filelist_2.db", "Get File List Fail", 3, {"GetFileList", "Loading", "Playing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (GetParam() == Content::Nginx && !c.faults.empty()) continue;  // nginx has no fault switches
    const std::string removed = c.remove ? testsupport::ReadFile(project->Platform() / c.remove) : std::string();
    if (c.remove) std::filesystem::remove(project->Platform() / c.remove);
    {
      Servers servers(GetParam(), *project, port, work, c.faults);
      ASSERT_TRUE(servers.Ready()) << servers.Why();
      const auto dump = work.Path() / "fault.json";
      const ClientRun run = RunClient(ClientArgs(*project, Data(c.name), 500), dump);
      ASSERT_EQ(run.status, 0) << run.out;
      const States states = run.States();
      const auto checkRes = std::find(states.begin(), states.end(), "CheckRes");
      ASSERT_NE(checkRes, states.end()) << run.out;
      EXPECT_EQ(States(checkRes + 1, states.end()), c.road) << run.out;
      EXPECT_EQ(run.Count(c.failLine), c.failures) << run.out;
      EXPECT_FALSE(e2e::PanelOpen(run.uiDump, kBox)) << run.uiDump;
    }
    if (c.remove) work.Write(std::string("out/server/android/") + c.remove, removed);
  }
}

INSTANTIATE_TEST_SUITE_P(Content, BootFaults, ::testing::Values(Content::Gcserver, Content::Nginx), e2e::ContentName);

}  // namespace
