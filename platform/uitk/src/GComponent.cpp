/*
 * Holds a container's children, controllers, transitions, mask and scroll pane, and passes stage
 * changes and touches down to the children. The child list has two parts: children of sorting
 * order 0, then those with another order, ascending, with _sortingChildCount as the length of that
 * tail. Code that edits the list must keep this count right. Changes to children mark the content
 * size as dirty, and ContentSize works it out again when next asked. HitTest brings a point into
 * local space, applies clipping and mask, and tries the children from the last to the first.
 */
#include "uitk/GComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace uitk {

GComponent::GComponent() { displayObject()->SetName("GComponent"); }

// Hands a display object supplied by the caller to the base class and, unlike the default
// constructor, leaves its name alone.
GComponent::GComponent(std::shared_ptr<engine::GameObject> hostDisplay) : GObject(std::move(hostDisplay)) {}

GComponent::~GComponent() {
  // Children are shared and may outlive the component, so their raw parent pointer is cleared
  // before it would dangle.
  for (auto& c : _children) c->_parentRaw = nullptr;
}

// ---------------------------------------------------------------------------------------
// Children

GObjectPtr GComponent::AddChild(GObjectPtr child) { return AddChildAt(std::move(child), numChildren()); }

// Looks through the sorted tail alone. With orders 0, 0, 5, 10 and a count of 2, order 5 gives
// index 3: it goes after the equal one, so children of equal order stay in the order they were
// added.
std::size_t GComponent::SortedInsertIndex(int order) const {
  const std::size_t n = _children.size();
  for (std::size_t i = n - static_cast<std::size_t>(_sortingChildCount); i < n; ++i)
    if (_children[i]->_sortingOrder > order) return i;
  return n;
}

// For a sorted child the index asked for is ignored. For the others it is capped at the start of
// the tail, so a plain child cannot land among the sorted ones.
void GComponent::InsertAt(GObjectPtr child, std::size_t index) {
  const bool sorted = child->_sortingOrder != 0;
  if (sorted) {
    index = SortedInsertIndex(child->_sortingOrder);
    ++_sortingChildCount;
  } else {
    index = std::min(index, _children.size() - static_cast<std::size_t>(_sortingChildCount));
  }
  _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

GObjectPtr GComponent::AddChildAt(GObjectPtr child, int index) {
  if (!child) return child;
  if (!IsAlive() || !child->IsAlive()) {
    engine::Log::Warning("GComponent {}: cannot add a disposed object", GetName());
    return child;
  }
  // Adding an ancestor, or the component itself, would close a loop of parents, and walks up or
  // down the tree would not end.
  if (child.get() == this || IsDescendantOf(child.get())) {
    engine::Log::Warning("GComponent {}: cannot add {} inside itself", GetName(), child->GetName());
    return child;
  }
  // A child already here is just moved, without leaving and entering the stage again.
  if (child->parent() == this) {
    SetChildIndex(child.get(), index);
    return child;
  }
  // Leaving the old parent comes before the index is clamped, since handlers run by the removal
  // may change this list too.
  child->RemoveFromParent();
  GObject* raw = child.get();
  InsertAt(child, static_cast<std::size_t>(std::clamp(index, 0, numChildren())));
  raw->SetParentInternal(this);
  raw->SyncDisplay();
  ChildBoundsChanged();
  // The stage is told last, when the list, parent and display already agree, so handlers see a
  // finished state.
  if (onStage()) raw->HandleAddedToStage();
  return child;
}

GObjectPtr GComponent::RemoveChild(GObject* child, bool dispose) {
  const int i = GetChildIndex(child);
  if (i < 0) return nullptr;
  return RemoveChildAt(i, dispose);
}

GObjectPtr GComponent::RemoveChildAt(int index, bool dispose) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // Read before the child is detached, because the removal handler has to run for a child that was
  // on stage.
  const bool wasOnStage = onStage();
  // This reference keeps the child alive after the list lets go of it. It is also the return
  // value, even when the child has been disposed.
  GObjectPtr child = _children[static_cast<std::size_t>(index)];
  _children.erase(_children.begin() + index);
  if (child->_sortingOrder != 0) --_sortingChildCount;
  child->SetParentInternal(nullptr);
  ChildBoundsChanged();
  if (wasOnStage) child->HandleRemovedFromStage();
  if (dispose) child->Dispose();
  return child;
}

void GComponent::RemoveChildren(bool dispose) {
  while (!_children.empty()) {
    const std::size_t before = _children.size();
    RemoveChildAt(numChildren() - 1, dispose);
    if (_children.size() >= before) break;  // a listener put it back: do not loop forever
  }
}

GObjectPtr GComponent::GetChild(std::string_view name) const {
  for (const auto& c : _children)
    if (c->GetName() == name) return c;
  return nullptr;
}

GObjectPtr GComponent::GetChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return _children[static_cast<std::size_t>(index)];
}

int GComponent::GetChildIndex(const GObject* child) const {
  for (std::size_t i = 0; i < _children.size(); ++i)
    if (_children[i].get() == child) return static_cast<int>(i);
  return -1;
}

