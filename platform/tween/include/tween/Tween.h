// Tweening: a value moving from a start to an end over game time, with easing.
//
//   tween::Tween::To(0.0f, 1.0f, 0.5f).SetEase(tween::Ease::QuadOut)
//       .OnUpdate([&](tween::Tweener& t) { image->SetAlpha(t.value().x); });
//
// Tweeners advance in the engine's update phase by the frame's game time, from the
// frame after the one that made them, so a half-second tween at ten frames a second ends
// exactly five frames later. They come from a pool that is sized up front and capped: a
// request beyond the cap is refused with a log line (the call gets an inert tweener).
//
// A Tweener reference is valid only while the tweener runs: a finished one goes back to
// the pool and is reused. Keep a TweenHandle instead, which knows when its tweener has
// gone.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tween {

enum class Ease : std::uint8_t {
  Linear,
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  QuartIn,
  QuartOut,
  QuartInOut,
  QuintIn,
  QuintOut,
  QuintInOut,
  ExpoIn,
  ExpoOut,
  ExpoInOut,
  CircIn,
  CircOut,
  CircInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  BackIn,
  BackOut,
  BackInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
};

// The eased progress for a linear progress t in [0, 1] (values outside are clamped).
float Evaluate(Ease ease, float t);
// "linear", "quadOut", "bounceInOut"...; nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

// How a tweener runs its cycles after the first: from the start again, backwards every
// other cycle, or on from where the last one ended (each cycle adds end - start).
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

// Settings every tweener made from now on starts with, and one scale of tween time for all
// of them (on top of the engine's time scale and each tweener's own).
class TweenSettings {
 public:
  static Ease defaultEase();
  static void SetDefaultEase(Ease ease);
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values count as 0
};

// A set of settings to give several tweeners at once (Tweener::SetAs).
struct TweenParams {
  Ease ease = Ease::QuadOut;
  float delay = 0.0f;
  int loops = 1;  // cycles in all; -1 forever
  LoopType loopType = LoopType::Restart;
  float timeScale = 1.0f;
};

class Tweener;

class TweenHandle {
 public:
  TweenHandle() = default;
  // The tweener while it runs, else null.
  Tweener* get() const;
  bool IsActive() const { return get() != nullptr; }
  // Stops the tweener; with complete it first jumps to the end and calls OnComplete.
  void Kill(bool complete = false);

 private:
  friend class Tweener;
  std::uint32_t _generation = 0;
  std::uint32_t _index = 0;
  std::uint32_t _serial = 0;
};

class Tweener {
 public:
  // How many cycles one advance ends one by one (each with its callbacks) before the rest
  // of a step that covers countless cycles passes at once.
  static constexpr int kMaxCycleEndsPerStep = 64;
  using Callback = std::function<void(Tweener&)>;

  Tweener& SetDelay(float seconds);
  Tweener& SetEase(Ease ease);
  // times extra cycles after the first (-1: forever); yoyo runs every other cycle backwards.
  Tweener& SetRepeat(int times, bool yoyo = false);
  // loops cycles in all (-1 forever, 0 and 1 once), run the way type says.
  Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tweener& SetAs(const TweenParams& params);
  Tweener& SetTimeScale(float scale);
  Tweener& SetPaused(bool paused);
  // Tweeners can be found and killed by the object they animate.
  Tweener& SetTarget(const void* target);
  // Called after every advance, with value() updated.
  Tweener& OnUpdate(Callback cb);
  // Called at the end of every cycle but the last.
  Tweener& OnRepeat(Callback cb);
  Tweener& OnComplete(Callback cb);

  glm::vec4 startValue() const { return _start; }
  glm::vec4 endValue() const { return _end; }
  glm::vec4 value() const { return _value; }
  float duration() const { return _duration; }
  float delay() const { return _delay; }
  // Seconds into the current cycle (the delay not counted).
  float elapsed() const { return _elapsed; }
  // Linear progress through the current cycle, 0 to 1.
  float normalizedTime() const;
  int completedCycles() const { return _completedCycles; }
  bool paused() const { return _paused; }
  LoopType loopType() const { return _loopType; }
  // Cycles in all, -1 forever.
  int loops() const { return _repeat < 0 ? -1 : _repeat + 1; }
  float timeScale() const { return _timeScale; }
  const void* target() const { return _target; }
  TweenHandle handle() const;

