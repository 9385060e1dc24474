/*
 * Wires script callbacks into the event lists of UI objects, wrapping each in a handler that pulls
 * the position or data out of the event. The operations first check that the object is alive.
 * Dragging depends on state kept in the object: SetDragable stores the icon and parent, and the
 * drag start and drag end listeners act on that icon, so SetDragable has to come before them. Long
 * presses take another path: a gesture is built here and owned by a component on the object's
 * scene object, which disposes it.
 */
#include "input/GObjectListeners.h"

#include "Handlers.h"
#include "base/Components.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "input/InputEvents.h"
#include "uitk/DragDropManager.h"
#include "uitk/GComponent.h"
#include "uitk/GObject.h"
#include "uitk/LongPressGesture.h"
#include "uitk/Stage.h"

namespace client {
namespace {

// The hook stays empty until something connects it, and calling an empty std::function throws,
// hence the test.
void WidgetClicked(const uitk::EventContext& c) {
  if (InputEvents::widgetClicked) InputEvents::widgetClicked(c.inputEvent().x, c.inputEvent().y);
}

// The object whose list runs: the handler's own object, also when the touch began on a
// child and bubbled up to it.
uitk::GObject* Owner(const uitk::EventContext& c) { return dynamic_cast<uitk::GObject*>(c.sender()); }

// The object's own drag gives way to a drag and drop of its icon, carrying its drag parent.
void StartDragDrop(uitk::EventContext& c) {
  uitk::GObject* obj = Owner(c);
  // The icon is read when the drag starts, not when the handler was set: after a later SetDragable
  // without an icon, the handler left in the list does nothing and the object drags as usual.
  if (obj == nullptr || obj->dragIcon().empty()) return;
  c.PreventDefault();
  uitk::DragDropManager::inst().StartDrag(obj, obj->dragIcon(), obj->dragParent(), -1);
}

// Logs the failure under the operation's name and returns false, so that callers can leave before
// they touch the object's event lists.
bool Check(const uitk::GObject* obj, const char* op) {
  if (obj != nullptr && obj->IsAlive()) return true;
  engine::Log::Error("GObjectExtension.{}: the UI object is missing or disposed", op);
  return false;
}

}  // namespace

void GObjectListeners::AddClickListener(uitk::GObject& obj, VoidDelegate callback) {
  if (!Check(&obj, "AddClickListener")) return;
  // The lambda owns the callback, which therefore lives as long as the list holds the handler.
  obj.onClick.Set([callback = std::move(callback)](uitk::EventContext& c) {
    WidgetClicked(c);
    detail::Fire(callback);
  });
}

void GObjectListeners::AddClickListener(uitk::GObject& obj, ClickDelegete callback) {
  if (!Check(&obj, "AddClickListener")) return;
  obj.onClick.Set([callback = std::move(callback)](uitk::EventContext& c) {
    WidgetClicked(c);
    detail::Fire(callback, c.inputEvent().x, c.inputEvent().y, c.inputEvent().isDoubleClick);
  });
}

void GObjectListeners::RemoveClickListener(uitk::GObject& obj) {
  // Empties the whole list, whoever set the handlers in it.
  if (Check(&obj, "RemoveClickListener")) obj.onClick.Clear();
}

void GObjectListeners::AddClickLinkListener(uitk::GObject& obj, StringDelegate callback) {
  if (!Check(&obj, "AddClickLinkListener")) return;
  obj.onClickLink.Set([callback = std::move(callback)](uitk::EventContext& c) {
    WidgetClicked(c);
    // For a link click the string handed on is the event's data, not a position.
    detail::Fire(callback, c.data());
  });
}

bool GObjectListeners::AddTouchListener(uitk::GObject& obj, PosDelegate begin, PosDelegate move, PosDelegate end) {
  if (!Check(&obj, "AddTouchListener")) return false;
  if (!begin || !end) {
    engine::Log::Error("GObjectExtension.AddTouchListener: the begin and end handlers are required");
    return false;
  }
  obj.onTouchBegin.Set([begin = std::move(begin)](uitk::EventContext& c) {
    // The callback runs first and may dispose the object, which is why the owner is tested again
    // before the stage is told to follow the touch.
    detail::Fire(begin, c.inputEvent().x, c.inputEvent().y);
    // The touch that began, not always touch 0: with a second finger on the object,
    // following the first finger would report the wrong one.
    if (uitk::GObject* o = Owner(c); o != nullptr && o->IsAlive()) uitk::Stage::AddTouchMonitor(c.inputEvent().touchId, o);
  });
  if (move)
    obj.onTouchMove.Set([move = std::move(move)](uitk::EventContext& c) {
      detail::Fire(move, c.inputEvent().x, c.inputEvent().y);
    });
  else
    obj.onTouchMove.Clear();
  // Ends what the begin handler started: once the callback has run, the stage stops sending the
  // touch to the object.
  obj.onTouchEnd.Set([end = std::move(end)](uitk::EventContext& c) {
    detail::Fire(end, c.inputEvent().x, c.inputEvent().y);
    if (uitk::GObject* o = Owner(c)) uitk::Stage::RemoveTouchMonitor(o);
  });
  return true;
}

void GObjectListeners::RemoveTouchListener(uitk::GObject& obj) {
  if (!Check(&obj, "RemoveTouchListener")) return;
  obj.onTouchBegin.Clear();
  obj.onTouchMove.Clear();
  obj.onTouchEnd.Clear();
}

void GObjectListeners::SetDragable(uitk::GObject& obj, bool value, std::optional<std::string> icon,
                                   std::shared_ptr<uitk::GComponent> parent) {
  if (!Check(&obj, "SetDragable")) return;
  obj.SetDraggable(value);
  // No icon is stored as an empty string, which StartDragDrop and AddDragEndListener read as a
  // plain drag.
  obj.SetDragIcon(icon.value_or(std::string()));
  obj.SetDragParent(parent);
  // Set replaces a start listener added earlier, so with an icon AddDragStartListener must be
  // called after this. Without one the list is left as it is.
  if (!obj.dragIcon().empty()) obj.onDragStart.Set([](uitk::EventContext& c) { StartDragDrop(c); });
}

void GObjectListeners::SetDragBounds(uitk::GObject& obj, float x, float y, float width, float height) {
  if (Check(&obj, "SetDragBounds")) obj.SetDragBounds(uitk::Rect{x, y, width, height});
}

void GObjectListeners::AddDragStartListener(uitk::GObject& obj, PosDelegate callback) {
  if (!Check(&obj, "AddDragStartListener")) return;
  obj.onDragStart.Set([callback = std::move(callback)](uitk::EventContext& c) {
    // This handler takes the place of the one from SetDragable, so it has to start the drag and
    // drop itself; without an icon the call does nothing.
    StartDragDrop(c);
    detail::Fire(callback, c.inputEvent().x, c.inputEvent().y);
  });
}

void GObjectListeners::AddDragMoveListener(uitk::GObject& obj, PosDelegate callback) {
  if (!Check(&obj, "AddDragMoveListener")) return;
  obj.onDragMove.Set([callback = std::move(callback)](uitk::EventContext& c) {
    detail::Fire(callback, c.inputEvent().x, c.inputEvent().y);
  });
}

void GObjectListeners::AddDragEndListener(uitk::GObject& obj, PosDelegate callback) {
  if (!Check(&obj, "AddDragEndListener")) return;
  auto handler = [callback = std::move(callback)](uitk::EventContext& c) {
    detail::Fire(callback, c.inputEvent().x, c.inputEvent().y);
  };
  // The list is chosen once, by the icon the object has at this call. With an icon the object's
  // own drag is prevented at its start and the agent does the dragging, so the end is heard there.
  if (obj.dragIcon().empty())
    obj.onDragEnd.Set(std::move(handler));
  else
    uitk::DragDropManager::inst().dragAgent().onDragEnd.Add(std::move(handler));
}

bool GObjectListeners::AddLongPressListener(uitk::GObject& obj, PosDelegate start, PosDelegate end) {
  // The null action is skipped when the handlers are bound, so only the begin and end lists get
  // one.
  return AddLongPressListener(obj, 0.1f, 0.2f, std::move(start), std::move(end), nullptr);
}

bool GObjectListeners::AddLongPressListener(uitk::GObject& obj, PosDelegate start, PosDelegate end, PosDelegate action) {
  return AddLongPressListener(obj, 0.1f, 0.2f, std::move(start), std::move(end), std::move(action));
}

bool GObjectListeners::AddLongPressListener(uitk::GObject& obj, float trigger, float interval, PosDelegate start,
                                            PosDelegate end, PosDelegate action) {
  if (!Check(&obj, "AddLongPressListener")) return false;
  const auto& display = obj.displayObject();
  // The gesture's owner is a component on this scene object, so without a live one there is
  // nowhere to keep it.
  if (!display || !display->IsAlive()) {
    engine::Log::Error("GObjectExtension.AddLongPressListener: the UI object has no scene object to hold the gesture");
    return false;
  }
  auto gesture = std::make_shared<uitk::LongPressGesture>(obj);
  gesture->trigger = trigger;
  gesture->interval = interval;
  // Add is enough here because the lists belong to a gesture made just above; a missing callback
  // adds no handler.
  auto bind = [](uitk::EventListener& list, PosDelegate cb) {
    if (!cb) return;
    list.Add([cb = std::move(cb)](uitk::EventContext& c) { detail::Fire(cb, c.inputEvent().x, c.inputEvent().y); });
  };
  bind(gesture->onBegin, std::move(start));
  bind(gesture->onEnd, std::move(end));
  bind(gesture->onAction, std::move(action));
  // The component is used without a null test, which relies on the liveness check above.
  // SetGesture disposes the gesture of an earlier call, so calling again does not stack gestures.
  FindOrAdd<LongPressListener>(display->GetTransform().get())->SetGesture(std::move(gesture));
  return true;
}

void GObjectListeners::RemoveLongPressListener(uitk::GObject& obj) {
  if (!Check(&obj, "RemoveLongPressListener")) return;
  const auto& display = obj.displayObject();
  if (!display) return;
  // Looks the component up without adding it, so removing from an object that never had a long
  // press leaves no empty holder behind.
  if (auto l = display->GetComponent<LongPressListener>()) l->RemoveGesture();
}

// ---------------------------------------------------------------------------------------

void LongPressListener::SetGesture(std::shared_ptr<uitk::LongPressGesture> gesture) {
  // The old gesture is disposed before the new one is stored. Passing in the gesture already held
  // would therefore keep a disposed one.
  RemoveGesture();
  _gesture = std::move(gesture);
}

void LongPressListener::RemoveGesture() {
  // Dispose is called outright because reset drops only this reference, and others may have copied
  // the pointer from gesture(). The reset makes a second call do nothing.
  if (_gesture) _gesture->Dispose();
  _gesture.reset();
}

void LongPressListener::OnDestroy() { RemoveGesture(); }

// Covers a component freed without OnDestroy; after OnDestroy the pointer is null and nothing is
// disposed twice.
LongPressListener::~LongPressListener() {
  if (_gesture) _gesture->Dispose();
}

}  // namespace client
