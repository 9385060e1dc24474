// The runner's touch options: their forms, and that the touches they make go through the
// engine's input (which then hands them to the UI stage).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/TestSupport.h"

namespace {

struct Run {
  int status = -1;
  std::string output;
};

Run RunClient(const std::string& touches) {
  testsupport::TempDir data;
  const std::string app = (testsupport::SourceDir() / "examples" / "minimal").string();
  Run r;
  r.status = testsupport::RunCommand(std::string(GAMECLIENT) + " --app " + app + " --data " + data.Str() +
                                         " --clock virtual --frames 30 --force-log " + touches,
                                     &r.output);
  return r;
}

TEST(RunnerTouches, BadFormsEndWithStatusTwo) {
  const std::vector<std::string> bad = {
      "--tap 0:1,1",        "--tap 3:1",          "--press 3:1,1",      "--press 3:1,1:0",
      "--press 3:1,1:2:4",  "--drag 3:1,1",       "--drag 3:1,1:5,5:0", "--drag 3:1,1:5,5:2x",
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args);
    const auto r = RunClient(args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("gameclient: --"), std::string::npos) << r.output;
  }
}

TEST(RunnerTouches, TouchesGoThroughTheEngineInputFrameByFrame) {
  // Well-formed touches that do not overlap run without a word from the input.
  auto r = RunClient("--tap 2:10,10 --press 4:100,100:5 --drag 12:100,100:300,100 --drag 25:5,5:6,6:2");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Input:"), std::string::npos) << r.output;

  // Every option drives finger 0 of the one input: a tap while a press holds it is a
  // second press, refused at its frame; the tap's release lifts the held finger, so the
  // press's own release later finds nothing down.
  r = RunClient("--press 4:100,100:5 --tap 6:20,20");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("6 W Input: finger 0 went down twice"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("9 W Input: finger 0 lifted without being down"), std::string::npos) << r.output;
}

}  // namespace
