#include "engine/Routine.h"

#include "EngineState.h"
#include "engine/Engine.h"
#include "engine/WebRequest.h"

namespace engine {
namespace {

// A wait that begins in the end-of-frame phase belongs to the next frame, so a routine
// that waits for the end of the frame twice in a row does not run twice in one frame.
std::int64_t WaitFrame() {
  auto& s = Engine::Current().state();
  // A wait begun in the end-of-frame phase of frame 7 is recorded as 8.
  return s.inEndOfFrame ? s.frame + 1 : s.frame;
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = other._handle;
    // Emptied so that the coroutine is destroyed once, by its new owner.
    other._handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

void Routine::promise_type::ClearWait() {
  wait = WaitKind::None;
  web.reset();
  operation.reset();
  child = {};
  predicate = nullptr;
  broke = false;
  breakValues.clear();
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::NextFrame;
  frame = WaitFrame();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = WaitKind::Seconds;
  frame = WaitFrame();
  until = Engine::Current().state().time + static_cast<double>(w.seconds);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
  wait = WaitKind::EndOfFrame;
  frame = WaitFrame();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  frame = WaitFrame();
  predicate = std::move(w.ready);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(const std::shared_ptr<WebRequest>& request) {
  wait = WaitKind::Web;
  frame = WaitFrame();
  web = request;
  // Awaiting an unsent request sends it; one already sent is only waited for.
  if (web && !web->IsSent()) web->Send();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(const std::shared_ptr<AsyncOperation>& op) {
  wait = WaitKind::Operation;
  frame = WaitFrame();
  operation = op;
  return {};
}

// Only a Lua frame routine reads the values; for the engine's scheduler it is a frame's wait.
std::suspend_always Routine::promise_type::await_transform(Break b) {
  wait = WaitKind::NextFrame;
  frame = WaitFrame();
  broke = true;
  breakValues = std::move(b.values);
  return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& childRoutine) {
  // The child gets the same owner as this routine, then is awaited like one already running.
  RoutineHandle h = Engine::Current().StartRoutineOwnedBy(ownerId, std::move(childRoutine));
  return await_transform(h);
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(RoutineHandle running) {
  // A child that has already ended leaves no wait recorded.
  if (!Engine::Current().IsRoutineRunning(running)) return ChildAwaiter{true};
  wait = WaitKind::Routine;
  frame = WaitFrame();
  child = running;
  return ChildAwaiter{false};
}

}  // namespace engine
