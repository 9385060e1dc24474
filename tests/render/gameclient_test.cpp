// The runner's drawing options as a user passes them: screenshots of the frame asked for,
// offscreen without a display, and the options' errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testsupport/Golden.h"
#include "testsupport/TestSupport.h"

namespace {

std::string Client(const std::string& args, int* status) {
  std::string out;
  const std::string app = (testsupport::SourceDir() / "examples" / "minimal").string();
  // No display, whatever the machine has: the drawing must go offscreen.
  *status = testsupport::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GAMECLIENT) + " --app " + app +
                                        " --clock virtual --force-log " + args,
                                    &out);
  return out;
}

TEST(GameclientDrawing, ScreenshotsAreWrittenAtTheirFramesWithoutADisplay) {
  testsupport::TempDir dir;
  const std::string a = (dir.Path() / "a.png").string(), b = (dir.Path() / "b.png").string();
  int status = -1;
  const std::string out = Client(
      "--data " + dir.Str() + "/data --frames 4 --render gl --size 96x40 --screenshot 2:" + a + " --screenshot 4:" + b,
      &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("drawing with OpenGL offscreen at 96x40"), std::string::npos) << out;
  EXPECT_NE(out.find("2 I gameclient: screenshot of frame 2 written to " + a), std::string::npos) << out;
  EXPECT_NE(out.find("4 I gameclient: screenshot of frame 4 written to " + b), std::string::npos) << out;
  for (const auto& file : {a, b}) {
    testsupport::Image img;
    ASSERT_TRUE(testsupport::LoadPng(file, img)) << file;
    EXPECT_EQ(img.width, 96);
    EXPECT_EQ(img.height, 40);
  }
}

TEST(GameclientDrawing, NoneDrawsNothingAndBadOptionsEndWithStatusTwo) {
  testsupport::TempDir dir;
  const std::string shot = (dir.Path() / "none.png").string();
  int status = -1;
  std::string out = Client("--data " + dir.Str() + "/data --frames 2 --size 8x4 --screenshot 1:" + shot, &status);
  ASSERT_EQ(status, 0) << out;
  testsupport::Image img;
  ASSERT_TRUE(testsupport::LoadPng(shot, img));
  EXPECT_EQ(img.width, 8);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) EXPECT_EQ(img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2], 0);

  for (const std::string bad : {"--size 0x10", "--size 12", "--screenshot 0:x.png", "--screenshot 3:"}) {
    SCOPED_TRACE(bad);
    out = Client("--data " + dir.Str() + "/data --frames 1 " + bad, &status);
    EXPECT_EQ(status, 2) << out;
  }
  // The option parser refuses a backend it does not know (with its own status).
  out = Client("--data " + dir.Str() + "/data --frames 1 --render vulkan", &status);
  EXPECT_NE(status, 0) << out;
  EXPECT_NE(out.find("--render"), std::string::npos) << out;
  // A screenshot that cannot be written fails the run.
  out = Client("--data " + dir.Str() + "/data --frames 1 --screenshot 1:/no/such/dir/x.png", &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("cannot write the screenshot /no/such/dir/x.png"), std::string::npos) << out;
}

}  // namespace
