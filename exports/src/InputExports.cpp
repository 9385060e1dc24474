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

// Three of the registrations below call this first, so with all of them applied to one state it
// runs three times; anything added here must stand being repeated on the same state.
void RegisterEventData(lua_State* L) {
  // Hidden still gives the binding layer a type for the event, which it needs when a script hands
  // the object back to a handler such as OnPointerDown. The C++ type and the quoted name belong
  // together.
  lua::Class<engine::PointerEventData>(L, "engine.PointerEventData", lua::Hidden{});
  lua::Class<engine::AxisEventData>(L, "engine.AxisEventData", lua::Hidden{});
}

// A script that asks for a click no handler is there for gets a Lua error, not silence.
void InvokeTriggerClick(EventTriggerListener& self) {
  // A false result from InvokeClick means that no handler ran. It becomes a C++ exception instead
  // of a direct lua_error, because a longjmp out of this frame could skip destructors. The message
  // names class and method so that the script's author can find the call.
  if (!self.InvokeClick())
    throw std::runtime_error("EventTriggerListener.InvokeClick: the object has no click handler");
}

// The scripts pass one function for a click whatever the form they think of: a Lua
// function ignores arguments it does not name, so the form with the most arguments serves
// both (two forms taking one function each could not be told apart by the call).
void AddClickListener(uitk::GObject& obj, GObjectListeners::ClickDelegete callback) {
  // The parameter type ClickDelegete settles which form is called, so the binding never has to
  // choose. The callback arrives by value and is moved on, and must not be used here afterwards.
  GObjectListeners::AddClickListener(obj, std::move(callback));
}

// The two optionals are treated differently on the way through. A missing icon stays a missing
// optional, so it remains distinct from an empty string, while a missing parent is turned into a
// null pointer.
void SetDragable(uitk::GObject& obj, bool value, std::optional<std::string> icon,
                 std::optional<std::shared_ptr<uitk::GComponent>> parent) {
  // A parent that is absent and one that is present but null both end up as nullptr here. For
  // example, value true with neither extra passes true, an empty optional and nullptr. value_or
  // copies the shared pointer, so the callee gets its own reference.
  GObjectListeners::SetDragable(obj, value, std::move(icon), parent.value_or(nullptr));
}

using Pos = GObjectListeners::PosDelegate;
// The long-press wrappers each have their own name and a fixed signature, so their addresses can
// be taken without a cast. A plain function pointer carries neither an overload choice nor default
// arguments. The bool of the underlying call is handed back unchanged.
bool LongPress2(uitk::GObject& obj, Pos start, Pos end) {
  return GObjectListeners::AddLongPressListener(obj, std::move(start), std::move(end));
}
// The action comes last, after the end callback, although it runs while the press is held. All
// three share the type Pos, so the compiler would not notice a swapped order.
bool LongPress3(uitk::GObject& obj, Pos start, Pos end, Pos action) {
  return GObjectListeners::AddLongPressListener(obj, std::move(start), std::move(end), std::move(action));
}
// The two timings lead and the callbacks follow in the same order as in the shorter forms. Both
// timings are floats, so swapping trigger and interval would also compile.
bool LongPress5(uitk::GObject& obj, float trigger, float interval, Pos start, Pos end, Pos action) {
  return GObjectListeners::AddLongPressListener(obj, trigger, interval, std::move(start), std::move(end),
                                                std::move(action));
}

}  // namespace

