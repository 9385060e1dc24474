/*
 * Plays a timeline of timed items on a component and its children by moving a position along it
 * and applying what lies between the last position and the new one. StartPlay settles the range
 * and the delay, BeginPlay applies the starting edge and creates a linear tween whose value is the
 * elapsed time, and OnTick, RestartCycle and OnComplete turn its callbacks into calls of ApplyAt.
 * ApplyAt picks the items touched, fires their hooks and writes their values through ApplyItem.
 * _items and _runtime run in parallel by index, and _ticker refers to the current tweener, be it
 * the delay or the run.
 */
#include "uitk/Transition.h"

#include <algorithm>
#include <limits>

#include "engine/Log.h"
#include "uitk/GComponent.h"

namespace uitk {
namespace {

constexpr float kEpsilon = 1e-5f;
// Stands for the previous position when nothing has been applied yet, so that items on the
// starting edge, or before it, count as crossed.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Tells how many of the four floats in start and end an action uses. Zero marks the actions whose
// value is held in boolValue or textValue, which SetValue refuses.
std::size_t ComponentCount(TransitionAction a) {
  switch (a) {
    case TransitionAction::XY:
    case TransitionAction::Size:
    case TransitionAction::Scale:
    case TransitionAction::Pivot: return 2;
    case TransitionAction::Alpha:
    case TransitionAction::Rotation: return 1;
    case TransitionAction::Color: return 4;
    case TransitionAction::Visible:
    case TransitionAction::Text: return 0;
  }
  return 0;
}

}  // namespace

Transition::Transition(GComponent& owner, std::string name) : _owner(&owner), _name(std::move(name)) {}

// The ticker's callbacks capture this, so it has to end before the transition does.
Transition::~Transition() { _ticker.Kill(false); }

// The total reaches to the latest end: a tween at 1.0 lasting 0.5 extends it to 1.5, a plain key
// at 1.0 just to 1.0. The _runtime entry is added in step because hooks and targets are found by
// the item's index.
void Transition::AddItem(TransitionItem item) {
  _totalDuration = std::max(_totalDuration, item.time + (item.tween ? item.duration : 0.0f));
  _items.push_back(std::move(item));
  _runtime.emplace_back();
}

// ---------------------------------------------------------------------------------------
// Playing

void Transition::Play(int times, float delay, Callback onComplete) {
  StartPlay(times, delay, 0.0f, -1.0f, false, std::move(onComplete));
}

void Transition::Play(int times, float delay, float startTime, float endTime, Callback onComplete) {
  StartPlay(times, delay, startTime, endTime, false, std::move(onComplete));
}

void Transition::PlayReverse(int times, float delay, Callback onComplete) {
  StartPlay(times, delay, 0.0f, -1.0f, true, std::move(onComplete));
}

// A play still running is completed first, its callback included, and that callback may dispose
// the owner, hence the check after it. Zero times counts as one, and a negative number repeats
// without end.
void Transition::StartPlay(int times, float delay, float startTime, float endTime, bool reverse, Callback onComplete) {
  if (_playing) Stop(true, true);
  if (!_owner->IsAlive()) return;
  _timesLeft = times == 0 ? 1 : times;
  _startTime = std::clamp(startTime, 0.0f, _totalDuration);
  // A negative or too large end means the end of the timeline, and an end before the start is
  // pulled up to it. With a total of 2, a start of 1.5 and an end of 1, the range is empty and
  // BeginPlay finishes at once.
  _endTime = (endTime < 0.0f || endTime > _totalDuration) ? _totalDuration : std::max(endTime, _startTime);
  _reverse = reverse;
  _onComplete = std::move(onComplete);
  _playing = true;
  _begun = false;
  if (delay > kEpsilon) {
    tween::Tweener& t = tween::Tween::DelayedCall(delay).SetTimeScale(_timeScale).SetPaused(_paused).SetTarget(this);
    t.OnComplete([this](tween::Tweener&) { BeginPlay(); });
    _ticker = t.handle();
  } else {
    BeginPlay();
  }
}

void Transition::BeginPlay() {
  const GObjectPtr keep = _owner->SharedThis();
  _begun = true;
  const float length = _endTime - _startTime;
  _position = _reverse ? _endTime : _startTime;
  ApplyAt(_reverse ? kInf : -kInf, _position);
  if (length <= kEpsilon) {
    // Nothing to run through: the play is over at once, however often it was to repeat.
    OnComplete();
    return;
  }
  // Easing stays linear here because the items apply their own. The first run is not a repeat, so
  // three plays become two repeats.
  tween::Tweener& t = tween::Tween::To(0.0f, length, length)
                          .SetEase(tween::Ease::Linear)
                          .SetRepeat(_timesLeft < 0 ? -1 : _timesLeft - 1)
                          .SetTimeScale(_timeScale)
                          .SetPaused(_paused)
                          .SetTarget(this);
  t.OnUpdate([this](tween::Tweener& tw) { OnTick(tw.value().x); });
  t.OnRepeat([this](tween::Tweener&) { RestartCycle(); });
  t.OnComplete([this](tween::Tweener&) { OnComplete(); });
  _ticker = t.handle();
}

void Transition::OnTick(float elapsed) {
  // A hook may drop the last reference to the owner, and with it this transition.
  const GObjectPtr keep = _owner->SharedThis();
  // With a range of 0.5 to 2, an elapsed 0.5 gives position 1.0 forward and 1.5 in reverse.
  const float pos = _reverse ? _endTime - elapsed : _startTime + elapsed;
  ApplyAt(_position, pos);
  _position = pos;
}

void Transition::RestartCycle() {
  const GObjectPtr keep = _owner->SharedThis();
  // An endless play keeps its negative count. Sweeping from infinity again makes the items at the
  // starting edge fire anew in this cycle.
  if (_timesLeft > 0) --_timesLeft;
  _position = _reverse ? _endTime : _startTime;
  ApplyAt(_reverse ? kInf : -kInf, _position);
}

void Transition::OnComplete() {
  const GObjectPtr keep = _owner->SharedThis();
  ApplyAt(_position, _reverse ? _startTime : _endTime);
  _playing = false;
  _begun = false;
  // The callback is moved out and the state cleared before the call, so that it can play this
  // transition again without its new callback being wiped.
  Callback cb = std::move(_onComplete);
  _onComplete = nullptr;
  if (cb) cb();
}

void Transition::Stop(bool setToComplete, bool processCallback) {
  if (!_playing) return;
  _ticker.Kill(false);
  _ticker = {};
  _playing = false;
  if (setToComplete && _owner->IsAlive()) {
    // A play stopped during its delay has applied nothing, so the sweep starts at infinity and
    // takes in the starting edge too. Otherwise what remains after _position is applied, hooks
    // included.
    const float from = _begun ? _position : (_reverse ? kInf : -kInf);
    ApplyAt(from, _reverse ? _startTime : _endTime);
  }
  _begun = false;
  Callback cb = std::move(_onComplete);
  _onComplete = nullptr;
  if (processCallback && cb) cb();
}

void Transition::SetPaused(bool paused) {
  // Kept as well as passed on, because the tweener made after a delay, or by a later play, starts
  // from this flag.
  _paused = paused;
  if (tween::Tweener* t = _ticker.get()) t->SetPaused(paused);
}

void Transition::SetTimeScale(float scale) {
  _timeScale = std::max(0.0f, scale);
  if (tween::Tweener* t = _ticker.get()) t->SetTimeScale(_timeScale);
}

void Transition::SetAutoPlay(bool value, int times, float delay) {
  _autoPlay = value;
  _autoPlayTimes = times;
  _autoPlayDelay = delay;
  if (value && !_playing && _owner->onStage()) Play(times, delay);
}

void Transition::OnOwnerAddedToStage() {
  if (_autoPlay && !_playing) Play(_autoPlayTimes, _autoPlayDelay);
}

void Transition::OnOwnerRemovedFromStage() {
  // With auto play off the run goes on. With it on, the values stay where they are and the
  // callback is dropped.
  if (_autoPlay) Stop(false, false);
}

// ---------------------------------------------------------------------------------------
// Applying the timeline

void Transition::ApplyAt(float from, float to) {
  // Equal positions count as forward. Items are handled in the order they were added, not by time.
  const bool forward = to >= from;
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const TransitionItem& item = _items[i];
    const float s = item.time;
    if (item.tween) {
      const float e = s + item.duration;
      bool started = false;
      if (forward) {
        // A tick that jumps past the end still applies the tween: for one from 1 to 2, a step from
        // 1.9 to 2.3 passes this test and progress is clamped to 1, so the end value is reached
        // exactly.
        if (to < s || from > e) continue;  // not reached yet, or already at its end
        started = from < s || from == -kInf;
      } else {
        if (to > e || from < s) continue;
        started = from > e || from == kInf;
      }
      // A tween's hook runs before its first value is written. It fires at the edge where the play
      // enters, which in reverse is the tween's end.
      if (started && _runtime[i].hook) _runtime[i].hook();
      // A tween without length jumps to its end value, which also avoids dividing by zero.
      const float progress = item.duration > kEpsilon ? std::clamp((to - s) / item.duration, 0.0f, 1.0f) : 1.0f;
      ApplyItem(i, progress);
    } else {
      // The previous position is excluded and the new one included, so a key at 1.0 fires on the
      // step from 0.9 to 1.0 and not again from 1.0 to 1.1.
      const bool crossed = forward ? (from < s && s <= to) : (to <= s && s < from);
      if (!crossed) continue;
      ApplyItem(i, 1.0f);
      if (_runtime[i].hook) _runtime[i].hook();
    }
    if (!_owner->IsAlive()) return;  // a hook disposed the owner
  }
}

