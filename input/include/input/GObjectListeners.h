// The listener operations that the scripts call on UI objects: click, link click, touch,
// drag, drag and drop, long press. Each takes the UI object first and is offered to the
// scripts as a member of the UI object type. A listener set here replaces the handlers the
// event had before (the drag-end handlers of the shared drag agent excepted: those add up).
//
// Positions are the toolkit's input event's, in stage coordinates.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "ui/UIDelegate.h"

namespace uitk {
class GObject;
class GComponent;
class LongPressGesture;
}  // namespace uitk

namespace client {

class GObjectListeners {
 public:
  // The callback kinds the scripts pass in (the UI's own).
  using VoidDelegate = UIDelegate::VoidDelegate;
  using PosDelegate = UIDelegate::PosDelegate;
  using ClickDelegete = UIDelegate::ClickDelegete;
  using StringDelegate = UIDelegate::StringDelegate;

  // Each click first goes to InputEvents::widgetClicked (the scripts' "OnWidgetClicked"(x, y)),
  // then to the callback.
  static void AddClickListener(uitk::GObject& obj, VoidDelegate callback);
  static void AddClickListener(uitk::GObject& obj, ClickDelegete callback);
  static void RemoveClickListener(uitk::GObject& obj);
  static void AddClickLinkListener(uitk::GObject& obj, StringDelegate callback);

  // begin and end are required (false and an error line without them, and nothing
  // changes); after begin the stage keeps sending that touch to the object even away from
  // it, until end. A missing move removes the move handlers.
  static bool AddTouchListener(uitk::GObject& obj, PosDelegate begin, PosDelegate move, PosDelegate end);
  static void RemoveTouchListener(uitk::GObject& obj);

  // With a non-empty icon (a package item URL), starting to drag the object starts a
  // drag and drop of the icon instead (the data: the drag parent).
  static void SetDragable(uitk::GObject& obj, bool value, std::optional<std::string> icon = std::nullopt,
                          std::shared_ptr<uitk::GComponent> parent = nullptr);
  static void SetDragBounds(uitk::GObject& obj, float x, float y, float width, float height);
  static void AddDragStartListener(uitk::GObject& obj, PosDelegate callback);
  static void AddDragMoveListener(uitk::GObject& obj, PosDelegate callback);
  // With a drag icon the callback is added to the shared drag agent's drag end, where
  // every such call adds one more.
  static void AddDragEndListener(uitk::GObject& obj, PosDelegate callback);

  // A long-press gesture for the object (trigger 0.1 s and interval 0.2 s unless given),
  // held by the LongPressListener of the object's display object; it replaces the one
  // held before.
  static bool AddLongPressListener(uitk::GObject& obj, PosDelegate start, PosDelegate end);
  static bool AddLongPressListener(uitk::GObject& obj, PosDelegate start, PosDelegate end, PosDelegate action);
  static bool AddLongPressListener(uitk::GObject& obj, float trigger, float interval, PosDelegate start, PosDelegate end,
                                   PosDelegate action);
  static void RemoveLongPressListener(uitk::GObject& obj);
};

// Holds the long-press gesture of the UI object that its scene object displays: at most one,
// disposed when replaced, removed, or when the component goes.
class LongPressListener final : public engine::Component {
 public:
  const char* TypeName() const override { return "LongPressListener"; }

  void SetGesture(std::shared_ptr<uitk::LongPressGesture> gesture);
  void RemoveGesture();
  const std::shared_ptr<uitk::LongPressGesture>& gesture() const { return _gesture; }

  void OnDestroy() override;
  ~LongPressListener() override;

 private:
  std::shared_ptr<uitk::LongPressGesture> _gesture;
};

}  // namespace client
