// Something that adds 2D geometry to what a camera draws: the UI stage on its camera,
// and later the scene's overlays. The render phase calls every source attached to a
// camera after the camera has cleared its target, in the order they were attached.
#pragma once

#include "render/DrawList.h"

namespace engine {

class Camera;

class DrawSource {
 public:
  virtual ~DrawSource() = default;
  // Fills `list` (already cleared) with this frame's geometry, in pixels of the camera's
  // target (the screen, or its target texture), which is width by height.
  virtual void BuildDrawList(render::DrawList& list, const Camera& camera, int width, int height) = 0;
};

}  // namespace engine
