// The boot's road through gameclient under the virtual clock: the first start of a
// package (with its reset) and the starts after it, the version check, a compare with
// nothing left, and what lies below the required download priority.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"

using e2e::BootSuite;
using e2e::ClientArgs;
using e2e::ClientRun;
using e2e::Content;
using e2e::Project;
using e2e::RunClient;
using e2e::Servers;
using e2e::StoredInt;
using States = std::vector<std::string>;

namespace {

const States kDownload{"Initial", "FirstEnter", "GetServerInfo", "CheckRes", "GetFileList",
                       "CompareFileList", "UpdateRes", "Loading", "Playing"};
const States kNothingLeft{"Initial", "FirstEnter", "GetServerInfo", "CheckRes", "GetFileList",
                          "CompareFileList", "Loading", "Playing"};
const States kSameVersion{"Initial", "FirstEnter", "GetServerInfo", "CheckRes", "Loading", "Playing"};

class BootRoad : public BootSuite {};

// The first start resets and downloads; the second finds nothing left and stores the
// version; the third skips the list; a version other than the stored one, higher or
// lower, fetches the list again.
TEST_P(BootRoad, FirstStartDownloadsTheStartsAfterItFollowTheStoredVersion) {
  Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  Servers servers(GetParam(), project, port, work);
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const auto data = Data("a");

  const ClientRun first = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(first.States(), kDownload) << first.out;
  // The reset of a new package takes a frame per step before the server is asked.
  EXPECT_GE(*first.FrameOf("GetServerInfoState Enter!"), *first.FrameOf("FirstEnterState Enter!") + 3) << first.out;
  EXPECT_TRUE(first.Has("CheckVersion : 0 2")) << first.out;
  // The update screen's progress reaches the log in tenths; the last shown lies in the
  // last tenth (the state leaves once the last file is in, before showing the whole).
  EXPECT_TRUE(first.Has("UpdateResState : 0.00 MB / ")) << first.out;
  EXPECT_TRUE(first.Has(" MB (9") || first.Has(" MB (100%)")) << first.out;
  EXPECT_TRUE(first.Has("e2e: Start")) << first.out;
  // The files of the new version are in the writable directory, byte for byte; what has
  // a priority below the required one is still on the server for the scripts.
  for (const char* file : {"notes.ab", "events.json"})
    EXPECT_EQ(testsupport::ReadFile(data / file), testsupport::ReadFile(project.Platform() / file)) << file;
  EXPECT_TRUE(first.Has("left on the server: [ondemand/e2e.ab")) << first.out;
  EXPECT_TRUE(first.Has("e2e: ondemand/e2e.ab loaded")) << first.out;  // asked for during play
  EXPECT_EQ(StoredInt(data, "ResVersion"), 0);  // a download does not store the version
  EXPECT_TRUE(StoredInt(data, "AppDate") == std::nullopt);  // a string, not an integer
  EXPECT_NE(testsupport::ReadFile(data / "prefs.json").find("2026-12-23"), std::string::npos);

  const ClientRun second = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(second.States(), kNothingLeft) << second.out;
  EXPECT_EQ(second.FrameOf("GetServerInfoState Enter!"), second.FrameOf("FirstEnterState Enter!")) << second.out;
  EXPECT_TRUE(second.Has("CheckVersion : 0 2")) << second.out;
  EXPECT_EQ(StoredInt(data, "ResVersion"), 2);

  const auto dump = work.Path() / "third.json";
  const ClientRun third = RunClient(ClientArgs(project, data, 300), dump);
  ASSERT_EQ(third.status, 0) << third.out;
  EXPECT_EQ(third.States(), kSameVersion) << third.out;
  EXPECT_TRUE(third.Has("CheckVersion : 2 2")) << third.out;
  const auto resVersion = e2e::FindInPanel(third.uiDump, "ui_initial", "res_version");
  ASSERT_TRUE(resVersion) << third.uiDump;
  EXPECT_EQ(resVersion->text, "ResVersion: 2");

  const struct {
    int version;
    const char* check;
  } others[] = {{3, "CheckVersion : 2 3"}, {1, "CheckVersion : 3 1"}};
  for (const auto& c : others) {
    SCOPED_TRACE(c.version);
    ASSERT_TRUE(project.Publish(c.version)) << project.BuildOutput();
    const ClientRun run = RunClient(ClientArgs(project, data, 300));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.States(), kNothingLeft) << run.out;
    EXPECT_TRUE(run.Has(c.check)) << run.out;
    EXPECT_EQ(StoredInt(data, "ResVersion"), c.version);
  }

  // A damaged record database loses what was downloaded: the stored version goes back to
  // 0, so the boot fetches the list and downloads again instead of trusting the version.
  work.Write("data-a/game.ndb", std::string(8192, 'Z'));
  const ClientRun damaged = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(damaged.status, 0) << damaged.out;
  EXPECT_TRUE(damaged.Has("ResVersion set back to 0")) << damaged.out;
  EXPECT_EQ(damaged.States(), kDownload) << damaged.out;
  EXPECT_TRUE(damaged.Has("CheckVersion : 0 1")) << damaged.out;
  EXPECT_TRUE(std::filesystem::exists(data / "game.ndb.damaged"));
}

// With every file below "DownloadPriority" the boot starts without downloading and without
// storing the version; the scripts find the files still listed, and one asked for during
// play is fetched on demand, silently.
TEST_P(BootRoad, WhatLiesBelowTheRequiredPriorityIsLeftForThePlay) {
  Project project(work, port, R"({"AppVersion": "1.0.0", "AppDate": "2026-12-23", "DownloadPriority": 5})");
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  ASSERT_GT(project.DownloadBytes(0), 0);
  Servers servers(GetParam(), project, port, work);
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const auto data = Data("b");

  const ClientRun run = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.States(), kNothingLeft) << run.out;
  EXPECT_FALSE(std::filesystem::exists(data / "notes.ab"));
  EXPECT_EQ(StoredInt(data, "ResVersion"), 0);
  for (const char* name : {"events.json", "notes.ab", "ondemand/e2e.ab"})
    EXPECT_NE(run.out.substr(run.out.find("left on the server: [")).find(name), std::string::npos) << name << run.out;
  EXPECT_TRUE(run.Has("e2e: asking for ondemand/e2e.ab")) << run.out;
  EXPECT_TRUE(run.Has("e2e: ondemand/e2e.ab loaded")) << run.out;
  EXPECT_FALSE(run.Has("failed (")) << run.out;
  EXPECT_EQ(testsupport::ReadFile(data / Project::OnDemandBundle),
            testsupport::ReadFile(project.Platform() / Project::OnDemandBundle));
}

INSTANTIATE_TEST_SUITE_P(Content, BootRoad, ::testing::Values(Content::Gcserver, Content::Nginx), e2e::ContentName);

}  // namespace
