// The base of every UI object: geometry, visibility, touch switches, events, the scene
// object that displays it, and its place in the tree.
//
// Coordinates: x and y are the object's top-left corner in its parent, y growing down
// (with pivotAsAnchor they are the pivot's place instead). Rotation (degrees, clockwise)
// and scale turn about the pivot, given as fractions of the size. Stage ("global")
// coordinates are screen pixels from the top-left corner; the root view and the panels
// scale their content from the design size to the screen.
//
// UI objects are engine objects owned through std::shared_ptr: a component owns its
// children. Dispose() removes an object from its parent, disposes its children, drops
// its listeners and destroys its display object; IsAlive() is false afterwards.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "uitk/Event.h"
#include "uitk/Types.h"

namespace uitk {

class GComponent;
class GGroup;
class Controller;
class Filter;
class LongPressGesture;

class GObject : public engine::Object, public EventDispatcher {
 public:
  GObject();
  ~GObject() override;

  const char* TypeName() const override { return "GObject"; }
  virtual ObjectKind kind() const { return ObjectKind::Object; }

  // Kind views: this object as that kind, or null.
  template <class T>
  T* As() {
    return dynamic_cast<T*>(this);
  }
  template <class T>
  std::shared_ptr<T> AsShared() {
    return std::dynamic_pointer_cast<T>(shared_from_this());
  }
  std::shared_ptr<GObject> SharedThis() { return std::static_pointer_cast<GObject>(shared_from_this()); }

  // --- geometry
  float x() const { return _x; }
  float y() const { return _y; }
  float z() const { return _z; }
  glm::vec2 xy() const { return {_x, _y}; }
  void SetX(float v) { SetPosition(v, _y, _z); }
  void SetY(float v) { SetPosition(_x, v, _z); }
  void SetZ(float v) { SetPosition(_x, _y, v); }
  void SetXY(float x, float y) { SetPosition(x, y, _z); }
  virtual void SetPosition(float x, float y, float z);

  float width() const { return _width; }
  float height() const { return _height; }
  glm::vec2 size() const { return {_width, _height}; }
  void SetWidth(float w) { SetSize(w, _height); }
  void SetHeight(float h) { SetSize(_width, h); }
  void SetSize(float w, float h);

  float pivotX() const { return _pivotX; }
  float pivotY() const { return _pivotY; }
  bool pivotAsAnchor() const { return _pivotAsAnchor; }
  void SetPivot(float px, float py, bool asAnchor);
  void SetPivotX(float v) { SetPivot(v, _pivotY, _pivotAsAnchor); }
  void SetPivotY(float v) { SetPivot(_pivotX, v, _pivotAsAnchor); }
  void SetPivotAsAnchor(bool v) { SetPivot(_pivotX, _pivotY, v); }

  float rotation() const { return _rotation; }
  float rotationX() const { return _rotationX; }
  float rotationY() const { return _rotationY; }
  void SetRotation(float degrees);
  // Turns about the x and y axes are kept and shown on the display object; hit testing
  // and coordinate conversion are flat and do not follow them.
  void SetRotationX(float degrees);
  void SetRotationY(float degrees);

  float scaleX() const { return _scaleX; }
  float scaleY() const { return _scaleY; }
  void SetScale(float sx, float sy);
  void SetScaleX(float v) { SetScale(v, _scaleY); }
  void SetScaleY(float v) { SetScale(_scaleX, v); }

  float alpha() const { return _alpha; }
  void SetAlpha(float a);

  // The object's own switch; whether it shows also depends on its group and gears.
  bool visible() const { return _visible; }
  void SetVisible(bool v);
  bool touchable() const { return _touchable; }
  void SetTouchable(bool v) { _touchable = v; }
  bool grayed() const { return _grayed; }
  void SetGrayed(bool v);
  // Enabled is "not grey and touchable"; disabling greys the object and stops touches.
  bool enabled() const { return !_grayed && _touchable; }
  void SetEnabled(bool v);

  // Children with a higher sorting order are drawn (and hit) above the others.
  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int value);

  virtual std::string text() const { return {}; }
  virtual void SetText(std::string_view) {}
  // Objects that carry a colour: images, texts, loaders, graphs, buttons (their title).
  virtual bool HasColor() const { return false; }
  virtual Color color() const { return Color(1.0f); }
  virtual void SetColor(const Color&) {}

  // A filter drawn over the object (a blur, a colour matrix), or none.
  const std::shared_ptr<Filter>& filter() const { return _filter; }
  void SetFilter(std::shared_ptr<Filter> f) { _filter = std::move(f); }

  // --- tree
  GComponent* parent() const;
  std::shared_ptr<GComponent> GetParent() const;
  void RemoveFromParent();
  GGroup* group() const;
  void SetGroup(const std::shared_ptr<GGroup>& g);
  bool IsDescendantOf(const GObject* ancestor) const;
  // The root view or panel container above it, if any.
  GComponent* stageRoot() const;
  bool onStage() const { return stageRoot() != nullptr; }
  // Shown by its own switch, its groups and its display gear.
  bool internalVisible() const;
  // Shown, and so is every ancestor.
  bool IsVisibleInTree() const;

  // The package item URL the object was made from (empty for objects made in code).
  const std::string& resourceURL() const { return _resourceURL; }
  void SetResourceURL(std::string url) { _resourceURL = std::move(url); }

  // --- the scene object that displays it (its transform follows the UI geometry)
  const std::shared_ptr<engine::GameObject>& displayObject() const { return _display; }

