// The geometry the scripts' scene operations stand on: the camera's conversions between
// the world and the screen (they must agree with each other and with its rays), capsule
// colliders under ray casts, UI rectangles seen through a camera or an overlay, and the
// engine's component types in templates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/RenderTexture.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Angles are in degrees. GLM's conversion turns about X first, then Y, then Z, all about the fixed
// axes.
glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }

class SceneMath : public ::testing::Test {
 protected:
  // Screen 1280 x 720.
  Engine engine{EngineOptions{}};

  std::shared_ptr<Camera> MakeCamera(const glm::vec3& pos, const glm::quat& rot) {
    auto go = GameObject::Create("cam");
    go->transform().SetPosition(pos);
    go->transform().SetRotation(rot);
    return go->AddComponent<Camera>();
  }
};

// Removes from v its part along the ray and measures what is left. The direction must have length
// 1. With the origin at zero and direction (0, 0, 1), the point (3, 4, 10) leaves (3, 4, 0), a
// distance of 5. This measures to the whole line, so a point behind the origin also counts as
// near.
float DistanceToRay(const Ray& r, const glm::vec3& p) {
  const glm::vec3 v = p - r.origin;
  return glm::length(v - r.direction * glm::dot(v, r.direction));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Camera

TEST_F(SceneMath, WorldToScreenGivesPixelsFromTheBottomLeftAndTheDistanceAlongTheView) {
  auto cam = MakeCamera({0, 0, 0}, glm::quat(1, 0, 0, 0));  // looks along +z
  cam->SetFieldOfView(90.0f);                                 // the top edge is at y = z
  struct Case {
    bool ortho;
    glm::vec3 world;
    glm::vec3 screen;
  };
  const float aspect = 1280.0f / 720.0f;
  // At 90 degrees the view's half height equals the depth. The point (-10 * aspect, -5, 10) is
  // therefore a full half width to the left, x = 0, and half of the half height down, 360 - 180 =
  // 180. Behind the camera the division by a negative depth flips the sign: 5 / -10 puts y at 180
  // instead of 540. The orthographic rows divide by the fixed size 5 instead, so their depth only
  // passes through to z.
  const Case cases[] = {
      {false, {0, 0, 10}, {640, 360, 10}},
      {false, {0, 10, 10}, {640, 720, 10}},             // top edge
      {false, {-10 * aspect, -5, 10}, {0, 180, 10}},    // left edge, a quarter up
      {false, {0, 5, -10}, {640, 360 - 180, -10}},      // behind: mirrored through the centre
      {true, {0, 5, 3}, {640, 720, 3}},                 // orthographic size 5: the top edge
      {true, {5 * aspect, -5, -2}, {1280, 0, -2}},
  };
  for (const auto& c : cases) {
    cam->SetOrthographic(c.ortho);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, kEps, c.ortho ? "orthographic" : "perspective");
  }
}

TEST_F(SceneMath, ScreenAndWorldConversionsAndRaysAgree) {
  // Away from the origin and turned about all three axes, so that a conversion which drops the
  // position or mixes up the order of rotations shows.
  auto cam = MakeCamera({3, -2, 7}, Euler(20, -130, 10));
  // A target texture gives the view its size instead of the screen.
  auto rt = std::make_shared<RenderTexture>("rt", 300, 200);
  // All points lie within 300 x 200, so the same list is on screen for both view sizes. The depths
  // run from 0.5 to 250.
  const std::vector<glm::vec3> screens{{0, 0, 1}, {150, 100, 12}, {299, 7, 0.5f}, {40, 190, 250}};
  for (bool ortho : {false, true}) {
    for (bool target : {false, true}) {
      cam->SetOrthographic(ortho);
      cam->SetTargetTexture(target ? rt : nullptr);
      EXPECT_EQ(cam->pixelWidth(), target ? 300 : 1280);
      EXPECT_EQ(cam->pixelHeight(), target ? 200 : 720);
      const std::string what = std::string(ortho ? "orthographic" : "perspective") + (target ? ", texture" : ", screen");
      for (const glm::vec3& s : screens) {
        const glm::vec3 world = cam->ScreenToWorldPoint(s);
        // z is the distance along the camera's forward axis.
        EXPECT_NEAR(glm::dot(world - cam->transform()->position(), cam->transform()->forward()), s.z, kEps) << what;
        // The allowance is in pixels and wider than kEps, since the rounding of both conversions
        // adds up here.
        ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f, what);
        // The ray through the screen point passes through it, whatever its z.
        const Ray ray = cam->ScreenPointToRay(s);
        // The allowed error grows with depth: 0.25 at z = 250, but never less than 0.001 for
        // points closer than 1.
        EXPECT_LT(DistanceToRay(ray, world), 1e-3f * std::max(1.0f, s.z)) << what;
        // DistanceToRay would accept a ray pointing backwards, so the sense of the direction is
        // checked separately.
        EXPECT_GT(glm::dot(ray.direction, cam->transform()->forward()), 0.0f) << what;
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - cam->transform()->position(), cam->transform()->forward()),
                    cam->nearClipPlane(), kEps)
            << what;
      }
    }
  }
}

