// Settings of the toolkit, and the hook through which it asks the program for shaders.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"

namespace uitk {

struct UISettings {
  // The settings of the running engine's toolkit.
  static UISettings& Get();

  // The family of texts that name no font (or a font that is not registered).
  std::string defaultFont;
  // Stage pixels a press may move and still be a click.
  float clickDragSensitivity = 10.0f;
  // Stage pixels a press must move before a drag starts.
  float touchDragSensitivity = 10.0f;
  // Game seconds between two clicks of a double click.
  float doubleClickTime = 0.35f;
};

class ShaderLookup {
 public:
  using Hook = std::function<std::shared_ptr<engine::Object>(const std::string& name)>;
  static constexpr const char* kImageShader = "uitk/Image";

  static void SetHook(Hook hook);
  // The shader the program gives for the name; null without a hook or a shader.
  static std::shared_ptr<engine::Object> GetShader(const std::string& name);
};

}  // namespace uitk
