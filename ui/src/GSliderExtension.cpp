#include "ui/GSliderExtension.h"

#include <utility>

namespace client {

void GSliderExtension::SetValue(uitk::GSlider& slider, float value) { slider.SetValue(value); }

void GSliderExtension::SetMaxValue(uitk::GSlider& slider, float value) { slider.SetMax(value); }

void GSliderExtension::AddChangeListener(uitk::GSlider& slider, UIDelegate::FloatDelegate callback) {
  if (!callback) {
    slider.onChanged.Clear();
    return;
  }
  // The handler lives in the slider's own listener list, so the slider outlives every call.
  slider.onChanged.Set(
      uitk::EventListener::Callback0([&slider, cb = std::move(callback)] { cb(static_cast<float>(slider.value())); }));
}

}  // namespace client
