// Content files whose names a URL cannot carry as they are (a space, '#', '%', '+', '?',
// CJK letters) through gcpack app and gameclient: the boot downloads and records them,
// and the next start finds nothing left and stores the version.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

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

class EscapedNames : public BootSuite {};

TEST_P(EscapedNames, AreDownloadedRecordedAndNotFetchedAgain) {
  const std::map<std::string, std::string> files = {
      {"names/with space/a b.txt", "a space in a folder and in a file"},
      {"names/hash#1.txt", "a hash, which would start a fragment"},
      {"names/per%cent.txt", "a percent sign, which would start an escape"},
      {"names/per%41.txt", "a percent sign before two hex digits"},
      {"names/plus+minus.txt", "a plus, which some servers read as a space"},
      {"names/what?.txt", "a question mark, which would start a query"},
      {"names/\xE5\x9C\xB0\xE5\x9B\xBE/\xE6\x97\xA5\xE6\x9C\xAC.txt", "CJK letters in a folder and in a file"},
  };
  Project project(work, port, {}, Project::Scripts::Suite, files);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  for (const auto& [path, bytes] : files)
    ASSERT_EQ(testsupport::ReadFile(project.Platform() / path), bytes) << path << project.BuildOutput();
  Servers servers(GetParam(), project, port, work);
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const auto data = Data("names");

  const ClientRun first = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(first.States(), (States{"Initial", "FirstEnter", "GetServerInfo", "CheckRes", "GetFileList",
                                    "CompareFileList", "UpdateRes", "Loading", "Playing"}))
      << first.out;
  EXPECT_FALSE(first.Has("[ResService:Send]")) << first.out;
  for (const auto& [path, bytes] : files) EXPECT_EQ(testsupport::ReadFile(data / path), bytes) << path;
  EXPECT_TRUE(first.Has("e2e: Start")) << first.out;

  // Every file was recorded, so nothing is left: the version is stored and no file list
  // is fetched on the start after.
  const ClientRun second = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(second.States(), (States{"Initial", "FirstEnter", "GetServerInfo", "CheckRes", "GetFileList",
                                     "CompareFileList", "Loading", "Playing"}))
      << second.out;
  EXPECT_EQ(StoredInt(data, "ResVersion"), 2);
  const ClientRun third = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(third.status, 0) << third.out;
  EXPECT_EQ(third.States(), (States{"Initial", "FirstEnter", "GetServerInfo", "CheckRes", "Loading", "Playing"}))
      << third.out;
}

INSTANTIATE_TEST_SUITE_P(Content, EscapedNames, ::testing::Values(Content::Gcserver, Content::Nginx), e2e::ContentName);

}  // namespace
