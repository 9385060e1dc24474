// The optional on-screen frame-rate counter.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GUI.h"

namespace client {

class FPSMonitor final : public engine::Component {
 public:
  FPSMonitor();
  const char* TypeName() const override { return "FPSMonitor"; }

  void Start() override;
  void Update() override;
  void OnGUI() override;

  int fps() const { return _FPS; }
  // The label and where it goes, for a screen of the given height.
  std::string LabelText() const;
  static engine::Rect LabelRect(int screenHeight);

 private:
  const float _measureTime = 1.0f;
  float _timePassed = 0.0f;
  int _frameCount = 0;
  int _FPS = 0;
  engine::GUIStyle _style;
};

}  // namespace client
