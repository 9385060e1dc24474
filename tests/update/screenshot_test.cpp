/*
 * Checks the screenshot path from the request to its effects: a PNG on disk, a queued SDK event
 * and a scan request to the host. CaptureScreenshot only registers the work, so each test has to
 * run a frame before it looks at results. The photo folder, the current host and the SDK event
 * queue outlive a single test, so the fixture resets the first two and the tests compare the queue
 * with its earlier size.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "host/Activity.h"
#include "host/DesktopHost.h"
#include "sdk/GameToolScreenshot.h"
#include "sdk/SdkHelper.h"
#include "updatetest/UpdateFixture.h"

using client::GameToolScreenshot;

namespace {

class ScreenshotTest : public updatetest::EngineFixture {
 protected:
  // The desktop member is initialised before this body runs, so the host is in place before any
  // capture.
  ScreenshotTest() { host::SetCurrent(desktop); }
  // Clearing the folder lets the next test start from the default DCIM location again.
  ~ScreenshotTest() override {
    host::SetCurrent(nullptr);
    GameToolScreenshot::PhotoFolder.clear();
  }
  std::shared_ptr<host::DesktopHost> desktop = std::make_shared<host::DesktopHost>();
};

TEST_F(ScreenshotTest, SavesTheScreenAsPngQueuesTheEventAndAsksForAScan) {
  const std::string file = data.Str() + "/DCIM/Screenshot.jpg";
  // The helper is shared by the whole process and may already hold events, so only the growth
  // counts.
  const std::size_t eventsBefore = client::SdkHelper::Instance().PendingEvents().size();
  GameToolScreenshot::CaptureScreenshot();
  EXPECT_FALSE(std::filesystem::exists(file));  // it waits for the end of the frame
  RunFrames(1);
  ASSERT_TRUE(std::filesystem::exists(file));

  // The content is PNG whatever the name says: until a renderer exists, a black screen of
  // the engine's size (1280 x 720 by default).
  const std::string png = testsupport::ReadFile(file);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  int w = 0, h = 0, channels = 0;
  // A requested channel count of 0 keeps the file's own, so the 3 expected below shows that the
  // PNG is stored without alpha.
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                static_cast<int>(png.size()), &w, &h, &channels, 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_EQ(channels, 3);
  bool black = true;
  for (int i = 0; i < w * h * channels; ++i) black = black && pixels[i] == 0;
  stbi_image_free(pixels);
  EXPECT_TRUE(black);

  const auto& events = client::SdkHelper::Instance().PendingEvents();
  ASSERT_EQ(events.size(), eventsBefore + 1);
  EXPECT_EQ(events.back()._event, "ScreenShot");
  ASSERT_TRUE(events.back()._params.has_value());
  EXPECT_EQ(events.back()._params->at("path"), file);
  const auto calls = desktop->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "ScanFile");
  EXPECT_EQ(calls[0].params, (host::StringMap{{"path", file}}));

  // A second one replaces the file; a photo folder setting moves it.
  std::filesystem::resize_file(file, 1);
  // The file was just cut to one byte, so matching the first PNG proves that it was written anew.
  GameToolScreenshot::CaptureScreenshot();
  RunFrames(1);
  EXPECT_EQ(testsupport::ReadFile(file), png);
  GameToolScreenshot::PhotoFolder = app.Str() + "/photos";
  GameToolScreenshot::CaptureScreenshot();
  RunFrames(1);
  EXPECT_TRUE(std::filesystem::exists(app.Path() / "photos" / "Screenshot.jpg"));
}

TEST_F(ScreenshotTest, AFolderThatCannotBeWrittenIsAnErrorAndNoEvent) {
  app.Write("blocker", "a file where the folder would go");
  // The folder path names an existing regular file, so no directory can be created there, even by
  // root.
  GameToolScreenshot::PhotoFolder = app.Str() + "/blocker";
  const std::size_t eventsBefore = client::SdkHelper::Instance().PendingEvents().size();
  engine::LogCapture log;
  GameToolScreenshot::CaptureScreenshot();
  RunFrames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TakeSnapshot: cannot write"));
  EXPECT_EQ(client::SdkHelper::Instance().PendingEvents().size(), eventsBefore);
  EXPECT_TRUE(desktop->Calls().empty());
}

}  // namespace
