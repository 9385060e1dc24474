// Clicks, presses, releases and navigation moves of a scene object, with long presses:
// with a long-press handler, a press held LongPressDelayTime seconds ticks the handler
// (count 1), then every LongPressInvokeRepeatTime seconds until the release, which ends
// the long press; the click after a press that long is swallowed. Without a long-press
// handler every click counts, however long the press.
//
// The touch switch silences press, release, click and move, not the long press: a
// disabled button still tells the scripts that it is being held.
//
// With passing on, each click also goes to the first object below (in the event
// system's order) whose click listener does not itself pass clicks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Routine.h"

namespace engine {
class Transform;
}

namespace client {

class ClickEventTriggerListener final : public engine::Component,
                                        public engine::IPointerClickHandler,
                                        public engine::IPointerDownHandler,
                                        public engine::IPointerUpHandler,
                                        public engine::IMoveHandler {
 public:
  using EventVoidDelegate = std::function<void()>;
  using EventIntDelegate = std::function<void(int value)>;
  using EventStringDelegate = std::function<void(std::string value)>;
  using EventPosDelegate = std::function<void(float x, float y)>;

  // Seconds from the press to the first tick, which is also the longest press that still
  // counts as a click; and the seconds between ticks.
  static inline float LongPressDelayTime = 0.3f;
  static inline float LongPressInvokeRepeatTime = 0.1f;

  const char* TypeName() const override { return "ClickEventTriggerListener"; }

  static std::shared_ptr<ClickEventTriggerListener> Get(engine::Transform* t);

  void SetTouchEnabled(bool value) { _touchEnabled = value; }
  void PassEventEnabled(bool value) { _passEvent = value; }
  // Calls the click handler with (0, 0), if there is one.
  void InvokeClick();

  void OnPointerClick(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnMove(engine::AxisEventData& e) override;
  // Hands the click to the first object below that takes clicks itself (see above).
  void PassEvent(engine::PointerEventData& e);

  void OnDestroy() override;

  float _lastPointerDownTime = 0.0f;
  int _longPressCounter = 0;
  bool _touchEnabled = true;
  bool _passEvent = false;
  EventPosDelegate _onClick;
  EventPosDelegate _onTouchDown;
  EventPosDelegate _onMove;
  EventPosDelegate _onTouchUp;
  EventIntDelegate _onLongPress;
  EventVoidDelegate _onLongPressEnd;

 private:
  engine::Routine LongPressTicks(double pressTime);
  void InvokeLongPress();
  void CancelLongPress();
  void LongPressEnd();

  engine::RoutineHandle _ticks;
  std::vector<engine::RaycastResult> _passResults;
};

}  // namespace client
