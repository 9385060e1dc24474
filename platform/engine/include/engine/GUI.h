// The immediate-mode GUI: components draw in OnGUI, which the render phase calls each
// frame. There is no rasteriser; what was drawn in the current frame is kept as a list
// that the runner and the tests read.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct GUIStyle {
  int fontSize = 12;
  Color textColor{};
  bool background = true;
};

struct GuiLabel {
  Rect rect;
  std::string text;
  GUIStyle style;
};

class GUI {
 public:
  // GUI coordinates: origin at the top left of the screen.
  static void Label(const Rect& rect, const std::string& text, const GUIStyle& style);
  // What was drawn since the current frame's GUI pass began.
  static const std::vector<GuiLabel>& DrawnLabels();
};

}  // namespace engine
