// The material states of a model's mesh object: the keywords and properties each state
// writes, which states are recorded (and so written once), the shadow pass, the main and
// shared materials, and the timed rim-light fade.
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "scene/MaterialController.h"
#include "scene/MaterialManager.h"

using namespace client;

namespace {

// Each test gets a mesh object whose renderer starts with the material asset, and a controller
// added to it. The tests call the controller, then read keywords and properties from its main
// material or look at the renderer's list of materials. The shader, the engine and the shadow
// material come from the base fixture.
class MaterialControllerTest : public scenetest::SceneWorld {
 protected:
  MaterialControllerTest() {
    asset = std::make_shared<engine::Material>("hero", shader);
    go = engine::GameObject::Create("hero_mesh");
    renderer = go->AddComponent<engine::MeshRenderer>();
    // The material has to be on the renderer before the controller is added, since the controller
    // makes its own instance from it.
    renderer->SetSharedMaterial(asset);
    ctl = go->AddComponent<MaterialController>();
  }

  // The five integers that the blend states write, taken together so that one comparison covers
  // them all. The order must match BlendOf and the literals in the tests.
  struct Blend {
    int zwrite, colorSrc, colorDst, alphaSrc, alphaDst;
    friend bool operator==(const Blend&, const Blend&) = default;
  };
  Blend BlendOf(const engine::Material& m) const {
    return {m.GetInt("_ZWrite"), m.GetInt("_ColorSrc"), m.GetInt("_ColorDst"), m.GetInt("_AlphaSrc"),
            m.GetInt("_AlphaDst")};
  }
  // Reads the pointer anew on every call, so it follows a replaced main material. It must not be
  // used while there is none.
  engine::Material& Main() { return *ctl->mainMaterial(); }

  std::shared_ptr<engine::Material> asset;
  std::shared_ptr<engine::GameObject> go;
  std::shared_ptr<engine::MeshRenderer> renderer;
  std::shared_ptr<MaterialController> ctl;
};

}  // namespace

TEST_F(MaterialControllerTest, TheControllerWorksOnTheObjectsOwnInstance) {
  ASSERT_TRUE(ctl->mainMaterial());
  EXPECT_NE(ctl->mainMaterial(), asset);
  EXPECT_EQ(renderer->sharedMaterial(), ctl->mainMaterial());
  ctl->SetGray(true);
  EXPECT_TRUE(Main().IsKeywordEnabled("GRAY_ON"));
  EXPECT_FALSE(asset->IsKeywordEnabled("GRAY_ON")) << "the bundle's material is untouched";
  ctl->SetGray(false);
  EXPECT_FALSE(Main().IsKeywordEnabled("GRAY_ON"));

  // The main material goes with the controller.
  auto main = ctl->mainMaterial();
  // The local pointer keeps the memory, so IsAlive can still be asked after the controller has
  // destroyed the material.
  engine.DestroyImmediate(ctl);
  EXPECT_FALSE(main->IsAlive());
  EXPECT_TRUE(asset->IsAlive());
}

