// The scripts' camera, texture and raycaster operations: the conversions agree with the
// engine's own, UI rectangles are seen through the camera, the ground direction and the UI
// distance follow their formulas, and the settings reach the engine.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RenderTexture.h"
#include "scene_extensions/CameraExtension.h"
#include "scene_extensions/PhysicsRaycasterExtension.h"
#include "scene_extensions/Texture2DExtension.h"

using namespace client;
using X = CameraExtension;

namespace {

engine::EngineOptions Screen() {
  engine::EngineOptions o;
  o.screenWidth = 800;
  o.screenHeight = 600;
  return o;
}

class CameraExt : public ::testing::Test {
 protected:
  CameraExt() {
    camObj = engine::GameObject::Create("camera");
    camera = camObj->AddComponent<engine::Camera>();
  }
  void Place(const glm::vec3& pos, const glm::vec3& euler) {
    camObj->transform().SetLocalPosition(pos);
    camObj->transform().SetLocalRotation(glm::quat(glm::radians(euler)));
  }

  engine::Engine engine{Screen()};
  std::shared_ptr<engine::GameObject> camObj;
  std::shared_ptr<engine::Camera> camera;
};

}  // namespace

TEST_F(CameraExt, ConversionsAgreeWithTheEnginesForPerspectiveAndOrthographic) {
  Place({3, 4, -10}, {10, 20, 0});
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    camera->SetOrthographic(ortho);
    for (const glm::vec3& world : std::vector<glm::vec3>{{0, 0, 0}, {5, -2, 3}, {-7, 1, 20}}) {
      float sx = 0, sy = 0;
      X::WorldToScreenPos(*camera, world.x, world.y, world.z, sx, sy);
      const glm::vec3 expected = camera->WorldToScreenPoint(world);
      EXPECT_FLOAT_EQ(sx, expected.x);
      EXPECT_FLOAT_EQ(sy, expected.y);
    }
    for (const glm::vec2& screen : std::vector<glm::vec2>{{400, 300}, {0, 0}, {799, 17}}) {
      float wx = 0, wy = 0;
      X::ScreenToWorldPos(*camera, screen.x, screen.y, wx, wy);
      const glm::vec3 expected = camera->ScreenToWorldPoint(glm::vec3(screen, camera->nearClipPlane()));
      EXPECT_FLOAT_EQ(wx, expected.x);
      EXPECT_FLOAT_EQ(wy, expected.y);
      const engine::Ray ray = X::ScreenPointToRay(*camera, screen.x, screen.y);
      const engine::Ray own = camera->ScreenPointToRay(glm::vec3(screen, 0.0f));
      EXPECT_EQ(ray.origin, own.origin);
      EXPECT_EQ(ray.direction, own.direction);
    }
  }
  // The centre of the view at the near plane of an unrotated camera is in front of it.
  Place({3, 4, -10}, {0, 0, 0});
  camera->SetOrthographic(false);
  float wx = 0, wy = 0;
  X::ScreenToWorldPos(*camera, 400, 300, wx, wy);
  EXPECT_NEAR(wx, 3.0f, 1e-4f);
  EXPECT_NEAR(wy, 4.0f, 1e-4f);
}

TEST_F(CameraExt, UIRectanglesAreSeenThroughTheCamera) {
  auto panel = engine::GameObject::Create("panel");
  panel->transform().SetLocalPosition({0, 0, 10});
  auto rect = panel->AddComponent<engine::RectTransform>();
  rect->sizeDelta = {4, 2};
  const glm::vec3 onPanel = camera->WorldToScreenPoint({1.5f, 0.5f, 10});
  float lx = 0, ly = 0;
  X::ScreenToUIPos(*camera, *rect, onPanel.x, onPanel.y, lx, ly);
  EXPECT_NEAR(lx, 1.5f, 1e-3f);
  EXPECT_NEAR(ly, 0.5f, 1e-3f);
  EXPECT_TRUE(X::IsTouchInsideUI(*camera, *rect, onPanel.x, onPanel.y));
  const glm::vec3 beside = camera->WorldToScreenPoint({2.5f, 0.0f, 10});
  EXPECT_FALSE(X::IsTouchInsideUI(*camera, *rect, beside.x, beside.y));

  // A rectangle behind the camera cannot be reached: (0, 0).
  panel->transform().SetLocalPosition({0, 0, -10});
  lx = ly = 7;
  X::ScreenToUIPos(*camera, *rect, 400, 300, lx, ly);
  EXPECT_EQ(lx, 0.0f);
  EXPECT_EQ(ly, 0.0f);
}

