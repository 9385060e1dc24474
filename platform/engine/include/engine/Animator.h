// Animators: play the states of an animator controller on a scene object, as a timed
// state machine. A clip with curves (AnimationClip::curves) also poses the objects below
// the animator: each update samples the current clip at the state's time (wrapped for a
// looping clip, held at the end otherwise) into the local position, rotation or scale of
// the object at each curve's path. A skinned mesh below follows those bones
// (SkinnedMeshRenderer). Clips without curves only keep time. An override controller wraps a controller and swaps its
// clips by clip name, so one state machine serves many models with their own clips.
//
// States are named in calls by AnimationStringToHash of their name. Time advances in the
// animator's update by the frame's game time times the animator's speed and the state's.
// A cross-fade switches to the new state at once: blending is not modelled, and the
// fade's length is kept only for whoever asks.
//
// Main thread.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"

namespace engine {

class AnimatorOverrideController final : public Object {
 public:
  explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> base, std::string name = {})
      : Object(std::move(name)), _base(std::move(base)) {}
  const char* TypeName() const override { return "AnimatorOverrideController"; }

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return _base; }
  // Replaces, in every state, the base's clip of that name with clip (none: the base's again).
  void SetClip(const std::string& originalClipName, std::shared_ptr<AnimationClip> clip);
  std::shared_ptr<AnimationClip> GetClip(std::string_view originalClipName) const;
  // The clip a state of the base plays under this controller.
  std::shared_ptr<AnimationClip> Resolve(const std::shared_ptr<AnimationClip>& baseClip) const;

 private:
  std::shared_ptr<AnimatorController> _base;
  std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> _overrides;
};

enum class AnimatorCullingMode : std::uint8_t { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator final : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  static constexpr float kDefaultTime = -std::numeric_limits<float>::infinity();
  const char* TypeName() const override { return kTypeName; }

  void Update() override;

  const ObjectPtr& avatar() const { return _avatar; }
  void SetAvatar(ObjectPtr avatar) { _avatar = std::move(avatar); }
  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  AnimatorCullingMode cullingMode() const { return _cullingMode; }
  void SetCullingMode(AnimatorCullingMode mode) { _cullingMode = mode; }

  // A plain controller, or none; the override controller is dropped.
  void SetController(std::shared_ptr<AnimatorController> controller);
  // An override controller: its base's states with its clips.
  void SetOverrideController(std::shared_ptr<AnimatorOverrideController> controller);
  const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
  const std::shared_ptr<AnimatorOverrideController>& overrideController() const { return _override; }

  // Plays the state now. With the default layer (-1) and time, a state that is already
  // playing goes on; a time given (normalised, 0 = start) starts it there. A hash of no
  // state logs a warning and changes nothing.
  void Play(std::uint32_t stateHash, int layer = -1, float normalizedTime = kDefaultTime);
  // Switches to the state, recording the fade's length in seconds; fixedTime (seconds)
  // is where the state starts, the default keeping a state that already plays.
  void CrossFadeInFixedTime(std::uint32_t stateHash, float duration, int layer = -1, float fixedTime = kDefaultTime);

  // The current state of layer 0 (the only layer): its hash, 0 when none plays.
  std::uint32_t currentStateHash() const { return _stateHash; }
  // Played time over the clip's length (1 = played through once); 0 when none plays.
  float currentNormalizedTime() const;
  float lastFadeDuration() const { return _fadeDuration; }
  // The clip the current state plays (after overrides), or none.
  std::shared_ptr<AnimationClip> currentClip() const;
  // Poses the objects below by the current clip's curves at the current time (the update
  // does this after advancing the time).
  void ApplyPose();

 private:
  const AnimatorController::State* FindState(std::uint32_t hash) const;
  // False for a hash of no state (with a warning).
  bool Enter(std::uint32_t hash, int layer, float seconds, bool restartGiven, const char* what);

  ObjectPtr _avatar;
  float _speed = 1.0f;
  AnimatorCullingMode _cullingMode = AnimatorCullingMode::AlwaysAnimate;
  std::shared_ptr<AnimatorController> _controller;
  std::shared_ptr<AnimatorOverrideController> _override;
  std::uint32_t _stateHash = 0;
  float _stateSpeed = 1.0f;
  float _time = 0.0f;  // seconds into the current state
  float _fadeDuration = 0.0f;
  // The objects the posed clip's curves move, one per curve; found again when another
  // clip plays.
  std::weak_ptr<AnimationClip> _posedClip;
  std::vector<std::weak_ptr<Transform>> _curveTargets;
};

}  // namespace engine