TEST_F(MaterialControllerTest, OcclusionAndTransparencyWriteTheirKeywordsAndBlendFactors) {
  ctl->SetOcclusion(true);
  EXPECT_TRUE(Main().IsKeywordEnabled("OCCLUSSION_ON"));
  EXPECT_EQ(Main().GetColor("_RimColor"), glm::vec4(0, 1, 1, 1));
  // The colour is also left as bytes in a static member: 0, 255, 255, 255 divided by 255 give the
  // 0, 1, 1, 1 read above.
  EXPECT_EQ(MaterialController::tempColor32, (std::array<std::uint8_t, 4>{0, 255, 255, 255}));
  EXPECT_EQ(Main().GetFloat("_RimPower"), 1.0f);
  EXPECT_EQ(BlendOf(Main()), (Blend{0, 5, 10, 5, 10}));
  EXPECT_TRUE(ctl->GetState(MaterialController::Occlusion));

  // Recorded: asking again writes nothing.
  Main().SetInt("_ZWrite", 7);
  // The 7 is a marker put in by hand. Had the state been applied again, it would have been
  // overwritten with 0.
  ctl->SetOcclusion(true);
  EXPECT_EQ(Main().GetInt("_ZWrite"), 7);

  // The first "off" of a state never switched on still writes the opaque factors; the
  // last state applied decides the shared factors while the other keyword stays.
  ctl->SetTransparent(false);
  EXPECT_TRUE(Main().IsKeywordEnabled("OCCLUSSION_ON"));
  // The marker 7 survives, so switching transparency off writes the four factors but not _ZWrite.
  EXPECT_EQ(BlendOf(Main()), (Blend{7, 1, 0, 1, 0}));

  ctl->SetTransparent(true);
  EXPECT_TRUE(Main().IsKeywordEnabled("TRANSPARENT_ON"));
  // Switching transparency on leaves _ZWrite alone as well. Only the occlusion state writes it in
  // this test.
  EXPECT_EQ(BlendOf(Main()), (Blend{7, 5, 10, 5, 10}));

  ctl->SetOcclusion(false);
  EXPECT_FALSE(Main().IsKeywordEnabled("OCCLUSSION_ON"));
  // Switching occlusion off writes _ZWrite as 1 and the opaque factors, even though transparency
  // is still on. The keyword and the factors can therefore disagree, and the order of calls
  // decides the outcome.
  EXPECT_EQ(BlendOf(Main()), (Blend{1, 1, 0, 1, 0}));
  EXPECT_TRUE(Main().IsKeywordEnabled("TRANSPARENT_ON"));
}

TEST_F(MaterialControllerTest, RimLightIsWrittenEveryTime) {
  ctl->SetRimLight(true, {1, 0, 0, 1}, 2.0f);
  EXPECT_TRUE(Main().IsKeywordEnabled("RIM_LIGHT_ON"));
  Main().SetFloat("_RimPower", 9.0f);
  // The same arguments as before still replace the hand-written 9, so this state is not skipped as
  // already recorded.
  ctl->SetRimLight(true, {1, 0, 0, 1}, 2.0f);
  EXPECT_EQ(Main().GetFloat("_RimPower"), 2.0f);
  ctl->SetRimLight(false);
  EXPECT_FALSE(Main().IsKeywordEnabled("RIM_LIGHT_ON"));
  EXPECT_EQ(Main().GetColor("_RimColor"), glm::vec4(1, 0, 0, 1)) << "off leaves the colour";
}

