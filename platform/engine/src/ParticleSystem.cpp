#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "EngineState.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/SceneList.h"

namespace engine {

namespace {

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

// Large steps of a scrub are cut so that motion under gravity stays close to what frames
// would have given.
constexpr float kScrubStep = 1.0f / 30.0f;
constexpr float kGravity = 9.81f;

glm::vec4 ColorOf(const std::vector<double>& v, glm::vec4 fallback) {
  if (v.size() < 3) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
          v.size() > 3 ? static_cast<float>(v[3]) : 1.0f};
}

// The dot drawn for a system without a texture: white, its alpha falling off smoothly
// from the middle. Made once per engine.
Texture2D& Dot() {
  auto& dot = Engine::Current().state().particleDot;
  if (!dot) {
    constexpr int kSize = 32;
    dot = std::make_shared<Texture2D>("ParticleDot", kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                    dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
        const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        const float a = (1.0f - r * r) * (1.0f - r * r);
        dot->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
      }
  }
  return *dot;
}

}  // namespace

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  if (Transform* t = transform()) VisitBelow(*t, f);
}

void ParticleSystem::Configure(const TemplateProperties& p) {
  main.duration = static_cast<float>(p.Number("duration", main.duration));
  main.loop = p.Bool("loop", main.loop);
  main.simulationSpeed = static_cast<float>(p.Number("simulationSpeed", main.simulationSpeed));
  main.startDelay = static_cast<float>(p.Number("startDelay", main.startDelay));
  main.startLifetime = static_cast<float>(p.Number("startLifetime", main.startLifetime));
  main.startSpeed = static_cast<float>(p.Number("startSpeed", main.startSpeed));
  main.startSize = static_cast<float>(p.Number("startSize", main.startSize));
  main.startColor = ColorOf(p.Numbers("startColor"), main.startColor);
  main.gravityModifier = static_cast<float>(p.Number("gravityModifier", main.gravityModifier));
  main.maxParticles = std::clamp(static_cast<int>(p.Number("maxParticles", main.maxParticles)), 1, kMaxParticles);
  emission.rateOverTime = static_cast<float>(p.Number("rateOverTime", emission.rateOverTime));
  const std::vector<double> bursts = p.Numbers("bursts");
  if (!bursts.empty()) emission.bursts.clear();
  for (std::size_t i = 0; i + 1 < bursts.size(); i += 2)
    emission.bursts.push_back({static_cast<float>(bursts[i]), static_cast<int>(bursts[i + 1])});
  if (p.Has("shape")) shape.shape = p.String("shape") == "sphere" ? Shape::Sphere : Shape::Cone;
  shape.angle = static_cast<float>(p.Number("angle", shape.angle));
  shape.radius = static_cast<float>(p.Number("radius", shape.radius));
  if (p.Has("endColor") || p.Has("endSize")) {
    overLifetime.enabled = true;
    overLifetime.endColor = ColorOf(p.Numbers("endColor"), overLifetime.endColor);
    overLifetime.endSize = static_cast<float>(p.Number("endSize", overLifetime.endSize));
  }
  renderer.additive = p.Bool("additive", renderer.additive);
  if (auto tex = p.Get<Texture2D>("texture")) renderer.texture = std::move(tex);
  randomSeed = static_cast<std::uint32_t>(p.Number("randomSeed", randomSeed));
  _random = randomSeed;
}

void ParticleSystem::Awake() {
  _random = randomSeed;
  Engine::Current().state().particleSystems.push_back(std::static_pointer_cast<ParticleSystem>(shared_from_this()));
}

void ParticleSystem::OnDestroy() {
  _particles.clear();
  _quads.reset();
  if (!Engine::Exists()) return;
  std::erase_if(Engine::Current().state().particleSystems,
                [this](const std::weak_ptr<ParticleSystem>& w) { return w.expired() || w.lock().get() == this; });
}

void ParticleSystem::Restart() {
  _time = 0.0f;
  _emitDebt = 0.0f;
  _random = randomSeed;
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) {
    if (ps._state == State::Stopped) ps.Restart();
    ps._state = State::Playing;
  });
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

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) { ps._particles.clear(); });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForTree(withChildren, [t, restart](ParticleSystem& ps) {
    if (restart) {
      ps._particles.clear();
      ps.Restart();
    }
    // Simulated as played, then left paused there.
    ps._state = State::Playing;
    for (float left = std::max(0.0f, t); left > 0.0f && ps._state == State::Playing; left -= kScrubStep)
      ps.Advance(std::min(left, kScrubStep));
    ps._state = State::Paused;
  });
}

