// Billboards and particles drawn with the scene: a quad kept turned like the camera is seen
// face on from a camera looking down on it, where the same quad left alone is foreshortened;
// a particle system's glow adds over the floor behind it; a mesh in front of particles
// hides them while particles in front of a mesh cover it; a camera's rect places them.
// Offscreen on llvmpipe against tests/goldens/scene.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "draw_fixture.h"
#include "engine/ParticleSystem.h"
#include "scene/Followers.h"

using namespace drawtest;

namespace {

// The rows and columns of the pixels mostly of one channel: their extent in pixels.
glm::ivec2 Extent(const testsupport::Image& img, int channel, int x0, int x1) {
  int top = img.height, bottom = -1, left = img.width, right = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = img.at(x, y);
      if (p[channel] > 150 && p[(channel + 1) % 3] < 80 && p[(channel + 2) % 3] < 80) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
    }
  return bottom < 0 ? glm::ivec2(0) : glm::ivec2(right - left + 1, bottom - top + 1);
}

}  // namespace

TEST_F(SceneDraw, BillboardsFaceTheCameraAndParticlesGlowOverTheFloorBehind) {
  // The camera above and in front, looking down 40 degrees.
  auto cam = CameraAt({0, 4, -4.5f}, 0, {0.05f, 0.05f, 0.2f, 1});
  cam->GetGameObject()->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(40, 0, 0))));
  auto plain = Put(Quad(1.4f), Colored("Unlit", {1, 0, 0, 1}), {-1.2f, 0, 0});
  auto turned = Put(Quad(1.4f), Colored("Unlit", {0, 1, 0, 1}), {1.2f, 0, 0});
  auto billboard = turned.go->AddComponent<client::Billboard>();
  billboard->SetCamera(cam->GetGameObject()->GetTransform());
  // A burst of glowing dots in front of a grey floor.
  Put(Quad(6.0f), Colored("Unlit", {0.4f, 0.4f, 0.4f, 1}), {0, -1.0f, 2.0f});
  auto fx = engine::GameObject::Create("fx");
  fx->GetTransform()->SetPosition({0, 1.4f, 0});
  auto ps = fx->AddComponent<engine::ParticleSystem>();
  ps->shape.shape = engine::ParticleSystem::Shape::Sphere;
  ps->shape.radius = 0.0f;
  ps->main.startSpeed = 1.0f;
  ps->main.startSize = 0.4f;
  ps->main.startColor = {0.3f, 0.5f, 1.0f, 1.0f};
  ps->renderer.additive = true;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {{0.0f, 16}};
  ps->Play();
  for (int i = 0; i < 15; ++i) engine->RunFrame();

  const auto img = Screen();
  EXPECT_EQ(testsupport::MatchGolden("scene", "billboards", img), "");
  // Seen from above, the plain quad is squashed; the billboard is as tall as it is wide.
  const glm::ivec2 red = Extent(img, 0, 0, kWidth / 2), green = Extent(img, 1, kWidth / 2, kWidth);
  ASSERT_GT(red.x, 5);
  ASSERT_GT(green.x, 5);
  EXPECT_LT(red.y, red.x * 0.85f);
  EXPECT_NEAR(green.y, green.x, 2);
  // The glow adds its blue over the floor around the burst's centre.
  const glm::vec3 c = cam->WorldToScreenPoint({0, 1.4f, 0});
  const int cx = static_cast<int>(c.x), cy = kHeight - 1 - static_cast<int>(c.y);
  int glowing = 0;
  for (int y = cy - 8; y <= cy + 8; ++y)
    for (int x = cx - 8; x <= cx + 8; ++x)
      if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && img.at(x, y)[2] > 120) ++glowing;
  EXPECT_GT(glowing, 10);
}

namespace {

// A burst of solid blue squares that stay where they were born (one texel of white).
std::shared_ptr<engine::ParticleSystem> Squares(glm::vec3 at, float size) {
  auto go = engine::GameObject::Create("squares");
  go->GetTransform()->SetPosition(at);
  auto ps = go->AddComponent<engine::ParticleSystem>();
  auto white = std::make_shared<engine::Texture2D>("white", 1, 1);
  white->SetPixel(0, 0, {255, 255, 255, 255});
  ps->renderer.texture = white;
  ps->shape.shape = engine::ParticleSystem::Shape::Sphere;
  ps->shape.radius = 0.0f;
  ps->main.startSpeed = 0.0f;
  ps->main.startSize = size;
  ps->main.startColor = {0.1f, 0.2f, 1.0f, 1.0f};
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {{0.0f, 3}};
  ps->Play();
  return ps;
}

}  // namespace

TEST_F(SceneDraw, MeshesInFrontHideParticlesAndParticlesCoverMeshesBehind) {
  auto cam = CameraAt({0, 0, -6}, 0, {0.05f, 0.05f, 0.05f, 1});
  // Left: a red cube between the camera and the squares, on the line of sight. Right: a
  // larger red cube behind them on theirs, showing round them.
  Put(Cube(1.0f), Colored("Unlit", {1, 0, 0, 1}), {-1.0f, 0, -2});
  Put(Cube(2.0f), Colored("Unlit", {1, 0, 0, 1}), {2.0f, 0, 2});
  auto hidden = Squares({-1.5f, 0, 0}, 1.0f);
  auto shown = Squares({1.5f, 0, 0}, 1.0f);
  for (int i = 0; i < 3; ++i) engine->RunFrame();
  ASSERT_GT(hidden->particleCount(), 0);

  const auto img = Screen();
  EXPECT_EQ(testsupport::MatchGolden("scene", "particles_depth", img), "");
  auto pixel = [&](glm::vec3 world) {
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    return At(img, static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
  };
  const auto front = pixel({-1.5f, 0, 0});
  EXPECT_GT(front[0], 200) << "the cube in front hides the squares";
  EXPECT_LT(front[2], 40);
  const auto over = pixel({1.5f, 0, 0});
  EXPECT_GT(over[2], 200) << "the squares cover the cube behind them";
  EXPECT_LT(over[0], 60);
  const auto beside = pixel({2.85f, 0, 1});  // on the far cube's face, beside the squares
  EXPECT_GT(beside[0], 200) << "the cube behind shows round the squares";
  // Nowhere on the left half does blue show through the near cube.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth / 2; ++x) ASSERT_LT(img.at(x, y)[2], 120) << x << "," << y;
}

TEST_F(SceneDraw, ParticlesKeepToTheirCamerasRect) {
  // A camera drawing into the right half of the screen; the square in the middle of its
  // view lands in the middle of that half, where the camera's own conversion puts it.
  auto cam = CameraAt({0, 0, -6}, 0, {0.05f, 0.05f, 0.05f, 1});
  cam->SetRect({0.5f, 0.0f, 0.5f, 1.0f});
  auto ps = Squares({0.5f, 0.3f, 0}, 0.8f);
  for (int i = 0; i < 3; ++i) engine->RunFrame();
  const auto img = Screen();
  glm::vec2 blue;
  ASSERT_TRUE(Centroid(img, 2, blue));
  const glm::vec3 expected = cam->WorldToScreenPoint({0.5f, 0.3f, 0});
  EXPECT_NEAR(blue.x, expected.x, 1.0f);
  EXPECT_NEAR(blue.y, kHeight - expected.y, 1.0f);
  EXPECT_GT(blue.x, kWidth * 0.5f);
}
