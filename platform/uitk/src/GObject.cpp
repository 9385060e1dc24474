/*
 * The common base of UI objects: geometry, tree links, visibility, events and disposal. Geometry
 * setters store their value, mirror it to the engine object through SyncDisplay and, where the
 * layout is concerned, tell the parent and the listeners. Coordinates start at the top left with y
 * growing downwards, and LocalMatrix is what hit tests, conversions and the display position are
 * all built on. Teardown ends an object's use once, even though shared references may keep its
 * memory for longer.
 */
#include "uitk/GObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

#include "Context.h"
#include "EventDispatch.h"
#include "StageInput.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "uitk/Controller.h"
#include "uitk/GComponent.h"
#include "uitk/GGroup.h"
#include "uitk/RootView.h"
#include "uitk/LongPressGesture.h"

namespace uitk {

std::string_view KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Object: return "object";
    case ObjectKind::Image: return "image";
    case ObjectKind::Text: return "text";
    case ObjectKind::TextInput: return "textInput";
    case ObjectKind::Graph: return "graph";
    case ObjectKind::Loader: return "loader";
    case ObjectKind::Group: return "group";
    case ObjectKind::Component: return "component";
    case ObjectKind::Button: return "button";
    case ObjectKind::ProgressBar: return "progressBar";
    case ObjectKind::Slider: return "slider";
    case ObjectKind::ComboBox: return "comboBox";
    case ObjectKind::List: return "list";
    case ObjectKind::Root: return "root";
    case ObjectKind::Container: return "container";
  }
  return "object";
}

namespace {

glm::mat3 Affine(float a, float b, float c, float d, float tx, float ty) {
  // Columns: (a, b), (c, d), (tx, ty): p' = (a*x + c*y + tx, b*x + d*y + ty).
  return glm::mat3(a, b, 0.0f, c, d, 0.0f, tx, ty, 1.0f);
}

// The determinant is near 0 when a scale is 0, and no inverse exists then. On failure the output
// is left untouched.
bool Invert(const glm::mat3& m, glm::mat3& out) {
  const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  if (std::abs(det) < 1e-12f) return false;
  out = glm::inverse(m);
  return true;
}

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
  const glm::vec3 r = m * glm::vec3(p, 1.0f);
  return {r.x, r.y};
}

}  // namespace

GObject::GObject() {
  // Makes the toolkit when there is none, so creating any object can start it. The new display
  // hangs under the stage until the object gets a parent.
  detail::Context& c = detail::Ctx();
  _display = engine::GameObject::Create("GObject");
  _display->transform().SetParent(&c.stageObject->transform(), false);
}

// Wraps a display that belongs to someone else: it is not moved, switched or destroyed from here.
GObject::GObject(std::shared_ptr<engine::GameObject> hostDisplay) : _display(std::move(hostDisplay)) { _ownsDisplay = false; }

GObject::~GObject() {
  // Gestures point back at their host and must learn that it is gone. After a teardown this list
  // is already empty, so none is told twice.
  for (LongPressGesture* g : _gestures) g->HostGone();
  // Covers an object that was dropped without being disposed; a teardown has dealt with the
  // display already.
  if (!_tornDown && _ownsDisplay && engine::Engine::Exists() && _display && _display->IsAlive())
    engine::Engine::Current().Destroy(_display);
}

// ---------------------------------------------------------------------------------------
// Geometry

void GObject::SetPosition(float x, float y, float z) {
  if (x == _x && y == _y && z == _z) return;
  _x = x;
  _y = y;
  _z = z;
  SyncDisplay();
  HandlePositionChanged();
  NotifyBoundsChanged();
  // Comes last, so a listener reads the new position with the display and the parent's bounds
  // already notified.
  onPositionChanged.Call();
}

void GObject::SetSize(float w, float h) {
  // Clamped before the comparison, so asking for -5 when the width is already 0 is no change.
  w = std::max(0.0f, w);
  h = std::max(0.0f, h);
  if (w == _width && h == _height) return;
  _width = w;
  _height = h;
  SyncDisplay();
  HandleSizeChanged();
  NotifyBoundsChanged();
  onSizeChanged.Call();
}

void GObject::SetPivot(float px, float py, bool asAnchor) {
  if (px == _pivotX && py == _pivotY && asAnchor == _pivotAsAnchor) return;
  _pivotX = px;
  _pivotY = py;
  _pivotAsAnchor = asAnchor;
  SyncDisplay();
  NotifyBoundsChanged();
}

