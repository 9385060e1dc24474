// The download prompt off a local-area network, through gameclient under the virtual
// clock: the box and its texts as the UI dump shows them, and a tap on each of its two
// buttons at the points the dump gives.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "config/GameConstants.h"
#include "config/NumberFormat.h"
#include "e2e_support.h"

using e2e::BootSuite;
using e2e::ClientArgs;
using e2e::ClientRun;
using e2e::Content;
using e2e::Project;
using e2e::RunClient;
using e2e::Servers;

namespace {

constexpr const char* kBox = "ui_init_msg_box";
// Enough frames for the boot to reach the prompt, which then waits for the player.
constexpr int kProbeFrames = 300;

std::string Word(std::size_t i) { return std::string(client::GameConstants::LoadingWords[i]); }

class BootPrompt : public BootSuite {
 protected:
  void SetUp() override {
    BootSuite::SetUp();
    if (IsSkipped()) return;
    project = std::make_unique<Project>(work, port);
    ASSERT_TRUE(project->Built()) << project->BuildOutput();
    // A file of 1.6 MB in the new version, so that the prompt names a size worth asking.
    work.Write("out/server/android/extra/big.bin", std::string(1677722, 'z'));
    ASSERT_TRUE(project->Publish(2)) << project->BuildOutput();
    servers = std::make_unique<Servers>(GetParam(), *project, port, work);
    ASSERT_TRUE(servers->Ready()) << servers->Why();
  }

  std::unique_ptr<Project> project;
  std::unique_ptr<Servers> servers;
};

// Mobile data, and no network at all too, get the two-button box with the size to fetch,
// and the boot waits in the compare state.
TEST_P(BootPrompt, OffALocalNetworkTheBoxNamesTheSizeAndWaits) {
  const std::int64_t bytes = project->DownloadBytes(0);
  ASSERT_GT(bytes, 1600000);
  const std::array<double, 1> megabytes{static_cast<float>(bytes) / 1024.0f / 1024.0f};
  const std::string content = client::FormatN2Placeholders(Word(9), megabytes);

  for (const char* network : {"carrier", "none"}) {
    SCOPED_TRACE(network);
    const auto dump = work.Path() / (std::string(network) + ".json");
    const ClientRun run = RunClient(ClientArgs(*project, Data(network), kProbeFrames, {"--network", network}), dump);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(run.States().empty());
    EXPECT_EQ(run.States().back(), "CompareFileList") << run.out;
    ASSERT_TRUE(e2e::PanelOpen(run.uiDump, kBox)) << run.uiDump;
    EXPECT_EQ(e2e::InPanel(run.uiDump, kBox, kBox).controller, "two");
    EXPECT_EQ(e2e::InPanel(run.uiDump, kBox, "title").text, Word(2));
    EXPECT_EQ(e2e::InPanel(run.uiDump, kBox, "content").text, content);
    EXPECT_TRUE(e2e::InPanel(run.uiDump, kBox, "okBtn").shown);
    EXPECT_TRUE(e2e::InPanel(run.uiDump, kBox, "cancelBtn").shown);
    EXPECT_FALSE(e2e::InPanel(run.uiDump, kBox, "okBtn1").shown);
    EXPECT_FALSE(std::filesystem::exists(Data(network) / "extra/big.bin"));
  }
}

// OK downloads and goes on into play; Cancel quits the application. Each button is
// tapped at its centre as the dump of the open box places it, in a fresh start that is
// frame for frame the same as the one dumped (the virtual clock waits for the network).
TEST_P(BootPrompt, EachButtonIsTappedWhereTheDumpShowsIt) {
  const auto probeDump = work.Path() / "probe.json";
  const ClientRun probe =
      RunClient(ClientArgs(*project, Data("probe"), kProbeFrames, {"--network", "carrier"}), probeDump);
  ASSERT_TRUE(e2e::PanelOpen(probe.uiDump, kBox)) << probe.out;
  const auto ok = e2e::InPanel(probe.uiDump, kBox, "okBtn");
  const auto cancel = e2e::InPanel(probe.uiDump, kBox, "cancelBtn");
  ASSERT_TRUE(ok.shown && cancel.shown) << probe.uiDump;
  const int tapFrame = kProbeFrames + 1;

  const auto okDump = work.Path() / "ok.json";
  const auto okData = Data("ok");
  const ClientRun confirmed =
      RunClient(ClientArgs(*project, okData, tapFrame + 200, {"--network", "carrier", "--tap", e2e::TapAt(tapFrame, ok)}),
                okDump);
  ASSERT_EQ(confirmed.status, 0) << confirmed.out;
  const auto states = confirmed.States();
  ASSERT_GE(states.size(), 3u) << confirmed.out;
  EXPECT_EQ((std::vector<std::string>(states.end() - 3, states.end())),
            (std::vector<std::string>{"UpdateRes", "Loading", "Playing"}))
      << confirmed.out;
  EXPECT_EQ(confirmed.FrameOf("UpdateResState Enter!"), tapFrame) << confirmed.out;
  EXPECT_TRUE(confirmed.Has("e2e: Start")) << confirmed.out;
  EXPECT_EQ(testsupport::ReadFile(okData / "extra/big.bin"), testsupport::ReadFile(project->Platform() / "extra/big.bin"));
  EXPECT_FALSE(e2e::PanelOpen(confirmed.uiDump, kBox)) << confirmed.uiDump;

  const auto cancelDump = work.Path() / "cancel.json";
  const auto cancelData = Data("cancel");
  const ClientRun cancelled = RunClient(
      ClientArgs(*project, cancelData, tapFrame + 200, {"--network", "carrier", "--tap", e2e::TapAt(tapFrame, cancel)}),
      cancelDump);
  ASSERT_EQ(cancelled.status, 0) << cancelled.out;
  EXPECT_EQ(cancelled.States().back(), "CompareFileList") << cancelled.out;
  EXPECT_TRUE(cancelled.Has("gameclient: stopped after " + std::to_string(tapFrame) + " frames")) << cancelled.out;
  EXPECT_FALSE(std::filesystem::exists(cancelData / "extra/big.bin"));
  EXPECT_FALSE(e2e::PanelOpen(cancelled.uiDump, kBox)) << cancelled.uiDump;
}

INSTANTIATE_TEST_SUITE_P(Content, BootPrompt, ::testing::Values(Content::Gcserver, Content::Nginx), e2e::ContentName);

}  // namespace