void GComponent::SetChildIndex(GObject* child, int index) {
  const int old = GetChildIndex(child);
  if (old < 0 || child->_sortingOrder != 0) return;  // sorted children keep their place
  // Last index of the plain part. It is at least 0 here because the child itself belongs to that
  // part.
  const int last = numChildren() - _sortingChildCount - 1;
  index = std::clamp(index, 0, last);
  if (index == old) return;
  GObjectPtr keep = _children[static_cast<std::size_t>(old)];
  _children.erase(_children.begin() + old);
  // The index counts in the list without the child, which makes it the final place: moving a to 2
  // in a, b, c, d gives b, c, a, d.
  _children.insert(_children.begin() + index, std::move(keep));
}

// Expects the child's order to be changed already. Whether it was sorted before must therefore
// come from its position. With orders 0, 0, 5, giving the first child order 3 takes it out and
// puts it back before the 5, and the count goes from 1 to 2.
void GComponent::ChildSortingChanged(GObject* child) {
  const int i = GetChildIndex(child);
  if (i < 0) return;
  const bool wasSorted = i >= numChildren() - _sortingChildCount;
  GObjectPtr keep = _children[static_cast<std::size_t>(i)];
  _children.erase(_children.begin() + i);
  if (wasSorted) --_sortingChildCount;
  InsertAt(std::move(keep), _children.size());
}

// ---------------------------------------------------------------------------------------
// Controllers and transitions

Controller* GComponent::GetController(std::string_view name) const {
  for (const auto& c : _controllers)
    if (c->name() == name) return c.get();
  return nullptr;
}

Controller* GComponent::GetControllerAt(int index) const {
  if (index < 0 || index >= numControllers()) return nullptr;
  return _controllers[static_cast<std::size_t>(index)].get();
}

Controller& GComponent::AddController(std::string name, std::vector<std::string> pages) {
  // Controllers are held by pointer, so a reference returned earlier stays valid when the vector
  // grows.
  _controllers.push_back(std::make_unique<Controller>(*this, std::move(name), std::move(pages)));
  return *_controllers.back();
}

Transition* GComponent::GetTransition(std::string_view name) const {
  for (const auto& t : _transitions)
    if (t->name() == name) return t.get();
  return nullptr;
}

Transition* GComponent::GetTransitionAt(int index) const {
  if (index < 0 || index >= numTransitions()) return nullptr;
  return _transitions[static_cast<std::size_t>(index)].get();
}

Transition& GComponent::AddTransition(std::string name) {
  _transitions.push_back(std::make_unique<Transition>(*this, std::move(name)));
  return *_transitions.back();
}

void GComponent::ApplyController(Controller* c) {
  // The index and the size are checked at each step, so the walk survives if applying gears
  // changes the child list.
  for (std::size_t i = 0; i < _children.size(); ++i)
    if (_children[i]->_gearController == c) _children[i]->ApplyGears();
}

// ---------------------------------------------------------------------------------------
// Scrolling and bounds

void GComponent::SetOverflow(OverflowType overflow, ScrollType scrollType) {
  _overflow = overflow;
  if (overflow == OverflowType::Scroll) {
    // A pane of the same scroll type is kept, together with its position and listeners. Another
    // type gets a new pane.
    if (!_scrollPane || _scrollPane->scrollType() != scrollType) _scrollPane = std::make_unique<ScrollPane>(*this, scrollType);
  } else {
    _scrollPane.reset();
  }
}

// The mask is held weakly and counts just while it is alive and still a child here, so removing
// the child ends the masking without a call to SetMask.
GObject* GComponent::mask() const {
  auto m = _mask.lock();
  return m && m->IsAlive() && m->parent() == this ? m.get() : nullptr;
}

void GComponent::SetMask(GObject* child, bool reversed) {
  _reversedMask = reversed;
  if (child == nullptr || child->parent() != this) {
    _mask.reset();
    return;
  }
  _mask = child->SharedThis();
}

// Content moves against the scroll position. Scrolled to (0, 120), the offset is (0, -120), and a
// local point (10, 30) lies at (10, 150) in the content.
glm::vec2 GComponent::ContentOffset() const {
  if (!_scrollPane) return glm::vec2(0.0f);
  return -glm::vec2(_scrollPane->posX(), _scrollPane->posY());
}

glm::vec2 GComponent::ContentSize() const {
  // Size from the origin to the farthest right and bottom corner of the visible children; parts at
  // negative positions add nothing. All four corners go through the matrix because rotation can
  // make any of them the farthest.
  if (_boundsDirty) {
    glm::vec2 hi(0.0f);
    for (const auto& c : _children) {
      if (!c->internalVisible() || c->kind() == ObjectKind::Group) continue;
      const glm::mat3 m = c->LocalMatrix();
      for (const glm::vec2 p : {glm::vec2(0, 0), glm::vec2(c->width(), 0), glm::vec2(0, c->height()), c->size()}) {
        const glm::vec3 q = m * glm::vec3(p, 1.0f);
        hi = glm::max(hi, glm::vec2(q.x, q.y));
      }
    }
    _contentSize = hi;
    _boundsDirty = false;
  }
  return _contentSize;
}

