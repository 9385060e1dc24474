/*
 * Holds the scroll position of a component and changes it by jumps, eased tweens or drags. The
 * setters by position, percentage and page meet in MoveTo, which clamps the target and either
 * jumps or starts a tween that feeds SetPosNow. SetPosNow writes the position and raises onScroll
 * when it really changed. A drag runs BeginDrag, DragBy, then EndDrag, which may hand over to
 * MoveTo to settle on a page. The limits are measured from the owner at each use, so Refresh must
 * pull the position back after the content shrinks.
 */
#include "uitk/ScrollPane.h"

#include <algorithm>
#include <cmath>

#include "uitk/GComponent.h"

namespace uitk {
namespace {
constexpr float kScrollDuration = 0.3f;
}

ScrollPane::ScrollPane(GComponent& owner, ScrollType type) : _owner(&owner), _type(type) {}

// The tween's callbacks capture this, so it must not outlive the pane.
ScrollPane::~ScrollPane() { _tween.Kill(false); }

EventListener* ScrollPane::FindListener(EventType type) {
  if (type == EventType::Scroll) return &onScroll;
  if (type == EventType::ScrollEnd) return &onScrollEnd;
  return nullptr;
}

// The pane has no reference count of its own; holding the owner is what keeps it alive during a
// dispatch.
std::shared_ptr<void> ScrollPane::KeepAlive() { return _owner->shared_from_this(); }

glm::vec2 ScrollPane::viewSize() const { return _owner->size(); }
glm::vec2 ScrollPane::contentSize() const { return _owner->ContentSize(); }

// The furthest position on each axis. A 300x200 view on 500x900 content gives (200, 700), and a
// vertical pane turns that into (0, 700). Content smaller than the view gives 0, so Clamp has a
// valid range.
glm::vec2 ScrollPane::overlap() const {
  glm::vec2 o = glm::max(glm::vec2(0.0f), contentSize() - viewSize());
  if (_type == ScrollType::Vertical) o.x = 0.0f;
  if (_type == ScrollType::Horizontal) o.y = 0.0f;
  return o;
}

bool ScrollPane::CanScroll() const {
  const glm::vec2 o = overlap();
  return o.x > 0.0f || o.y > 0.0f;
}

glm::vec2 ScrollPane::Clamp(glm::vec2 p) const { return glm::clamp(p, glm::vec2(0.0f), overlap()); }

// Returns 0 when nothing overlaps, which also avoids dividing by zero. The clamp covers content
// that shrank after _pos was set.
float ScrollPane::percX() const {
  const float o = overlap().x;
  return o > 0.0f ? std::clamp(_pos.x / o, 0.0f, 1.0f) : 0.0f;
}

float ScrollPane::percY() const {
  const float o = overlap().y;
  return o > 0.0f ? std::clamp(_pos.y / o, 0.0f, 1.0f) : 0.0f;
}

void ScrollPane::SetPosX(float value, bool animated) { MoveTo({value, _pos.y}, animated); }
void ScrollPane::SetPosY(float value, bool animated) { MoveTo({_pos.x, value}, animated); }
void ScrollPane::SetPercX(float value, bool animated) { MoveTo({overlap().x * std::clamp(value, 0.0f, 1.0f), _pos.y}, animated); }
void ScrollPane::SetPercY(float value, bool animated) { MoveTo({_pos.x, overlap().y * std::clamp(value, 0.0f, 1.0f)}, animated); }

// Half a unit of slack absorbs rounding. It is also true when there is nothing to scroll.
bool ScrollPane::isBottomMost() const { return _pos.y >= overlap().y - 0.5f; }
bool ScrollPane::isRightMost() const { return _pos.x >= overlap().x - 0.5f; }

int ScrollPane::currentPageX() const {
  const float w = viewSize().x;
  return w > 0.0f ? static_cast<int>(std::lround(_pos.x / w)) : 0;
}

int ScrollPane::currentPageY() const {
  const float h = viewSize().y;
  return h > 0.0f ? static_cast<int>(std::lround(_pos.y / h)) : 0;
}

// The page number is not checked; MoveTo's clamp turns one that is too high or negative into the
// nearest end.
void ScrollPane::SetCurrentPageX(int page, bool animated) { MoveTo({viewSize().x * static_cast<float>(page), _pos.y}, animated); }
void ScrollPane::SetCurrentPageY(int page, bool animated) { MoveTo({_pos.x, viewSize().y * static_cast<float>(page)}, animated); }

void ScrollPane::SetPosNow(glm::vec2 pos) {
  pos = Clamp(pos);
  if (pos == _pos) return;
  _pos = pos;
  onScroll.Call();
}

// The running tween is killed first, or two would write the position in turn. A jump, or a target
// already reached, raises no onScrollEnd.
void ScrollPane::MoveTo(glm::vec2 target, bool animated) {
  target = Clamp(target);
  _tween.Kill(false);
  if (!animated || target == _pos) {
    SetPosNow(target);
    return;
  }
  tween::Tweener& t = tween::Tween::To(_pos, target, kScrollDuration).SetEase(tween::Ease::CubicOut).SetTarget(this);
  // SetPosNow clamps again, which matters if the content shrinks while the tween runs.
  t.OnUpdate([this](tween::Tweener& tw) { SetPosNow(glm::vec2(tw.value())); });
  t.OnComplete([this](tween::Tweener&) { onScrollEnd.Call(); });
  _tween = t.handle();
}

void ScrollPane::BeginDrag() {
  _tween.Kill(false);
  _dragging = true;
}

void ScrollPane::DragBy(glm::vec2 delta) {
  if (_type == ScrollType::Vertical) delta.x = 0.0f;
  if (_type == ScrollType::Horizontal) delta.y = 0.0f;
  // Dragging the content down shows what is above it: the position falls.
  SetPosNow(_pos - delta);
}

void ScrollPane::EndDrag() {
  _dragging = false;
  if (_pageMode) {
    const glm::vec2 v = viewSize();
    glm::vec2 page = _pos;
    // With pages 300 wide, 440 rounds to 300 and 460 to 600. The clamp below then pulls 600 back
    // to 500 if the content ends there.
    if (v.x > 0.0f) page.x = std::round(_pos.x / v.x) * v.x;
    if (v.y > 0.0f) page.y = std::round(_pos.y / v.y) * v.y;
    page = Clamp(page);
    if (page != _pos) {
      MoveTo(page, true);
      // The tween raises onScrollEnd when it completes, so raising it here too would send it
      // twice.
      return;
    }
  }
  onScrollEnd.Call();
}

void ScrollPane::Refresh() {
  // The top-left is inside any content: no need to measure the children (a list placing
  // its items would otherwise measure them all for each one).
  if (_pos == glm::vec2(0.0f)) return;
  const glm::vec2 clamped = Clamp(_pos);
  if (clamped != _pos) SetPosNow(clamped);
}

}  // namespace uitk