TEST_F(MaterialControllerTest, ARimLightFadeRunsOverGameTimeAndEndsWithTheLightOff) {
  // At ten frames a second the one-second fade takes about ten frames: six land inside it, and the
  // ten after those run past its end.
  engine::Application::SetTargetFrameRate(10);
  // The arguments are the start colour and the end colour as bytes, then the rim power and the
  // duration in seconds. The start values are written at once, before a frame runs.
  ctl->RimLightTo(255, 0, 0, 255, 0, 0, 255, 255, 3.0f, 1.0f);
  EXPECT_TRUE(Main().IsKeywordEnabled("RIM_LIGHT_ON"));
  EXPECT_EQ(Main().GetColor("_RimColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(Main().GetFloat("_RimPower"), 3.0f);
  for (int i = 0; i < 6; ++i) engine.RunFrame();
  const glm::vec4 mid = Main().GetColor("_RimColor");
  // Only the direction of the change is checked, red falling and blue rising, so the test does not
  // depend on the exact step of a frame.
  EXPECT_GT(mid.b, 0.0f);
  EXPECT_LT(mid.r, 1.0f);
  EXPECT_TRUE(Main().IsKeywordEnabled("RIM_LIGHT_ON"));
  for (int i = 0; i < 10; ++i) engine.RunFrame();
  // The end colour is reached exactly and stays in the material after the keyword goes off.
  EXPECT_EQ(Main().GetColor("_RimColor"), glm::vec4(0, 0, 1, 1));
  EXPECT_FALSE(Main().IsKeywordEnabled("RIM_LIGHT_ON"));

  // No duration: the light is off after the next frame.
  ctl->RimLightTo(0, 255, 0, 255, 0, 0, 0, 0, 1.0f, 0.0f);
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_FALSE(Main().IsKeywordEnabled("RIM_LIGHT_ON"));

  // A model destroyed mid-fade ends it without touching anything.
  ctl->RimLightTo(0, 255, 0, 255, 0, 0, 0, 0, 1.0f, 1.0f);
  // The whole object goes, controller and renderer included, while the fade still has its full
  // second to run. The twelve frames last longer than that, so each remaining step of the fade
  // gets its chance to run.
  engine.DestroyImmediate(go);
  for (int i = 0; i < 12; ++i) engine.RunFrame();
}

TEST_F(MaterialControllerTest, ASharedShadowIsAppendedOnceAndRemovedByIdentity) {
  StartMaterials(/*sharedShadow=*/true);
  ctl->SetShadow(true);
  // The second call must find the shadow already in the list, or the size would be 3.
  ctl->SetShadow(true);
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials()[1], shadow);
  // A state change keeps the shadow pass and puts the main material first.
  ctl->SetSharedMaterial(asset);
  EXPECT_EQ(renderer->sharedMaterials()[0], asset);
  // Gray is written to the main material, so that one returns to the first place and displaces the
  // asset set just before. The second place is kept.
  ctl->SetGray(true);
  EXPECT_EQ(renderer->sharedMaterials()[0], ctl->mainMaterial());
  EXPECT_EQ(renderer->sharedMaterials()[1], shadow);

  ctl->SetShadow(false);
  ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
  EXPECT_EQ(renderer->sharedMaterials()[0], ctl->mainMaterial());
  // A shared shadow is only taken off the renderer. Destroying it would break the other objects
  // that use the same material.
  EXPECT_TRUE(shadow->IsAlive());
}

TEST_F(MaterialControllerTest, ACopiedShadowGoesBackToItsPool) {
  StartMaterials(/*sharedShadow=*/false);
  ctl->SetShadow(true);
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  auto copy = renderer->sharedMaterials()[1];
  EXPECT_NE(copy, shadow);
  // The second call neither appends another copy nor replaces the first one.
  ctl->SetShadow(true);
  EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
  ctl->SetShadow(false);
  EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
  // The count has to be read before the next line, because CreateMaterial takes the copy out of
  // the pool again.
  EXPECT_EQ(MaterialManager::Instance().PooledCount("shadow"), 1u);
  EXPECT_EQ(MaterialManager::Instance().CreateMaterial("shadow"), copy);
}

TEST_F(MaterialControllerTest, WithoutAShadowItemTheShadowChangesNothing) {
  // StartMaterials is not called in this test, so the manager has no item for the shadow.
  ctl->SetShadow(true);  // no description started
  EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
  ctl->SetShadow(false);
  EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
}

TEST_F(MaterialControllerTest, TheMainMaterialIsReplacedAndTheOldOneDestroyed) {
  auto old = ctl->mainMaterial();
  auto next = std::make_shared<engine::Material>("next", shader);
  // The controller destroys the material it replaces, so a caller must not go on using the old
  // one.
  ctl->SetMainMaterial(next);
  EXPECT_FALSE(old->IsAlive());
  EXPECT_EQ(renderer->sharedMaterial(), next);
  ctl->SetMainMaterial(next);  // the same again: kept, not destroyed
  EXPECT_TRUE(next->IsAlive());

  // This changes only what the renderer shows. The main material stays with the controller, and
  // passing null puts it back on the renderer.
  ctl->SetSharedMaterial(asset);
  EXPECT_EQ(renderer->sharedMaterial(), asset);
  EXPECT_EQ(ctl->mainMaterial(), next);
  ctl->SetSharedMaterial(nullptr);
  EXPECT_EQ(renderer->sharedMaterial(), next);
}

TEST_F(MaterialControllerTest, AnObjectWithoutARendererTakesTheCallsSafely) {
  auto bare = engine::GameObject::Create("bare");
  // The capture starts before the component is added because the warning is given at that moment.
  engine::LogCapture log;
  auto c = bare->AddComponent<MaterialController>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no mesh renderer"));
  c->SetOcclusion(true);
  c->SetRimLight(true, {1, 1, 1, 1}, 1.0f);
  c->SetShadow(true);
  c->SetMainMaterial(std::make_shared<engine::Material>("m", shader));
  // The material is kept even though there is no renderer to put it on.
  EXPECT_TRUE(c->mainMaterial());
}
