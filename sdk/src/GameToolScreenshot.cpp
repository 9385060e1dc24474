/*
 * Turns the last drawn frame into a PNG file and announces it. The pixels go from the renderer's
 * RGBA to packed RGB, then through stb_image_write into memory, and the SDK event and the media
 * scan follow only once the file is written and closed. The routine finishes after its caller has
 * moved on, so a failure shows up as a log line, not as a result.
 */
#include "sdk/GameToolScreenshot.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <filesystem>
#include <system_error>

#include "base/AppInterface.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "render/Renderer.h"
#include "sdk/SdkHelper.h"
#include "tools/GameTool.h"

namespace client {

void GameToolScreenshot::CaptureScreenshot() { AppInterface::Start(TakeSnapshot(FileName)); }

std::string GameToolScreenshot::ResolvePhotoFolder() {
  if (!PhotoFolder.empty()) return PhotoFolder;
  return engine::Application::persistentDataPath() + "/DCIM";
}

std::vector<std::uint8_t> GameToolScreenshot::ReadScreen(int& width, int& height) {
  render::Renderer& renderer = engine::Engine::Current().renderer();
  width = std::max(0, renderer.screenWidth());
  height = std::max(0, renderer.screenHeight());
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> rgb(pixels * 3, 0);
  std::vector<std::uint8_t> rgba;
  // What cannot be read (nothing drawn yet) stays black.
  if (pixels == 0 || !renderer.ReadPixels(render::kScreen, 0, 0, width, height, rgba)) return rgb;
  // The picture as seen: the screen has no alpha of its own to keep.
  for (std::size_t i = 0; i < pixels; ++i) {
    // Four source bytes become three: pixel 2 is read from bytes 8 to 10 and stored at 6 to 8.
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return rgb;
}

std::optional<std::vector<std::uint8_t>> GameToolScreenshot::EncodePng(const std::vector<std::uint8_t>& rgb, int width,
                                                                       int height) {
  // The encoder reads width * height * 3 bytes without knowing the buffer's size, so the two must
  // match exactly: 4 x 2 pixels need 24 bytes.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    return std::nullopt;
  std::vector<std::uint8_t> bytes;
  // No captures, so it converts to the plain function pointer stb expects; the vector comes in
  // through context.
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
  };
  if (stbi_write_png_to_func(append, &bytes, width, height, 3, rgb.data(), width * 3) == 0) return std::nullopt;
  return bytes;
}

engine::Routine GameToolScreenshot::TakeSnapshot(std::string filename) {
  co_await engine::EndOfFrame{};  // the frame is fully drawn

  int width = 0;
  int height = 0;
  const auto rgb = ReadScreen(width, height);
  const auto png = EncodePng(rgb, width, height);
  if (!png) {
    engine::Log::Error("GameTool.TakeSnapshot: the screen ({}x{}) cannot be encoded", width, height);
    co_return;
  }

  const std::string folder = ResolvePhotoFolder();
  std::error_code ec;
  // The error code is not looked at: without the folder, fopen fails and the write error is
  // logged.
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + "/" + filename;
  bool written = false;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    written = std::fwrite(png->data(), 1, png->size(), f) == png->size();
    // fclose flushes the last buffered bytes and can fail too. It stands first so that the file is
    // closed even after a short write.
    written = std::fclose(f) == 0 && written;
  }
  if (!written) {
    engine::Log::Error("GameTool.TakeSnapshot: cannot write {}", path);
    co_return;
  }

  SdkHelper::Instance().OnSdkEvent("ScreenShot", std::map<std::string, std::string>{{"path", path}});
  GameTool::ScanFile({path});
}

}  // namespace client