// The quoted names are what scripts use, so renaming one breaks them even though the C++ still
// builds. The callbacks are write-only: a script can assign one but cannot read back what is set,
// so it has to keep its own reference if it wants to restore it later.
void RegisterClickEventTriggerListener(lua_State* L) {
  // This precedes the class so that the event types are known before any method taking eventData
  // is registered.
  RegisterEventData(L);
  using C = ClickEventTriggerListener;
  // Naming engine::Component as the base ties the listener to the component type, so that type's
  // registration has to fit with this one. InvokeClick is bound directly here, unlike in
  // EventTriggerListener, so a missing click handler does not pass through the wrapper that
  // throws.
  lua::Class<C, engine::Component>(
      L, "ClickEventTriggerListener",
      "Click, press, release, move and long-press listener of a scene object or UI object.")
      .Static("Get", &C::Get, "(transform) The click listener of an object, added when it has none.")
      .Method("SetTouchEnabled", &C::SetTouchEnabled, "(enabled) Switches the listener on or off.")
      .Method("PassEventEnabled", &C::PassEventEnabled, "(enabled) Whether events also go on to the objects below.")
      .Method("OnPointerClick", &C::OnPointerClick, "(eventData) Handles a click as the pointer-event system would.")
      .Method("OnPointerDown", &C::OnPointerDown, "(eventData) Handles a press.")
      .Method("OnPointerUp", &C::OnPointerUp, "(eventData) Handles a release.")
      .Method("OnMove", &C::OnMove, "(eventData) Handles a move.")
      .Method("InvokeClick", &C::InvokeClick, "Calls the click callback as a click would.")
      .Method("PassEvent", &C::PassEvent, "(eventData) Hands an event on to the objects below.")
      .Field("_touchEnabled", &C::_touchEnabled, "The listener reacts.")
      .Field("_passEvent", &C::_passEvent, "Events also go on to the objects below.")
      .WriteOnlyField("_onClick", &C::_onClick, "Called with x, y on a click.")
      .WriteOnlyField("_onTouchDown", &C::_onTouchDown, "Called with x, y on a press.")
      .WriteOnlyField("_onMove", &C::_onMove, "Called with x, y on a move.")
      .WriteOnlyField("_onTouchUp", &C::_onTouchUp, "Called with x, y on a release.")
      .WriteOnlyField("_onLongPress", &C::_onLongPress, "Called with the repeat count while a press is held.")
      .WriteOnlyField("_onLongPressEnd", &C::_onLongPressEnd, "Called when a long press ends.");
}

// Each On method is the entry point for an event, and the matching _on field holds the script's
// callback: OnBeginDrag leads to _onDragBegin, OnDrag to _onDrag and OnEndDrag to _onDragEnd. Note
// the differing word order when adding a pair.
void RegisterDragEventTriggerListener(lua_State* L) {
  RegisterEventData(L);
  using C = DragEventTriggerListener;
  lua::Class<C, engine::Component>(L, "DragEventTriggerListener",
                                   "Drag listener (begin, move, end) of a scene object or UI object.")
      .Static("Get", &C::Get, "(transform) The drag listener of an object, added when it has none.")
      .Method("SetTouchEnabled", &C::SetTouchEnabled, "(enabled) Switches the listener on or off.")
      .Method("OnBeginDrag", &C::OnBeginDrag,
              "(eventData) Handles the start of a drag: calls _onDragBegin with the pointer's x, y.")
      .Method("OnEndDrag", &C::OnEndDrag, "(eventData) Handles the end of a drag: calls _onDragEnd with x, y.")
      .Method("OnDrag", &C::OnDrag, "(eventData) Handles a drag step: calls _onDrag with x, y.")
      .Field("_touchEnabled", &C::_touchEnabled, "The listener reacts.")
      .WriteOnlyField("_onDragBegin", &C::_onDragBegin, "Called with x, y when a drag starts.")
      .WriteOnlyField("_onDragEnd", &C::_onDragEnd, "Called with x, y when a drag ends.")
      .WriteOnlyField("_onDrag", &C::_onDrag, "Called with x, y at each drag step.");
}

// InvokeClick goes through InvokeTriggerClick, so calling it with no handler set raises an error
// in the script. By its help text _onClick gets no coordinates, whereas the one of
// ClickEventTriggerListener gets x and y; a Lua function shared by both would see nil for them
// here.
void RegisterEventTriggerListener(lua_State* L) {
  RegisterEventData(L);
  using C = EventTriggerListener;
  lua::Class<C, engine::Component>(L, "EventTriggerListener",
                                   "Pointer listener of a scene object: clicks, presses, releases, moves and drags.")
      .Static("Get", &C::Get, "(transform) The pointer listener of an object, added when it has none.")
      .Method("SetTouchEnabled", &C::SetTouchEnabled, "(enabled) Switches the listener on or off.")
      .Method("OnPointerClick", &C::OnPointerClick, "(eventData) Handles a click.")
      .Method("InvokeClick", &InvokeTriggerClick, "Calls the click callback as a click would.")
      .Method("OnPointerDown", &C::OnPointerDown, "(eventData) Handles a press.")
      .Method("OnPointerUp", &C::OnPointerUp, "(eventData) Handles a release.")
      .Method("OnMove", &C::OnMove, "(eventData) Handles a move.")
      .Method("OnBeginDrag", &C::OnBeginDrag, "(eventData) Handles the start of a drag.")
      .Method("OnEndDrag", &C::OnEndDrag, "(eventData) Handles the end of a drag.")
      .Method("OnDrag", &C::OnDrag, "(eventData) Handles a drag step.")
      .Field("_touchEnabled", &C::_touchEnabled, "The listener reacts.")
      .WriteOnlyField("_onClick", &C::_onClick, "Called on a click.")
      .WriteOnlyField("_onTouchDown", &C::_onTouchDown, "Called with x, y on a press.")
      .WriteOnlyField("_onMove", &C::_onMove, "Called with x, y on a move.")
      .WriteOnlyField("_onTouchUp", &C::_onTouchUp, "Called with x, y on a release.")
      .WriteOnlyField("_onDragBegin", &C::_onDragBegin, "Called with x, y when a drag starts.")
      .WriteOnlyField("_onDrag", &C::_onDrag, "Called with x, y at each drag step.")
      .WriteOnlyField("_onDragEnd", &C::_onDragEnd, "Called with x, y when a drag ends.");
}

