// Registration of the input classes. The engine's event data reach the scripts as hidden
// classes: a script only passes on what an event handed it.
#include "InputExports.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "input/ClickEventTriggerListener.h"
#include "input/EventCollider.h"
#include "input/EventTriggerListener.h"
#include "input/GObjectListeners.h"
#include "luabind/Luabind.h"
#include "uitk/GComponent.h"
#include "uitk/GObject.h"

namespace client {

namespace {

void RegisterEventData(lua_State* L) {
  lua::Class<engine::PointerEventData>(L, "engine.PointerEventData", lua::Hidden{});
  lua::Class<engine::AxisEventData>(L, "engine.AxisEventData", lua::Hidden{});
}

// A script that asks for a click no handler is there for gets a Lua error, not silence.
void InvokeTriggerClick(EventTriggerListener& self) {
  if (!self.InvokeClick()) throw std::runtime_error("EventTriggerListener.InvokeClick: the object has no click handler");
}

// The scripts pass one function for a click whatever the form they think of: a Lua
// function ignores arguments it does not name, so the form with the most arguments serves
// both (two forms taking one function each could not be told apart by the call).
void AddClickListener(uitk::GObject& obj, GObjectListeners::ClickDelegete callback) {
  GObjectListeners::AddClickListener(obj, std::move(callback));
}

void SetDragable(uitk::GObject& obj, bool value, std::optional<std::string> icon,
                 std::optional<std::shared_ptr<uitk::GComponent>> parent) {
  GObjectListeners::SetDragable(obj, value, std::move(icon), parent.value_or(nullptr));
}

using Pos = GObjectListeners::PosDelegate;
bool LongPress2(uitk::GObject& obj, Pos start, Pos end) {
  return GObjectListeners::AddLongPressListener(obj, std::move(start), std::move(end));
}
bool LongPress3(uitk::GObject& obj, Pos start, Pos end, Pos action) {
  return GObjectListeners::AddLongPressListener(obj, std::move(start), std::move(end), std::move(action));
}
bool LongPress5(uitk::GObject& obj, float trigger, float interval, Pos start, Pos end, Pos action) {
  return GObjectListeners::AddLongPressListener(obj, trigger, interval, std::move(start), std::move(end), std::move(action));
}

}  // namespace

void RegisterClickEventTriggerListener(lua_State* L) {
  RegisterEventData(L);
  using C = ClickEventTriggerListener;
  lua::Class<C, engine::Component>(L, "ClickEventTriggerListener")
      .Static("Get", &C::Get)
      .Method("SetTouchEnabled", &C::SetTouchEnabled)
      .Method("PassEventEnabled", &C::PassEventEnabled)
      .Method("OnPointerClick", &C::OnPointerClick)
      .Method("OnPointerDown", &C::OnPointerDown)
      .Method("OnPointerUp", &C::OnPointerUp)
      .Method("OnMove", &C::OnMove)
      .Method("InvokeClick", &C::InvokeClick)
      .Method("PassEvent", &C::PassEvent)
      .Field("_touchEnabled", &C::_touchEnabled)
      .Field("_passEvent", &C::_passEvent)
      .WriteOnlyField("_onClick", &C::_onClick)
      .WriteOnlyField("_onTouchDown", &C::_onTouchDown)
      .WriteOnlyField("_onMove", &C::_onMove)
      .WriteOnlyField("_onTouchUp", &C::_onTouchUp)
      .WriteOnlyField("_onLongPress", &C::_onLongPress)
      .WriteOnlyField("_onLongPressEnd", &C::_onLongPressEnd);
}

void RegisterDragEventTriggerListener(lua_State* L) {
  RegisterEventData(L);
  using C = DragEventTriggerListener;
  lua::Class<C, engine::Component>(L, "DragEventTriggerListener")
      .Static("Get", &C::Get)
      .Method("SetTouchEnabled", &C::SetTouchEnabled)
      .Method("OnBeginDrag", &C::OnBeginDrag)
      .Method("OnEndDrag", &C::OnEndDrag)
      .Method("OnDrag", &C::OnDrag)
      .Field("_touchEnabled", &C::_touchEnabled)
      .WriteOnlyField("_onDragBegin", &C::_onDragBegin)
      .WriteOnlyField("_onDragEnd", &C::_onDragEnd)
      .WriteOnlyField("_onDrag", &C::_onDrag);
}

void RegisterEventTriggerListener(lua_State* L) {
  RegisterEventData(L);
  using C = EventTriggerListener;
  lua::Class<C, engine::Component>(L, "EventTriggerListener")
      .Static("Get", &C::Get)
      .Method("SetTouchEnabled", &C::SetTouchEnabled)
      .Method("OnPointerClick", &C::OnPointerClick)
      .Method("InvokeClick", &InvokeTriggerClick)
      .Method("OnPointerDown", &C::OnPointerDown)
      .Method("OnPointerUp", &C::OnPointerUp)
      .Method("OnMove", &C::OnMove)
      .Method("OnBeginDrag", &C::OnBeginDrag)
      .Method("OnEndDrag", &C::OnEndDrag)
      .Method("OnDrag", &C::OnDrag)
      .Field("_touchEnabled", &C::_touchEnabled)
      .WriteOnlyField("_onClick", &C::_onClick)
      .WriteOnlyField("_onTouchDown", &C::_onTouchDown)
      .WriteOnlyField("_onMove", &C::_onMove)
      .WriteOnlyField("_onTouchUp", &C::_onTouchUp)
      .WriteOnlyField("_onDragBegin", &C::_onDragBegin)
      .WriteOnlyField("_onDrag", &C::_onDrag)
      .WriteOnlyField("_onDragEnd", &C::_onDragEnd);
}

void RegisterEventCamera(lua_State* L) {
  lua::Class<EventCamera, engine::Component>(L, "EventCamera")
      .Method("CheckEventIdle", &EventCamera::CheckEventIdle)
      .Method("SetLayerMask", &EventCamera::SetLayerMask)
      .Property("LayerMask", &EventCamera::layerMask);
}

void RegisterGObjectListenerExtension(lua_State* L) {
  using X = GObjectListeners;
  lua::Class<uitk::GObject>(L)
      .Extension("AddClickListener", &AddClickListener)
      .Extension("RemoveClickListener", &X::RemoveClickListener)
      .Extension("AddClickLinkListener", &X::AddClickLinkListener)
      .Extension("AddTouchListener", &X::AddTouchListener)
      .Extension("RemoveTouchListener", &X::RemoveTouchListener)
      .Extension("SetDragable", &SetDragable)
      .Extension("SetDragBounds", &X::SetDragBounds)
      .Extension("AddDragStartListener", &X::AddDragStartListener)
      .Extension("AddDragMoveListener", &X::AddDragMoveListener)
      .Extension("AddDragEndListener", &X::AddDragEndListener)
      .Extension("AddLongPressListener", &LongPress2)
      .Extension("AddLongPressListener", &LongPress3)
      .Extension("AddLongPressListener", &LongPress5)
      .Extension("RemoveLongPressListener", &X::RemoveLongPressListener);
}

}  // namespace client
