/*
 * Stores an image as rows of four-byte RGBA pixels in one vector and copies or scales it on the
 * CPU. Resize sets the dimensions and the buffer together, and the pixel calls rely on that match
 * for their offsets. The active texture is kept in the engine's state, not here.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineState.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

bool ValidSize(int w, int h) { return w >= 1 && h >= 1 && w <= RenderTexture::kMaxSize && h <= RenderTexture::kMaxSize; }

// Clamps first, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

RenderTexture::RenderTexture(std::string name, int width, int height) : Object(std::move(name)) {
  if (!Resize(width, height))
    Log::Error("RenderTexture " + GetName() + ": size " + std::to_string(width) + "x" + std::to_string(height) +
               " is outside 1.." + std::to_string(kMaxSize));
}

bool RenderTexture::Resize(int width, int height) {
  // A refused size leaves the old dimensions and pixels untouched; an accepted one clears every
  // pixel to zero.
  if (!ValidSize(width, height)) return false;
  _width = width;
  _height = height;
  // assign keeps the capacity, so a smaller size after a larger one allocates nothing.
  _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  return true;
}

std::shared_ptr<RenderTexture> RenderTexture::active() {
  const auto& rt = Engine::Current().state().activeRenderTexture;
  // A texture that was destroyed while still set as active is reported as none.
  return engine::IsAlive(rt.get()) ? rt : nullptr;
}

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> rt) {
  Engine::Current().state().activeRenderTexture = std::move(rt);
}

std::array<std::uint8_t, 4> RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
  // Four bytes per pixel, row after row: with width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 =
  // 36.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  return {_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]};
}

void RenderTexture::SetPixel(int x, int y, std::array<std::uint8_t, 4> rgba) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  std::memcpy(&_pixels[i], rgba.data(), 4);
}

void RenderTexture::Fill(const glm::vec4& color) {
  const std::uint8_t px[4] = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  for (std::size_t i = 0; i + 4 <= _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
}

bool Graphics::Blit(const RenderTexture* src, RenderTexture* dst) {
  if (!IsAlive(src) || !IsAlive(dst)) return false;
  // Nothing to copy, and memcpy must not be given overlapping buffers.
  if (src == dst) return true;
  if (src->width() == 0 || dst->width() == 0) return false;
  if (src->width() == dst->width() && src->height() == dst->height()) {
    std::memcpy(dst->_pixels.data(), src->_pixels.data(), dst->_pixels.size());
    return true;
  }
  // Nearest pixel: the source pixel under the centre of each destination pixel.
  for (int y = 0; y < dst->height(); ++y) {
    // Doubling keeps the half-pixel centre in integers. From height 4 to 2, rows 0 and 1 read 1 *
    // 4 / 4 = 1 and 3 * 4 / 4 = 3. The result stays below the source height.
    const int sy = static_cast<int>((static_cast<std::int64_t>(y) * 2 + 1) * src->height() / (2 * dst->height()));
    for (int x = 0; x < dst->width(); ++x) {
      const int sx = static_cast<int>((static_cast<std::int64_t>(x) * 2 + 1) * src->width() / (2 * dst->width()));
      dst->SetPixel(x, y, src->GetPixel(sx, sy));
    }
  }
  return true;
}

}  // namespace engine
