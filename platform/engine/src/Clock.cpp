#include "engine/Clock.h"

#include <thread>

namespace engine {

std::unique_ptr<Clock> Clock::Create(ClockKind kind) {
  if (kind == ClockKind::Real) return std::make_unique<RealClock>();
  return std::make_unique<VirtualClock>();
}

double Clock::FrameDuration(int targetFrameRate) {
  return targetFrameRate >= 1 ? 1.0 / targetFrameRate : 1.0 / 60.0;
}

RealClock::RealClock() : _last(std::chrono::steady_clock::now()), _nextDeadline(_last) {}

double RealClock::BeginFrame(int targetFrameRate) {
  using namespace std::chrono;
  const auto period = duration_cast<steady_clock::duration>(duration<double>(FrameDuration(targetFrameRate)));
  if (_first) {
    _first = false;
    _last = steady_clock::now();
    _nextDeadline = _last + period;
    return FrameDuration(targetFrameRate);
  }
  if (targetFrameRate >= 1) std::this_thread::sleep_until(_nextDeadline);
  const auto now = steady_clock::now();
  // A late frame does not make the next ones hurry to catch up.
  _nextDeadline = (now - _nextDeadline > period) ? now + period : _nextDeadline + period;
  double dt = duration<double>(now - _last).count();
  _last = now;
  // A long stall (a debugger, a suspended process) counts as a third of a second at most.
  return std::min(dt, 1.0 / 3.0);
}

}  // namespace engine
