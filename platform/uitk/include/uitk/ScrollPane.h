// The scroll pane of a component whose overflow is Scroll: a view the size of the
// component over content the size of its children, moved by dragging or by calls.
//
// Dragging moves the content with the touch (no inertia); in page mode the pane settles
// on the nearest page when the touch ends. Animated moves take 0.3 s of game time.
#pragma once

#include <glm/vec2.hpp>

#include "tween/Tween.h"
#include "uitk/Event.h"
#include "uitk/Types.h"

namespace uitk {

class GComponent;

class ScrollPane final : public EventDispatcher {
 public:
  ScrollPane(GComponent& owner, ScrollType type);
  ~ScrollPane() override;

  GComponent& owner() const { return *_owner; }
  ScrollType scrollType() const { return _type; }

  // The scroll position in pixels, from 0 to the content's overlap of the view.
  float posX() const { return _pos.x; }
  float posY() const { return _pos.y; }
  void SetPosX(float value, bool animated = false);
  void SetPosY(float value, bool animated = false);
  // The position as a fraction of the overlap (0 when the content fits).
  float percX() const;
  float percY() const;
  void SetPercX(float value, bool animated = false);
  void SetPercY(float value, bool animated = false);
  bool isBottomMost() const;
  bool isRightMost() const;

  bool pageMode() const { return _pageMode; }
  void SetPageMode(bool v) { _pageMode = v; }
  // Pages are the size of the view.
  int currentPageX() const;
  int currentPageY() const;
  void SetCurrentPageX(int page, bool animated = false);
  void SetCurrentPageY(int page, bool animated = false);

  void ScrollTop(bool animated = false) { SetPercY(0.0f, animated); }
  void ScrollBottom(bool animated = false) { SetPercY(1.0f, animated); }
  void ScrollLeft(bool animated = false) { SetPercX(0.0f, animated); }
  void ScrollRight(bool animated = false) { SetPercX(1.0f, animated); }

  glm::vec2 viewSize() const;
  glm::vec2 contentSize() const;
  glm::vec2 overlap() const;
  bool isDragging() const { return _dragging; }
  bool CanScroll() const;

  EventListener onScroll{this, EventType::Scroll};
  EventListener onScrollEnd{this, EventType::ScrollEnd};
  EventListener* FindListener(EventType type) override;
  std::shared_ptr<void> KeepAlive() override;

  // Touch scrolling, driven by the stage. delta is in the owner's space.
  void BeginDrag();
  void DragBy(glm::vec2 delta);
  void EndDrag();
  // Keeps the position inside the content when the content or the view changes.
  void Refresh();

 private:
  void MoveTo(glm::vec2 target, bool animated);
  void SetPosNow(glm::vec2 pos);
  glm::vec2 Clamp(glm::vec2 p) const;

  GComponent* _owner;  // the pane lives inside its owner
  ScrollType _type;
  glm::vec2 _pos{0.0f};
  bool _pageMode = false;
  bool _dragging = false;
  tween::TweenHandle _tween;
};

}  // namespace uitk
