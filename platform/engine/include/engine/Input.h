// Input as a frame sees it: the touches that are down (or ended) in this frame, and a
// mouse whose button 0 follows the first touch, as on a phone where a finger is also the
// mouse.
//
// Touches come in through InjectTouch (the runner, tests, a platform layer). Events
// injected between frames wait for the next frame; they are applied at the start of its
// input phase, before the input hooks run. Events injected while the input phase runs (by
// an input hook) are applied at once. Applying an event updates the touch list and then
// tells the event listeners, so a layer with its own touch handling (the UI stage) sees
// exactly the touches that the frame's input shows.
//
// Positions are screen pixels from the bottom-left corner (y grows upwards), the space of
// Camera::ScreenPointToRay.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// What was injected: a finger going down, moving, or lifting.
enum class TouchAction : std::uint8_t { Down, Move, Up };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  // Movement since the previous frame.
  glm::vec2 deltaPosition{0.0f};
  // Began in the frame it went down (also when it went up in that frame: then Ended),
  // Moved or Stationary while held, Ended in the frame it went up.
  TouchPhase phase = TouchPhase::Began;
};

struct TouchEvent {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  TouchAction action = TouchAction::Down;
};

class Input {
 public:
  // Fingers tracked at once, and injected events that may wait for a frame. Beyond
  // either, the event is refused with a warning line.
  static constexpr int kMaxTouches = 5;
  static constexpr int kQueueCapacity = 256;

  static bool InjectTouch(int fingerId, glm::vec2 position, TouchAction action);

  // The touches of this frame, in the order they went down.
  static int touchCount();
  // Touch i of this frame (0 to touchCount() - 1); a default touch out of range.
  static Touch GetTouch(int index);
  // Whether the device has a touch screen (true unless set otherwise).
  static bool touchSupported();
  static void SetTouchSupported(bool value);

  // The mouse: button 0 is the first finger; its position is that finger's (it stays
  // where the finger lifted). Other buttons are never pressed.
  static glm::vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Listeners see every event as it is applied, in order. The id removes it.
  using EventListener = std::function<void(const TouchEvent&)>;
  static int AddEventListener(EventListener listener);
  static void RemoveEventListener(int id);
};

namespace detail {
// Called by the frame loop: the start of the input phase (last frame's ended touches go,
// queued events are applied) and its end.
void InputBeginPhase();
void InputEndPhase();
// A new engine starts with no touches, no queue and no listeners.
void InputReset();
}  // namespace detail

}  // namespace engine