void GObject::SetRotation(float degrees) {
  _rotation = degrees;
  SyncDisplay();
}
void GObject::SetRotationX(float degrees) {
  _rotationX = degrees;
  SyncDisplay();
}
void GObject::SetRotationY(float degrees) {
  _rotationY = degrees;
  SyncDisplay();
}

void GObject::SetScale(float sx, float sy) {
  _scaleX = sx;
  _scaleY = sy;
  SyncDisplay();
}

void GObject::SetAlpha(float a) { _alpha = std::clamp(a, 0.0f, 1.0f); }

void GObject::SetVisible(bool v) {
  if (v == _visible) return;
  _visible = v;
  HandleVisibleChanged();
}

void GObject::HandleVisibleChanged() { SyncDisplay(); }

void GObject::SetGrayed(bool v) {
  if (v == _grayed) return;
  _grayed = v;
  HandleGrayedChanged();
}

// There is no separate enabled state: it is made of the grayed and touchable flags, and each can
// still be changed alone.
void GObject::SetEnabled(bool v) {
  SetGrayed(!v);
  SetTouchable(v);
}

void GObject::SetSortingOrder(int value) {
  if (value == _sortingOrder) return;
  // Stored before the calls below, because ChildSortingChanged places the child by its new order.
  _sortingOrder = value;
  if (_isStageRoot) detail::SetRootOrder(static_cast<GComponent*>(this), value, false);
  if (GComponent* p = parent()) p->ChildSortingChanged(this);
}

void GObject::SetDraggable(bool v) {
  _draggable = v;
  if (!v) StopDrag();
}

void GObject::StartDrag(int touchId) { StageInput::StartObjectDrag(*this, touchId); }
void GObject::StopDrag() { StageInput::StopObjectDrag(*this); }
bool GObject::dragging() const { return StageInput::IsDragging(*this); }

glm::mat3 GObject::LocalMatrix() const {
  const glm::vec2 pv(_pivotX * _width, _pivotY * _height);
  glm::vec2 origin(_x, _y);
  // As an anchor, the position names the pivot point and not the top left corner: with width 100,
  // pivot 0.5 and x 200, the object covers 150 to 250.
  if (_pivotAsAnchor) origin -= pv;
  // Only the rotation in the plane counts here; the turns about x and y go to the display alone.
  const float rad = glm::radians(_rotation);
  const float cs = std::cos(rad);
  const float sn = std::sin(rad);
  // p' = origin + pv + R*S*(p - pv); rotation is clockwise on screen as y grows down.
  const float a = cs * _scaleX, b = sn * _scaleX, c = -sn * _scaleY, d = cs * _scaleY;
  // Keeps the pivot in place under rotation and scale. For a 100 by 50 object at (0, 0) with a
  // central pivot and scale 2, this is (50, 25) - (100, 50) = (-50, -25), so it grows evenly
  // around its middle.
  const glm::vec2 t = origin + pv - glm::vec2(a * pv.x + c * pv.y, b * pv.x + d * pv.y);
  return Affine(a, b, c, d, t.x, t.y);
}

glm::mat3 GObject::LocalToGlobalMatrix() const {
  const GComponent* p = parent();
  if (p == nullptr) return LocalMatrix();
  const glm::vec2 off = p->ContentOffset();
  // Applied from right to left: the object's own matrix, then the parent's scroll offset, then the
  // way up to the top.
  return p->LocalToGlobalMatrix() * Affine(1, 0, 0, 1, off.x, off.y) * LocalMatrix();
}

glm::vec2 GObject::LocalToGlobal(glm::vec2 local) const { return Apply(LocalToGlobalMatrix(), local); }

glm::vec2 GObject::GlobalToLocal(glm::vec2 global) const {
  glm::mat3 inv;
  // A scale of 0 anywhere up the tree leaves no inverse, and the result is then (0, 0).
  if (!Invert(LocalToGlobalMatrix(), inv)) return glm::vec2(0.0f);
  return Apply(inv, global);
}

