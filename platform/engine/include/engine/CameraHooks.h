// Components that take part in a camera's rendering: each frame's render phase, before
// OnGUI, renders every enabled camera that has at least one enabled hook on its object.
// Rendering a camera calls OnPreRender on its hooks, makes the camera's image (its clear;
// under a backend that draws, also its draw sources, drawn into the image's framebuffer),
// then hands the image through OnRenderImage of each hook in component order, the output
// of one being the source of the next. What the last one leaves is the camera's output
// (lastImage()), which the render phase then draws into the camera's target in its place
// among the cameras (under None nothing is drawn, and the output stays an image).
//
// The images are sized to the screen and kept from frame to frame, so a steady frame
// allocates nothing. Cameras render in the order their first hook was added.
#pragma once

#include <array>
#include <memory>

#include "engine/Component.h"
#include "engine/RenderTexture.h"

namespace engine {

class Camera;
class Engine;

class CameraRenderHook : public Component {
 public:
  const char* TypeName() const override { return "CameraRenderHook"; }

  // Before the camera renders.
  virtual void OnPreRender() {}
  // After the camera rendered: src is its image, dst the target. The default copies src
  // to dst (Graphics::Blit), so a hook that adds nothing leaves the image as it was.
  virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst);

  // The camera's output the last time this hook rendered it; none before that, or when
  // another hook on the object renders the camera.
  std::shared_ptr<RenderTexture> lastImage() const { return _output; }

  // Renders the camera of this object at once with the hooks on it, as the render phase
  // does (tests and tools call it directly). False when there is no enabled camera or
  // this hook is not the first enabled hook on the object.
  bool RenderCamera();

  // Subclasses that override these call them.
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine* _engine = nullptr;
  int _hookId = 0;
  std::array<std::shared_ptr<RenderTexture>, 2> _images;
  std::shared_ptr<RenderTexture> _output;
};

}  // namespace engine
