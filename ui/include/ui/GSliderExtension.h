// The operations the scripts call on sliders.
#pragma once

#include "ui/UIDelegate.h"
#include "uitk/GProgressBar.h"

namespace client {

class GSliderExtension {
 public:
  static void SetValue(uitk::GSlider& slider, float value);
  static void SetMaxValue(uitk::GSlider& slider, float value);
  // Replaces the change handlers with one that calls the callback with the slider's
  // value (the player moved it); nil clears them.
  static void AddChangeListener(uitk::GSlider& slider, UIDelegate::FloatDelegate callback);
};

}  // namespace client