float ParticleSystem::Random() {
  // xorshift32: cheap, and the same sequence for the same seed on every machine.
  std::uint32_t x = _random != 0 ? _random : 0x9e3779b9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  _random = x;
  return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn(float age) {
  const int cap = std::clamp(main.maxParticles, 1, kMaxParticles);
  if (static_cast<int>(_particles.size()) >= cap) return;
  // The pool's storage is made once for its whole size.
  if (_particles.capacity() < static_cast<std::size_t>(cap)) _particles.reserve(static_cast<std::size_t>(cap));
  const Transform* t = transform();
  const glm::vec3 origin = t != nullptr ? t->position() : glm::vec3(0.0f);
  const glm::quat rot = t != nullptr ? t->rotation() : glm::quat(1, 0, 0, 0);
  glm::vec3 offset(0.0f), dir(0.0f, 0.0f, 1.0f);
  const float twoPi = 2.0f * std::numbers::pi_v<float>;
  if (shape.shape == Shape::Sphere) {
    const float z = Random() * 2.0f - 1.0f, a = Random() * twoPi;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = {r * std::cos(a), r * std::sin(a), z};
    offset = dir * (shape.radius * std::cbrt(Random()));
  } else {
    // A point of the base disc; its direction leans out with its distance from the axis.
    const float a = Random() * twoPi, d = std::sqrt(Random());
    const glm::vec2 onDisc(std::cos(a) * d, std::sin(a) * d);
    offset = glm::vec3(onDisc * shape.radius, 0.0f);
    const float lean = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * std::numbers::pi_v<float> / 180.0f);
    dir = glm::normalize(glm::vec3(onDisc * lean, 1.0f));
  }
  Particle p;
  p.position = origin + rot * offset;
  p.velocity = rot * dir * main.startSpeed;
  p.lifetime = std::max(1e-3f, main.startLifetime);
  if (age >= p.lifetime) return;
  // Born `age` seconds before now: moved on by that much, as a frame of its own would.
  const glm::vec3 g(0.0f, -kGravity * main.gravityModifier, 0.0f);
  p.age = age;
  p.position += p.velocity * age + g * (0.5f * age * age);
  p.velocity += g * age;
  _particles.push_back(p);
}

void ParticleSystem::Emit(int n) {
  for (int i = 0; i < n; ++i) Spawn(0.0f);
}

void ParticleSystem::Step(float dt) {
  const glm::vec3 g(0.0f, -kGravity * main.gravityModifier, 0.0f);
  for (std::size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // Order does not matter within a pool: the last takes the dead one's place.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    // Exact under constant acceleration, so the path does not depend on the frame rate.
    p.position += p.velocity * dt + g * (0.5f * dt * dt);
    p.velocity += g * dt;
    ++i;
  }
}

void ParticleSystem::Advance(float dt) {
  Step(dt);
  const float before = _time;
  _time += dt;
  const bool ends = !main.loop && _time >= main.duration;
  if (emission.enabled) {
    // The part of this step within the emitting time (after the delay, before the end).
    // Each particle is born at the moment the rate owes it, and each burst at its time, so
    // that what a play makes does not depend on the length of its frames.
    const float span = main.loop ? std::numeric_limits<float>::infinity() : main.duration;
    const float from = std::max(before, main.startDelay), to = std::min(_time, main.startDelay + span);
    const float rate = std::max(0.0f, emission.rateOverTime);
    if (to > from && rate > 0.0f) {
      float owed = _emitDebt + (to - from) * rate;
      // The first birth in this step comes when the debt reaches 1.
      float born = from + (1.0f - _emitDebt) / rate;
      for (; owed >= 1.0f; owed -= 1.0f, born += 1.0f / rate) Spawn(std::max(0.0f, _time - born));
      _emitDebt = owed;
    }
    for (const Burst& b : emission.bursts) {
      // A burst of a looping system comes back every duration.
      const float first = main.startDelay + b.time;
      if (main.loop && main.duration > 0.0f) {
        const float k = before <= first ? 0.0f : std::ceil((before - first) / main.duration);
        for (float at = first + k * main.duration; at < _time; at += main.duration)
          if (at >= before)
            for (int i = 0; i < b.count; ++i) Spawn(_time - at);
      } else if (first >= before && first < _time) {
        for (int i = 0; i < b.count; ++i) Spawn(_time - first);
      }
    }
  }
  if (ends) {
    _state = State::Stopped;
    _time = 0.0f;
  }
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime() * main.simulationSpeed;
  if (_state == State::Playing)
    Advance(dt);
  else if (_state == State::Stopped && !_particles.empty())
    Step(dt);
}