// None of these members takes an event object, so the event data types are not registered first.
// The idle report reaches the scripts by the name OnEventIdleTooLong, which therefore has to match
// on both sides. CheckEventIdle(true, 30), for instance, sets a limit of 30 seconds.
void RegisterEventCamera(lua_State* L) {
  lua::Class<EventCamera, engine::Component>(
      L, "EventCamera", "Scene picking on the camera: watches for touches and reports idle time to the scripts.")
      .Method("CheckEventIdle", &EventCamera::CheckEventIdle,
              "(enable, dur) Turns the idle watch on with a limit of dur seconds (then \"OnEventIdleTooLong\" is "
              "called), or off.")
      .Method("SetLayerMask", &EventCamera::SetLayerMask, "(mask) The layers that picking hits.")
      .Property("LayerMask", &EventCamera::layerMask, "The layers that picking hits.");
}

// Each extension is a free or static function whose first parameter is the GObject, which lets a
// script call it like a method of the object. The local wrappers stand in where a form must be
// chosen or an argument adapted; the others are bound straight from GObjectListeners.
void RegisterGObjectListenerExtension(lua_State* L) {
  using X = GObjectListeners;
  // No name or help text is given, as these entries join the class known for uitk::GObject instead
  // of defining a new one. AddLongPressListener is entered three times and the forms differ in
  // argument count: two functions reach LongPress2, three reach LongPress3, and two numbers with
  // three functions reach LongPress5. A new form needs a count or argument types that keep it
  // distinct from these.
  lua::Class<uitk::GObject>(L)
      .Extension("AddClickListener", &AddClickListener,
                 "(callback) Replaces its click handlers: callback(x, y, isDouble).")
      .Extension("RemoveClickListener", &X::RemoveClickListener, "Removes its click handlers.")
      .Extension("AddClickLinkListener", &X::AddClickLinkListener,
                 "(callback) Called with the link of a clicked link in its text.")
      .Extension("AddTouchListener", &X::AddTouchListener,
                 "(onBegin, onMove, onEnd) Replaces its touch handlers, each called with x, y.")
      .Extension("RemoveTouchListener", &X::RemoveTouchListener, "Removes its touch handlers.")
      .Extension("SetDragable", &SetDragable,
                 "(value, icon, parent) Drag and drop: with an icon the drag agent carries it.")
      .Extension("SetDragBounds", &X::SetDragBounds,
                 "(x, y, width, height) Keeps a drag inside a rectangle of the stage.")
      .Extension("AddDragStartListener", &X::AddDragStartListener, "(callback) Called with x, y when a drag starts.")
      .Extension("AddDragMoveListener", &X::AddDragMoveListener, "(callback) Called with x, y as a drag moves.")
      .Extension("AddDragEndListener", &X::AddDragEndListener, "(callback) Called with x, y when a drag ends.")
      .Extension("AddLongPressListener", &LongPress2, "(onBegin, onEnd) A long press (1.5 s); each called with x, y.")
      .Extension("AddLongPressListener", &LongPress3,
                 "(onBegin, onEnd, onAction) A long press with its repeated action.")
      .Extension("AddLongPressListener", &LongPress5,
                 "(trigger, interval, onBegin, onEnd, onAction) A long press of its own timing.")
      .Extension("RemoveLongPressListener", &X::RemoveLongPressListener, "Removes its long press.");
}

}  // namespace client
