// The listeners the scripts put on text inputs. Each replaces every handler of its event
// with one that calls the callback with the input's current text (nil clears them).
#pragma once

#include "ui/UIDelegate.h"
#include "uitk/GTextField.h"

namespace client {

class GTextExtension {
 public:
  static void AddChangeListener(uitk::GTextInput& input, UIDelegate::StringDelegate callback);
  static void AddFocusInListener(uitk::GTextInput& input, UIDelegate::StringDelegate callback);
  static void AddFocusOutListener(uitk::GTextInput& input, UIDelegate::StringDelegate callback);
};

}  // namespace client
