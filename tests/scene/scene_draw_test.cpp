// The scene drawn: cameras (projections, viewport rects, clear flags, culling masks, depth
// order, target textures, an overlay camera over the scene), mesh renderers with their
// materials and the material states, the order of opaque and transparent queues,
// meshes uploaded again only when they change, and picking that meets what is drawn.
// Pixel tests draw offscreen on llvmpipe and compare with tests/goldens/scene; the order
// and culling tests read what the None backend records.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "draw_fixture.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/RenderSettings.h"
#include "engine/RenderTexture.h"
#include "input/EventCollider.h"
#include "scene/MaterialController.h"
#include "testsupport/AllocationCounter.h"

using namespace drawtest;

namespace {

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kYellow{1, 1, 0, 1};
constexpr glm::vec4 kNight{0.05f, 0.05f, 0.2f, 1};

// Draws one rectangle in target pixels: stands in for the UI stage on an overlay camera.
class RectSource : public engine::DrawSource {
 public:
  void BuildDrawList(render::DrawList& list, const engine::Camera&, int, int) override {
    list.AddRect({}, 2, 2, 12, 12, 0, 0, 1, 1, 0xffffffffu);
  }
};

glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }

}  // namespace

// Four cameras: a perspective one on the default layer that also shows a render texture
// on a quad; one that renders another layer into that texture; an orthographic one in
// the bottom-right rect seeing only layer 8; and an overlay camera (the UI's stage camera)
// at depth 100 whose solid clear must not wipe the scene.
TEST_F(SceneDraw, CamerasDrawTheirLayersIntoTheirRectsAndTargetsInDepthOrder) {
  auto main = CameraAt({0, 0, -5}, 0, kNight, 1 << 0);
  main->SetFieldOfView(50);
  auto cube = Put(Cube(1.4f), Colored("Unlit", kRed), {-1.2f, 0.2f, 0});
  cube.t().SetRotation(Euler(20, 35, 0));
  auto rt = std::make_shared<engine::RenderTexture>("rt", 32, 32);
  auto showRt = Colored("Unlit", {1, 1, 1, 1});
  showRt->SetRenderTexture(engine::Material::kMainTexture, rt);
  Put(Quad(1.6f), showRt, {1.3f, 0.3f, 0});

  auto intoRt = CameraAt({0, 50, -5}, -1, {1, 1, 1, 1}, 1 << 9);
  intoRt->SetTargetTexture(rt);
  intoRt->SetOrthographic(true);
  intoRt->SetOrthographicSize(1.0f);
  auto green = Put(Cube(1.0f), Colored("Unlit", kGreen), {0, 50, 0}, 9);
  green.t().SetRotation(Euler(0, 0, 45));

  auto corner = CameraAt({0, -30, -5}, 1, {0.5f, 0.5f, 0.5f, 1}, 1 << 8);
  corner->SetOrthographic(true);
  corner->SetOrthographicSize(1.0f);
  corner->SetRect({0.625f, 0.0f, 0.375f, 0.375f});
  Put(Quad(1.0f), Colored("Unlit", kYellow), {0, -30, 0}, 8);
  // On layer 8 but far from the corner camera's view: the main camera must not see it
  // either, though it lies in front of it.
  Put(Cube(0.5f), Colored("Unlit", kYellow), {0, -1.5f, 0}, 8);

  auto overlay = CameraAt({0, 0, 0}, 100, {0, 0, 0, 1}, 1 << 5);
  overlay->SetOverlay(true);
  auto stage = std::make_shared<RectSource>();
  overlay->AddDrawSource(stage);

  engine->RunFrame();
  const auto img = Screen();
  EXPECT_EQ(testsupport::MatchGolden("scene", "cameras", img), "");

  // The overlay kept the scene (the background is the main camera's, not black) and drew
  // its own square.
  EXPECT_EQ(At(img, 5, 40), (std::array<int, 4>{13, 13, 51, 255}));
  EXPECT_EQ(At(img, 6, 6), (std::array<int, 4>{255, 255, 255, 255}));
  glm::vec2 redAt;
  ASSERT_TRUE(Centroid(img, 0, redAt));
  EXPECT_LT(redAt.x, kWidth / 2.0f);
  // The corner camera: its grey, and its yellow quad at its centre (the rect's centre is
  // 78, 52 from the top-left); the yellow cube on layer 8 stays unseen by the main camera.
  EXPECT_EQ(At(img, 64, 62), (std::array<int, 4>{128, 128, 128, 255}));
  EXPECT_EQ(At(img, 78, 52), (std::array<int, 4>{255, 255, 0, 255}));
  EXPECT_EQ(At(img, 48, 50), (std::array<int, 4>{13, 13, 51, 255}));
  // The render texture's camera drew its green diamond on white, and the quad shows it.
  EXPECT_EQ(rt->GetPixel(16, 16), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(rt->GetPixel(1, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  glm::vec2 greenAt;
  ASSERT_TRUE(Centroid(img, 1, greenAt));
  EXPECT_GT(greenAt.x, kWidth / 2.0f);
}

// An overlay camera that is the first of its target clears it as any camera does.
TEST_F(SceneDraw, VertexColoursMultiplyTheMaterialsColour) {
  auto cam = CameraAt({0, 0, -5}, 0, {0, 0, 0, 1});
  // Left: colours per vertex (the bottom edge blue, the top one yellow) under a magenta
  // material; right: the same mesh without colours draws the material alone.
  auto coloured = Quad(1.6f);
  std::vector<glm::vec4> colours;
  for (const glm::vec3& v : coloured->vertices)
    colours.push_back(v.y < 0 ? glm::vec4(0, 0, 1, 1) : glm::vec4(1, 1, 0, 1));
  ASSERT_TRUE(coloured->SetColors(colours));
  EXPECT_FALSE(coloured->SetColors(std::vector<glm::vec4>(3, glm::vec4(1)))) << "one colour per vertex or none";
  Put(coloured, Colored("Unlit", {1, 0, 1, 1}), {-1.2f, 0, 0});
  Put(Quad(1.6f), Colored("Unlit", {1, 0, 1, 1}), {1.2f, 0, 0});
  engine->RunFrame();
  const auto img = Screen();
  const glm::vec3 top = cam->WorldToScreenPoint({-1.2f, 0.7f, 0});
  const glm::vec3 bottom = cam->WorldToScreenPoint({-1.2f, -0.7f, 0});
  const glm::vec3 plain = cam->WorldToScreenPoint({1.2f, 0, 0});
  auto at = [&](const glm::vec3& p) { return At(img, static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)); };
  const auto t = at(top), b = at(bottom), w = at(plain);
  EXPECT_GT(t[0], 200);  // yellow times magenta: red
  EXPECT_LT(t[1], 40);
  EXPECT_LT(t[2], 40);
  EXPECT_LT(b[0], 40);  // blue times magenta: blue
  EXPECT_GT(b[2], 200);
  EXPECT_GT(w[0], 200);  // no colours: the material's magenta
  EXPECT_GT(w[2], 200);
  EXPECT_LT(w[1], 20);
}

TEST_F(SceneDraw, AnOverlayCameraAloneStillClearsItsTarget) {
  auto overlay = CameraAt({0, 0, 0}, 100, {0, 0, 1, 1});
  overlay->SetOverlay(true);
  engine->RunFrame();
  EXPECT_EQ(At(Screen(), 40, 30), (std::array<int, 4>{0, 0, 255, 255}));
}

// Materials as the material controller leaves them: lit faces shaded by the light,
// transparency blended back to front whatever the order of creation, gray, rim light and
// occlusion as keyword variants, culling and depth writes by property.
TEST_F(SceneDraw, MaterialsKeywordsAndStatesChangeWhatIsDrawn) {
  engine::RenderSettings::SetLightDirection({0.5f, -0.6f, 0.8f});
  engine::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
  auto cam = CameraAt({0, 0, -6}, 0, kNight);
  cam->SetFieldOfView(45);

  // Top row: a lit cube, a gray-keyword cube, a rim-lit cube.
  auto lit = Put(Cube(1.0f), Colored("SimpleLit", {1, 0.6f, 0.2f, 1}), {-1.8f, 0.9f, 0});
  lit.t().SetRotation(Euler(25, 40, 0));
  auto grayMat = Colored("SimpleLit", {1, 0.1f, 0.1f, 1});
  auto gray = Put(Cube(1.0f), grayMat, {0, 0.9f, 0});
  gray.t().SetRotation(Euler(25, 40, 0));
  auto grayCtl = gray.go->AddComponent<client::MaterialController>();
  grayCtl->SetGray(true);
  auto rimMat = Colored("SimpleLit", {0.2f, 0.2f, 0.6f, 1});
  auto rim = Put(Cube(1.0f), rimMat, {1.8f, 0.9f, 0});
  rim.t().SetRotation(Euler(25, 40, 0));
  rim.go->AddComponent<client::MaterialController>()->SetRimLight(true, {1, 1, 0, 1}, 1.5f);

  // Bottom row: two transparent quads made near first, overlapping; a back face with
  // culling and one without; an occluded (see-through) cube behind an opaque wall.
  auto nearQuad = Put(Quad(1.0f), Colored("Unlit/Transparent", {1, 0, 0, 0.6f}, 3000), {-2.0f, -1.0f, -0.5f});
  auto farQuad = Put(Quad(1.0f), Colored("Unlit/Transparent", {0, 0, 1, 0.6f}, 3000), {-1.6f, -1.2f, 0.5f});
  auto culled = Put(Quad(0.7f), Colored("Unlit", kGreen), {-0.4f, -1.0f, 0});
  culled.t().SetRotation(Euler(0, 180, 0));
  auto twoSidedMat = Colored("Unlit", kGreen);
  twoSidedMat->SetInt("_Cull", 0);
  auto twoSided = Put(Quad(0.7f), twoSidedMat, {0.4f, -1.0f, 0});
  twoSided.t().SetRotation(Euler(0, 180, 0));
  Put(Quad(0.9f), Colored("Unlit", {0.6f, 0.6f, 0.6f, 1}), {1.8f, -1.0f, -0.5f});
  auto hidden = Put(Cube(0.8f), Colored("SimpleLit", {1, 1, 1, 1}, 3000), {1.8f, -1.0f, 0.5f});
  hidden.t().SetRotation(Euler(25, 40, 0));
  hidden.go->AddComponent<client::MaterialController>()->SetOcclusion(true);
  // The occlusion highlight shows through the wall in front of it.

  engine->RunFrame();
  const auto img = Screen();
  EXPECT_EQ(testsupport::MatchGolden("scene", "materials", img), "");

  // The gray cube has no hue left.
  bool sawGray = false;
  for (int y = 0; y < kHeight / 2; ++y)
    for (int x = 40; x < 56; ++x) {
      const auto p = At(img, x, y);
      if (p[0] > 40) {
        sawGray = true;
        EXPECT_NEAR(p[0], p[1], 2) << x << "," << y;
        EXPECT_NEAR(p[1], p[2], 2) << x << "," << y;
      }
    }
  EXPECT_TRUE(sawGray);
  // The lit cube's faces differ in brightness.
  int darkest = 255, brightest = 0;
  for (int y = 0; y < kHeight / 2; ++y)
    for (int x = 0; x < 30; ++x) {
      const auto p = At(img, x, y);
      if (p[0] > 30) darkest = std::min(darkest, p[0]), brightest = std::max(brightest, p[0]);
    }
  EXPECT_GT(brightest - darkest, 40);
  // Where the transparent quads overlap, the near red was blended last (over the blue).
  const glm::vec3 overlap = cam->WorldToScreenPoint({-1.75f, -1.1f, -0.5f});
  const auto o = At(img, static_cast<int>(overlap.x), kHeight - 1 - static_cast<int>(overlap.y));
  EXPECT_GT(o[0], o[2] + 40) << o[0] << " " << o[2];
  EXPECT_GT(o[2], 20);
  // The back of a culled quad is not drawn; with culling off it is.
  auto screenOf = [&](glm::vec3 w) {
    const glm::vec3 s = cam->WorldToScreenPoint(w);
    return At(img, static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  };
  EXPECT_EQ(screenOf({-0.4f, -1.0f, 0}), (std::array<int, 4>{13, 13, 51, 255}));
  EXPECT_EQ(screenOf({0.4f, -1.0f, 0}), (std::array<int, 4>{0, 255, 0, 255}));
  // Over the grey wall's middle, the hidden cube's cyan highlight.
  const auto wall = screenOf({1.8f, -1.0f, -0.5f});
  EXPECT_GT(wall[1], wall[0] + 40) << wall[0] << " " << wall[1];
}

// A renderer's second material draws its mesh again: the model's shadow material
// (the planar shadow) lays the cube flat on the ground along the light, darkening it.
TEST_F(SceneDraw, ASecondMaterialIsASecondPassAndThePlanarShadowFallsAlongTheLight) {
  engine::RenderSettings::SetLightDirection({1.0f, -1.0f, 0.0f});  // towards +x, 45 degrees down
  auto cam = CameraAt({0, 6, 0}, 0, kNight);
  cam->GetGameObject()->GetTransform()->SetRotation(Euler(90, 0, 0));  // down, +z up the picture
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(2.0f);
  auto ground = Put(Quad(6.0f), Colored("Unlit", {0.8f, 0.8f, 0.8f, 1}), {0, 0, 0});
  ground.t().SetRotation(Euler(90, 0, 0));  // facing up
  auto shadow = Colored("PlanarShadow", {0, 0, 0, 0.5f}, 2500);
  auto cube = Put(Cube(0.5f), Colored("Unlit", kRed), {-1.0f, 1.0f, 0});
  cube.renderer->SetSharedMaterials({cube.renderer->sharedMaterial(), shadow});

  engine->RunFrame();
  const auto img = Screen();
  EXPECT_EQ(testsupport::MatchGolden("scene", "shadow", img), "");
  auto at = [&](glm::vec3 w) {
    const glm::vec3 s = cam->WorldToScreenPoint(w);
    return At(img, static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  };
  // The cube from above, and its shadow a unit along +x (its height times the slope):
  // half-dark ground, while the ground beside it keeps its grey.
  EXPECT_EQ(at({-1.0f, 1.0f, 0}), (std::array<int, 4>{255, 0, 0, 255}));
  const auto dark = at({0.0f, 0, 0});
  EXPECT_NEAR(dark[0], 102, 3);
  EXPECT_EQ(dark[0], dark[2]);
  EXPECT_EQ(at({1.2f, 0, 1.2f}), (std::array<int, 4>{204, 204, 204, 255}));
}

// Opaque items of a material front to back, transparent ones back to front across
// materials, batches of a shared mesh and material, and what the camera does not see.
class SceneOrder : public SceneDraw {
 protected:
  bool UseGL() const override { return false; }
};

TEST_F(SceneOrder, QueuesSortAndCullingMasksFrustumAndStateDropItems) {
  auto cam = CameraAt({0, 0, -10}, 0, kNight, ~(1 << 3));
  auto mesh = Cube(1.0f);
  auto opaque = Colored("Unlit", kRed);
  auto glassA = Colored("Unlit/Transparent", {0, 0, 1, 0.5f}, 3000);
  auto glassB = Colored("Unlit/Transparent", {0, 1, 0, 0.5f}, 3000);
  auto overlayQueue = Colored("Unlit/Transparent", {1, 1, 1, 0.5f}, 4000);
  // Made in an order that no sort would keep.
  Put(mesh, overlayQueue, {0, 0, 0}, 0, "overlay");
  Put(mesh, glassA, {0, 0, 1}, 0, "glass near");
  Put(mesh, opaque, {0, 0, 8}, 0, "opaque far");
  Put(mesh, glassB, {0, 0, 6}, 0, "glass far");
  Put(mesh, opaque, {0, 0, 2}, 0, "opaque near");
  Put(mesh, glassA, {0, 0, 4}, 0, "glass middle");
  // Not drawn: a masked layer, behind the camera, off to the side, disabled, inactive,
  // without a material, without a mesh.
  Put(mesh, opaque, {0, 0, 3}, 3, "masked");
  Put(mesh, opaque, {0, 0, -20}, 0, "behind");
  Put(mesh, opaque, {40, 0, 0}, 0, "aside");
  Put(mesh, opaque, {0, 0, 3}, 0, "disabled").renderer->SetEnabled(false);
  Put(mesh, opaque, {0, 0, 3}, 0, "inactive").go->SetActive(false);
  Put(mesh, nullptr, {0, 0, 3}, 0, "no material");
  Put(nullptr, opaque, {0, 0, 3}, 0, "no mesh");

  engine->RunFrame();
  const auto drawn = engine->renderer().recordedDraws();
  std::vector<std::pair<float, glm::vec4>> seen;
  for (const auto& d : drawn) seen.push_back({d.model[3].z, d.material.color});
  const std::vector<std::pair<float, glm::vec4>> want{
      {2, kRed},
      {8, kRed},  // opaque, near first
      {6, {0, 1, 0, 0.5f}},
      {4, {0, 0, 1, 0.5f}},
      {1, {0, 0, 1, 0.5f}},  // queue 3000, far first
      {0, {1, 1, 1, 0.5f}},  // queue 4000 last
  };
  EXPECT_EQ(seen, want);
  // Transparent programs blend and leave depth alone unless the material says otherwise.
  EXPECT_EQ(drawn[2].material.colorSrc, render::BlendFactor::SrcAlpha);
  EXPECT_EQ(drawn[2].material.colorDst, render::BlendFactor::OneMinusSrcAlpha);
  EXPECT_FALSE(drawn[2].material.depthWrite);
  EXPECT_TRUE(drawn[0].material.depthWrite);
  EXPECT_EQ(drawn[0].material.colorDst, render::BlendFactor::Zero);
}

TEST_F(SceneOrder, RenderersSharingMeshAndMaterialAreOneDrawCallAndASteadyFrameAllocatesNothing) {
  CameraAt({0, 0, -30}, 0, kNight);
  std::vector<std::shared_ptr<engine::Material>> materials;
  for (int i = 0; i < 10; ++i) materials.push_back(Colored("SimpleLit", {i / 10.0f, 0.5f, 0.5f, 1}));
  auto mesh = Cube(0.5f);
  std::vector<Drawn> keep;
  for (int i = 0; i < 1000; ++i)
    keep.push_back(Put(mesh, materials[i % 10], {(i % 40) - 20.0f, (i / 40) - 12.0f, static_cast<float>(i % 7)}));
  engine->RunFrame();
  engine->RunFrame();
  EXPECT_EQ(engine->renderer().stats().drawCalls, 10u);
  EXPECT_EQ(engine->renderer().stats().sceneItems, 1000u);
  const auto before = testsupport::AllocationCount();
  engine->RunFrame();
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
  EXPECT_EQ(engine->renderer().stats().drawCalls, 10u);
}

// A mesh goes to the renderer again only when its version moves on: edits through the
// Set calls do it themselves, in-place edits with MarkChanged. Drawn on the GPU, so the
// picture follows the upload.
TEST_F(SceneDraw, AMeshIsUploadedAgainOnlyWhenItsVersionMovesOn) {
  auto cam = CameraAt({0, 0, -5}, 0, {0, 0, 0, 1});
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(2.0f);
  auto mesh = Quad(1.0f);
  auto d = Put(mesh, Colored("Unlit", kRed), {0, 0, 0});
  auto uploads = [&] {
    engine->RunFrame();
    return engine->renderer().stats().meshUploads;
  };
  auto redX = [&] {
    glm::vec2 c;
    return Centroid(Screen(), 0, c) ? c.x : -1.0f;
  };
  EXPECT_EQ(uploads(), 1u);
  EXPECT_EQ(uploads(), 0u);
  const float x0 = redX();
  EXPECT_NEAR(x0, kWidth / 2.0f, 1.0f);

  // Moved in place without saying so: still the old picture.
  for (auto& v : mesh->vertices) v.x += 1.0f;
  EXPECT_EQ(uploads(), 0u);
  EXPECT_NEAR(redX(), x0, 0.5f);
  mesh->MarkChanged();
  EXPECT_EQ(uploads(), 1u);
  EXPECT_NEAR(redX(), x0 + 16.0f, 1.0f);  // a world unit is 16 pixels here
  // Rebuilt through the Set calls (three changes, one upload in the frame).
  std::vector<glm::vec3> v(mesh->vertices.begin(), mesh->vertices.end());
  for (auto& p : v) p.x -= 2.0f;
  mesh->SetVertices(v);
  mesh->SetUVs(std::vector<glm::vec2>(mesh->uv.begin(), mesh->uv.end()));
  EXPECT_EQ(uploads(), 1u);
  EXPECT_NEAR(redX(), x0 - 16.0f, 1.0f);
  EXPECT_EQ(uploads(), 0u);
}

// A tap on the pixel centre of a drawn object reaches that object's pick listener, through
// a perspective camera and an orthographic one drawn in part of the screen: the pick ray
// comes from the matrices the object was drawn with.
TEST_F(SceneDraw, ATapOnADrawnObjectsPixelCentrePicksIt) {
  client::RegisterInputComponents();
  struct Case {
    const char* what;
    bool orthographic;
    glm::vec4 rect;
    glm::vec3 at;
  };
  const Case cases[] = {
      {"perspective, whole screen", false, {0, 0, 1, 1}, {1.3f, -0.6f, 1.0f}},
      {"orthographic, in a rect", true, {0.5f, 0.25f, 0.5f, 0.75f}, {-0.7f, 0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto cam = CameraAt({0, 0, -5}, 0, {0, 0, 0, 1});
    cam->SetOrthographic(c.orthographic);
    cam->SetOrthographicSize(1.5f);
    cam->SetRect(c.rect);
    cam->SetFieldOfView(40);
    auto picker = cam->GetGameObject()->AddComponent<client::EventCamera>();
    picker->SetLayerMask(1 << 0);
    auto target = Put(Cube(0.6f), Colored("Unlit", kRed), c.at);
    target.t().SetRotation(Euler(30, 20, 0));
    target.go->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.6f);
    // A decoy a little to the side, so a ray that misses the target hits something else.
    auto decoy = Put(Cube(0.6f), Colored("Unlit", kGreen), c.at + glm::vec3(0.75f, 0, 0));
    decoy.go->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.6f);
    int hits = 0;
    glm::vec3 point(0.0f);
    auto listener = client::EventCollider::Get(target.go->GetTransform().get());
    listener->SetClickCallback([&](float x, float y, float z) {
      ++hits;
      point = {x, y, z};
    });
    client::EventCollider::Get(decoy.go->GetTransform().get())->SetClickCallback([&](float, float, float) {
      ADD_FAILURE() << "the decoy was picked";
    });

    engine->RunFrame();
    const auto img = Screen();
    if (!c.orthographic) {
      EXPECT_EQ(testsupport::MatchGolden("scene", "pick", img), "");
    }
    glm::vec2 centre;
    ASSERT_TRUE(Centroid(img, 0, centre));
    // Screen points count from the bottom-left corner.
    const glm::vec2 tap(centre.x, static_cast<float>(kHeight) - centre.y);
    engine::Input::InjectTouch(0, tap, engine::TouchAction::Down);
    engine->RunFrame();
    engine::Input::InjectTouch(0, tap, engine::TouchAction::Up);
    engine->RunFrame();
    EXPECT_GE(hits, 1);
    EXPECT_LT(glm::distance(point, c.at), 0.6f);
    cam->GetGameObject()->SetActive(false);
    engine->DestroyImmediate(cam->GetGameObject());
    engine->DestroyImmediate(target.go);
    engine->DestroyImmediate(decoy.go);
  }
}