TEST_F(SceneMath, ADestroyedTargetTextureCountsAsTheScreen) {
  auto cam = MakeCamera({0, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(cam->targetTexture(), nullptr);
  auto rt = std::make_shared<RenderTexture>("rt", 64, 32);
  cam->SetTargetTexture(rt);
  EXPECT_EQ(cam->targetTexture(), rt);
  EXPECT_EQ(cam->pixelWidth(), 64);
  // The centre of the view moves with its size.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 32.0f, kEps);
  // The local pointer keeps the texture object in memory, so the camera cannot rely on it becoming
  // null or expiring. It has to notice the destruction, and the size getters must fall back to the
  // screen along with targetTexture().
  engine.DestroyImmediate(rt);
  EXPECT_EQ(cam->targetTexture(), nullptr);
  EXPECT_EQ(cam->pixelWidth(), 1280);
  EXPECT_EQ(cam->pixelHeight(), 720);
}

// ---------------------------------------------------------------------------------------
// Capsule colliders

TEST_F(SceneMath, CapsuleRaysHitTheSideTheCapsAndMissPastThem) {
  auto go = GameObject::Create("capsule");
  auto capsule = go->AddComponent<CapsuleCollider>();  // radius 0.5, height 2, along Y
  // direction names the capsule's long axis: 0 for X, 1 for Y, 2 for Z. The distance and normal
  // are compared only in rows that expect a hit.
  struct Case {
    const char* what;
    glm::vec3 scale;
    glm::quat rotation;
    float radius, height;
    int direction;
    glm::vec3 origin, dir;
    bool hit;
    float distance;
    glm::vec3 normal;
  };
  // GLM's constructor takes w first, so this is the identity rotation.
  const glm::quat none(1, 0, 0, 0);
  // With radius 0.5 and height 2 the cap centres lie at y = 0.5 and -0.5. Off the axis by 0.3, the
  // bottom cap's surface is sqrt(0.25 - 0.09) = 0.4 below its centre, at y = -0.9, so a ray from
  // -5 travels 4.1 and the normal is (0.3, -0.4) / 0.5. A ray that starts inside reports no hit. A
  // height below the diameter leaves a sphere of the given radius. Under scale the radius takes
  // the larger factor of the two cross axes.
  const Case cases[] = {
      {"side", {1, 1, 1}, none, 0.5f, 2.0f, 1, {-5, 0, 0}, {1, 0, 0}, true, 4.5f, {-1, 0, 0}},
      {"top cap", {1, 1, 1}, none, 0.5f, 2.0f, 1, {0, 5, 0}, {0, -1, 0}, true, 4.0f, {0, 1, 0}},
      {"bottom cap off the axis", {1, 1, 1}, none, 0.5f, 2.0f, 1, {0.3f, -5, 0}, {0, 1, 0}, true, 4.1f, {0.6f, -0.8f, 0}},
      {"the cap's round edge from the side", {1, 1, 1}, none, 0.5f, 2.0f, 1, {-5, 0.8f, 0}, {1, 0, 0}, true,
       5.0f - std::sqrt(0.25f - 0.09f), {-0.8f, 0.6f, 0}},
      {"above the top", {1, 1, 1}, none, 0.5f, 2.0f, 1, {-5, 1.05f, 0}, {1, 0, 0}, false, 0, {}},
      {"beside, along the axis", {1, 1, 1}, none, 0.5f, 2.0f, 1, {0.6f, 5, 0}, {0, -1, 0}, false, 0, {}},
      {"pointing away", {1, 1, 1}, none, 0.5f, 2.0f, 1, {-5, 0, 0}, {-1, 0, 0}, false, 0, {}},
      {"starting inside", {1, 1, 1}, none, 0.5f, 2.0f, 1, {0, 0.9f, 0}, {1, 0, 0}, false, 0, {}},
      {"short: a sphere", {1, 1, 1}, none, 0.5f, 0.4f, 1, {0, 5, 0}, {0, -1, 0}, true, 4.5f, {0, 1, 0}},
      {"along X: cap", {1, 1, 1}, none, 0.5f, 2.0f, 0, {5, 0, 0}, {-1, 0, 0}, true, 4.0f, {1, 0, 0}},
      {"along X: side", {1, 1, 1}, none, 0.5f, 2.0f, 0, {0, 5, 0}, {0, -1, 0}, true, 4.5f, {0, 1, 0}},
      {"along Z: cap", {1, 1, 1}, none, 0.5f, 2.0f, 2, {0, 0, -5}, {0, 0, 1}, true, 4.0f, {0, 0, -1}},
      // Scale (1, 3, 2) along Y: radius 0.5 * 2, length 2 * 3 (caps included).
      {"scaled: cap", {1, 3, 2}, none, 0.5f, 2.0f, 1, {0, 10, 0}, {0, -1, 0}, true, 7.0f, {0, 1, 0}},
      {"scaled: side", {1, 3, 2}, none, 0.5f, 2.0f, 1, {-5, 1.5f, 0}, {1, 0, 0}, true, 4.0f, {-1, 0, 0}},
      // Turned a quarter about Z: the Y axis now lies along -X.
      {"turned: cap", {1, 1, 1}, Euler(0, 0, 90), 0.5f, 2.0f, 1, {5, 0, 0}, {-1, 0, 0}, true, 4.0f, {1, 0, 0}},
      {"turned: side", {1, 1, 1}, Euler(0, 0, 90), 0.5f, 2.0f, 1, {0.3f, 5, 0}, {0, -1, 0}, true, 4.5f, {0, 1, 0}},
  };
  go->transform().SetPosition({0, 0, 0});
  for (const auto& c : cases) {
    // One collider is reshaped for every row and no frame runs in between, so the ray cast must
    // read the current transform and fields rather than values from an earlier update.
    go->transform().SetLocalScale(c.scale);
    go->transform().SetLocalRotation(c.rotation);
    capsule->radius = c.radius;
    capsule->height = c.height;
    capsule->direction = c.direction;
    RaycastHit hit;
    // Stops the test on a wrong outcome, because the hit record is only worth comparing after a
    // hit.
    ASSERT_EQ(Physics::Raycast(Ray(c.origin, c.dir), hit), c.hit) << c.what;
    if (!c.hit) continue;
    EXPECT_NEAR(hit.distance, c.distance, kEps) << c.what;
    ExpectNear(hit.normal, c.normal, kEps, c.what);
    EXPECT_EQ(hit.collider.lock(), capsule) << c.what;
  }
}

TEST_F(SceneMath, ACapsuleOffItsObjectsCentreIsFoundWhereItIs) {
  auto go = GameObject::Create("capsule");
  go->transform().SetPosition({10, 0, 0});
  auto capsule = go->AddComponent<CapsuleCollider>();
  capsule->center = {0, 2, 0};
  RaycastHit hit;
  // The centre offset puts the capsule at (10, 2, 0), spanning y from 1 to 3. The ray meets its
  // side at z = -0.5, which is 4.5 from the start; the limit of 4.0 further down falls just short
  // of that.
  ASSERT_TRUE(Physics::Raycast(Ray({10, 2, -5}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 4.5f, kEps);
  EXPECT_FALSE(Physics::Raycast(Ray({10, 0, -5}, {0, 0, 1}), hit, Physics::kInfinity));  // below it (ends at y = 1)
  // The layer mask and the distance limit apply as for every shape.
  EXPECT_FALSE(Physics::Raycast(Ray({10, 2, -5}, {0, 0, 1}), hit, 4.0f));
  // After this the mask with only bit 0 misses the capsule and the one with bit 3 finds it,
  // everything else being equal.
  go->SetLayer(3);
  EXPECT_FALSE(Physics::Raycast(Ray({10, 2, -5}, {0, 0, 1}), hit, Physics::kInfinity, 1 << 0));
  EXPECT_TRUE(Physics::Raycast(Ray({10, 2, -5}, {0, 0, 1}), hit, Physics::kInfinity, 1 << 3));
}

// ---------------------------------------------------------------------------------------
// UI rectangles

TEST_F(SceneMath, ARectangleHoldsItsLeftAndBottomEdgesButNotItsRightAndTop) {
  auto go = GameObject::Create("ui");
  auto rt = go->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 50};
  // The rectangle's corner is minus the pivot times the size. The default pivot in the middle
  // gives (-50, -25); the pivot (0, 1) set next, the top left, gives (0, -50).
  EXPECT_EQ(rt->rect(), (Rect{-50, -25, 100, 50}));
  rt->pivot = {0, 1};
  const Rect r = rt->rect();
  EXPECT_EQ(r, (Rect{0, -50, 100, 50}));
  struct Case {
    glm::vec2 p;
    bool in;
  };
  // A point is inside when 0 <= x < 100 and -50 <= y < 0. With half-open edges, two rectangles
  // side by side never both claim a point on their common edge.
  const Case cases[] = {{{0, -50}, true}, {{99.9f, -0.1f}, true}, {{100, -10}, false}, {{10, 0}, false},
                        {{-0.1f, -10}, false}, {{50, -50.1f}, false}};
  for (const auto& c : cases) EXPECT_EQ(Contains(r, c.p), c.in) << c.p.x << "," << c.p.y;
  // With zero width no x satisfies 0 <= x < 0, so an empty rectangle holds nothing, not even its
  // own corner.
  EXPECT_FALSE(Contains(Rect{0, 0, 0, 10}, {0, 5}));
}

TEST_F(SceneMath, AnOverlayRectangleTakesTheScreenPointAsAWorldPoint) {
  auto go = GameObject::Create("ui");
  go->transform().SetPosition({640, 360, 0});
  go->transform().SetLocalScale({2, 2, 1});
  auto rt = go->AddComponent<RectTransform>();  // 100 x 100 about its centre: 540..740 on screen
  glm::vec2 local(-1.0f);
  // The local point undoes position and scale: (700 - 640) / 2 = 30 and (330 - 360) / 2 = -15. A
  // null camera selects the overlay reading, where screen pixels are world units.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {700, 330}, nullptr, local));
  EXPECT_NEAR(local.x, 30.0f, kEps);
  EXPECT_NEAR(local.y, -15.0f, kEps);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {739, 359}, nullptr));
  // One pixel past the right edge at 740: (741 - 640) / 2 = 50.5, beyond the half width of 50.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {741, 359}, nullptr));
  // A canvas pushed back along z is met all the same.
  go->transform().SetPosition({640, 360, 50});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {700, 330}, nullptr));
  // Without a camera the conversion keeps x and y as they are and drops z.
  EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, {3, 4, 5}), glm::vec2(3, 4));
}

