/*
 * Plays one animator state at a time and writes its clip's curves to the transforms on and below
 * the object. Play and CrossFadeInFixedTime both go through Enter, which sets the state, its speed
 * and the start time; Update then advances that time and ApplyPose samples the clip there. A state
 * hash of 0 means that nothing plays, and setting either kind of controller goes back to it.
 * Overrides replace clips by name at each lookup, so the controller's states stay as they are.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/AnimationHash.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {

void AnimatorOverrideController::SetClip(const std::string& originalClipName, std::shared_ptr<AnimationClip> clip) {
  if (clip)
    _overrides[originalClipName] = std::move(clip);
  else if (auto it = _overrides.find(originalClipName); it != _overrides.end())
    _overrides.erase(it);
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::GetClip(std::string_view originalClipName) const {
  const auto it = _overrides.find(originalClipName);
  return it == _overrides.end() ? nullptr : it->second;
}

// Looks up one step only: a replacement clip is not itself looked up for a further override.
std::shared_ptr<AnimationClip> AnimatorOverrideController::Resolve(
    const std::shared_ptr<AnimationClip>& baseClip) const {
  if (!baseClip) return nullptr;
  auto clip = GetClip(baseClip->GetName());
  return clip ? clip : baseClip;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  _override = nullptr;
  _controller = std::move(controller);
  _stateHash = 0;
  _time = 0.0f;
}

void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrideController> controller) {
  // Read before the next line moves the pointer away.
  _controller = controller ? controller->runtimeAnimatorController() : nullptr;
  _override = std::move(controller);
  _stateHash = 0;
  _time = 0.0f;
}

const AnimatorController::State* Animator::FindState(std::uint32_t hash) const {
  if (!_controller) return nullptr;
  // Hashes each name on every call; when two states share a hash, the first in the list wins.
  for (const auto& s : _controller->states)
    if (AnimationStringToHash(s.name) == hash) return &s;
  return nullptr;
}

std::shared_ptr<AnimationClip> Animator::currentClip() const {
  const auto* state = FindState(_stateHash);
  if (state == nullptr) return nullptr;
  return _override ? _override->Resolve(state->clip) : state->clip;
}

float Animator::currentNormalizedTime() const {
  if (_stateHash == 0) return 0.0f;
  const auto clip = currentClip();
  // A state without a clip (or of no length) is over as soon as it starts.
  if (!clip || !(clip->length() > 0.0f)) return 1.0f;
  // Not wrapped or clamped: 5 seconds into a 2-second clip gives 2.5, looping or not.
  return _time / clip->length();
}

bool Animator::Enter(std::uint32_t hash, int layer, float seconds, bool restartGiven, const char* what) {
  const auto* state = FindState(hash);
  if (state == nullptr) {
    auto go = GetGameObject();
    Log::Warning(fmt::format("Animator.{0} on '{1}': no state of hash {2}", what, go ? go->GetName() : "?", hash));
    return false;
  }
  // A state that already plays goes on unless the caller said where to start it.
  if (hash == _stateHash && !restartGiven && layer < 0) return true;
  // The state already playing also gets here when the layer is 0 or more, and then restarts at 0
  // if no time was given.
  _stateHash = hash;
  _stateSpeed = state->speed;
  _time = restartGiven ? seconds : 0.0f;
  return true;
}

void Animator::Play(std::uint32_t stateHash, int layer, float normalizedTime) {
  // NaN or infinity means that the caller gave no start time.
  const bool given = std::isfinite(normalizedTime);
  float seconds = 0.0f;
  if (given) {
    // Normalised time needs the clip of the state about to play.
    const auto* state = FindState(stateHash);
    std::shared_ptr<AnimationClip> clip;
    if (state != nullptr) clip = _override ? _override->Resolve(state->clip) : state->clip;
    // A quarter of a 2-second clip starts at 0.5 seconds.
    seconds = clip ? normalizedTime * clip->length() : 0.0f;
  }
  Enter(stateHash, layer, seconds, given, "Play");
}

void Animator::CrossFadeInFixedTime(std::uint32_t stateHash, float duration, int layer, float fixedTime) {
  const bool given = std::isfinite(fixedTime);
  if (Enter(stateHash, layer, given ? fixedTime : 0.0f, given, "CrossFadeInFixedTime")) _fadeDuration = duration;
}

void Animator::Update() {
  if (_stateHash == 0) return;
  _time += Time::deltaTime() * _speed * _stateSpeed;
  // With a negative speed the state runs back to its start and holds there.
  if (_time < 0.0f) _time = 0.0f;
  ApplyPose();
}

void Animator::ApplyPose() {
  if (_stateHash == 0) return;
  const auto clip = currentClip();
  if (!clip || clip->curves().empty()) return;
  Transform* root = transform();
  if (!root) return;
  // Paths are resolved once per clip, not each frame. An object that appears under a path later is
  // not picked up until another clip is posed.
  if (_posedClip.lock() != clip) {
    _posedClip = clip;
    _curveTargets.clear();
    _curveTargets.reserve(clip->curves().size());
    for (const auto& curve : clip->curves()) {
      Transform* t = curve.path.empty() ? root : root->Find(curve.path);
      GameObject* go = t ? t->gameObject() : nullptr;
      // A path that was not found still takes an entry, as the loop below pairs targets and curves
      // by index.
      _curveTargets.push_back(go ? std::weak_ptr<Transform>(go->GetTransform()) : std::weak_ptr<Transform>());
    }
  }
  float t = _time;
  const float length = clip->length();
  // At 2.5 seconds a 2-second clip is sampled at 0.5 if it loops, else held at 2.
  if (length > 0.0f) t = clip->isLooping() ? std::fmod(t, length) : std::min(t, length);
  const auto& curves = clip->curves();
  for (std::size_t i = 0; i < curves.size(); ++i) {
    auto target = _curveTargets[i].lock();
    if (!target || !target->IsAlive()) continue;
    const glm::vec4 v = curves[i].Sample(t);
    switch (curves[i].property) {
      case AnimationCurve::Property::Position:
        target->SetLocalPosition(glm::vec3(v));
        break;
      case AnimationCurve::Property::Rotation:
        // The curve stores x, y, z, w but the glm constructor takes w first; normalising keeps a
        // sampled value a pure rotation.
        target->SetLocalRotation(glm::normalize(glm::quat(v.w, v.x, v.y, v.z)));
        break;
      case AnimationCurve::Property::Scale:
        target->SetLocalScale(glm::vec3(v));
        break;
    }
  }
}

}  // namespace engine
