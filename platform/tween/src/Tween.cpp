#include "tween/Tween.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace tween {

namespace {
// The settings of TweenSettings: main thread only, as every tweener is.
Ease gDefaultEase = Ease::QuadOut;
float gTimeScale = 1.0f;
}  // namespace

// The pool and the active list. Tweeners belong to the engine that ran them: when the
// runner object goes (the engine shuts down), every tweener is dropped without callbacks
// and the generation changes, so handles taken before it see nothing.
class TweenManager {
 public:
  static TweenManager& Get() {
    // Never destroyed: objects torn down at process exit may still let go of their
    // handles, whatever the order in which statics go.
    static TweenManager* m = new TweenManager();
    return *m;
  }

  Tweener& Acquire(glm::vec4 start, glm::vec4 end, float duration) {
    if (!engine::Engine::Exists()) {
      engine::Log::Error("Tween: no engine runs; the tween is ignored");
      return Inert();
    }
    EnsureRunner();
    Tweener* t = nullptr;
    if (!_free.empty()) {
      t = _pool[_free.back()].get();
      _free.pop_back();
    } else if (_pool.size() < Tween::kCapacity) {
      _pool.push_back(std::make_unique<Tweener>());
      t = _pool.back().get();
      t->_index = static_cast<std::uint32_t>(_pool.size() - 1);
    } else {
      if (!_warnedFull)
        engine::Log::Error("Tween: all {} tweeners are running; the new one is refused", Tween::kCapacity);
      _warnedFull = true;
      return Inert();
    }
    t->Reset();
    ++t->_serial;
    t->_killed = false;
    t->_start = start;
    t->_end = end;
    t->_value = start;
    t->_duration = std::max(0.0f, duration);
    t->_startFrame = engine::Time::frameCount();
    _active.push_back(t);
    return *t;
  }

  void Update(float dt) {
    _updating = true;
    const std::int64_t frame = engine::Time::frameCount();
    // Tweeners made during this loop are appended and wait for the next frame.
    for (std::size_t i = 0; i < _active.size(); ++i) {
      Tweener* t = _active[i];
      if (t->_killed || t->_startFrame >= frame) continue;
      t->Advance(dt * gTimeScale);
    }
    _updating = false;
    Compact();
  }

  void Compact() {
    std::erase_if(_active, [this](Tweener* t) {
      if (!t->_killed) return false;
      t->Reset();
      ++t->_serial;  // handles to the finished tweener see nothing from now on
      t->_killed = true;
      _free.push_back(t->_index);
      return true;
    });
    _warnedFull = false;
  }

  // The runner's object died: the engine that ran the tweeners is going.
  void OnRunnerGone() {
    for (Tweener* t : _active) t->_killed = true;
    ++_generation;
    if (!_updating) Compact();
  }

  Tweener* Find(std::uint32_t generation, std::uint32_t index, std::uint32_t serial) {
    if (generation != _generation || index >= _pool.size()) return nullptr;
    Tweener* t = _pool[index].get();
    return (t->_serial == serial && !t->_killed) ? t : nullptr;
  }

  std::uint32_t generation() const { return _generation; }
  std::vector<Tweener*>& active() { return _active; }

 private:
  class Runner final : public engine::Component {
   public:
    const char* TypeName() const override { return "TweenRunner"; }
    void Update() override { TweenManager::Get().Update(engine::Time::deltaTime()); }
    void OnDestroy() override { TweenManager::Get().OnRunnerGone(); }
  };

  TweenManager() {
    _pool.reserve(Tween::kCapacity);
    _free.reserve(Tween::kCapacity);
    _active.reserve(Tween::kCapacity);
    _inert._inert = true;
    _inert._killed = true;
  }

  Tweener& Inert() {
    _inert._value = glm::vec4(0.0f);
    return _inert;
  }

  void EnsureRunner() {
    if (auto go = _runner.lock(); go && go->IsAlive()) return;
    auto go = engine::GameObject::Create("TweenRunner");
    engine::Engine::Current().DontDestroyOnLoad(*go);
    go->AddComponent<Runner>();
    _runner = go;
  }

