#include "core/FPSMonitor.h"

#include <cmath>

#include "engine/Application.h"

namespace client {

FPSMonitor::FPSMonitor() = default;

void FPSMonitor::Start() {
  _style.fontSize = 14;
  _style.background = false;
  _style.textColor = engine::Color{1.0f, 0.5f, 0.0f, 1.0f};
  _timePassed = 0.0f;
}

void FPSMonitor::Update() {
  ++_frameCount;
  _timePassed += engine::Time::unscaledDeltaTime();  // frames per wall second, paused or not
  if (_timePassed >= _measureTime) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    _FPS = static_cast<int>(std::nearbyint(static_cast<double>(_frameCount) / _timePassed));
    _frameCount = 0;
    _timePassed = 0.0f;
  }
}

std::string FPSMonitor::LabelText() const { return "FPS: " + std::to_string(_FPS); }

engine::Rect FPSMonitor::LabelRect(int screenHeight) {
  return engine::Rect{0.0f, static_cast<float>(screenHeight - 50), 100.0f, 50.0f};
}

void FPSMonitor::OnGUI() { engine::GUI::Label(LabelRect(engine::Screen::height()), LabelText(), _style); }

}  // namespace client