TEST_F(SceneMath, ARectangleSeenThroughACameraGivesThePointUnderTheScreenPoint) {
  auto cam = MakeCamera({0, 0, -10}, glm::quat(1, 0, 0, 0));
  auto go = GameObject::Create("ui");
  auto rt = go->AddComponent<RectTransform>();
  rt->sizeDelta = {6, 6};
  struct Case {
    const char* what;
    glm::vec3 position;
    glm::quat rotation;
    bool met;
    glm::vec2 local;
  };
  // Each row finds the world point (1, 2, 0) in the rectangle's own axes. After a half turn about
  // Y its x axis points along -X, so x becomes -1. Moved to (1, 1, 0), the point is at (0, 1). At
  // z = -20 the rectangle lies 10 behind the camera, where the forward ray cannot reach its plane.
  const Case cases[] = {
      {"facing", {0, 0, 0}, glm::quat(1, 0, 0, 0), true, {1, 2}},
      {"turned half about Y", {0, 0, 0}, Euler(0, 180, 0), true, {-1, 2}},
      {"moved", {1, 1, 0}, glm::quat(1, 0, 0, 0), true, {0, 1}},
      {"behind the camera", {0, 0, -20}, glm::quat(1, 0, 0, 0), false, {}},
  };
  // The screen point of the world point (1, 2, 0).
  const glm::vec2 screen = RectTransformUtility::WorldToScreenPoint(cam.get(), {1, 2, 0});
  const glm::vec3 direct = cam->WorldToScreenPoint({1, 2, 0});
  EXPECT_EQ(screen, glm::vec2(direct.x, direct.y));
  for (const auto& c : cases) {
    go->transform().SetPosition(c.position);
    go->transform().SetRotation(c.rotation);
    // A value no row expects, so that a write on a miss would show.
    glm::vec2 local(-99.0f);
    ASSERT_EQ(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screen, cam.get(), local), c.met) << c.what;
    if (!c.met) {
      EXPECT_EQ(local, glm::vec2(-99.0f)) << c.what;  // untouched on a miss
      continue;
    }
    EXPECT_NEAR(local.x, c.local.x, kEps) << c.what;
    EXPECT_NEAR(local.y, c.local.y, kEps) << c.what;
  }
  // Edge on: the ray through the centre of the view runs in the rectangle's plane.
  go->transform().SetPosition({0, 0, 0});
  // A quarter turn about Y lays the plane's normal along X, at right angles to the central ray
  // along z. There is then no single crossing point, and dividing by the zero or nearly zero slope
  // must be avoided.
  go->transform().SetRotation(Euler(0, 90, 0));
  glm::vec2 local(0.0f);
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {640, 360}, cam.get(), local));
  go->transform().SetRotation(glm::quat(1, 0, 0, 0));
  // The point is at local (1, 2): within the 6 x 6 rectangle, which reaches 3 each way, but
  // outside the 1 x 1 one below, which reaches 0.5.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam.get()));
  rt->sizeDelta = {1, 1};
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam.get()));
}

