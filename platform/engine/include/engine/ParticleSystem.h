// Particle systems as a timed state machine: whether the system plays, is paused or
// stopped, how far its simulation has got and how fast it runs. No particles are made;
// what is read is the state and the time. A system that does not loop stops by itself
// once its duration has run.
//
// Main thread.
#pragma once

#include "engine/Component.h"

namespace engine {

class ParticleSystem final : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  const char* TypeName() const override { return kTypeName; }

  struct MainModule {
    float duration = 5.0f;  // seconds
    bool loop = true;
    float simulationSpeed = 1.0f;
  };
  MainModule main;

  void Update() override;

  // Play starts or resumes; Pause keeps the time; Stop ends the play and its time. With
  // withChildren the same goes for the systems below this object.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Moves the simulation to t seconds (from the start when restart is set) and leaves
  // it paused there, as a scrubbing tool would.
  void Simulate(float t, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return _state == State::Playing; }
  bool isPaused() const { return _state == State::Paused; }
  bool isStopped() const { return _state == State::Stopped; }
  float time() const { return _time; }

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void ForTree(bool withChildren, F&& f);

  State _state = State::Stopped;
  float _time = 0.0f;
};

}  // namespace engine
