/*
 * Keeps a clock and a play state for each system, without emitting particles here. The control
 * methods go through ForTree, which applies a change to the system itself and, if asked, to those
 * on its descendants. Update moves the clock only while playing.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

namespace {
// Goes depth first, and passes through objects without a particle system to reach those below.
template <class F>
void VisitBelow(Transform& t, F& f) {
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    Transform* child = t.GetChild(i);
    if (child == nullptr || child->gameObject() == nullptr) continue;
    for (const auto& c : child->gameObject()->components())
      if (auto ps = std::dynamic_pointer_cast<ParticleSystem>(c); ps && ps->IsAlive()) f(*ps);
    VisitBelow(*child, f);
  }
}
}  // namespace

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  if (Transform* t = transform()) VisitBelow(*t, f);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) { ps._state = State::Playing; });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) {
    if (ps._state == State::Playing) ps._state = State::Paused;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) {
    ps._state = State::Stopped;
    ps._time = 0.0f;
  });
}

// From time 2, a step of 0.5 gives 2.5, or 0.5 with restart. Ending paused stops Update from
// moving the result.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForTree(withChildren, [t, restart](ParticleSystem& ps) {
    ps._time = std::max(0.0f, (restart ? 0.0f : ps._time) + t);
    ps._state = State::Paused;
  });
}

void ParticleSystem::Update() {
  if (_state != State::Playing) return;
  _time += Time::deltaTime() * main.simulationSpeed;
  // A looping system's time is not wrapped, so it grows past the duration.
  if (!main.loop && _time >= main.duration) {
    _state = State::Stopped;
    _time = 0.0f;
  }
}

}  // namespace engine
