// A download that fails during play, through gameclient under the virtual clock: the
// scripts hear of it as "OnDownloadFail" with the bundle's name and URL.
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

namespace {

class BootPlay : public BootSuite {};

// A bundle asked for during play whose download fails reaches the scripts as
// "OnDownloadFail" with its name and URL, and the asset request ends unloaded.
TEST_P(BootPlay, ADownloadThatFailsDuringPlayReachesTheScripts) {
  Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  const std::string path = std::string("/android/") + Project::OnDemandBundle;
  if (GetParam() == Content::Nginx) std::filesystem::remove(project.Platform() / Project::OnDemandBundle);
  Servers servers(GetParam(), project, port, work, {path + "=status:500"});
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const ClientRun run = RunClient(ClientArgs(project, Data("play"), 400));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.States().back(), "Playing") << run.out;
  EXPECT_TRUE(run.Has("e2e: asking for ondemand/e2e.ab")) << run.out;
  EXPECT_EQ(run.Count("e2e: download of ondemand/e2e.ab failed (" + servers.ContentUrl() + "android/ondemand/e2e.ab)"), 1)
      << run.out;
  EXPECT_TRUE(run.Has("e2e: ondemand/e2e.ab not loaded")) << run.out;
  EXPECT_FALSE(std::filesystem::exists(Data("play") / Project::OnDemandBundle));
}

// The sample's own scripts ask for their on-demand bundle during play and print the
// failure they are told of.
TEST_P(BootPlay, TheSampleItselfHearsOfAFailedPlayTimeDownload) {
  constexpr const char* kBundle = "ondemand/winter.ab";  // the sample's on-demand bundle
  Project sample(work, port, {}, Project::Scripts::Sample);
  ASSERT_TRUE(sample.Built()) << sample.BuildOutput();
  ASSERT_TRUE(std::filesystem::exists(sample.Platform() / kBundle)) << "the sample has no bundle " << kBundle;
  if (GetParam() == Content::Nginx) std::filesystem::remove(sample.Platform() / kBundle);
  Servers servers(GetParam(), sample, port, work, {std::string("/android/") + kBundle + "=status:500"});
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const ClientRun run = RunClient(ClientArgs(sample, Data("sample"), 900));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.Has("GameClient PlayingState Enter!")) << run.out;
  EXPECT_EQ(run.Count(std::string("sample: download of ") + kBundle + " failed (" + servers.ContentUrl() + "android/" +
                      kBundle + ")"),
            1)
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(Content, BootPlay, ::testing::Values(Content::Gcserver, Content::Nginx), e2e::ContentName);

}  // namespace