  std::vector<std::unique_ptr<Tweener>> _pool;
  std::vector<std::uint32_t> _free;
  std::vector<Tweener*> _active;
  std::weak_ptr<engine::GameObject> _runner;
  std::uint32_t _generation = 1;
  bool _updating = false;
  bool _warnedFull = false;
  Tweener _inert;
};

namespace {
constexpr float kEpsilon = 1e-5f;
}  // namespace

Ease TweenSettings::defaultEase() { return gDefaultEase; }
void TweenSettings::SetDefaultEase(Ease ease) { gDefaultEase = ease; }
float TweenSettings::timeScale() { return gTimeScale; }
void TweenSettings::SetTimeScale(float scale) { gTimeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f; }

// ---------------------------------------------------------------------------------------
// Tweener

Tweener& Tweener::SetDelay(float seconds) {
  if (!_inert) _delay = _delayLeft = std::max(0.0f, seconds);
  return *this;
}
Tweener& Tweener::SetEase(Ease ease) {
  if (!_inert) _ease = ease;
  return *this;
}
Tweener& Tweener::SetRepeat(int times, bool yoyo) {
  if (!_inert) {
    _repeat = times < 0 ? -1 : times;
    _yoyo = yoyo;
    _loopType = yoyo ? LoopType::Yoyo : LoopType::Restart;
  }
  return *this;
}
Tweener& Tweener::SetLoops(int loops, LoopType type) {
  if (!_inert) {
    _repeat = loops < 0 ? -1 : std::max(0, loops - 1);
    _loopType = type;
    _yoyo = type == LoopType::Yoyo;
  }
  return *this;
}
Tweener& Tweener::SetAs(const TweenParams& p) {
  SetEase(p.ease);
  SetDelay(p.delay);
  SetLoops(p.loops, p.loopType);
  return SetTimeScale(p.timeScale);
}
Tweener& Tweener::SetTimeScale(float scale) {
  if (!_inert) _timeScale = std::max(0.0f, scale);
  return *this;
}
Tweener& Tweener::SetPaused(bool paused) {
  if (!_inert) _paused = paused;
  return *this;
}
Tweener& Tweener::SetTarget(const void* target) {
  if (!_inert) _target = target;
  return *this;
}
Tweener& Tweener::OnUpdate(Callback cb) {
  if (!_inert) _onUpdate = std::move(cb);
  return *this;
}
Tweener& Tweener::OnRepeat(Callback cb) {
  if (!_inert) _onRepeat = std::move(cb);
  return *this;
}
Tweener& Tweener::OnComplete(Callback cb) {
  if (!_inert) _onComplete = std::move(cb);
  return *this;
}

float Tweener::normalizedTime() const {
  return _duration <= kEpsilon ? 1.0f : std::clamp(_elapsed / _duration, 0.0f, 1.0f);
}

TweenHandle Tweener::handle() const {
  TweenHandle h;
  if (_inert) return h;
  h._generation = TweenManager::Get().generation();
  h._index = _index;
  h._serial = _serial;
  return h;
}

void Tweener::Reset() {
  _start = _end = _value = glm::vec4(0.0f);
  _duration = _delay = _delayLeft = _elapsed = 0.0f;
  _timeScale = 1.0f;
  _repeat = _completedCycles = 0;
  _yoyo = _paused = _killed = false;
  _loopType = LoopType::Restart;
  _ease = gDefaultEase;
  _target = nullptr;
  _onUpdate = nullptr;
  _onRepeat = nullptr;
  _onComplete = nullptr;
}

void Tweener::Apply(float cycleProgress) {
  const bool backwards = _yoyo && (_completedCycles % 2 == 1);
  const float p = backwards ? 1.0f - cycleProgress : cycleProgress;
  const float k = Evaluate(_ease, p);
  // Weighted this way both ends are exact: k = 1 gives _end itself, where
  // _start + (_end - _start) * k can miss it by a rounding step.
  _value = _start * (1.0f - k) + _end * k;
}

