// Render textures: the images a camera renders into and that post effects read and write.
// Each has two copies that are kept in step lazily: the pixels here, which code (a post
// effect, a test) reads and writes, and a framebuffer on the engine's renderer that
// cameras draw into. Whichever was written last is the image: reading the pixels after a
// camera drew reads the framebuffer back, and drawing or sampling after code wrote
// pixels uploads them first. Under the None renderer nothing is drawn, so the pixels are
// all there is. Graphics::Blit is the full-screen copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Object.h"
#include "render/Renderer.h"

namespace engine {

class RenderTexture final : public Object {
 public:
  // Sizes beyond this on either side are refused (the texture stays 0 by 0).
  static constexpr int kMaxSize = 8192;

  // A texture of the given size, all pixels (0,0,0,0). A size outside 1..kMaxSize gives
  // an empty (0 by 0) texture and an error line.
  RenderTexture(std::string name, int width, int height);
  ~RenderTexture() override;
  const char* TypeName() const override { return "RenderTexture"; }

  int width() const { return _width; }
  int height() const { return _height; }

  // The framebuffer's colour format: RGBA8, or RGBA16F for HDR images, which keep values
  // above 1 between post effects (the pixels here are always RGBA8, clamped to 0..1).
  // R8 is not a render format and is refused.
  render::PixelFormat format() const { return _format; }
  void SetFormat(render::PixelFormat format);
  // Samples per pixel of the framebuffer (1: none; 2, 4 or 8: multisampled, resolved
  // before the texture is sampled or read). Other counts take the next lower of those.
  int antiAliasing() const { return _antiAliasing; }
  void SetAntiAliasing(int samples);
  // RGBA, 8 bits per channel, rows from the top.
  const std::vector<std::uint8_t>& pixels() const {
    SyncFromGpu();
    return _pixels;
  }

  // The framebuffer on the engine's renderer (made on first use, and again after a resize
  // or a new renderer), with the pixels written since uploaded; kScreen for an empty
  // texture or without an engine.
  render::TargetId RenderTarget();
  // The colour texture of that framebuffer, for drawing it or showing it in the UI.
  render::TextureId GpuTexture();
  // Tells the texture that its framebuffer was drawn into, so the next read of the
  // pixels reads it back (nothing is drawn under the None renderer: the pixels stay).
  void MarkDrawn();

  // The pixel's RGBA; (0,0,0,0) outside the texture. Writes outside it are ignored.
  std::array<std::uint8_t, 4> GetPixel(int x, int y) const;
  void SetPixel(int x, int y, std::array<std::uint8_t, 4> rgba);
  // Every pixel to one colour, each channel 0..1 (clamped).
  void Fill(const glm::vec4& color);

  // Takes a new size; the pixels become (0,0,0,0). Keeps the storage when it is large
  // enough, so a texture resized back and forth allocates once. False (and nothing
  // changes) for a size outside 1..kMaxSize.
  bool Resize(int width, int height);

  // The current render target that Texture2D::ReadPixels reads: none means the screen.
  // It belongs to the running engine (a new engine starts with none) and is held until
  // replaced; one that has been destroyed counts as none.
  static std::shared_ptr<RenderTexture> active();
  static void SetActive(std::shared_ptr<RenderTexture> rt);

 private:
  friend class Graphics;
  friend class Camera;
  std::int64_t _cameraFrame = -1;  // the frame a camera last drew into it
  void SyncFromGpu() const;
  void ReleaseTarget();
  int _width = 0;
  int _height = 0;
  mutable std::vector<std::uint8_t> _pixels;
  render::TargetId _target = render::kScreen;
  std::uint64_t _rendererSerial = 0;
  int _targetWidth = 0;
  int _targetHeight = 0;
  render::PixelFormat _format = render::PixelFormat::RGBA8;
  int _antiAliasing = 1;
  render::PixelFormat _targetFormat = render::PixelFormat::RGBA8;
  int _targetSamples = 1;
  mutable bool _gpuNewer = false;  // the framebuffer was drawn after the pixels were written
  bool _cpuNewer = false;          // the pixels were written after the last upload
};

class Graphics {
 public:
  // The full-screen copy: dst gets src's image, scaled to dst's size by nearest pixel
  // when the sizes differ. An image last drawn on the GPU (a camera's, under a backend
  // that draws) is copied on the GPU, where a scaled copy filters bilinearly. A missing or
  // dead texture on either side copies nothing and answers false. Copying a texture onto
  // itself does nothing and answers true.
  static bool Blit(const RenderTexture* src, RenderTexture* dst);
  static bool Blit(const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst) {
    return Blit(src.get(), dst.get());
  }

  // Image effects, full-screen from src into dst (of the same size; another size is
  // refused with false, as are missing or dead textures). They run on the GPU under a
  // backend that draws, on the pixels under None, and agree within rounding.
  //
  // A gaussian blur whose reach is about `radius` pixels (a standard deviation of half of
  // it); 0 or less copies. src and dst may be the same texture.
  static bool Blur(RenderTexture* src, RenderTexture* dst, float radius);
  // A colour matrix on straight colour: out = matrix * rgba + offset (rgb kept at 0 or
  // more, alpha within 0..1).
  static bool ColorMatrix(RenderTexture* src, RenderTexture* dst, const glm::mat4& matrix, const glm::vec4& offset);

  // A colour grade: exposure in stops, contrast about middle grey, saturation (0 grey,
  // 1 unchanged) and a colour filter that multiplies, in that order.
  struct ColorGradeSettings {
    float exposure = 0.0f;
    float contrast = 1.0f;
    float saturation = 1.0f;
    glm::vec3 colorFilter{1.0f};
  };
  static void ColorGradeMatrix(const ColorGradeSettings& grade, glm::mat4& matrix, glm::vec4& offset);
  static bool ColorGrade(RenderTexture* src, RenderTexture* dst, const ColorGradeSettings& grade);
};

}  // namespace engine
