// Particle systems: a timed state machine (playing, paused or stopped, how far the
// simulation has got and how fast it runs) that emits and moves particles, and draws them
// as quads turned to each camera that sees the object's layer.
//
// Emission follows the main module's duration: a system that loops emits for ever; one
// that does not emits for its duration, then stops by itself, and its last particles live
// out their lifetimes. Stop ends the emission and the play's time; the particles already
// made live on (as the engine's default stop behaviour does), Clear removes them.
// Particles live in a pool sized by maxParticles; a full pool emits nothing more until a
// particle dies. The simulation is deterministic: each system draws from its own random
// sequence, started from randomSeed at every restart.
//
// Drawing: each camera, after its draw sources, draws every live system on a layer it
// sees, far ones first and each system's particles far to near, as 2D quads projected by
// the camera (Camera::WorldToScreenPoint). They are drawn over what the camera drew and
// are not hidden by the scene's meshes in front of them.
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace render {
class DrawList;
}

namespace engine {

class Camera;
class Texture2D;
class TemplateProperties;

class ParticleSystem final : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  static constexpr int kMaxParticles = 10000;  // the largest pool one system may have
  const char* TypeName() const override { return kTypeName; }

  struct MainModule {
    float duration = 5.0f;  // seconds
    bool loop = true;
    float simulationSpeed = 1.0f;
    float startDelay = 0.0f;       // seconds of a play before the first emission
    float startLifetime = 5.0f;    // seconds
    float startSpeed = 5.0f;       // world units a second, along the shape's direction
    float startSize = 1.0f;        // world units across
    glm::vec4 startColor{1.0f};    // RGBA 0..1
    float gravityModifier = 0.0f;  // times 9.81 units a second squared, downwards
    int maxParticles = 1000;       // 1..kMaxParticles
  };
  struct Burst {
    float time = 0.0f;  // seconds into the play
    int count = 0;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles a second
    std::vector<Burst> bursts;
  };
  enum class Shape : std::uint8_t { Cone, Sphere };
  struct ShapeModule {
    Shape shape = Shape::Cone;  // Cone: from a disc of the radius, around the object's forward
    float angle = 25.0f;        // degrees from the forward axis at the cone's rim
    float radius = 1.0f;
  };
  // Over each particle's life the colour goes from the start colour to the start colour
  // times `end`, and the size from the start size to the start size times `endSize`.
  struct LifetimeModule {
    bool enabled = false;
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float endSize = 1.0f;
  };
  struct RendererModule {
    bool enabled = true;                 // false: simulated but not drawn
    std::shared_ptr<Texture2D> texture;  // none: a soft round dot
    bool additive = false;               // glows add; otherwise alpha blended
  };
  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  LifetimeModule overLifetime;
  RendererModule renderer;
  std::uint32_t randomSeed = 1;

  struct Particle {
    glm::vec3 position{0.0f};  // world
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
  };

  // Reads a template's properties (names as the fields: "duration", "loop",
  // "startLifetime", "startSpeed", "startSize", "startColor" [r, g, b, a],
  // "gravityModifier", "maxParticles", "rateOverTime", "bursts" [time, count, ...],
  // "shape" ("cone" or "sphere"), "angle", "radius", "endColor", "endSize",
  // "additive", "texture", "randomSeed", "simulationSpeed", "startDelay"); what is
  // missing keeps its default.
  void Configure(const TemplateProperties& p);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Play starts or resumes; Pause keeps the time and freezes the particles; Stop ends the
  // play and its time. With withChildren the same goes for the systems below this object.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Removes every particle.
  void Clear(bool withChildren = true);
  // Emits n particles at once (a full pool takes what fits).
  void Emit(int n);
  // Moves the simulation to t seconds (from the start, particles cleared, when restart is
  // set) and leaves it paused there, as a scrubbing tool would.
  void Simulate(float t, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return _state == State::Playing; }
  bool isPaused() const { return _state == State::Paused; }
  bool isStopped() const { return _state == State::Stopped; }
  // Stopped and no particle left: an effect made of it has ended.
  bool isFinished() const { return _state == State::Stopped && _particles.empty(); }
  float time() const { return _time; }
  int particleCount() const { return static_cast<int>(_particles.size()); }
  std::span<const Particle> particles() const { return _particles; }

  // The particles of every live system on a layer the camera sees, into `list` (target
  // pixels of width by height). The render phase calls it for each camera.
  static void BuildDrawList(render::DrawList& list, const Camera& camera, int width, int height);

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void ForTree(bool withChildren, F&& f);
  void Advance(float dt);  // the play's time, emission and the particles, by dt seconds
  void Step(float dt);     // the particles alone
  void Spawn(float age);   // a particle born `age` seconds ago
  float Random();          // 0..1
  void Restart();

  State _state = State::Stopped;
  float _time = 0.0f;
  float _emitDebt = 0.0f;  // the fraction of a particle owed by the rate
  std::uint32_t _random = 1;
  std::vector<Particle> _particles;
};

}  // namespace engine
