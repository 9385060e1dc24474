// The runner as a user starts it: its options, its log and its exit status.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/TestSupport.h"

namespace {

struct Run {
  // Stays -1 until RunCommand returns, a value that matches neither the 0 nor the 2 the tests
  // expect.
  int status = -1;
  std::string output;  // standard error and standard output together
};

// Appends args to the command as written, adding no quotes, so a caller must quote whatever needs
// it.
Run RunClient(const std::string& args) {
  Run r;
  r.status = testsupport::RunCommand(std::string(GAMECLIENT) + " " + args, &r.output);
  return r;
}

std::string MinimalApp() { return (testsupport::SourceDir() / "examples" / "minimal").string(); }

}  // namespace

TEST(Runner, AQuitMessageEndsTheRunAtItsFrame) {
  testsupport::TempDir data;
  // The 60 s limit would allow 2700 frames, so stopping after 5 shows that the message ended the
  // run, not the limit.
  const auto r = RunClient("--app " + MinimalApp() + " --data " + data.Str() +
                           " --clock virtual --seconds 60 --force-log --message 5:QuitGame");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("stopped after 5 frames"), std::string::npos) << r.output;
  // Every log line is "FRAME LEVEL TEXT".
  EXPECT_NE(r.output.find("5 I gameclient: stopped"), std::string::npos) << r.output;
}

TEST(Runner, BadOptionsEndWithStatusTwo) {
  testsupport::TempDir data;
  // One fault per entry: a missing app folder, a message without its FRAME:NAME form, a missing
  // host file. The rest of each line stays valid, so status 2 can be pinned on that fault.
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
  // 60 s at 45 frames per virtual second gives 2700.
  EXPECT_NE(r.output.find("stopped after 2700 frames"), std::string::npos) << r.output;
}
