// Long press: a press held on the host for the trigger time (game seconds) begins the
// gesture (onBegin); while it is held, onAction follows every interval; the release ends
// it (onEnd, only when it began). Moving beyond holdRangeRadius stage pixels cancels it.
// Events carry the touch's position. Gestures are owned through std::shared_ptr (make
// them with std::make_shared), so that one whose listener drops it lives to the end of
// the event.
#pragma once

#include <memory>

#include "tween/Tween.h"
#include "uitk/Event.h"
#include "uitk/Types.h"

namespace uitk {

class GObject;

class LongPressGesture final : public EventDispatcher, public std::enable_shared_from_this<LongPressGesture> {
 public:
  explicit LongPressGesture(GObject& host);
  ~LongPressGesture() override;
  LongPressGesture(const LongPressGesture&) = delete;
  LongPressGesture& operator=(const LongPressGesture&) = delete;

  float trigger = 1.5f;
  float interval = 1.0f;
  // Only onBegin, no actions.
  bool once = false;
  float holdRangeRadius = 50.0f;

  GObject* host() const { return _host.lock().get(); }
  bool enabled() const { return _enabled; }
  void SetEnabled(bool v);
  bool began() const { return _began; }
  // Unbinds it from the host; it sends nothing afterwards.
  void Dispose();
  bool disposed() const { return _disposed; }

  EventListener onBegin{this, EventType::GestureBegin};
  EventListener onAction{this, EventType::GestureAction};
  EventListener onEnd{this, EventType::GestureEnd};
  EventListener* FindListener(EventType type) override;
  std::shared_ptr<void> KeepAlive() override { return weak_from_this().lock(); }

  // Driven by the stage.
  void TouchBegin(int touchId, glm::vec2 stagePoint);
  void TouchMove(int touchId, glm::vec2 stagePoint);
  void TouchEnd(int touchId, glm::vec2 stagePoint);
  void HostGone();

 private:
  void Cancel(bool sendEnd);
  void Fire(EventListener& listener, int touchId);

  std::weak_ptr<GObject> _host;
  bool _enabled = true;
  bool _disposed = false;
  bool _began = false;
  int _touchId = -1;  // the touch being watched, -1 for none
  glm::vec2 _downPoint{0.0f};
  glm::vec2 _point{0.0f};
  tween::TweenHandle _timer;
};

}  // namespace uitk
