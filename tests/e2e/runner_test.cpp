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

// Usage errors, and inputs named on the command line that cannot be used, end with
// status 2 (not with the parser's own codes) and a "gameclient: " line naming the fault,
// before any frame runs.
TEST(Runner, BadOptionsEndWithStatusTwo) {
  testsupport::TempDir data;
  const std::string app = "--app " + MinimalApp() + " --data " + data.Str();
  const struct {
    const char* what;
    std::string args;
    const char* message;
  } cases[] = {
      {"unknown option", app + " --bogus", "--bogus"},
      {"missing value", app + " --frames", "--frames"},
      {"bad number", app + " --frames many", "many"},
      {"value not allowed", app + " --clock sideways", "sideways"},
      {"negative limit", app + " --seconds -1", "--seconds"},
      {"extra argument", app + " extra", "extra"},
      {"no --app", "--data " + data.Str(), "--app"},
      {"unreadable --app", "--app /no/such/app --data " + data.Str(), "/no/such/app"},
      {"bad --message", app + " --message notaframe", "notaframe"},
      {"bad --tap", app + " --tap 0:1,2", "--tap"},
      {"unreadable --host", app + " --host /no/such/host.json", "/no/such/host.json"},
      {"unwritable --log", app + " --log /no/such/dir/log.txt", "/no/such/dir/log.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = RunClient(c.args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("gameclient: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("stopped after"), std::string::npos) << r.output;
  }
  const auto help = RunClient("--help");
  EXPECT_EQ(help.status, 0) << help.output;
  EXPECT_NE(help.output.find("--app"), std::string::npos) << help.output;
}

TEST(Runner, AMinuteOfVirtualTimeIsQuick) {
  testsupport::TempDir data;
  const auto r = RunClient("--app " + MinimalApp() + " --data " + data.Str() + " --clock virtual --seconds 60 --force-log");
  EXPECT_EQ(r.status, 0) << r.output;
  // 60 s at 45 frames per virtual second gives 2700.
  EXPECT_NE(r.output.find("stopped after 2700 frames"), std::string::npos) << r.output;
}
