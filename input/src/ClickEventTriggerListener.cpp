/*
 * Turns the event system's pointer calls into handler calls and runs the long-press clock beside
 * them. A press stamps its time and, with a long-press handler set, starts the tick coroutine; the
 * release stops it and closes the long press; the click then measures itself against the stamp.
 * The ticks raise a shared counter that the release reads and resets.
 */
#include "input/ClickEventTriggerListener.h"

#include <algorithm>

#include "Handlers.h"
#include "base/Components.h"
#include "engine/Application.h"

namespace client {

std::shared_ptr<ClickEventTriggerListener> ClickEventTriggerListener::Get(engine::Transform* t) {
  return FindOrAdd<ClickEventTriggerListener>(t);
}

void ClickEventTriggerListener::InvokeClick() {
  detail::Fire(_onClick, 0.0f, 0.0f);
}

void ClickEventTriggerListener::OnPointerDown(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onTouchDown, e.position.x, e.position.y);
  if (_onLongPress) {
    // A press with no release since the last one must not leave two tick loops running.
    CancelLongPress();
    _ticks = StartCoroutine(LongPressTicks(engine::Time::timeAsDouble()));
  }
  _lastPointerDownTime = engine::Time::time();
}

void ClickEventTriggerListener::OnPointerUp(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onTouchUp, e.position.x, e.position.y);
  // Cancelled whether or not a long-press handler is still set: one cleared during the
  // press must not leave the ticks running on.
  CancelLongPress();
  LongPressEnd();
}

void ClickEventTriggerListener::OnPointerClick(engine::PointerEventData& e) {
  if (!_touchEnabled) return;
  // With the default delay of 0.3, a click 0.25 s after the press goes through and one after 0.35
  // s is dropped.
  if (_onLongPress && engine::Time::time() - _lastPointerDownTime > LongPressDelayTime) return;
  if (!_onClick) return;
  detail::Fire(_onClick, e.position.x, e.position.y);
  if (_passEvent) PassEvent(e);
}

void ClickEventTriggerListener::OnMove(engine::AxisEventData& e) {
  if (_touchEnabled) detail::Fire(_onMove, e.moveVector.x, e.moveVector.y);
}

void ClickEventTriggerListener::PassEvent(engine::PointerEventData& e) {
  engine::EventSystem* es = engine::EventSystem::current();
  if (es == nullptr) return;
  es->RaycastAll(e, _passResults);
  const auto current = e.pointerCurrentRaycast.gameObject.lock();
  for (const auto& r : _passResults) {
    auto go = r.gameObject.lock();
    if (!go || !go->IsAlive() || go == current) continue;
    auto other = go->GetComponent<ClickEventTriggerListener>();
    // Skipping listeners that pass clicks on keeps this to one hop, as the receiver does not call
    // PassEvent in turn.
    if (!other || other->_passEvent) continue;
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
        go.get(), [&](engine::IPointerClickHandler& h) { h.OnPointerClick(e); });
    return;
  }
}

engine::Routine ClickEventTriggerListener::LongPressTicks(double pressTime) {
  // Ticks are due at fixed times from the press, so frame lengths do not add up to drift.
  double due = pressTime + LongPressDelayTime;
  for (;;) {
    // For a press at 10.0 the ticks are due at 10.3, 10.4 and so on; if the first runs at 10.32,
    // the next wait is 0.08. The loop has no exit of its own: CancelLongPress stops it.
    co_await engine::WaitForSeconds{static_cast<float>(std::max(0.0, due - engine::Time::timeAsDouble()))};
    InvokeLongPress();
    due += LongPressInvokeRepeatTime;
  }
}

void ClickEventTriggerListener::InvokeLongPress() {
  ++_longPressCounter;
  detail::Fire(_onLongPress, _longPressCounter);
}

void ClickEventTriggerListener::CancelLongPress() {
  if (_ticks.IsValid()) StopCoroutine(_ticks);
  _ticks = {};
}

void ClickEventTriggerListener::LongPressEnd() {
  // A count of 0 means that no tick came before the release, so there is no long press to end.
  if (_longPressCounter > 0) detail::Fire(_onLongPressEnd);
  _longPressCounter = 0;
}

void ClickEventTriggerListener::OnDestroy() { CancelLongPress(); }

}  // namespace client
