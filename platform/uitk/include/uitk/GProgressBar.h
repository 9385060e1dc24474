// Progress bars and sliders. The parts: "bar" (its designed width is the full bar; it is
// shortened to the value), "title" (a text: the value as the title type says) and, for a
// slider, "grip" (placed at the value; dragging it changes the value).
#pragma once

#include "uitk/GComponent.h"

namespace uitk {

class GProgressBar : public GComponent {
 public:
  GProgressBar();
  const char* TypeName() const override { return "GProgressBar"; }
  ObjectKind kind() const override { return ObjectKind::ProgressBar; }

  double value() const { return _value; }
  void SetValue(double v);
  double min() const { return _min; }
  void SetMin(double v);
  double max() const { return _max; }
  void SetMax(double v);
  ProgressTitleType titleType() const { return _titleType; }
  void SetTitleType(ProgressTitleType t);
  // The value's place from min to max, 0 to 1.
  double percent() const;

  void ConstructExtension() override;

 protected:
  virtual void Update();
  GObject* _bar = nullptr;  // children of this component
  GObject* _title = nullptr;
  float _barMaxWidth = 0.0f;
  float _barStartX = 0.0f;
  double _value = 50.0;
  double _min = 0.0;
  double _max = 100.0;
  ProgressTitleType _titleType = ProgressTitleType::Percent;
};

class GSlider final : public GProgressBar {
 public:
  GSlider();
  const char* TypeName() const override { return "GSlider"; }
  ObjectKind kind() const override { return ObjectKind::Slider; }

  // Values snap to whole numbers.
  bool wholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool v);
  // Touching the bar moves the value there.
  bool changeOnClick() const { return _changeOnClick; }
  void SetChangeOnClick(bool v) { _changeOnClick = v; }

  // Dispatched when the player changes the value (not when SetValue does).
  EventListener onChanged{this, EventType::Changed};
  EventListener* FindListener(EventType type) override;

  void ConstructExtension() override;

 protected:
  void Update() override;
  void OnTouchBeginDefault(EventContext& context) override;
  void OnTouchMoveDefault(EventContext& context) override;
  void OnTouchEndDefault(EventContext& context) override;

 private:
  void SetFromStagePoint(float stageX, float stageY, float offset);

  GObject* _grip = nullptr;
  bool _wholeNumbers = false;
  bool _changeOnClick = true;
  int _dragTouch = -1;  // the touch that holds the grip
  float _gripOffset = 0.0f;
};

}  // namespace uitk