  void Kill(bool complete = false);

 private:
  friend class TweenManager;
  friend class Tween;
  friend class TweenHandle;

  void Reset();
  // Returns false once the tweener has ended.
  bool Advance(float dt);
  void Apply(float cycleProgress);
  void Finish(bool callComplete);
  void SkipCycles();

  glm::vec4 _start{0.0f};
  glm::vec4 _end{0.0f};
  glm::vec4 _value{0.0f};
  float _duration = 0.0f;
  float _delay = 0.0f;
  float _delayLeft = 0.0f;
  float _elapsed = 0.0f;
  float _timeScale = 1.0f;
  int _repeat = 0;
  int _completedCycles = 0;
  bool _yoyo = false;
  LoopType _loopType = LoopType::Restart;
  bool _paused = false;
  bool _killed = false;
  bool _inert = false;  // handed out when the pool is full: configuring it does nothing
  Ease _ease = Ease::QuadOut;
  const void* _target = nullptr;
  std::int64_t _startFrame = 0;
  std::uint32_t _index = 0;
  std::uint32_t _serial = 0;
  Callback _onUpdate;
  Callback _onRepeat;
  Callback _onComplete;
};

class Tween {
 public:
  static Tweener& To(float start, float end, float duration);
  static Tweener& To(glm::vec2 start, glm::vec2 end, float duration);
  static Tweener& To(glm::vec3 start, glm::vec3 end, float duration);
  static Tweener& To(glm::vec4 start, glm::vec4 end, float duration);
  // A tweener without a value: OnComplete fires after the delay (and OnRepeat every
  // further delay when repeated).
  static Tweener& DelayedCall(float delay);

  static bool IsTweening(const void* target);
  // Kills every tweener of the target.
  static void Kill(const void* target, bool complete = false);
  // Kills every tweener; with complete each first jumps to its end and calls OnComplete.
  static void KillAll(bool complete = false);
  static std::size_t ActiveCount();

  // The pool size: how many tweeners may run at once.
  static constexpr std::size_t kCapacity = 2048;
};

// Tweeners one after another (Append), side by side (Join) or at set times (Insert), with
// pauses and callbacks between them. A sequence only schedules: each step is an ordinary
// tweener whose delay is set to its start in the sequence, counted in game time from the
// moment the sequence was made, so steps added in later frames still start at their place
// (or at once, when that place has passed). Pausing, scaling and killing the sequence do
// the same to every step. A sequence does not loop as a whole.
class Sequence {
 public:
  Sequence();

  // After everything so far.
  Sequence& Append(const TweenHandle& step);
  // At the start of the last step appended or inserted.
  Sequence& Join(const TweenHandle& step);
  // At a time (seconds from the sequence's start).
  Sequence& Insert(float at, const TweenHandle& step);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float at, std::function<void()> callback);
  // Called once, when the last step has ended (moves on as steps are added).
  Sequence& OnComplete(std::function<void()> callback);

  // Seconds from the start to the end of the last step (a step that loops forever counts
  // one cycle).
  float duration() const { return _end; }
  std::size_t stepCount() const { return _steps.size(); }
  // Some step still runs or waits.
  bool IsActive() const;
  void SetPaused(bool paused);
  void SetTimeScale(float scale);
  // Stops every step; with complete each first jumps to its end (in the order of the
  // sequence) and the completion is called.
  void Kill(bool complete = false);

 private:
  float Elapsed() const;
  void Place(float at, const TweenHandle& step);
  void MoveCompletion();

  double _startTime = 0.0;
  float _cursor = 0.0f;     // where Append puts the next step
  float _lastStart = 0.0f;  // where Join puts it
  float _end = 0.0f;
  std::vector<TweenHandle> _steps;
  TweenHandle _completion;
};

}  // namespace tween