void GComponent::ChildBoundsChanged() {
  _boundsDirty = true;
  // During teardown the pane is left alone, though the size is still marked as dirty.
  if (_scrollPane && !_tornDown) _scrollPane->Refresh();
}

void GComponent::HandleSizeChanged() {
  for (std::size_t i = 0; i < _children.size(); ++i)
    if (_children[i]->_centerRestraint) _children[i]->Center(true);
  if (_scrollPane) _scrollPane->Refresh();
}

void GComponent::HandleGrayedChanged() {}

// ---------------------------------------------------------------------------------------
// Text

std::string GComponent::text() const {
  const auto t = GetChild("title");
  return t ? t->text() : std::string();
}

void GComponent::SetText(std::string_view text) {
  if (const auto t = GetChild("title")) t->SetText(text);
}

EventListener* GComponent::FindListener(EventType type) {
  if (type == EventType::Drop) return &onDrop;
  return GObject::FindListener(type);
}

// ---------------------------------------------------------------------------------------
// Stage membership and hit test

void GComponent::HandleAddedToStage() {
  GObject::HandleAddedToStage();
  // The base class goes first, then the children, then the transitions, which thus start with the
  // children already told. The index loop allows for handlers that change the list.
  for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->HandleAddedToStage();
  for (auto& t : _transitions) t->OnOwnerAddedToStage();
}

void GComponent::HandleRemovedFromStage() {
  GObject::HandleRemovedFromStage();
  for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->HandleRemovedFromStage();
  for (auto& t : _transitions) t->OnOwnerRemovedFromStage();
}

// Whether a point (in the parent space of `shape`) falls on what `shape` paints into the
// stencil when it serves as a mask: its own shape, or for a component whatever its
// children paint. Touchability does not matter here: a mask is never touched itself.
bool GComponent::MaskCovers(const GObject& shape, glm::vec2 parentPoint) {
  const glm::mat3 m = shape.LocalMatrix();
  // A determinant near zero means the shape is scaled flat. Its matrix has no usable inverse, and
  // it covers no point.
  const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  if (std::abs(det) < 1e-12f) return false;
  const glm::vec3 l = glm::inverse(m) * glm::vec3(parentPoint, 1.0f);
  const glm::vec2 local(l.x, l.y);
  if (const auto* comp = dynamic_cast<const GComponent*>(&shape)) {
    const glm::vec2 content = local - comp->ContentOffset();
    for (const auto& child : comp->children())
      if (child->visible() && MaskCovers(*child, content)) return true;
    return false;
  }
  return shape.HitTestSelf(local);
}

GObject* GComponent::HitTestChildren(glm::vec2 local) {
  const glm::vec2 content = local - ContentOffset();
  // What the mask hides cannot be touched either: the mask is drawn in the content
  // space, so it is tested there, and the mask itself never takes a touch.
  GObject* shape = mask();
  // A normal mask blocks points it does not cover, a reversed one blocks those it does. In both
  // cases the two flags are equal.
  if (shape != nullptr && MaskCovers(*shape, content) == _reversedMask) return nullptr;
  for (std::size_t i = _children.size(); i-- > 0;) {
    if (_children[i].get() == shape) continue;
    if (GObject* hit = _children[i]->HitTest(content)) return hit;
  }
  return nullptr;
}

GObject* GComponent::HitTest(glm::vec2 parentPoint) {
  if (!_touchable || !internalVisible()) return nullptr;
  const glm::mat3 m = LocalMatrix();
  const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  if (std::abs(det) < 1e-12f) return nullptr;
  const glm::vec3 l = glm::inverse(m) * glm::vec3(parentPoint, 1.0f);
  const glm::vec2 local(l.x, l.y);
  const bool inside = HitTestSelf(local);
  // With visible overflow a child outside the component's own area can still be hit.
  if (_overflow != OverflowType::Visible && !inside) return nullptr;  // children are clipped
  if (GObject* hit = HitTestChildren(local)) return hit;
  // Reached when no child took the touch. A component that is not opaque lets it through to
  // whatever lies behind.
  return (_opaque && inside) ? this : nullptr;
}

// ---------------------------------------------------------------------------------------
// Disposal

void GComponent::DisposeContent() {
  // Nothing of a component that is going may report anything while its children go.
  for (auto& t : _transitions) t->Stop(false, false);
  for (auto& c : _controllers) c->onChanged.Clear();
  if (_scrollPane) {
    _scrollPane->onScroll.Clear();
    _scrollPane->onScrollEnd.Clear();
  }
  onDrop.Clear();
  while (!_children.empty()) {
    // The local reference keeps the child alive through its own disposal, which may take it out of
    // the list.
    GObjectPtr c = _children.back();
    c->Dispose();
    if (!_children.empty() && _children.back() == c) {  // a child that could not be disposed
      _children.pop_back();
      c->SetParentInternal(nullptr);
    }
  }
  _sortingChildCount = 0;
}

}  // namespace uitk
