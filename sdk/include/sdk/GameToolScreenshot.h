// The screenshot of GameTool: CaptureScreenshot starts TakeSnapshot, which waits for the
// end of the frame, reads the screen, encodes it as PNG (the file is named ".jpg", but
// its content is PNG, as the scripts and the photo gallery have always had it), writes it
// into the photo folder, queues the SDK event "ScreenShot" with {"path": the file} and asks
// the host's media scanner to pick it up.
//
// It lives here rather than in tools because the SDK event queue (SdkHelper, in this
// library) sits above that library.
//
// The screen is the frame as the engine's renderer drew it; under the None renderer
// (headless runs) it reads as a black image of Screen::width() x Screen::height() pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace client {

class GameToolScreenshot {
 public:
  static constexpr const char* FileName = "Screenshot.jpg";

  // Starts TakeSnapshot(FileName) on the entry component.
  static void CaptureScreenshot();
  // The frame routine. A failure to write is one error line and no event.
  static engine::Routine TakeSnapshot(std::string filename);

  // The photo folder: a setting. Empty (the default) means "DCIM" under the writable
  // directory on this desktop host; an Android build sets "/sdcard/DCIM".
  static inline std::string PhotoFolder;
  static std::string ResolvePhotoFolder();

  // The screen as RGB, 3 bytes per pixel, rows from the top: the last frame drawn.
  static std::vector<std::uint8_t> ReadScreen(int& width, int& height);
  static std::optional<std::vector<std::uint8_t>> EncodePng(const std::vector<std::uint8_t>& rgb, int width,
                                                            int height);
};

}  // namespace client