void ParticleSystem::AddToScene(render::SceneList& list, const Camera& camera) {
  if (!Engine::Exists()) return;
  Engine::State& s = Engine::Current().state();
  const Transform* eye = camera.transform();
  if (eye == nullptr || s.particleSystems.empty()) return;
  const glm::vec3 right = eye->right(), up = eye->up(), forward = eye->forward(), at = eye->position();

  // The systems this camera sees, far ones first (the list's sort keeps that order for
  // equal depths, and orders them among the other transparent items).
  auto& order = s.particleOrder;
  order.clear();
  for (const auto& w : s.particleSystems) {
    ParticleSystem* ps = w.lock().get();
    if (ps == nullptr || ps->_particles.empty() || !ps->renderer.enabled || !ps->IsActiveAndEnabled()) continue;
    const GameObject* go = ps->gameObject();
    if (go == nullptr || !camera.CullsLayer(go->layer())) continue;
    const Transform* t = ps->transform();
    const float depth = t != nullptr ? glm::dot(t->position() - at, forward) : 0.0f;
    order.push_back({depth, ps});
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  // Mesh coordinates count v from the picture's bottom row: the top corners take v = 1.
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const glm::mat4 identity(1.0f);  // the quads are built in world space
  auto& near = s.particleDepths;
  for (const auto& [depth, ps] : order) {
    if (!ps->_quads) ps->_quads = std::make_shared<Mesh>("ParticleSystem Quads");
    Mesh& mesh = *ps->_quads;
    near.clear();
    for (std::uint32_t i = 0; i < ps->_particles.size(); ++i)
      near.push_back({glm::dot(ps->_particles[i].position - at, forward), i});
    // Blended glows need no order; others go far to near, which is the order in which one
    // draw call blends its triangles.
    if (!ps->renderer.additive)
      std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Filled in place (sizes kept whole, storage kept): a steady frame allocates nothing.
    mesh.vertices.clear();
    mesh.uv.clear();
    mesh.colors.clear();
    mesh.normals.clear();
    mesh.triangles.clear();
    for (const auto& [z, i] : near) {
      if (z <= camera.nearClipPlane()) continue;
      const Particle& p = ps->_particles[i];
      const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      glm::vec4 color = ps->main.startColor;
      float size = ps->main.startSize;
      if (ps->overLifetime.enabled) {
        color *= glm::mix(glm::vec4(1.0f), ps->overLifetime.endColor, life);
        size *= 1.0f + (ps->overLifetime.endSize - 1.0f) * life;
      }
      if (size <= 0.0f || color.a <= 0.0f) continue;
      const glm::vec3 hr = right * (size * 0.5f), hu = up * (size * 0.5f);
      const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
      mesh.vertices.push_back(p.position - hr + hu);
      mesh.vertices.push_back(p.position + hr + hu);
      mesh.vertices.push_back(p.position + hr - hu);
      mesh.vertices.push_back(p.position - hr - hu);
      for (int k = 0; k < 4; ++k) {
        mesh.uv.push_back(uv[k]);
        mesh.colors.push_back(color);
        // Facing the camera; the unlit program does not read them, but a mesh without
        // normals would have them made from its triangles at every upload.
        mesh.normals.push_back(-forward);
      }
      for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.triangles.push_back(first + k);
    }
    if (mesh.triangles.empty()) continue;
    mesh.MarkChanged();
    const render::MeshId gpu = mesh.GpuMesh();
    if (gpu == render::kNoMesh) continue;

    Texture2D& tex = ps->renderer.texture && ps->renderer.texture->IsAlive() ? *ps->renderer.texture : Dot();
    render::SceneMaterial m;
    m.program = render::SceneProgram::UnlitTransparent;
    m.texture = tex.GpuTexture();
    m.cull = render::CullMode::Off;
    m.depthWrite = false;  // tested against the scene, never hiding one another
    m.colorSrc = render::BlendFactor::SrcAlpha;
    if (ps->renderer.additive) {
      // Light added; the target's coverage left as it was.
      m.colorDst = render::BlendFactor::One;
      m.alphaSrc = render::BlendFactor::Zero;
      m.alphaDst = render::BlendFactor::One;
    } else {
      m.colorDst = render::BlendFactor::OneMinusSrcAlpha;
      m.alphaSrc = render::BlendFactor::One;
      m.alphaDst = render::BlendFactor::OneMinusSrcAlpha;
    }
    list.Add(gpu, list.AddMaterial(m), kRenderQueue, depth, identity);
  }
}

}  // namespace engine
