// The boot screens seen from the command line: the runner's UI dump of a package whose
// boot UI is built by gcpack from the sample game's sources.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/TestSupport.h"

using testsupport::RunCommand;

// Runs two programs in turn: gcpack packs the sample's boot UI into a temporary app tree, then the
// game client runs on that tree for 60 frames of its virtual clock and writes its UI as JSON. The
// client's output is searched for the boot log entry, the dump for version texts and a percent
// sign. Each command must exit with 0 before the test goes on.
TEST(UiDump, TheLoadingViewIsOpenWithItsVersionsAndPercentage) {
  testsupport::TempDir app, data;
  const auto packaged = app.Path() / "StreamingAssets" / "android";
  std::filesystem::create_directories(packaged / "ui");
  app.Write("StreamingAssets/config.game", R"({"LogEnable": true, "AppVersion": "1.2.3"})");
  std::string out;
  ASSERT_EQ(RunCommand(std::string(GCPACK) + " ui " +
                           (testsupport::SourceDir() / "examples/sample/content/ui/ui_initial2").string() + " " +
                           (packaged / "ui/ui_initial2.ab").string(),
                       &out),
            0)
      << out;

  const auto dump = data.Path() / "ui.json";
  out.clear();
  ASSERT_EQ(RunCommand(std::string(GAMECLIENT) + " --app " + app.Str() + " --data " + data.Str() +
                           " --clock virtual --frames 60 --ui-dump " + dump.string(),
                       &out),
            0)
      << out;
  EXPECT_NE(out.find("GameClient InitialState Enter!"), std::string::npos) << out;
  const std::string json = testsupport::ReadFile(dump);
  EXPECT_NE(json.find("AppVersion: 1.2.3"), std::string::npos) << json;
  // The config written above gives an AppVersion but no ResVersion, and the view then shows 0.
  EXPECT_NE(json.find("ResVersion: 0"), std::string::npos) << json;
  EXPECT_NE(json.find("%"), std::string::npos) << json;
}
