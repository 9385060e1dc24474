// Several resource base URLs in the server information's "res_url", through gcpack,
// gcserver, nginx and gameclient: the first is down, so the file list and every file come
// from the second, and the log says which mirror served each file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "updatetest/ContentServer.h"
#include "updatetest/Nginx.h"

using e2e::ClientArgs;
using e2e::ClientRun;
using e2e::GcServer;
using e2e::Project;
using e2e::RunClient;

namespace {

TEST(Mirrors, TheNextMirrorServesWhatTheFirstCannot) {
  if (!updatetest::Nginx::Present()) GTEST_SKIP() << "nginx is not installed";
  testsupport::TempDir work;
  const int port = e2e::FreePort();
  Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  testsupport::TempDir nginxPrefix;
  updatetest::Nginx nginx(project.Server().string(), nginxPrefix);
  ASSERT_TRUE(nginx.ready());
  const std::string dead = "http://127.0.0.1:" + std::to_string(updatetest::ClosedPort()) + "/";
  GcServer gcserver(port, project.Server(), {"--version-url", nginx.Url(), "--res-url", dead + ";" + nginx.Url()},
                    work.Path() / "gcserver.log");
  ASSERT_TRUE(gcserver.Ready()) << gcserver.Log();

  const auto data = work.Path() / "data";
  const ClientRun run = RunClient(ClientArgs(project, data, 400));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.States(), (std::vector<std::string>{"Initial", "FirstEnter", "GetServerInfo", "CheckRes", "GetFileList",
                                                    "CompareFileList", "UpdateRes", "Loading", "Playing"}))
      << run.out;
  for (const char* file : {"notes.ab", "events.json"}) {
    EXPECT_EQ(testsupport::ReadFile(data / file), testsupport::ReadFile(project.Platform() / file)) << file;
    EXPECT_TRUE(run.Has(std::string("[ResService:Send] ") + file + " served by mirror 2 of 2: " + nginx.Url() +
                        "android/" + file))
        << run.out;
  }
  EXPECT_TRUE(run.Has("e2e: Start")) << run.out;
}

}  // namespace