// Gives the upright box around the four moved corners, so a rotated rectangle comes out larger
// than itself. With a null target the box is in global space.
Rect GObject::TransformRect(const Rect& r, const GObject* targetSpace) const {
  const glm::vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}};
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  for (const auto& c : corners) {
    glm::vec2 p = LocalToGlobal(c);
    if (targetSpace != nullptr) p = targetSpace->GlobalToLocal(p);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void GObject::Center(bool restraint) {
  glm::vec2 area;
  if (const GComponent* p = parent())
    area = p->size();
  else
    area = RootView::inst().size();
  // Rounded down to whole units: an area of 101 and a width of 50 give 25. An object wider than
  // the area gets a negative position, such as -25 for 100 in 50.
  float x = std::floor((area.x - _width) / 2.0f);
  float y = std::floor((area.y - _height) / 2.0f);
  // The position names the pivot in this case, so the pivot's distance from the corner is added.
  if (_pivotAsAnchor) {
    x += _pivotX * _width;
    y += _pivotY * _height;
  }
  SetXY(x, y);
  // The parent's HandleSizeChanged reads this flag to centre the object again.
  _centerRestraint = restraint;
}

void GObject::MakeFullScreen() {
  const RootView& r = RootView::inst();
  SetSize(r.width(), r.height());
}

// ---------------------------------------------------------------------------------------
// Tree

GComponent* GObject::parent() const { return _parentRaw; }
std::shared_ptr<GComponent> GObject::GetParent() const { return _parent.lock(); }

void GObject::SetParentInternal(GComponent* p) {
  // The raw pointer serves quick walks up the tree, the weak one hands out strong references; both
  // must change together.
  _parentRaw = p;
  if (p != nullptr)
    _parent = std::static_pointer_cast<GComponent>(p->shared_from_this());
  else
    _parent.reset();
  if (!_ownsDisplay || !_display || !_display->IsAlive()) return;
  engine::Transform* host = nullptr;
  if (p != nullptr && p->displayObject() && p->displayObject()->IsAlive())
    host = &p->displayObject()->transform();
  else if (detail::Context* c = detail::LiveCtx())
    host = &c->stageObject->transform();
  if (host != nullptr) _display->transform().SetParent(host, false);
}

void GObject::RemoveFromParent() {
  if (GComponent* p = parent()) p->RemoveChild(this);
}

GGroup* GObject::group() const { return _group.lock().get(); }
void GObject::SetGroup(const std::shared_ptr<GGroup>& g) {
  _group = g;
  // The group's visibility is part of this object's own, so the display has to be refreshed.
  SyncDisplay();
}

// An object counts as its own descendant; a null ancestor gives false.
bool GObject::IsDescendantOf(const GObject* ancestor) const {
  for (const GObject* o = this; o != nullptr; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

GComponent* GObject::stageRoot() const {
  const GObject* o = this;
  while (o->parent() != nullptr) o = o->parent();
  // A tree that is not attached to a stage root gives null, even though it has a top object.
  return o->_isStageRoot ? const_cast<GComponent*>(static_cast<const GComponent*>(o)) : nullptr;
}

bool GObject::internalVisible() const {
  // The object's own switch, its gear and its group must all agree, and a group asks its own group
  // in turn. Parents are left to IsVisibleInTree.
  if (!_visible || !_gearConnected) return false;
  const auto g = _group.lock();
  return !g || g->internalVisible();
}

bool GObject::IsVisibleInTree() const {
  for (const GObject* o = this; o != nullptr; o = o->parent())
    if (!o->internalVisible()) return false;
  return true;
}

void GObject::NotifyBoundsChanged() {
  if (GComponent* p = parent()) p->ChildBoundsChanged();
}

// ---------------------------------------------------------------------------------------
// Gears

void GObject::SetGearDisplay(Controller* controller, std::vector<std::string> pages) {
  // The controller is held as a raw pointer; the weak reference to its component below tells
  // whether that pointer may still be used.
  _gearController = controller;
  if (controller != nullptr)
    _gearOwner = std::static_pointer_cast<GComponent>(controller->parent().shared_from_this());
  else
    _gearOwner.reset();
  _gearPages = std::move(pages);
  ApplyGears();
}

Controller* GObject::gearDisplayController() const { return _gearOwner.expired() ? nullptr : _gearController; }

void GObject::UpdateGearConnected() {
  const Controller* c = gearDisplayController();
  // Without a controller, or once its component is gone, the gear no longer hides the object.
  if (c == nullptr) {
    _gearConnected = true;
    return;
  }
  const int sel = c->selectedIndex();
  // Having no page selected hides the object. With pages a, b, c and gear pages a and c, index 1
  // selects b, which is not listed, so the object is hidden.
  _gearConnected = sel >= 0 && std::find(_gearPages.begin(), _gearPages.end(), c->pages()[static_cast<std::size_t>(sel)]) !=
                                   _gearPages.end();
}

void GObject::ApplyGears() {
  const bool before = _gearConnected;
  UpdateGearConnected();
  if (before != _gearConnected) HandleVisibleChanged();
}

// ---------------------------------------------------------------------------------------
// Display

void GObject::SyncDisplay() {
  if (!_ownsDisplay || !_display || !_display->IsAlive()) return;
  const glm::mat3 m = LocalMatrix();
  engine::Transform& t = _display->transform();
  // The engine's y grows upwards.
  t.SetLocalPosition(glm::vec3(m[2][0], -m[2][1], _z));
  // Turning the y axis over also reverses the sense of rotation, so 90 degrees clockwise becomes
  // -90 about z.
  t.SetLocalRotation(glm::quat(glm::radians(glm::vec3(_rotationX, _rotationY, -_rotation))));
  t.SetLocalScale(glm::vec3(_scaleX, _scaleY, 1.0f));
  _display->SetActive(internalVisible());
}

// ---------------------------------------------------------------------------------------
// Events and gestures

EventListener* GObject::FindListener(EventType type) {
  switch (type) {
    case EventType::Click: return &onClick;
    case EventType::ClickLink: return &onClickLink;
    case EventType::TouchBegin: return &onTouchBegin;
    case EventType::TouchMove: return &onTouchMove;
    case EventType::TouchEnd: return &onTouchEnd;
    case EventType::DragStart: return &onDragStart;
    case EventType::DragMove: return &onDragMove;
    case EventType::DragEnd: return &onDragEnd;
    case EventType::AddedToStage: return &onAddedToStage;
    case EventType::RemovedFromStage: return &onRemovedFromStage;
    case EventType::PositionChanged: return &onPositionChanged;
    case EventType::SizeChanged: return &onSizeChanged;
    // Null means that this class has no list for the event; GComponent adds the one for Drop.
    default: return nullptr;
  }
}

void GObject::HandleAddedToStage() { onAddedToStage.Call(); }
void GObject::HandleRemovedFromStage() { onRemovedFromStage.Call(); }

void GObject::AddGesture(LongPressGesture* g) {
  // A gesture is listed once at most, so it hears only once that its host is gone.
  if (g != nullptr && std::find(_gestures.begin(), _gestures.end(), g) == _gestures.end()) _gestures.push_back(g);
}

void GObject::RemoveGesture(LongPressGesture* g) { std::erase(_gestures, g); }

// ---------------------------------------------------------------------------------------
// Hit test

bool GObject::HitTestSelf(glm::vec2 local) const {
  // The right and bottom edges are left out, so two objects side by side do not both claim the
  // shared edge, and one of size 0 cannot be hit.
  return local.x >= 0.0f && local.y >= 0.0f && local.x < _width && local.y < _height;
}

GObject* GObject::HitTest(glm::vec2 parentPoint) {
  // The parents need no check here, since a hidden or untouchable component returns before it asks
  // its children.
  if (!_touchable || !internalVisible()) return nullptr;
  glm::mat3 inv;
  if (!Invert(LocalMatrix(), inv)) return nullptr;
  return HitTestSelf(Apply(inv, parentPoint)) ? this : nullptr;
}

// ---------------------------------------------------------------------------------------
// Disposal

void GObject::Dispose() {
  // The second test stops a handler that disposes the object again while its teardown is still
  // running.
  if (!IsAlive() || _tornDown) return;
  if (engine::Engine::Exists())
    engine::Engine::Current().DestroyImmediate(shared_from_this());  // runs OnObjectDestroyed
  else
    Teardown();  // no engine to mark it dead: at least let go of everything
}

void GObject::OnObjectDestroyed() { Teardown(); }

void GObject::Teardown() {
  if (_tornDown) return;
  // Set before anything else, because the steps below run listeners and virtual methods that may
  // lead back here.
  _tornDown = true;
  // The parent may hold the last reference, and the next step drops it.
  const GObjectPtr keep = SharedThis();
  // Done while the listeners are still attached, so that they can hear the object leave the stage.
  RemoveFromParent();
  DisposeContent();
  if (detail::Context* c = detail::LiveCtx()) StageInput::ForgetObject(*c, *this);
  // Moved out first, so a gesture that removes itself when told does not change the list being
  // walked.
  const auto gestures = std::move(_gestures);
  for (LongPressGesture* g : gestures) g->HostGone();
  // Listeners can hold references back to this object; clearing them breaks such a cycle so that
  // the memory can be freed.
  for (EventListener* l : {&onClick, &onClickLink, &onTouchBegin, &onTouchMove, &onTouchEnd, &onDragStart, &onDragMove,
                           &onDragEnd, &onAddedToStage, &onRemovedFromStage, &onPositionChanged, &onSizeChanged})
    l->Clear();
  // The display goes last, after the children whose displays hang under it.
  if (_ownsDisplay && _display && _display->IsAlive() && engine::Engine::Exists())
    engine::Engine::Current().DestroyImmediate(_display);
}

}  // namespace uitk
