// Pointer-event listeners for the scripts, on scene objects that the engine's event system
// reaches (3D objects with a collider under a camera with a physics raycaster).
//
// EventTriggerListener hears every pointer event; ClickEventTriggerListener (its own
// header) clicks with long presses; DragEventTriggerListener drags only. An object with
// only a click listener leaves drags to its parents (a scrolling list, say): the event
// system sends a drag to the nearest object that handles drags.
//
// Positions are screen pixels from the bottom-left corner, as the event system gives them.
#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/EventSystem.h"

namespace engine {
class Transform;
}

namespace client {

class EventTriggerListener final : public engine::Component,
                                   public engine::IPointerClickHandler,
                                   public engine::IPointerDownHandler,
                                   public engine::IPointerUpHandler,
                                   public engine::IMoveHandler,
                                   public engine::IBeginDragHandler,
                                   public engine::IDragHandler,
                                   public engine::IEndDragHandler {
 public:
  using EventVoidDelegate = std::function<void()>;
  using EventPosDelegate = std::function<void(float x, float y)>;

  const char* TypeName() const override { return "EventTriggerListener"; }

  // The listener on t's object, added first when it has none; null for a missing or dead
  // transform.
  static std::shared_ptr<EventTriggerListener> Get(engine::Transform* t);

  void SetTouchEnabled(bool value) { _touchEnabled = value; }
  // Calls the click handler as a click would, touch switch or not. False (and an error
  // line) when there is no click handler: the script asked for something that is not there.
  bool InvokeClick();

  void OnPointerClick(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnMove(engine::AxisEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  bool _touchEnabled = true;
  EventVoidDelegate _onClick;
  EventPosDelegate _onTouchDown;
  EventPosDelegate _onMove;
  EventPosDelegate _onTouchUp;
  EventPosDelegate _onDragBegin;
  EventPosDelegate _onDrag;
  EventPosDelegate _onDragEnd;
};

class DragEventTriggerListener final : public engine::Component,
                                       public engine::IBeginDragHandler,
                                       public engine::IDragHandler,
                                       public engine::IEndDragHandler {
 public:
  using EventPosDelegate = std::function<void(float x, float y)>;

  const char* TypeName() const override { return "DragEventTriggerListener"; }

  static std::shared_ptr<DragEventTriggerListener> Get(engine::Transform* t);
  void SetTouchEnabled(bool value) { _touchEnabled = value; }

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  bool _touchEnabled = true;
  EventPosDelegate _onDragBegin;
  EventPosDelegate _onDragEnd;
  EventPosDelegate _onDrag;
};

}  // namespace client