TEST_F(SceneMath, ACanvasForgetsACameraThatWasDestroyed) {
  auto canvas = GameObject::Create("canvas")->AddComponent<Canvas>();
  EXPECT_EQ(canvas->GetWorldCamera(), nullptr);
  auto cam = MakeCamera({0, 0, 0}, glm::quat(1, 0, 0, 0));
  canvas->worldCamera = cam;
  EXPECT_EQ(canvas->GetWorldCamera(), cam.get());
  // Destroying the object destroys its Camera component too. GetWorldCamera hands out a raw
  // pointer, so it has to check that the camera is alive before returning it.
  engine.DestroyImmediate(cam->GetGameObject());
  EXPECT_EQ(canvas->GetWorldCamera(), nullptr);  // dead, though still held by the test
}

// ---------------------------------------------------------------------------------------
// Templates

TEST_F(SceneMath, TemplatesCarryTheEngineComponentTypesWithTheirSettings) {
  // Template settings are loosely typed: numbers, integers and enum values are all doubles,
  // vectors are lists of doubles, and assets are shared pointers. Instantiate has to convert each
  // one to the type of the component's field.
  TemplateNode root;
  root.name = "root";
  auto clip = std::make_shared<AudioClip>("beep", 2.0f, 44100, 1);
  TemplateComponent capsule{"CapsuleCollider", {}};
  capsule.properties.Set("center", std::vector<double>{1, 2, 3});
  capsule.properties.Set("radius", 0.25);
  capsule.properties.Set("height", 3.0);
  capsule.properties.Set("direction", 2.0);
  TemplateComponent camera{"Camera", {}};
  camera.properties.Set("fieldOfView", 40.0);
  camera.properties.Set("orthographic", true);
  // Enum settings travel as their numeric value: 2 arrives as SolidColor here, and as WorldSpace
  // for the canvas's renderMode.
  camera.properties.Set("clearFlags", 2.0);
  TemplateComponent audio{"AudioSource", {}};
  audio.properties.Set("clip", clip);
  audio.properties.Set("loop", true);
  audio.properties.Set("volume", 0.4);
  TemplateComponent rect{"RectTransform", {}};
  rect.properties.Set("pivot", std::vector<double>{0, 1});
  rect.properties.Set("sizeDelta", std::vector<double>{20, 10});
  TemplateComponent canvas{"Canvas", {}};
  canvas.properties.Set("renderMode", 2.0);
  // The last two components carry no settings, so a bare type name must be enough to create them.
  root.components = {capsule, camera, audio, rect, canvas, {"MeshFilter", {}}, {"MeshRenderer", {}}};
  auto go = Instantiate(GameObjectTemplate("tpl", root));
  ASSERT_NE(go, nullptr);

  auto c = go->GetComponent<CapsuleCollider>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->center, glm::vec3(1, 2, 3));
  EXPECT_EQ(c->radius, 0.25f);
  EXPECT_EQ(c->height, 3.0f);
  EXPECT_EQ(c->direction, 2);
  auto cam = go->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView(), 40.0f);
  EXPECT_TRUE(cam->orthographic());
  EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
  auto a = go->GetComponent<AudioSource>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->clip(), clip);
  EXPECT_TRUE(a->loop());
  // An exact comparison works because narrowing the double 0.4 gives the same float as the literal
  // 0.4f.
  EXPECT_EQ(a->volume(), 0.4f);
  // Having a clip and the loop flag set does not by itself start playback.
  EXPECT_FALSE(a->isPlaying());
  auto r = go->GetComponent<RectTransform>();
  ASSERT_NE(r, nullptr);
  // Both settings must have arrived: pivot (0, 1) with size (20, 10) puts the lower left corner at
  // (0, -10), whereas a centred pivot would give (-10, -5).
  EXPECT_EQ(r->rect(), (Rect{0, -10, 20, 10}));
  auto cv = go->GetComponent<Canvas>();
  ASSERT_NE(cv, nullptr);
  EXPECT_EQ(cv->renderMode, RenderMode::WorldSpace);
  EXPECT_NE(go->GetComponent<MeshFilter>(), nullptr);
  EXPECT_NE(go->GetComponent<MeshRenderer>(), nullptr);
}
