/*
 * Plays one animation at a time as pure timing: SetData binds an armature, Play picks an animation
 * and rewinds it, and Update adds scaled game time and turns each duration passed into loop
 * events. Fire calls listeners synchronously, so a listener may call Play or Stop in the middle of
 * Update, which compares _playSerial and _playing after the event to notice it. The raw pointers
 * _armature and _animation point into the data that _data keeps alive, so the three must change
 * together.
 */
#include "skeleton/Armature.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"

namespace skeleton {
namespace {
constexpr float kEpsilon = 1e-5f;
// One frame finishes at most this many loops, so a long frame over a very short
// animation cannot stall the frame loop.
constexpr int kMaxLoopsPerFrame = 64;
}  // namespace

bool Armature::SetData(std::shared_ptr<const SkeletonData> data, std::string_view armatureName) {
  const ArmatureData* armature = data ? data->GetArmature(armatureName) : nullptr;
  if (armature == nullptr) {
    engine::Log::Error("Armature: the skeleton data {} has no armature '{}'", data ? data->GetName() : std::string("(none)"),
                       armatureName);
    return false;
  }
  _data = std::move(data);
  _armature = armature;
  _animation = nullptr;
  _animationName.clear();
  _playing = _completed = false;
  _time = 0.0f;
  _playedTimes = 0;
  return true;
}

bool Armature::Play(std::string_view animationName, int playTimes) {
  if (_armature == nullptr) {
    engine::Log::Warning("Armature {}: no armature data to play '{}'", GetName(), animationName);
    return false;
  }
  const AnimationData* anim = animationName.empty() ? _armature->GetDefaultAnimation() : _armature->GetAnimation(animationName);
  if (anim == nullptr) {
    engine::Log::Warning("Armature {}: armature '{}' has no animation '{}'", GetName(), _armature->name, animationName);
    return false;
  }
  _animation = anim;
  _animationName = anim->name;
  _playTimes = playTimes < 0 ? anim->playTimes : playTimes;
  _playedTimes = 0;
  _time = 0.0f;
  _playing = true;
  _completed = false;
  _playFrame = engine::Time::frameCount();
  // Raised even when the same animation is replayed, so Update can tell a restart by a listener
  // from the run it was advancing.
  ++_playSerial;
  Fire(ArmatureEventType::Start);
  return true;
}

void Armature::Stop(std::string_view animationName) {
  if (!animationName.empty() && animationName != _animationName) return;
  _playing = false;
}

void Armature::Update() {
  if (!_playing || _animation == nullptr || engine::Time::frameCount() <= _playFrame) return;
  _time += engine::Time::deltaTime() * _timeScale;
  const std::uint32_t serial = _playSerial;
  const float duration = _animation->duration;
  for (int loops = 0; loops < kMaxLoopsPerFrame && _time + kEpsilon >= duration; ++loops) {
    ++_playedTimes;
    const bool last = _playTimes > 0 && _playedTimes >= _playTimes;
    if (last) {
      _time = duration;
      _playing = false;
      _completed = true;
    } else {
      // Keeps the overshoot so loops do not drift: at 1.2 s with a 0.5 s duration, two loops pass
      // and 0.2 s remains. The clamp removes the tiny negative that kEpsilon can leave.
      _time = duration > kEpsilon ? std::max(0.0f, _time - duration) : 0.0f;
    }
    Fire(ArmatureEventType::LoopComplete);
    // A listener played something else, or stopped this one.
    if (serial != _playSerial || !IsAlive() || (!last && !_playing)) return;
    if (last) {
      Fire(ArmatureEventType::Complete);
      return;
    }
    if (duration <= kEpsilon) return;  // an empty animation completes one loop per frame
  }
}

void Armature::OnDestroy() {
  _playing = false;
  _listeners.clear();
}

// Ids start at 1 because 0 marks a removed entry.
int Armature::AddEventListener(ArmatureEventType type, Listener listener) {
  const int id = _nextListenerId++;
  _listeners.push_back({id, type, std::move(listener)});
  return id;
}

void Armature::RemoveEventListener(int id) {
  // Marked, not erased: the listener may be the one running now.
  for (auto& e : _listeners)
    if (e.id == id) e.id = 0;
}

void Armature::Fire(ArmatureEventType type) {
  const ArmatureEvent ev{type, _animationName, _playedTimes};
  // The count is fixed up front, so listeners added during an event do not hear it.
  const std::size_t n = _listeners.size();
  ++_firing;
  for (std::size_t i = 0; i < n && i < _listeners.size(); ++i) {
    if (_listeners[i].id == 0 || _listeners[i].type != type) continue;
    auto fn = _listeners[i].fn;  // the listener may add others and move the vector
    fn(ev);
  }
  // Only the outermost Fire erases: a listener that calls Play fires a nested event, and erasing
  // there would shift the indexes of the outer loop.
  if (--_firing == 0) std::erase_if(_listeners, [](const Entry& e) { return e.id == 0; });
}

std::shared_ptr<engine::GameObject> BuildArmatureObject(const std::shared_ptr<const SkeletonData>& data,
                                                        std::string_view armatureName, std::string objectName) {
  // Checked before the object is created, so a failure leaves no empty object behind.
  if (!data || data->GetArmature(armatureName) == nullptr) {
    engine::Log::Error("Armature: the skeleton data {} has no armature '{}'", data ? data->GetName() : std::string("(none)"),
                       armatureName);
    return nullptr;
  }
  auto go = engine::GameObject::Create(std::move(objectName));
  go->AddComponent<Armature>()->SetData(data, armatureName);
  return go;
}

}  // namespace skeleton