  // --- coordinates
  glm::mat3 LocalMatrix() const;
  glm::mat3 LocalToGlobalMatrix() const;
  glm::vec2 LocalToGlobal(glm::vec2 local) const;
  glm::vec2 GlobalToLocal(glm::vec2 global) const;
  // A rectangle of this object's space in the target's (null: the stage); the bounding box
  // of the four corners.
  Rect TransformRect(const Rect& rect, const GObject* targetSpace) const;
  // Centres the object in its parent (or the root view); with restraint it stays centred
  // when the parent's size changes.
  void Center(bool restraint = false);
  void MakeFullScreen();

  // --- dragging
  bool draggable() const { return _draggable; }
  void SetDraggable(bool v);
  // The area it may be dragged in, in the coordinates of its root view or panel.
  const std::optional<Rect>& dragBounds() const { return _dragBounds; }
  void SetDragBounds(const Rect& r) { _dragBounds = r; }
  void ClearDragBounds() { _dragBounds.reset(); }
  // Starts dragging on that touch (-1: the touch being handled, else the first one down).
  void StartDrag(int touchId = -1);
  // Ends the object's own drag without a drag-end event.
  void StopDrag();
  bool dragging() const;
  // What a drag-and-drop started from this object carries: a package item URL for the
  // icon and a component given as the drop's data.
  const std::string& dragIcon() const { return _dragIcon; }
  void SetDragIcon(std::string url) { _dragIcon = std::move(url); }
  std::shared_ptr<GComponent> dragParent() const { return _dragParent.lock(); }
  void SetDragParent(const std::shared_ptr<GComponent>& c) { _dragParent = c; }

  // --- display gear: shown only while the controller of its parent shows one of the pages
  void SetGearDisplay(Controller* controller, std::vector<std::string> pages);
  Controller* gearDisplayController() const;
  void ApplyGears();

  // --- events
  EventListener onClick{this, EventType::Click};
  EventListener onClickLink{this, EventType::ClickLink};
  EventListener onTouchBegin{this, EventType::TouchBegin};
  EventListener onTouchMove{this, EventType::TouchMove};
  EventListener onTouchEnd{this, EventType::TouchEnd};
  EventListener onDragStart{this, EventType::DragStart};
  EventListener onDragMove{this, EventType::DragMove};
  EventListener onDragEnd{this, EventType::DragEnd};
  EventListener onAddedToStage{this, EventType::AddedToStage};
  EventListener onRemovedFromStage{this, EventType::RemovedFromStage};
  EventListener onPositionChanged{this, EventType::PositionChanged};
  EventListener onSizeChanged{this, EventType::SizeChanged};
  EventListener* FindListener(EventType type) override;
  std::shared_ptr<void> KeepAlive() override { return shared_from_this(); }

  // Gestures bound to this object (see LongPressGesture).
  void AddGesture(LongPressGesture* g);
  void RemoveGesture(LongPressGesture* g);
  const std::vector<LongPressGesture*>& gestures() const { return _gestures; }

  void Dispose();
  bool isDisposed() const { return !IsAlive(); }

  // The top-most touchable object at a point given in this object's parent space, honouring
  // visibility, touchability and clipping; null when none.
  virtual GObject* HitTest(glm::vec2 parentPoint);

 protected:
  // An object shown by a scene object it does not own (a panel's own object).
  explicit GObject(std::shared_ptr<engine::GameObject> hostDisplay);

  friend class Stage;
  friend class GComponent;
  friend class Controller;
  friend class GGroup;
  friend struct StageInput;
  friend struct EventDispatch;

  // The built-in behaviour of a kind, run before the listeners of each event.
  virtual void OnTouchBeginDefault(EventContext&) {}
  virtual void OnTouchMoveDefault(EventContext&) {}
  virtual void OnTouchEndDefault(EventContext&) {}
  virtual void OnClickDefault(EventContext&) {}

  virtual void HandleSizeChanged() {}
  virtual void HandlePositionChanged() {}
  virtual void HandleGrayedChanged() {}
  virtual void HandleVisibleChanged();
  virtual void HandleAddedToStage();
  virtual void HandleRemovedFromStage();
  // Hit test of the object's own area (local coordinates); components test children.
  virtual bool HitTestSelf(glm::vec2 local) const;
  void OnObjectDestroyed() override;
  // Kind-specific teardown, run once by Dispose before the object is detached.
  virtual void DisposeContent() {}

  void SyncDisplay();
  void Teardown();
  void SetParentInternal(GComponent* parent);
  void UpdateGearConnected();
  void NotifyBoundsChanged();

  float _x = 0, _y = 0, _z = 0;
  float _width = 0, _height = 0;
  float _pivotX = 0, _pivotY = 0;
  float _rotation = 0, _rotationX = 0, _rotationY = 0;
  float _scaleX = 1, _scaleY = 1;
  float _alpha = 1;
  bool _pivotAsAnchor = false;
  bool _visible = true;
  bool _touchable = true;
  bool _grayed = false;
  bool _draggable = false;
  bool _centerRestraint = false;
  bool _gearConnected = true;
  bool _ownsDisplay = true;
  bool _isStageRoot = false;
  bool _tornDown = false;
  int _sortingOrder = 0;

 private:
  std::shared_ptr<engine::GameObject> _display;
  std::weak_ptr<GComponent> _parent;
  GComponent* _parentRaw = nullptr;
  std::weak_ptr<GGroup> _group;
  std::shared_ptr<Filter> _filter;
  std::optional<Rect> _dragBounds;
  std::string _dragIcon;
  std::string _resourceURL;
  std::weak_ptr<GComponent> _dragParent;
  Controller* _gearController = nullptr;
  std::weak_ptr<GComponent> _gearOwner;
  std::vector<std::string> _gearPages;
  std::vector<LongPressGesture*> _gestures;
};

using GObjectPtr = std::shared_ptr<GObject>;

}  // namespace uitk
