// Cameras: how a view clears its target (the screen or a render texture), which part of
// the target it covers, which layers it shows, its projection and its place in the
// drawing order. Each frame's render phase renders every enabled camera by depth: it
// clears its part of the target per the clear flags, draws the scene's renderers on the
// layers it sees (engine/MeshRenderer.h, with their materials, through the same matrices
// that its screen conversions and ray casts use), then its draw sources (the UI stage)
// through the engine's renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/DrawSource.h"
#include "engine/Physics.h"
#include "engine/RenderTexture.h"

namespace render {
class Renderer;
}

namespace engine {

// What the camera does with its target before drawing.
enum class CameraClearFlags : std::uint8_t {
  Skybox = 1,      // the sky (colour and depth cleared)
  SolidColor = 2,  // the background colour (colour and depth cleared)
  Depth = 3,       // depth only: the image below shows through
  Nothing = 4,
};

class Camera final : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  // Every layer.
  static constexpr std::int32_t kEverything = ~std::int32_t{0};
  // The range a field of view is kept within, in degrees.
  static constexpr float kMinFieldOfView = 0.00001f;
  static constexpr float kMaxFieldOfView = 179.0f;

  const char* TypeName() const override { return kTypeName; }
  // The frame loop has nothing to call on a camera.
  bool IsBehaviour() const override { return false; }

  CameraClearFlags clearFlags() const { return _clearFlags; }
  void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
  // RGBA from 0 to 1; used when the camera clears with a solid colour.
  const glm::vec4& backgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(const glm::vec4& color) { _backgroundColor = color; }

  // Bit n set: objects on layer n are seen.
  std::int32_t cullingMask() const { return _cullingMask; }
  void SetCullingMask(std::int32_t mask) { _cullingMask = mask; }
  // Whether objects on the layer are seen; false for a layer outside 0 to 31.
  bool CullsLayer(int layer) const;

  bool allowHDR() const { return _allowHDR; }
  void SetAllowHDR(bool v) { _allowHDR = v; }
  bool allowMSAA() const { return _allowMSAA; }
  void SetAllowMSAA(bool v) { _allowMSAA = v; }
  // The samples per pixel the camera draws with: QualitySettings::antiAliasing when it
  // allows MSAA and that is 2 or more, else 1. Such a camera draws into a multisampled
  // image of its own, resolved into its target. (HDR takes effect where the image is read
  // again, in the render hooks' images: a camera without hooks draws into its target.)
  int AntiAliasingSamples() const;

  // Projection. The field of view is vertical, in degrees, and is kept within
  // kMinFieldOfView to kMaxFieldOfView; the orthographic size is half the view's height
  // in world units.
  bool orthographic() const { return _orthographic; }
  void SetOrthographic(bool v) { _orthographic = v; }
  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees);
  float orthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  float nearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
  float farClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float distance) { _farClipPlane = distance; }

  // Cameras draw in order of depth, lowest first, so a higher one draws over a lower one.
  float depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }

  // The part of the target the camera draws into: x, y, width and height as shares of the
  // target (0 to 1) from its bottom-left corner. The whole target by default; values are
  // kept within the target.
  const glm::vec4& rect() const { return _rect; }
  void SetRect(const glm::vec4& rect);
  // The same in pixels of the target (from the bottom-left corner), rounded to whole
  // pixels; never narrower or lower than one pixel.
  glm::ivec4 pixelRect() const;

  // An overlay camera (the UI's stage camera) draws over the cameras before it: its colour
  // clear is left out when another camera drew into the same target earlier in the frame.
  // Depth is still cleared, so the scene below never hides what it draws.
  bool overlay() const { return _overlay; }
  void SetOverlay(bool overlay) { _overlay = overlay; }

  // The matrices the renderer draws with. Camera space has x to the right, y up and z
  // forward (the transform's axes, without its scale); the projection maps it to GL's
  // clip space (z from -1 at the near plane to 1 at the far one) with the view's aspect.
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;

  // The render texture the camera renders into; none means the screen. The camera holds
  // it, and one that has been destroyed counts as none. It sizes the view (below) and
  // receives the camera's clear and draw sources; the render hooks
  // (engine/CameraHooks.h) do not write into it yet, and work at the screen's size.
  std::shared_ptr<RenderTexture> targetTexture() const;
  void SetTargetTexture(std::shared_ptr<RenderTexture> rt) { _targetTexture = std::move(rt); }
  // The size of the view in pixels: its rect of the target texture, else of the screen
  // (Screen::width() by Screen::height()).
  int pixelWidth() const;
  int pixelHeight() const;

  // What the camera draws after its clear, in the order added. The camera holds a source
  // weakly: one that has gone is dropped. Adding a source twice keeps one entry.
  void AddDrawSource(std::shared_ptr<DrawSource> source);
  void RemoveDrawSource(const DrawSource* source);
  std::size_t drawSourceCount() const { return _drawSources.size(); }

  // Conversions between the world and the view. Screen points are in pixels from the
  // bottom-left corner of the target (the view is pixelRect of it); their z is the distance
  // from the camera along its forward axis (negative behind it). They go through the
  // transform's position and rotation (not its scale) and the projection, perspective or
  // orthographic, and the three agree: ScreenPointToRay(p) passes through
  // ScreenToWorldPoint(p) for any z, and WorldToScreenPoint undoes ScreenToWorldPoint.
  //
  // Perspective: a point behind the camera comes out mirrored through the centre of the
  // view, as the projection gives it; a point in the camera's own plane (z = 0) has no
  // image and gives the centre of the view.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // The ray from the camera through a point of the screen (z is not used): it starts on
  // the near plane and runs along the view.
  Ray ScreenPointToRay(const glm::vec3& screenPoint) const;

 private:
  friend class Engine;
  friend class CameraRenderHook;
  // The render phase: clears the target and draws the sources, each into `list`. When the
  // camera's render hooks made its image this frame (under a backend that draws), the
  // image is drawn into the target instead.
  void Render(render::Renderer& renderer, render::DrawList& list);
  // Clears `image` per the clear flags and draws the sources into it (the render hooks'
  // first image).
  void RenderInto(render::Renderer& renderer, render::DrawList& list, RenderTexture& image);
  void DrawSources(render::Renderer& renderer, render::DrawList& list, int width, int height, bool firstInTarget);
  // The target's size in pixels (its texture's, else the screen's).
  glm::ivec2 TargetSize() const;

  // Half the view's extent at distance 1 (perspective) or in world units (orthographic).
  glm::vec2 HalfExtent() const;

  struct Source {
    const DrawSource* key = nullptr;
    std::weak_ptr<DrawSource> source;
  };
  std::vector<Source> _drawSources;
  std::shared_ptr<RenderTexture> _targetTexture;
  std::shared_ptr<RenderTexture> _msaaImage;  // where an MSAA camera without hooks draws
  std::shared_ptr<RenderTexture> _hookImage;  // the render hooks' output, and its frame
  std::int64_t _hookFrame = -1;
  CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
  glm::vec4 _backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t _cullingMask = kEverything;
  bool _allowHDR = true;
  bool _allowMSAA = true;
  bool _orthographic = false;
  float _fieldOfView = 60.0f;
  float _orthographicSize = 5.0f;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000.0f;
  float _depth = 0.0f;
  glm::vec4 _rect{0.0f, 0.0f, 1.0f, 1.0f};
  bool _overlay = false;
};

}  // namespace engine
