/*
 * Walks an object's tree to gather its enabled animators, particle systems and mesh renderers,
 * then drives them as a group. The play, pause, stop and show calls collect first if that has not
 * happened yet, then work through the lists. The lists do not follow later changes in the tree, so
 * each entry is checked for being alive before it is touched.
 */
#include "scene/EffectController.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace client {

namespace {

template <class T>
bool Live(const std::shared_ptr<T>& c) {
  return c && c->IsAlive();
}

}  // namespace

void EffectController::Collect() {
  // Set before the owner check, so a controller without an object counts as collected, with empty
  // lists.
  _collected = true;
  _animators.clear();
  _particleSystems.clear();
  _renderers.clear();
  auto go = GetGameObject();
  if (!go) return;
  // Depth first, the object before its children; inactive objects and what is below them
  // are not part of the effect as authored.
  std::vector<engine::GameObject*> pending{go.get()};
  while (!pending.empty()) {
    engine::GameObject* obj = pending.back();
    pending.pop_back();
    if (!obj->activeSelf()) continue;
    for (const auto& c : obj->components()) {
      if (auto a = std::dynamic_pointer_cast<engine::Animator>(c); Live(a) && a->enabled())
        _animators.push_back(a);
      else if (auto p = std::dynamic_pointer_cast<engine::ParticleSystem>(c); Live(p))
        _particleSystems.push_back(p);
      else if (auto r = std::dynamic_pointer_cast<engine::MeshRenderer>(c); Live(r))
        _renderers.push_back(r);
    }
    auto& t = obj->transform();
    // Children go on the stack last to first: with children A, B and C the loop pops A first, and
    // finishes everything below A before B.
    for (std::size_t i = t.childCount(); i-- > 0;)
      if (engine::Transform* child = t.GetChild(i); child && child->gameObject())
        pending.push_back(child->gameObject());
  }
}

void EffectController::SetActive(bool value) {
  EnsureCollected();
  if (value == _active) return;
  _active = value;
  for (const auto& r : _renderers)
    if (Live(r)) r->SetEnabled(value);
  // A particle system's drawing is its renderer too: hidden, it goes on simulating.
  for (const auto& p : _particleSystems)
    if (Live(p)) p->renderer.enabled = value;
}

void EffectController::StopParticle() {
  EnsureCollected();
  // Speed 0 freezes an animator where it is; stopping and pausing differ only for the particle
  // systems.
  for (const auto& a : _animators)
    if (Live(a)) a->SetSpeed(0.0f);
  for (const auto& p : _particleSystems)
    if (Live(p)) p->Stop();
}

void EffectController::PauseParticle() {
  EnsureCollected();
  for (const auto& a : _animators)
    if (Live(a)) a->SetSpeed(0.0f);
  for (const auto& p : _particleSystems)
    if (Live(p)) p->Pause();
}

void EffectController::PlayParticle(float speed) {
  EnsureCollected();
  for (const auto& a : _animators)
    if (Live(a)) a->SetSpeed(speed);
  for (const auto& p : _particleSystems) {
    if (!Live(p)) continue;
    p->main.simulationSpeed = speed;
    p->Play();
  }
}

void EffectController::ReplayParticle(float speed) {
  EnsureCollected();
  for (const auto& a : _animators) {
    if (!Live(a)) continue;
    auto* obj = a->gameObject();
    if (obj == nullptr || !obj->activeSelf() || !obj->activeInHierarchy()) continue;
    // Without a current state (hash 0) there is nothing to restart, and only the speed is set.
    if (a->currentStateHash() != 0) a->Play(a->currentStateHash(), 0, 0.0f);
    a->SetSpeed(speed);
  }
  for (const auto& p : _particleSystems) {
    if (!Live(p)) continue;
    // A zero-length step with restart puts the system back at its start before Play runs it at the
    // new speed.
    p->Simulate(0.0f, true, true);
    p->main.simulationSpeed = speed;
    p->Play();
  }
}

}  // namespace client
