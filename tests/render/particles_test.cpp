// Particle systems: emission and lifetimes as their settings say, pausing, stopping and
// scrubbing, and the particles drawn by the cameras that see them (OpenGL offscreen).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"
#include "testsupport/Golden.h"

using namespace engine;

namespace {

class Particles : public ::testing::Test {
 protected:
  static constexpr int kW = 96, kH = 64;
  void SetUp() override {
    EngineOptions o;
    o.screenWidth = kW;
    o.screenHeight = kH;
    eng = std::make_unique<Engine>(o);
  }
  void TearDown() override { eng.reset(); }

  std::shared_ptr<ParticleSystem> Make(const char* name) {
    auto go = GameObject::Create(name);
    return go->AddComponent<ParticleSystem>();
  }
  // Frames until `seconds` of game time have passed.
  void RunFor(float seconds) {
    for (float t = 0; t<seconds - 1e-4f; t += Time::deltaTime()> 0 ? Time::deltaTime() : 1.0f / 30) eng->RunFrame();
  }
  void UseGL() {
    render::RendererOptions ro;
    ro.backend = render::Backend::OpenGL;
    ro.width = kW;
    ro.height = kH;
    std::string error;
    auto gl = render::CreateRenderer(ro, &error);
    // Offscreen drawing needs no display: a missing context fails, it is never skipped.
    ASSERT_TRUE(gl) << error;
    eng->SetRenderer(std::move(gl));
  }
  std::shared_ptr<Camera> MakeCamera() {
    auto go = GameObject::Create("camera");
    auto cam = go->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0.05f, 0.05f, 0.1f, 1});
    go->transform().SetPosition({0, 0, -10});
    return cam;
  }
  testsupport::Image Screen() {
    testsupport::Image img{kW, kH, {}};
    EXPECT_TRUE(eng->renderer().ReadPixels(render::kScreen, 0, 0, kW, kH, img.rgba));
    return img;
  }

  std::unique_ptr<Engine> eng;
};

TEST_F(Particles, EmissionAndLifetimesFollowTheSettings) {
  eng->RunFrame();  // the clock's first step
  const float dt = Time::deltaTime();
  ASSERT_GT(dt, 0.0f);
  struct Case {
    const char* name;
    bool loop;
    float duration, rate, lifetime;
    std::vector<ParticleSystem::Burst> bursts;
    int maxParticles;
    float after;   // seconds played
    int lo, hi;    // particles alive then
    bool stopped;  // the play has ended
  };
  const Case cases[] = {
      {"rate over a short play", false, 1.0f, 10, 0.5f, {}, 1000, 1.05f, 4, 6, true},
      {"the last ones live out", false, 1.0f, 10, 0.5f, {}, 1000, 1.6f, 0, 0, true},
      {"looping keeps emitting", true, 1.0f, 10, 0.5f, {}, 1000, 3.0f, 4, 6, false},
      {"a burst at the start", false, 2.0f, 0, 1.0f, {{0.0f, 20}}, 1000, 0.5f, 20, 20, false},
      {"a looping burst comes back", true, 1.0f, 0, 0.3f, {{0.5f, 7}}, 1000, 2.6f, 7, 7, false},
      {"a full pool emits no more", true, 5.0f, 100, 5.0f, {}, 8, 1.0f, 8, 8, false},
  };
  for (const Case& c : cases) {
    auto ps = Make(c.name);
    ps->main.loop = c.loop;
    ps->main.duration = c.duration;
    ps->main.startLifetime = c.lifetime;
    ps->main.maxParticles = c.maxParticles;
    ps->emission.rateOverTime = c.rate;
    ps->emission.bursts = c.bursts;
    ps->Play();
    RunFor(c.after);
    EXPECT_GE(ps->particleCount(), c.lo) << c.name;
    EXPECT_LE(ps->particleCount(), c.hi) << c.name;
    EXPECT_EQ(ps->isStopped(), c.stopped) << c.name;
    EXPECT_EQ(ps->isFinished(), c.stopped && c.hi == 0) << c.name;
    eng->DestroyImmediate(ps->GetGameObject());
    eng->RunFrame();
  }
}

TEST_F(Particles, PauseFreezesStopLetsLiveOutAndScrubbingMatchesPlaying) {
  auto make = [&](const char* name) {
    auto ps = Make(name);
    ps->main.startLifetime = 2.0f;
    ps->main.gravityModifier = 1.0f;
    ps->shape.shape = ParticleSystem::Shape::Sphere;
    ps->randomSeed = 7;
    return ps;
  };
  auto played = make("played");
  played->Play();
  RunFor(1.0f);
  const int n = played->particleCount();
  ASSERT_GT(n, 5);
  // The same seed scrubbed to the same time gives the same particles.
  auto scrubbed = make("scrubbed");
  scrubbed->Simulate(played->time());
  EXPECT_TRUE(scrubbed->isPaused());
  ASSERT_EQ(scrubbed->particleCount(), n);
  for (int i = 0; i < n; ++i)
    EXPECT_LT(glm::length(scrubbed->particles()[i].position - played->particles()[i].position), 0.05f) << i;

  played->Pause();
  const glm::vec3 where = played->particles()[0].position;
  RunFor(0.5f);
  EXPECT_EQ(played->particles()[0].position, where);
  EXPECT_EQ(played->particleCount(), n);

  played->Stop();
  RunFor(0.5f);
  EXPECT_TRUE(played->isStopped());
  EXPECT_GT(played->particleCount(), 0) << "stopping ends the emission, not the particles";
  EXPECT_LT(played->particles()[0].position.y, where.y) << "they still fall";
  RunFor(2.0f);
  EXPECT_TRUE(played->isFinished());

  // Restarting a scrub clears what was there.
  scrubbed->Simulate(0.0f);
  EXPECT_EQ(scrubbed->particleCount(), 0);
}

