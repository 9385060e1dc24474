// EffectController: plays, pauses and replays everything that moves in an effect: the
// animators and particle systems of its object and all below, collected when the
// controller is made, and shows or hides its renderers.
//
// Put on effect templates. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"

namespace client {

class EffectController final : public engine::Component {
 public:
  static constexpr const char* kTypeName = "EffectController";
  const char* TypeName() const override { return kTypeName; }

  // Collects what the effect is made of: only objects active at that time count.
  void Awake() override { Collect(); }
  void Start() override { EnsureCollected(); }
  void Collect();
  // A template makes an object's components before its children, so a controller made
  // from one collects once the whole instance exists: at its first use or its start,
  // whichever comes first.
  void CollectLater() { _collected = false; }

  bool GetActive() const { return _active; }
  // Shows (true) or hides every collected renderer and the drawing of every collected
  // particle system; setting the current value does nothing.
  void SetActive(bool value);

  void StopParticle();
  void PauseParticle();
  void PlayParticle(float speed);
  // Starts everything over from its beginning at that speed.
  void ReplayParticle(float speed);

  std::size_t AnimatorCount() {
    EnsureCollected();
    return _animators.size();
  }
  std::size_t ParticleSystemCount() {
    EnsureCollected();
    return _particleSystems.size();
  }
  std::size_t RendererCount() {
    EnsureCollected();
    return _renderers.size();
  }

 private:
  std::vector<std::shared_ptr<engine::Animator>> _animators;
  std::vector<std::shared_ptr<engine::ParticleSystem>> _particleSystems;
  std::vector<std::shared_ptr<engine::MeshRenderer>> _renderers;
  bool _active = true;
  bool _collected = false;

  void EnsureCollected() {
    if (!_collected) Collect();
  }
};

}  // namespace client