bool Tweener::Advance(float dt) {
  if (_killed) return false;
  if (_paused) return true;
  dt *= _timeScale;
  if (_delayLeft > 0.0f) {
    _delayLeft -= dt;
    if (_delayLeft > kEpsilon) return true;
    dt = std::max(0.0f, -_delayLeft);
    _delayLeft = 0.0f;
  }
  _elapsed += dt;
  for (int ends = 0;; ++ends) {
    if (ends == kMaxCycleEndsPerStep) SkipCycles();
    if (_elapsed + kEpsilon < _duration) {
      Apply(_elapsed / _duration);
      if (_onUpdate) _onUpdate(*this);
      return !_killed;
    }
    const float overflow = std::max(0.0f, _elapsed - _duration);
    Apply(1.0f);
    const bool more = _repeat < 0 || _completedCycles < _repeat;
    if (!more) {
      _elapsed = _duration;
      if (_onUpdate) _onUpdate(*this);
      if (!_killed) Finish(true);
      return false;
    }
    if (_onUpdate) _onUpdate(*this);
    ++_completedCycles;
    _elapsed = overflow;
    if (_loopType == LoopType::Incremental) {
      // The next cycle goes on from this one's end by the same step.
      const glm::vec4 step = _end - _start;
      _start = _end;
      _end += step;
    }
    if (_onRepeat && !_killed) _onRepeat(*this);
    if (_killed) return false;
    // A cycle of no length repeats once per frame, never in a loop within one; a cycle
    // that ended exactly on this frame has nothing of the next one to show yet.
    if (_duration <= kEpsilon || _elapsed <= kEpsilon) return true;
  }
}

void Tweener::SkipCycles() {
  // A step many cycles long (a huge time scale), or so far past the end that taking one
  // cycle off changes nothing in a float, would loop here for ever: the cycles it covers
  // pass at once, without their callbacks (a finite repeat counts them, so it still ends),
  // and only its place in the last one stays.
  const bool forever = _repeat < 0;
  const double left = forever ? 0.0 : static_cast<double>(_repeat - _completedCycles);
  const double cycles = std::isfinite(_elapsed) && _duration > kEpsilon
                            ? std::floor(static_cast<double>(_elapsed) / _duration)
                            : std::numeric_limits<double>::infinity();
  if (!forever && cycles >= left) {
    _completedCycles = _repeat;  // the last cycle: the loop ends the tweener
    _elapsed = _duration;
    return;
  }
  if (!forever) _completedCycles += static_cast<int>(cycles);
  _elapsed = std::isfinite(_elapsed) && _duration > kEpsilon ? std::fmod(_elapsed, _duration) : 0.0f;
}

void Tweener::Finish(bool callComplete) {
  _killed = true;
  if (callComplete && _onComplete) _onComplete(*this);
}

void Tweener::Kill(bool complete) {
  if (_killed) return;
  if (complete) {
    _elapsed = _duration;
    _delayLeft = 0.0f;
    Apply(1.0f);
    if (_onUpdate) _onUpdate(*this);
    if (_killed) return;
    Finish(true);
  } else {
    _killed = true;
  }
}

// ---------------------------------------------------------------------------------------
// TweenHandle and the facade

Tweener* TweenHandle::get() const {
  if (_serial == 0) return nullptr;
  return TweenManager::Get().Find(_generation, _index, _serial);
}

void TweenHandle::Kill(bool complete) {
  if (Tweener* t = get()) t->Kill(complete);
}

Tweener& Tween::To(float start, float end, float duration) {
  return TweenManager::Get().Acquire(glm::vec4(start, 0, 0, 0), glm::vec4(end, 0, 0, 0), duration);
}
Tweener& Tween::To(glm::vec2 start, glm::vec2 end, float duration) {
  return TweenManager::Get().Acquire(glm::vec4(start, 0, 0), glm::vec4(end, 0, 0), duration);
}
Tweener& Tween::To(glm::vec3 start, glm::vec3 end, float duration) {
  return TweenManager::Get().Acquire(glm::vec4(start, 0), glm::vec4(end, 0), duration);
}
Tweener& Tween::To(glm::vec4 start, glm::vec4 end, float duration) {
  return TweenManager::Get().Acquire(start, end, duration);
}
Tweener& Tween::DelayedCall(float delay) {
  return TweenManager::Get().Acquire(glm::vec4(0.0f), glm::vec4(0.0f), delay).SetEase(Ease::Linear);
}

bool Tween::IsTweening(const void* target) {
  if (target == nullptr) return false;
  for (Tweener* t : TweenManager::Get().active())
    if (!t->_killed && t->_target == target) return true;
  return false;
}

