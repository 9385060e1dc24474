// The renderer: one interface with a backend per way of drawing. `None` keeps every
// texture and target (their sizes, and the pixels of targets that code writes) and draws
// nothing, for the fastest headless runs; `OpenGL` draws with OpenGL 3.3 core into a
// window (SDL2) or, where no display exists, offscreen on the software rasteriser (EGL
// without a surface). Everything the engine and the UI toolkit ask of drawing goes
// through here, so no layer above knows which backend runs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "render/DrawList.h"
#include "render/SceneList.h"

namespace render {

enum class Backend : std::uint8_t { None, OpenGL };

enum class PixelFormat : std::uint8_t {
  RGBA8,    // 4 bytes a pixel, R first
  R8,       // 1 byte a pixel (glyph atlases, masks)
  RGBA16F,  // half floats (HDR targets)
};

struct TextureDesc {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::RGBA8;
  bool linear = true;   // bilinear filtering; false: nearest
  bool repeat = false;  // wrap instead of clamping (tiled images)
};

// A render target: a framebuffer with a colour texture (sampled like any texture) and a
// depth-stencil buffer. 0 is the screen (the window, or the offscreen surface).
using TargetId = std::uint32_t;
inline constexpr TargetId kScreen = 0;

struct TargetDesc {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::RGBA8;
  int samples = 1;  // MSAA sample count; resolved into the colour texture at the end
};

struct RendererOptions {
  Backend backend = Backend::None;
  int width = 1280;  // the screen's size in pixels
  int height = 720;
  // Open a window (SDL2) when a display exists; otherwise, or when false, draw offscreen.
  bool window = false;
  std::string title = "gameclient";
  bool vsync = false;
};

// What one frame cost, counted by the backend (the None backend counts what it would
// have drawn).
struct FrameStats {
  std::uint32_t drawCalls = 0;
  std::uint32_t triangles = 0;
  std::uint32_t stateChanges = 0;  // program, texture, blend, stencil, scissor, material or mesh changes
  std::uint32_t targetChanges = 0;
  std::uint32_t sceneItems = 0;   // 3D items drawn (several to a draw call when batched)
  std::uint32_t meshUploads = 0;  // meshes created or updated
};

// One 3D item as the None backend records it: what would have been drawn, in order.
struct RecordedDraw {
  TargetId target = kScreen;
  MeshId mesh = kNoMesh;
  SceneMaterial material;
  glm::mat4 model{1.0f};
};

// Input and window events, in screen pixels from the top left.
struct WindowEvent {
  enum class Type : std::uint8_t { PointerDown, PointerMove, PointerUp, Resize, Quit };
  Type type = Type::PointerMove;
  int finger = 0;  // the mouse is finger 0
  float x = 0.0f;
  float y = 0.0f;
  int width = 0;  // Resize: the new size of the screen
  int height = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual Backend backend() const = 0;
  // True when a window is shown (false offscreen and for None).
  virtual bool hasWindow() const = 0;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;

  // Textures. Pixels are rows from the top, tightly packed, in the texture's format; null
  // leaves the texture's contents undefined (cleared to 0 by the None backend). An
  // invalid size answers kNoTexture and logs nothing here (the caller knows the context).
  virtual TextureId CreateTexture(const TextureDesc& desc, const void* pixels) = 0;
  // Replaces a rectangle of the texture.
  virtual void UpdateTexture(TextureId id, int x, int y, int width, int height, const void* pixels) = 0;
  virtual void DestroyTexture(TextureId id) = 0;

  virtual TargetId CreateTarget(const TargetDesc& desc) = 0;
  virtual void DestroyTarget(TargetId id) = 0;
  // The colour texture of a target (for drawing it, or showing it in the UI).
  virtual TextureId TargetTexture(TargetId id) const = 0;

  // Meshes: vertices and triangle indices (three a triangle, each naming a vertex) kept on
  // the renderer. Updating replaces both (sizes may change). Empty or inconsistent data
  // answers kNoMesh / changes nothing.
  virtual MeshId CreateMesh(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) = 0;
  virtual void UpdateMesh(MeshId id, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) = 0;
  virtual void DestroyMesh(MeshId id) = 0;

  // A frame: BeginFrame, then any number of SetTarget / Clear / Draw, then EndFrame, which
  // presents the screen (swaps the window's buffers). Stats are those of the last frame.
  virtual void BeginFrame() = 0;
  virtual void SetTarget(TargetId target) = 0;
  // Clears the current target: colour (RGBA 0..1) when clearColor, depth and stencil when
  // clearDepth.
  virtual void Clear(const glm::vec4& color, bool clearColor, bool clearDepth) = 0;
  // The same within a rectangle of the current target (pixels from the top-left corner):
  // a camera that draws into part of its target clears only that part.
  virtual void ClearRect(int x, int y, int width, int height, const glm::vec4& color, bool clearColor,
                         bool clearDepth) {
    (void)x, (void)y, (void)width, (void)height;
    Clear(color, clearColor, clearDepth);
  }
  // Draws a 2D list over the whole current target (target pixels, top left origin).
  virtual void Draw(const DrawList& list) = 0;
  // Draws a sorted 3D list (SceneList::Sort) into the current target through its view,
  // with depth testing against the target's depth buffer. Items whose mesh is gone are
  // skipped.
  virtual void DrawScene(const SceneList& list) = 0;
  virtual void EndFrame() = 0;
  virtual const FrameStats& stats() const = 0;
  // The 3D items of the frame so far in the order they would be drawn: kept by the None
  // backend (for tests without a GPU), empty for a backend that draws.
  virtual std::span<const RecordedDraw> recordedDraws() const { return {}; }

  // Reads a rectangle of a target (kScreen: the last frame drawn) as RGBA8 rows from the
  // top. False when the rectangle lies outside the target or nothing can be read.
  virtual bool ReadPixels(TargetId target, int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) = 0;

  // The events since the last call (none without a window). A Resize also changes
  // screenWidth/screenHeight.
  virtual void PollEvents(std::vector<WindowEvent>& out) = 0;
};

// Makes a renderer. OpenGL falls back to offscreen when no window can be opened; when no
// OpenGL context can be made at all it answers null with the reason in `error`.
std::unique_ptr<Renderer> CreateRenderer(const RendererOptions& options, std::string* error = nullptr);

const char* BackendName(Backend b);

}  // namespace render
