// The stage camera: a scene object named "Stage Camera" (surviving scene loads) with an
// engine camera, which the program sets up (clearing, culling mask), and this component,
// which keeps the toolkit's own settings.
#pragma once

#include <memory>

#include "engine/Component.h"

namespace engine {
class Camera;
}

namespace uitk {

class StageCamera final : public engine::Component {
 public:
  static constexpr const char* kName = "Stage Camera";

  const char* TypeName() const override { return "StageCamera"; }

  // Creates the stage camera object when none exists, and gives it an engine camera when
  // it has none.
  static void Ensure();
  // The stage camera of the running engine, or null before Ensure.
  static std::shared_ptr<StageCamera> main();

  // The engine camera on the same object, or null once it is gone.
  std::shared_ptr<engine::Camera> cachedCamera() const;

  // With constant size the UI keeps its pixel size whatever the camera's viewport.
  bool constantSize() const { return _constantSize; }
  void SetConstantSize(bool v) { _constantSize = v; }
  // World units per UI pixel.
  float unitsPerPixel() const { return _unitsPerPixel; }
  void SetUnitsPerPixel(float v) { _unitsPerPixel = v; }

 private:
  bool _constantSize = false;
  float _unitsPerPixel = 0.02f;
};

}  // namespace uitk
