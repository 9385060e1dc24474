/*
 * Keeps one image in two places, an array of 8-bit RGBA bytes and a target owned by the renderer,
 * and moves pixels between them only when one side is stale. _cpuNewer means the array must be
 * uploaded before the target is used; _gpuNewer means the target must be read back before the
 * array is used, and no method here leaves both set. RenderTarget does the upload and SyncFromGpu
 * the readback. Code that draws into the target calls RenderTarget first and MarkDrawn afterwards,
 * as Blit does. The stored renderer serial tells whether the target id still belongs to the
 * current renderer.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/packing.hpp>

#include "EngineState.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

bool ValidSize(int w, int h) {
  return w >= 1 && h >= 1 && w <= RenderTexture::kMaxSize && h <= RenderTexture::kMaxSize;
}

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

RenderTexture::RenderTexture(std::string name, int width, int height) : Object(std::move(name)) {
  if (!Resize(width, height))
    Log::Error("RenderTexture " + GetName() + ": size " + std::to_string(width) + "x" + std::to_string(height) +
               " is outside 1.." + std::to_string(kMaxSize));
}

RenderTexture::~RenderTexture() { ReleaseTarget(); }

bool RenderTexture::Resize(int width, int height) {
  if (!ValidSize(width, height)) return false;
  _width = width;
  _height = height;
  // assign keeps the capacity, so a smaller size after a larger one allocates nothing.
  _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  // The zeros replace whatever the target held, so a pending readback is dropped. The old target
  // stays until RenderTarget sees that its size no longer matches.
  _gpuNewer = false;
  _cpuNewer = true;
  return true;
}

void RenderTexture::SetFormat(render::PixelFormat format) {
  if (format == render::PixelFormat::R8) return;
  _format = format;
}

void RenderTexture::SetAntiAliasing(int samples) {
  // Rounds down to a supported count: 6 becomes 4, 3 becomes 2, and zero or a negative number
  // becomes 1.
  _antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 1;
}

void RenderTexture::ReleaseTarget() {
  // A target is destroyed only through the renderer that made it; once that renderer or the engine
  // is gone, the id is merely forgotten.
  if (_target != render::kScreen && Engine::Exists() && Engine::Current().state().rendererSerial == _rendererSerial)
    Engine::Current().renderer().DestroyTarget(_target);
  _target = render::kScreen;
}

render::TargetId RenderTexture::RenderTarget() {
  if (_width <= 0 || _height <= 0 || !Engine::Exists()) return render::kScreen;
  Engine::State& s = Engine::Current().state();
  if (_target != render::kScreen &&
      (_rendererSerial != s.rendererSerial || _targetWidth != _width || _targetHeight != _height ||
       _targetFormat != _format || _targetSamples != _antiAliasing)) {
    // The framebuffer is of another size or format, or of a renderer that has gone:
    // whatever it held is lost, the pixels are what is left.
    SyncFromGpu();
    // Must follow the readback, which still needs the old _target.
    ReleaseTarget();
    _cpuNewer = true;
  }
  if (_target == render::kScreen) {
    _target = s.renderer->CreateTarget({_width, _height, _format, _antiAliasing});
    // kScreen doubles as the failure value, so callers must test for it before drawing or they
    // would draw to the screen.
    if (_target == render::kScreen) return render::kScreen;
    _rendererSerial = s.rendererSerial;
    _targetWidth = _width;
    _targetHeight = _height;
    _targetFormat = _format;
    _targetSamples = _antiAliasing;
    _cpuNewer = true;
  }
  if (_cpuNewer) {
    const render::TextureId tex = s.renderer->TargetTexture(_target);
    if (_format == render::PixelFormat::RGBA16F) {
      // A half-float framebuffer takes its pixels as half floats.
      std::vector<std::uint16_t> half(_pixels.size());
      // Scales bytes to 0..1 first, so 255 is uploaded as 1.0.
      for (std::size_t i = 0; i < _pixels.size(); ++i)
        half[i] = glm::packHalf1x16(static_cast<float>(_pixels[i]) / 255.0f);
      s.renderer->UpdateTexture(tex, 0, 0, _width, _height, half.data());
    } else {
      s.renderer->UpdateTexture(tex, 0, 0, _width, _height, _pixels.data());
    }
    _cpuNewer = false;
  }
  return _target;
}

render::TextureId RenderTexture::GpuTexture() {
  const render::TargetId t = RenderTarget();
  if (t == render::kScreen) return render::kNoTexture;
  return Engine::Current().renderer().TargetTexture(t);
}

void RenderTexture::MarkDrawn() {
  if (_target == render::kScreen || !Engine::Exists()) return;
  // Without a real backend nothing was drawn, so the array remains the valid copy.
  if (Engine::Current().renderer().backend() == render::Backend::None) return;
  _gpuNewer = true;
  _cpuNewer = false;
}

void RenderTexture::SyncFromGpu() const {
  if (!_gpuNewer) return;
  // Cleared before the serial check: if the renderer has been replaced, the drawn image cannot be
  // read and the array's older pixels stand.
  _gpuNewer = false;
  if (!Engine::Exists() || Engine::Current().state().rendererSerial != _rendererSerial) return;
  // ReadPixels assigns the same size again, which keeps the storage.
  Engine::Current().renderer().ReadPixels(_target, 0, 0, _width, _height, _pixels);
}

std::shared_ptr<RenderTexture> RenderTexture::active() {
  const auto& rt = Engine::Current().state().activeRenderTexture;
  return engine::IsAlive(rt.get()) ? rt : nullptr;
}

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> rt) {
  Engine::Current().state().activeRenderTexture = std::move(rt);
}

std::array<std::uint8_t, 4> RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
  SyncFromGpu();
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  return {_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]};
}

void RenderTexture::SetPixel(int x, int y, std::array<std::uint8_t, 4> rgba) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  // The readback has to come before the write; done later, it would replace the new pixel with the
  // target's old one.
  SyncFromGpu();
  _cpuNewer = true;
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  std::memcpy(&_pixels[i], rgba.data(), 4);
}

void RenderTexture::Fill(const glm::vec4& color) {
  const std::uint8_t px[4] = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  _gpuNewer = false;  // every pixel is overwritten
  _cpuNewer = true;
  for (std::size_t i = 0; i + 4 <= _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
}

bool Graphics::Blit(const RenderTexture* src, RenderTexture* dst) {
  if (!IsAlive(src) || !IsAlive(dst)) return false;
  if (src == dst) return true;
  // Resize sets both dimensions together, so testing the width covers the height.
  if (src->width() == 0 || dst->width() == 0) return false;
  // An image last drawn on the GPU is copied there: drawn over the whole of dst, which
  // stays on the GPU too, so a chain of hooks never reads back between steps.
  if (src->_gpuNewer && Engine::Exists()) {
    Engine::State& s = Engine::Current().state();
    // The serial must match because src's target id is used directly below, without going through
    // RenderTarget.
    if (s.renderer->backend() != render::Backend::None && s.rendererSerial == src->_rendererSerial) {
      const render::TargetId target = dst->RenderTarget();
      if (target != render::kScreen) {
        s.renderer->SetTarget(target);
        s.blitList.Clear();
        s.blitList.AddRect({s.renderer->TargetTexture(src->_target), render::BlendMode::Off, render::Effect::None}, 0,
                           0, static_cast<float>(dst->width()), static_cast<float>(dst->height()), 0, 0, 1, 1,
                           0xffffffffu);
        s.renderer->Draw(s.blitList);
        // Without this, a later GetPixel on dst would return the array's contents from before the
        // draw.
        dst->MarkDrawn();
        return true;
      }
    }
  }
  src->SyncFromGpu();
  if (src->width() == dst->width() && src->height() == dst->height()) {
    // The whole array is about to be replaced, so dst needs no readback first.
    dst->_gpuNewer = false;
    dst->_cpuNewer = true;
    std::memcpy(dst->_pixels.data(), src->_pixels.data(), dst->_pixels.size());
    return true;
  }
  // Nearest pixel: the source pixel under the centre of each destination pixel.
  for (int y = 0; y < dst->height(); ++y) {
    // Going from 4 rows to 2, y = 0 gives 1*4/4 = 1 and y = 1 gives 3*4/4 = 3. The result stays
    // below the source height, and the 64-bit product cannot overflow.
    const int sy = static_cast<int>((static_cast<std::int64_t>(y) * 2 + 1) * src->height() / (2 * dst->height()));
    for (int x = 0; x < dst->width(); ++x) {
      const int sx = static_cast<int>((static_cast<std::int64_t>(x) * 2 + 1) * src->width() / (2 * dst->width()));
      dst->SetPixel(x, y, src->GetPixel(sx, sy));
    }
  }
  return true;
}

}  // namespace engine
