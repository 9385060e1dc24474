// Frame routines: C++20 coroutines that the frame loop runs in steps.
//
// A routine is written as a coroutine returning engine::Routine and ends each step by
// waiting for something:
//
//   engine::Routine Blink(Light& l) {
//     for (;;) {
//       l.Toggle();
//       co_await engine::WaitForSeconds{0.5f};
//     }
//   }
//
// The waits: co_await engine::NextFrame{}, engine::WaitForSeconds{s} (game time),
// engine::EndOfFrame{}, a std::shared_ptr<WebRequest> (sent if it was not yet), a
// std::shared_ptr<AsyncOperation>, another Routine (started at once on the same owner;
// the caller resumes when it ends), a RoutineHandle of a running routine, or
// engine::WaitUntil{predicate}. A routine that a Lua frame routine waits on may also
// co_await engine::Break{values}: that ends the Lua routine's waiting on it and hands the
// values to the Lua coroutine, which resumes at once with them (the rest of the routine
// does not run). Run by the engine itself, a Break waits one frame and its values go.
//
// A routine does nothing until it is started (Component::StartCoroutine or
// Engine::StartRoutine); starting runs its first step at once, up to its first wait.
// A routine runs on a component and ends when that component is destroyed; a stopped
// routine never resumes, and its coroutine frame (with every local, such as a web request
// it was waiting for) is destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class WebRequest;
class AsyncOperation;
class Object;

struct NextFrame {};
struct WaitForSeconds {
  float seconds = 0.0f;
};
struct EndOfFrame {};
struct WaitUntil {
  std::function<bool()> ready;
};
// A value a routine hands back with Break: none (nil), a flag, an integer, a number, a
// text or an engine object.
using RoutineValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<Object>>;
// The break marker.
struct Break {
  std::vector<RoutineValue> values;
};

// The engine's handle of a running routine. A default handle names none.
struct RoutineHandle {
  std::uint64_t id = 0;
  bool IsValid() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
 public:
  enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, Web, Operation, Routine, Until };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    std::int64_t frame = 0;  // the frame in which a next-frame or end-of-frame wait began
    double until = 0.0;      // game time at which a timed wait ends
    std::shared_ptr<WebRequest> web;
    std::shared_ptr<AsyncOperation> operation;
    RoutineHandle child;
    std::function<bool()> predicate;
    std::exception_ptr error;
    std::uint64_t ownerId = 0;  // instance id of the owning component, 0 for none
    // Set by co_await Break: the step ended on a break marker with these values.
    bool broke = false;
    std::vector<RoutineValue> breakValues;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(const std::shared_ptr<WebRequest>& request);
    std::suspend_always await_transform(const std::shared_ptr<AsyncOperation>& operation);
    std::suspend_always await_transform(Break b);

    struct ChildAwaiter {
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& child);
    ChildAwaiter await_transform(RoutineHandle running);

    void ClearWait();
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // An unstarted routine is simply dropped: its frame is destroyed and nothing ran.
  ~Routine();

  bool IsValid() const { return static_cast<bool>(_handle); }
  // Hands the coroutine to the scheduler, which owns it from then on.
  Handle Release() {
    Handle h = _handle;
    _handle = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle{};
};

}  // namespace engine
