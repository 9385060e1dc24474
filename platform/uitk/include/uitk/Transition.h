// Transitions: a component's named timelines that set or tween properties of its
// children (or of itself) over game time.
//
// An item starts at its time; a tweened item runs for its duration from its start value
// to its end value, any other item sets its value when the play passes its time. A play
// can repeat, wait before it starts, cover only part of the timeline, or run backwards.
// Items carry labels through which the scripts change values, targets and hooks.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tween/Tween.h"
#include "uitk/Types.h"

namespace uitk {

class GComponent;
class GObject;

enum class TransitionAction : std::uint8_t { XY, Size, Scale, Pivot, Alpha, Rotation, Color, Visible, Text };

struct TransitionItem {
  float time = 0.0f;
  std::string targetName;  // a child of the owner; empty for the owner itself
  TransitionAction action = TransitionAction::XY;
  std::string label;
  bool tween = false;
  float duration = 0.0f;
  tween::Ease ease = tween::Ease::QuadOut;
  // Numbers of the action: x, y / width, height / scale x, y / pivot x, y / alpha /
  // degrees / r, g, b, a. The start value is the one of an instant item.
  std::array<float, 4> start{};
  std::array<float, 4> end{};
  bool boolValue = true;
  std::string textValue;
};

class Transition {
 public:
  using Callback = std::function<void()>;

  Transition(GComponent& owner, std::string name);
  ~Transition();
  Transition(const Transition&) = delete;
  Transition& operator=(const Transition&) = delete;

  const std::string& name() const { return _name; }
  void AddItem(TransitionItem item);
  const std::vector<TransitionItem>& items() const { return _items; }
  float totalDuration() const { return _totalDuration; }

  // times: how often to play (0 or 1: once, negative: forever); delay in seconds. A play
  // that starts while another runs first ends that one, completing it.
  void Play(int times = 1, float delay = 0.0f, Callback onComplete = {});
  // Plays the part of the timeline between the two times (endTime -1: to the end).
  void Play(int times, float delay, float startTime, float endTime, Callback onComplete);
  void PlayReverse(int times = 1, float delay = 0.0f, Callback onComplete = {});
  // setToComplete puts every item at its end; processCallback calls the completion.
  void Stop(bool setToComplete = true, bool processCallback = false);
  void SetPaused(bool paused);
  bool paused() const { return _paused; }
  bool playing() const { return _playing; }
  float timeScale() const { return _timeScale; }
  void SetTimeScale(float scale);

  // Plays by itself whenever the owner comes onto the stage.
  void SetAutoPlay(bool value, int times = 1, float delay = 0.0f);
  bool autoPlay() const { return _autoPlay; }

  // For the items with the label: numbers set the start value and, when twice as many
  // are given to a tweened item, the end value too. False when no item has the label.
  bool SetValue(std::string_view label, std::span<const float> values);
  // The value of the labelled visible items, and of the labelled text items.
  bool SetVisibleValue(std::string_view label, bool value);
  bool SetTextValue(std::string_view label, std::string_view text);
  // A hook runs when the play reaches the labelled item.
  bool SetHook(std::string_view label, Callback hook);
  // The labelled items act on this object from now on.
  bool SetTarget(std::string_view label, const std::shared_ptr<GObject>& target);

  void OnOwnerAddedToStage();
  void OnOwnerRemovedFromStage();

 private:
  struct Runtime {
    std::weak_ptr<GObject> target;
    bool overridden = false;
    Callback hook;
  };

  void StartPlay(int times, float delay, float startTime, float endTime, bool reverse, Callback onComplete);
  void BeginPlay();
  void RestartCycle();
  void OnTick(float elapsed);
  void OnComplete();
  void ApplyAt(float from, float to);
  void ApplyItem(std::size_t index, float progress);
  void ApplyValues(GObject& target, const TransitionItem& item, const std::array<float, 4>& v);
  GObject* ResolveTarget(std::size_t index);

  GComponent* _owner;  // the transition lives inside its owner
  std::string _name;
  std::vector<TransitionItem> _items;
  std::vector<Runtime> _runtime;
  float _totalDuration = 0.0f;

  bool _playing = false;
  bool _paused = false;
  bool _reverse = false;
  bool _autoPlay = false;
  int _autoPlayTimes = 1;
  float _autoPlayDelay = 0.0f;
  int _timesLeft = 0;  // negative: forever
  float _startTime = 0.0f;
  float _endTime = 0.0f;
  float _position = 0.0f;
  bool _begun = false;  // the delay is over
  float _timeScale = 1.0f;
  Callback _onComplete;
  tween::TweenHandle _ticker;
};

}  // namespace uitk