// The target is cached weakly and looked up again by name once it is gone; an empty name means the
// owner itself. A target set through SetTarget has no such fallback: when it is gone the item does
// nothing.
GObject* Transition::ResolveTarget(std::size_t i) {
  Runtime& r = _runtime[i];
  if (auto t = r.target.lock(); t && t->IsAlive()) return t.get();
  if (r.overridden) return nullptr;
  const std::string& name = _items[i].targetName;
  GObjectPtr found = name.empty() ? _owner->SharedThis() : _owner->GetChild(name);
  r.target = found;
  return found.get();
}

void Transition::ApplyItem(std::size_t i, float progress) {
  GObject* target = ResolveTarget(i);
  if (target == nullptr) return;
  const TransitionItem& item = _items[i];
  if (!item.tween) {
    ApplyValues(*target, item, item.start);
    return;
  }
  const float k = tween::Evaluate(item.ease, progress);
  std::array<float, 4> v;
  // Going from 100 to 200, a k of 0.25 gives 125. All four floats are computed, and ApplyValues
  // reads those its action needs.
  for (std::size_t c = 0; c < 4; ++c) v[c] = item.start[c] + (item.end[c] - item.start[c]) * k;
  ApplyValues(*target, item, v);
}

void Transition::ApplyValues(GObject& target, const TransitionItem& item, const std::array<float, 4>& v) {
  switch (item.action) {
    case TransitionAction::XY: target.SetXY(v[0], v[1]); break;
    case TransitionAction::Size: target.SetSize(v[0], v[1]); break;
    case TransitionAction::Scale: target.SetScale(v[0], v[1]); break;
    case TransitionAction::Pivot: target.SetPivot(v[0], v[1], target.pivotAsAnchor()); break;
    case TransitionAction::Alpha: target.SetAlpha(v[0]); break;
    case TransitionAction::Rotation: target.SetRotation(v[0]); break;
    case TransitionAction::Color: target.SetColor(Color(v[0], v[1], v[2], v[3])); break;
    case TransitionAction::Visible: target.SetVisible(item.boolValue); break;
    case TransitionAction::Text: target.SetText(item.textValue); break;
  }
}

