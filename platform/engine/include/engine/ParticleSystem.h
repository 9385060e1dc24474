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
// Drawing: each camera puts every live system on a layer it sees into its scene list as
// one transparent item (render queue 3000), a mesh of the system's quads turned to that
// camera, far particles first. The scene's depth test hides them behind nearer meshes;
// they write no depth, so they never hide each other or what is drawn after them, and the
// transparent order places them among the scene's other transparent items by the
// system's distance.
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
class SceneList;
}

namespace engine {

class Camera;
class Mesh;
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

  // The render queue the particles are drawn in: among the transparent items.
  static constexpr int kRenderQueue = 3000;
  // The particles of every live system on a layer the camera sees, turned to it, as items
  // of the camera's scene list (before it is sorted). The render phase calls it for each
  // camera.
  static void AddToScene(render::SceneList& list, const Camera& camera);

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
  // The quads as last built for a camera; made on the first draw, its storage kept.
  std::shared_ptr<Mesh> _quads;
};

}  // namespace engine