void Tween::Kill(const void* target, bool complete) {
  if (target == nullptr) return;
  auto& active = TweenManager::Get().active();
  // Completing may start new tweeners: walk by index over the ones that exist now.
  const std::size_t n = active.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!active[i]->_killed && active[i]->_target == target) active[i]->Kill(complete);
}

void Tween::KillAll(bool complete) {
  auto& active = TweenManager::Get().active();
  if (!complete) {
    for (Tweener* t : active) t->_killed = true;
    return;
  }
  // Completing may start new tweeners: walk by index over the ones that exist now.
  const std::size_t n = active.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!active[i]->_killed) active[i]->Kill(true);
}

std::size_t Tween::ActiveCount() {
  std::size_t n = 0;
  for (Tweener* t : TweenManager::Get().active())
    if (!t->_killed) ++n;
  return n;
}

}  // namespace tween

namespace tween {

// ---------------------------------------------------------------------------------------
// Sequence

namespace {
// How long a step takes in its sequence: its delay and its cycles (one for ever-looping).
float Span(const Tweener& t) {
  const int cycles = t.loops() < 0 ? 1 : t.loops();
  return t.delay() + t.duration() * static_cast<float>(cycles) / std::max(t.timeScale(), 1e-6f);
}
}  // namespace

namespace {
// Game time, or 0 without an engine (whose tweens are refused anyway).
double Now() { return engine::Engine::Exists() ? engine::Time::timeAsDouble() : 0.0; }
}  // namespace

Sequence::Sequence() : _startTime(Now()) {}

float Sequence::Elapsed() const { return static_cast<float>(Now() - _startTime); }

void Sequence::Place(float at, const TweenHandle& step) {
  Tweener* t = step.get();
  if (t == nullptr) return;  // gone, or refused by the pool: nothing to schedule
  const float span = Span(*t);
  // Its own delay stays part of it; the time already gone since the sequence began is
  // taken off, so that a step added late still starts at its place.
  t->SetDelay(std::max(0.0f, at + t->delay() - Elapsed()));
  _steps.push_back(step);
  _lastStart = at;
  _end = std::max(_end, at + span);
  MoveCompletion();
}

Sequence& Sequence::Append(const TweenHandle& step) {
  const float at = _cursor;
  Place(at, step);
  if (const Tweener* t = step.get()) _cursor = std::max(_cursor, at + Span(*t));
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& step) {
  const float at = _lastStart;
  Place(at, step);
  if (const Tweener* t = step.get()) _cursor = std::max(_cursor, at + Span(*t));
  return *this;
}

Sequence& Sequence::Insert(float at, const TweenHandle& step) {
  Place(std::max(0.0f, at), step);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  _cursor += std::max(0.0f, seconds);
  _end = std::max(_end, _cursor);
  MoveCompletion();
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  InsertCallback(_cursor, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  Tweener& t = Tween::DelayedCall(0.0f);
  if (callback) t.OnComplete([cb = std::move(callback)](Tweener&) { cb(); });
  Place(std::max(0.0f, at), t.handle());
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  _completion.Kill();
  // A call of no length whose delay is the time left: MoveCompletion can move it later.
  Tweener& t = Tween::DelayedCall(0.0f).SetDelay(std::max(0.0f, _end - Elapsed()));
  if (callback) t.OnComplete([cb = std::move(callback)](Tweener&) { cb(); });
  _completion = t.handle();
  return *this;
}

void Sequence::MoveCompletion() {
  if (Tweener* c = _completion.get()) c->SetDelay(std::max(0.0f, _end - Elapsed()));
}

bool Sequence::IsActive() const {
  for (const auto& s : _steps)
    if (s.IsActive()) return true;
  return _completion.IsActive();
}

void Sequence::SetPaused(bool paused) {
  for (auto& s : _steps)
    if (Tweener* t = s.get()) t->SetPaused(paused);
  if (Tweener* c = _completion.get()) c->SetPaused(paused);
}

void Sequence::SetTimeScale(float scale) {
  for (auto& s : _steps)
    if (Tweener* t = s.get()) t->SetTimeScale(scale);
  if (Tweener* c = _completion.get()) c->SetTimeScale(scale);
}

void Sequence::Kill(bool complete) {
  for (auto& s : _steps) s.Kill(complete);
  _completion.Kill(complete);
}

}  // namespace tween