TEST_F(CameraExt, GroundDirectionIsTheViewsRightAndForwardLaidFlat) {
  struct Case {
    glm::vec3 euler;
    float x, z;
    float rx, rz;
  };
  // Pitched by 30: the forward shrinks to cos 30 on the ground before the sum is normalised.
  const float c30 = std::cos(glm::radians(30.0f));
  const float n = std::sqrt(1.0f + c30 * c30);
  const std::vector<Case> cases{
      {{0, 0, 0}, 0, 1, 0, 1},      // forward is +Z
      {{0, 90, 0}, 0, 1, 1, 0},     // turned to +X
      {{0, 90, 0}, 1, 0, 0, -1},    // its right is -Z
      {{45, 0, 0}, 0, 3, 0, 1},     // looking down: the forward laid flat, normalised
      {{30, 0, 0}, 1, 1, 1 / n, c30 / n},
      {{90, 0, 0}, 0, 1, 0, 0},     // straight down: nothing on the ground
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.euler.x * 1000.0f + c.euler.y);
    Place({0, 5, 0}, c.euler);
    float rx = 9, rz = 9;
    X::CameraToWorldDir2D(*camera, c.x, c.z, rx, rz);
    EXPECT_NEAR(rx, c.rx, 1e-4f);
    EXPECT_NEAR(rz, c.rz, 1e-4f);
  }
}

TEST_F(CameraExt, SceneUIDistanceFillsTheViewWithTheScaledScreenHeight) {
  camera->SetFieldOfView(90.0f);
  EXPECT_NEAR(X::GetSceneUIDistance(*camera, 1.0f), 300.0f, 1e-2f) << "tan 45 = 1: half the height";
  camera->SetFieldOfView(60.0f);
  EXPECT_NEAR(X::GetSceneUIDistance(*camera, 0.01f), 600.0f * 0.01f * 0.5f / std::tan(0.5235988f), 1e-4f);
  // At that distance the scaled height spans the vertical view exactly.
  const float d = X::GetSceneUIDistance(*camera, 0.01f);
  const glm::vec3 top = camera->WorldToScreenPoint({0, 3.0f, d});
  EXPECT_NEAR(top.y, 600.0f, 1e-2f);
}

TEST_F(CameraExt, TimeScaleAndTargetTextureReachTheEngine) {
  X::SetTimeScale(*camera, 0.25f);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
  auto rt = std::make_shared<engine::RenderTexture>("rt", 64, 32);
  X::SetTargetTexture(*camera, rt);
  EXPECT_EQ(camera->targetTexture(), rt);
  EXPECT_EQ(camera->pixelWidth(), 64);
  X::SetTargetTexture(*camera, nullptr);
  EXPECT_EQ(camera->pixelWidth(), 800);
}

TEST_F(CameraExt, ReadPixelsCopiesFromTheActiveRenderTarget) {
  auto rt = std::make_shared<engine::RenderTexture>("rt", 4, 4);
  rt->Fill({1, 0, 0, 1});
  engine::RenderTexture::SetActive(rt);
  auto tex = std::make_shared<engine::Texture2D>("shot", 4, 4);
  Texture2DExtension::ReadPixels(*tex, 0, 0, 2, 2, 1, 1);
  // Rows count from the bottom for the rectangles, from the top for GetPixel.
  EXPECT_EQ(tex->GetPixel(1, 2), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(tex->GetPixel(0, 3), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(Texture2DExtension::sRect, (engine::Rect{0, 0, 2, 2}));
  engine::RenderTexture::SetActive(nullptr);
}

TEST_F(CameraExt, EventMaskTakesTheLow32BitsOfTheScriptsInteger) {
  auto raycaster = camObj->AddComponent<engine::PhysicsRaycaster>();
  struct Case {
    std::int64_t mask;
    std::int32_t expected;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {1 << 8, 1 << 8}, {-1, -1}, {(std::int64_t{1} << 31) | 1,
                                                                          static_cast<std::int32_t>(0x80000001u)}}) {
    PhysicsRaycasterExtension::SetEventMask(*raycaster, c.mask);
    EXPECT_EQ(raycaster->eventMask, c.expected);
  }
}
