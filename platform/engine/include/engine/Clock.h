// Clocks: how long a frame lasts.
//
// The real clock paces frames to the target frame rate with sleeps and measures each
// frame's duration. The virtual clock advances game time by exactly one frame at the
// target rate and never sleeps, so tests run minutes of game time in milliseconds. Under
// the virtual clock, work on other threads counts as done within one frame, so that a
// virtual run does the same thing every time: each frame starts by waiting for the loader
// thread, and ends by waiting for the network work in flight (the engine's web requests,
// and whatever a subsystem registers with Engine::AddIdleBarrier, such as the resource
// downloaders). The work still takes its wall time, and its own wall-time time-outs still
// end it, so a server that never answers costs a frame its time-out, never a hang. The
// real clock waits for none of this.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

enum class ClockKind : std::uint8_t { Real, Virtual };

class Clock {
 public:
  virtual ~Clock() = default;
  // Called at the start of each frame; waits as the clock requires and returns the
  // duration of the frame in seconds.
  virtual double BeginFrame(int targetFrameRate) = 0;

  static std::unique_ptr<Clock> Create(ClockKind kind);
  // The frame duration for a target rate (60 per second when the rate is unlimited).
  static double FrameDuration(int targetFrameRate);
};

class RealClock final : public Clock {
 public:
  RealClock();
  double BeginFrame(int targetFrameRate) override;

 private:
  std::chrono::steady_clock::time_point _last;
  std::chrono::steady_clock::time_point _nextDeadline;
  bool _first = true;
};

class VirtualClock final : public Clock {
 public:
  double BeginFrame(int targetFrameRate) override { return FrameDuration(targetFrameRate); }
};

}  // namespace engine
