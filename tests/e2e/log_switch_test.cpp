// The configuration's log switch as the runner shows it: with "LogEnable" absent nothing at
// all is logged, not even what went wrong before the switch was read (a damaged
// configuration); --force-log shows everything, those early lines included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(LogSwitch, AnAbsentSwitchKeepsEvenTheEarlyErrorsOutAndForceLogShowsThem) {
  testsupport::TempDir work;
  const fs::path app = work.Path() / "app";
  fs::copy(testsupport::SourceDir() / "examples" / "minimal", app, fs::copy_options::recursive);
  // Cut short, and without "LogEnable": the configuration's reader complains before the
  // switch is known.
  work.Write("app/StreamingAssets/config.game", R"({"AppDate": "2026-12-23", "ShowFPS": )");
  const auto run = [&](const std::string& data, const std::string& extra) {
    std::string out;
    const int status =
        testsupport::RunCommand(std::string(GAMECLIENT) + " --app " + app.string() + " --data " +
                                    (work.Path() / data).string() + " --clock virtual --frames 5" + extra,
                                &out);
    EXPECT_EQ(status, 0) << out;
    return out;
  };
  const std::string quiet = run("quiet", "");
  EXPECT_EQ(quiet.find("config.game"), std::string::npos) << quiet;
  EXPECT_EQ(quiet.find(" W "), std::string::npos) << quiet;
  EXPECT_EQ(quiet.find(" E "), std::string::npos) << quiet;
  EXPECT_EQ(quiet.find("gameclient: stopped"), std::string::npos) << quiet;

  const std::string forced = run("forced", " --force-log");
  EXPECT_NE(forced.find("GameConfig: \"config.game\" was not read cleanly"), std::string::npos) << forced;
  EXPECT_NE(forced.find("gameclient: stopped after 5 frames"), std::string::npos) << forced;
}

}  // namespace
