/*
 * Turns injected touch events into a per-frame list of touches and a mouse driven by one finger.
 * Events that arrive outside a phase wait in a queue. InputBeginPhase drops the touches that
 * ended, resets the others and applies the queue through Apply, which updates the shared State and
 * then calls the listeners. From there until InputEndPhase, injected events skip the queue and are
 * applied at once. The State has no lock, so the calls must not overlap between threads.
 */
#include "engine/Input.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

struct Listener {
  int id = 0;
  Input::EventListener fn;
};

struct State {
  // Both vectors are capped at these sizes before each push, so neither reallocates after this.
  State() {
    touches.reserve(Input::kMaxTouches);
    queue.reserve(Input::kQueueCapacity);
  }
  std::vector<Touch> touches;  // this frame's, in the order they went down
  std::vector<TouchEvent> queue;
  std::vector<Listener> listeners;
  int nextListenerId = 1;
  bool inPhase = false;
  bool touchSupported = true;
  // The mouse is the finger that went down while no other was down.
  int mouseFinger = -1;
  bool mouseHeld = false;
  bool mouseDown = false;
  bool mouseUp = false;
  glm::vec2 mousePos{0.0f};
};

State& S() {
  static State s;
  return s;
}

// Skips touches that have ended but are still listed for this frame. A finger that goes down, up
// and down again in one frame therefore gets two entries, one Ended and one Began.
Touch* Find(State& s, int fingerId) {
  for (auto& t : s.touches)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

// Events that do not fit the finger's state return early, so they change nothing and no listener
// hears of them.
void Apply(State& s, const TouchEvent& e) {
  Touch* t = Find(s, e.fingerId);
  // Taken before the switch because Up clears mouseFinger, and the release position must still
  // reach mousePos.
  bool isMouse = s.mouseFinger == e.fingerId;
  switch (e.action) {
    case TouchAction::Down:
      if (t != nullptr) {
        Log::Warning("Input: finger {} went down twice; the second press is ignored", e.fingerId);
        return;
      }
      // Touches that ended this frame still count towards the limit until the next phase removes
      // them.
      if (s.touches.size() >= static_cast<std::size_t>(Input::kMaxTouches)) {
        Log::Warning("Input: more than {} fingers are down; finger {} is ignored", Input::kMaxTouches, e.fingerId);
        return;
      }
      s.touches.push_back({e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began});
      if (s.mouseFinger < 0) {
        s.mouseFinger = e.fingerId;
        s.mouseHeld = s.mouseDown = true;
        isMouse = true;
      }
      break;
    case TouchAction::Move:
      if (t == nullptr) {
        Log::Warning("Input: finger {} moved without being down; the move is ignored", e.fingerId);
        return;
      }
      // Deltas add up over the frame: moves from x 10 to 12 and then to 15 give 2 + 3 = 5.
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // A press that also moves in its first frame stays Began, so that readers of the list do not
      // miss the start.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      break;
    case TouchAction::Up:
      if (t == nullptr) {
        Log::Warning("Input: finger {} lifted without being down; the release is ignored", e.fingerId);
        return;
      }
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // The entry stays in the list until the next phase, so this frame can still see the release.
      t->phase = TouchPhase::Ended;
      if (s.mouseFinger == e.fingerId) {
        s.mouseFinger = -1;
        s.mouseHeld = false;
        s.mouseUp = true;
      }
      break;
  }
  if (isMouse) s.mousePos = e.position;
  // A listener may add or remove listeners: the ones present now all run, by index.
  const std::size_t n = s.listeners.size();
  // The second bound matters when a listener shrinks the list, as InputReset does.
  for (std::size_t i = 0; i < n && i < s.listeners.size(); ++i)
    if (s.listeners[i].fn) {
      // Called through a copy: the listener may clear its own slot, or add one and make the vector
      // reallocate, while it is still running.
      auto fn = s.listeners[i].fn;
      fn(e);
    }
}

}  // namespace

// False means only that the queue was full. During a phase the answer is true even when Apply
// ignores the event.
bool Input::InjectTouch(int fingerId, glm::vec2 position, TouchAction action) {
  State& s = S();
  const TouchEvent e{fingerId, position, action};
  if (s.inPhase) {
    Apply(s, e);
    return true;
  }
  if (s.queue.size() >= static_cast<std::size_t>(kQueueCapacity)) {
    Log::Warning("Input: {} touch events wait already; this one is dropped", kQueueCapacity);
    return false;
  }
  s.queue.push_back(e);
  return true;
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// The index is a place in this frame's list, not a finger id; one out of range gives a default
// Touch.
Touch Input::GetTouch(int index) {
  const State& s = S();
  if (index < 0 || index >= static_cast<int>(s.touches.size())) return {};
  return s.touches[static_cast<std::size_t>(index)];
}

bool Input::touchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool value) { S().touchSupported = value; }

glm::vec2 Input::mousePosition() { return S().mousePos; }
bool Input::GetMouseButton(int button) { return button == 0 && S().mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }

int Input::AddEventListener(EventListener listener) {
  State& s = S();
  const int id = s.nextListenerId++;
  s.listeners.push_back({id, std::move(listener)});
  return id;
}

void Input::RemoveEventListener(int id) {
  // Cleared in place rather than erased, so a listener that removes itself while the
  // listeners run leaves the indices of the others alone; the slot goes at the next phase.
  for (auto& l : S().listeners)
    if (l.id == id) l.fn = nullptr;
}

namespace detail {

void InputBeginPhase() {
  State& s = S();
  std::erase_if(s.listeners, [](const Listener& l) { return !l.fn; });
  // Ended touches must go before the loop below, which would otherwise turn them into Stationary
  // ones.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  s.mouseDown = s.mouseUp = false;
  s.inPhase = true;
  // Events a listener injects while these are applied go straight in (inPhase), after
  // the one that caused them.
  for (std::size_t i = 0; i < s.queue.size(); ++i) Apply(s, s.queue[i]);
  s.queue.clear();
}

void InputEndPhase() { S().inPhase = false; }

// Leaves nextListenerId as it is, so an id handed out before the reset cannot remove a listener
// added after it.
void InputReset() {
  State& s = S();
  s.touches.clear();
  s.queue.clear();
  s.listeners.clear();
  s.inPhase = false;
  s.touchSupported = true;
  s.mouseFinger = -1;
  s.mouseHeld = s.mouseDown = s.mouseUp = false;
  s.mousePos = glm::vec2(0.0f);
}

}  // namespace detail
}  // namespace engine