// ---------------------------------------------------------------------------------------
// Labels

bool Transition::SetValue(std::string_view label, std::span<const float> values) {
  // The result says whether the label exists, not whether the numbers were accepted: an item given
  // too few is logged and left as it was.
  bool found = false;
  for (auto& item : _items) {
    if (item.label != label) continue;
    found = true;
    const std::size_t n = ComponentCount(item.action);
    if (n == 0 || values.size() < n) {
      engine::Log::Warning("Transition {}: item '{}' takes {} numbers, {} given", _name, label, n, values.size());
      continue;
    }
    std::copy_n(values.begin(), n, item.start.begin());
    // For XY, two numbers replace the start alone, while 0, 0, 100, 50 also set the end to 100,
    // 50.
    if (item.tween && values.size() >= 2 * n) std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(n), n, item.end.begin());
  }
  return found;
}

bool Transition::SetVisibleValue(std::string_view label, bool value) {
  bool found = false;
  for (auto& item : _items)
    if (item.label == label && item.action == TransitionAction::Visible) {
      item.boolValue = value;
      found = true;
    }
  return found;
}

bool Transition::SetTextValue(std::string_view label, std::string_view text) {
  bool found = false;
  for (auto& item : _items)
    if (item.label == label && item.action == TransitionAction::Text) {
      item.textValue = text;
      found = true;
    }
  return found;
}

bool Transition::SetHook(std::string_view label, Callback hook) {
  bool found = false;
  for (std::size_t i = 0; i < _items.size(); ++i)
    if (_items[i].label == label) {
      _runtime[i].hook = hook;
      found = true;
    }
  return found;
}

bool Transition::SetTarget(std::string_view label, const std::shared_ptr<GObject>& target) {
  bool found = false;
  for (std::size_t i = 0; i < _items.size(); ++i)
    if (_items[i].label == label) {
      _runtime[i].target = target;
      // A null target lifts the override, so the next ResolveTarget goes by the item's name again.
      _runtime[i].overridden = target != nullptr;
      found = true;
    }
  return found;
}

}  // namespace uitk
