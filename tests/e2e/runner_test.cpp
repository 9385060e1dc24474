// The runner as a user starts it: its options, its log and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "testsupport/TestSupport.h"

namespace {

struct Run {
  int status = -1;
  std::string output;  // standard error and standard output together
};

Run RunClient(const std::string& args) {
  const std::string cmd = std::string(GAMECLIENT) + " " + args + " 2>&1";
  Run r;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) r.output += buf;
  const int rc = pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

std::string MinimalApp() { return (testsupport::SourceDir() / "examples" / "minimal").string(); }

}  // namespace

TEST(Runner, AQuitMessageEndsTheRunAtItsFrame) {
  testsupport::TempDir data;
  const auto r = RunClient("--app " + MinimalApp() + " --data " + data.Str() +
                           " --clock virtual --seconds 60 --force-log --message 5:QuitGame");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("stopped after 5 frames"), std::string::npos) << r.output;
  // Every log line is "FRAME LEVEL TEXT".
  EXPECT_NE(r.output.find("5 I gameclient: stopped"), std::string::npos) << r.output;
}

TEST(Runner, BadOptionsEndWithStatusTwo) {
  testsupport::TempDir data;
  const std::vector<std::string> bad = {
      "--app /no/such/app --data " + data.Str(),
      "--app " + MinimalApp() + " --data " + data.Str() + " --message notaframe",
      "--app " + MinimalApp() + " --data " + data.Str() + " --host /no/such/host.json",
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args);
    const auto r = RunClient(args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("gameclient: "), std::string::npos);
  }
}

TEST(Runner, AMinuteOfVirtualTimeIsQuick) {
  testsupport::TempDir data;
  const auto r = RunClient("--app " + MinimalApp() + " --data " + data.Str() + " --clock virtual --seconds 60 --force-log");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("stopped after 2700 frames"), std::string::npos) << r.output;
}
