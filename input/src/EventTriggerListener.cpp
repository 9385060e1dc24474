/*
 * Forwards the event system's pointer, move and drag calls to one replaceable handler per event,
 * for a listener that hears them all and one that hears drags alone. Both work the same way: Get
 * finds or adds the component, the caller fills in the handler fields, and each event reads the
 * touch switch before it fires. Nothing is kept between events.
 */
#include "input/EventTriggerListener.h"

#include "Handlers.h"
#include "base/Components.h"
#include "engine/Log.h"

namespace client {

std::shared_ptr<EventTriggerListener> EventTriggerListener::Get(engine::Transform* t) {
  return FindOrAdd<EventTriggerListener>(t);
}

bool EventTriggerListener::InvokeClick() {
  if (!_onClick) {
    engine::Log::Error("EventTriggerListener.InvokeClick: the object has no click handler");
    return false;
  }
  detail::Fire(_onClick);
  return true;
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData&) {
  if (_touchEnabled) detail::Fire(_onClick);
}
void EventTriggerListener::OnPointerDown(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onTouchDown, e.position.x, e.position.y);
}
void EventTriggerListener::OnPointerUp(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onTouchUp, e.position.x, e.position.y);
}
void EventTriggerListener::OnMove(engine::AxisEventData& e) {
  // Hands on the move vector of the axis event, not a screen position like the other handlers with
  // two numbers.
  if (_touchEnabled) detail::Fire(_onMove, e.moveVector.x, e.moveVector.y);
}
// The switch is read anew at each of the three drag steps, so turning it off in mid-drag also
// silences the end handler.
void EventTriggerListener::OnBeginDrag(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onDragBegin, e.position.x, e.position.y);
}
void EventTriggerListener::OnDrag(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onDrag, e.position.x, e.position.y);
}
void EventTriggerListener::OnEndDrag(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onDragEnd, e.position.x, e.position.y);
}

std::shared_ptr<DragEventTriggerListener> DragEventTriggerListener::Get(engine::Transform* t) {
  return FindOrAdd<DragEventTriggerListener>(t);
}
void DragEventTriggerListener::OnBeginDrag(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onDragBegin, e.position.x, e.position.y);
}
void DragEventTriggerListener::OnDrag(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onDrag, e.position.x, e.position.y);
}
void DragEventTriggerListener::OnEndDrag(engine::PointerEventData& e) {
  if (_touchEnabled) detail::Fire(_onDragEnd, e.position.x, e.position.y);
}

}  // namespace client