TEST_F(Particles, TemplatesConfigureTheSystem) {
  TemplateProperties p;
  p.Set("loop", false);
  p.Set("duration", 2.0);
  p.Set("startColor", std::vector<double>{1, 0.5, 0, 1});
  p.Set("bursts", std::vector<double>{0, 5, 1, 3});
  p.Set("shape", std::string("sphere"));
  p.Set("maxParticles", 1e9);
  p.Set("endColor", std::vector<double>{1, 1, 1, 0});
  auto ps = Make("configured");
  ps->Configure(p);
  EXPECT_FALSE(ps->main.loop);
  EXPECT_EQ(ps->main.startColor, glm::vec4(1, 0.5f, 0, 1));
  ASSERT_EQ(ps->emission.bursts.size(), 2u);
  EXPECT_EQ(ps->emission.bursts[1].count, 3);
  EXPECT_EQ(ps->shape.shape, ParticleSystem::Shape::Sphere);
  EXPECT_EQ(ps->main.maxParticles, ParticleSystem::kMaxParticles);
  EXPECT_TRUE(ps->overLifetime.enabled);
  EXPECT_EQ(ps->main.startLifetime, 5.0f) << "what is missing keeps its default";
}

TEST_F(Particles, CamerasDrawTheParticlesTheySeeAndSteadyFramesAllocateNothing) {
  UseGL();
  auto cam = MakeCamera();
  // A ring of glowing orange dots that fade, and a column of alpha-blended blue squares
  // rising from a point below (one texel of a white texture).
  auto glow = Make("glow");
  glow->shape.shape = ParticleSystem::Shape::Sphere;
  glow->shape.radius = 0.0f;
  glow->main.startSpeed = 3.0f;
  glow->main.startLifetime = 10.0f;
  glow->main.startSize = 1.2f;
  glow->main.startColor = {1.0f, 0.6f, 0.2f, 1.0f};
  glow->renderer.additive = true;
  glow->emission.rateOverTime = 0;
  glow->emission.bursts = {{0.0f, 24}};
  glow->GetGameObject()->transform().SetPosition({-2, 0, 0});
  auto column = Make("column");
  auto white = std::make_shared<Texture2D>("white", 1, 1);
  white->SetPixel(0, 0, {255, 255, 255, 255});
  column->renderer.texture = white;
  column->shape.angle = 0.0f;
  column->shape.radius = 0.0f;
  column->main.startSpeed = 2.0f;
  column->main.startSize = 0.5f;
  column->main.startColor = {0.2f, 0.4f, 1.0f, 0.8f};
  column->emission.rateOverTime = 6;
  column->GetGameObject()->transform().SetPosition({4, -3, 0});
  column->GetGameObject()->transform().SetEulerAngles({-90, 0, 0});  // forward turned up
  glow->Play();
  column->Play();
  RunFor(1.0f);
  const testsupport::Image img = Screen();
  auto px = [&](int x, int y) {
    return std::array<int, 4>{img.at(x, y)[0], img.at(x, y)[1], img.at(x, y)[2], img.at(x, y)[3]};
  };
  // The camera at z = -10 with a 60 degree view: a world unit at z = 0 is about 5.5
  // pixels; the ring (radius 3) lies around x = 48 - 11 = 37.
  const glm::vec3 centre = cam->WorldToScreenPoint({-2, 0, 0});
  EXPECT_NEAR(centre.x, 37.0f, 1.0f);
  // The burst spreads to its speed times the time played, and no further (3.6 units with
  // the dots' size; up to 28 pixels for the nearest, 3 units in front of the ring).
  int inside = 0, beyond = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW / 2 + 8; ++x) {
      const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - (kH - centre.y));
      if (px(x, y)[0] > 90) ++(d < 30.0f ? inside : beyond);
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(beyond, 0);
  const glm::vec3 top = cam->WorldToScreenPoint(column->particles()[0].position);
  EXPECT_GT(px(static_cast<int>(top.x), kH - 1 - static_cast<int>(top.y))[2], 150) << "a blue square at its particle";
  EXPECT_EQ(testsupport::MatchGolden("render", "particles", img), "");

  // A camera that does not see the layer draws none of them.
  column->GetGameObject()->SetLayer(LayerMask::NameToLayer("UI"));
  glow->GetGameObject()->SetLayer(LayerMask::NameToLayer("UI"));
  cam->SetCullingMask(1);
  eng->RunFrame();
  const testsupport::Image none = Screen();
  for (int y = 0; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) ASSERT_LT(none.at(x, y)[2], 40) << x << "," << y;
  cam->SetCullingMask(Camera::kEverything);

  // Steady frames of a full pool that keeps emitting.
  column->main.maxParticles = 12;
  RunFor(3.0f);
  const long before = testsupport::AllocationCount();
  for (int i = 0; i < 10; ++i) eng->RunFrame();
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
}

}  // namespace
