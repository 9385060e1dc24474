// EffectController over the engine's particle systems, animators and renderers, on an
// effect instantiated from a template.
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "assets/EffectDesc.h"
#include "assets/ModelDesc.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "scene/EffectController.h"
#include "scene/ModelScene.h"

using namespace client;

namespace {

// Each test builds an effect from a template tree, takes the EffectController off its root and
// checks what a call on it does to the particle systems, animators and renderers below. The
// constructor makes the component names known first, because a template names its components by
// string. Two tests drive the shared tree from MakeEffect and run engine frames where time has to
// pass, while the last one builds its own timed tree. PS is the common way to a system by its
// path. The hidden child shows by contrast which parts the controller collected.
class EffectControllerTest : public scenetest::SceneWorld {
 protected:
  EffectControllerTest() {
    InstallModelScene();
    // The fixture is constructed again for each test, so a name that is already registered is left
    // alone.
    if (!engine::ComponentRegistry::IsRegistered("MeshRenderer"))
      engine::ComponentRegistry::Register(
          "MeshRenderer",
          [](engine::GameObject& go, const engine::TemplateProperties&) -> std::shared_ptr<engine::Component> {
            // The template's properties are ignored: a MeshRenderer node comes out with the
            // component's defaults.
            return go.AddComponent<engine::MeshRenderer>();
          });
  }

  // root (EffectController, ParticleSystem) > glow (MeshRenderer, Animator), sparks
  // (ParticleSystem, not looping), hidden (inactive: ParticleSystem, MeshRenderer).
  std::shared_ptr<engine::GameObject> MakeEffect() {
    // Every component starts with an empty property set, so a node that needs other values is
    // changed after this returns.
    auto node = [](const char* name, std::vector<const char*> types, bool active = true) {
      engine::TemplateNode n;
      n.name = name;
      n.active = active;
      for (const char* t : types) n.components.push_back({t, {}});
      return n;
    };
    engine::TemplateNode root = node("fx", {"EffectController", "ParticleSystem"});
    engine::TemplateNode sparks = node("sparks", {"ParticleSystem"});
    // Index 0 is the node's only component, its ParticleSystem. These values must be set before
    // sparks is copied into root.children, or the instance would not have them.
    sparks.components[0].properties.Set("loop", false);
    sparks.components[0].properties.Set("duration", 1.0);
    root.children = {node("glow", {"MeshRenderer", "Animator"}), sparks,
                     node("hidden", {"ParticleSystem", "MeshRenderer"}, false)};
    EffectDesc::Fields f;
    f.prefab = std::make_shared<engine::GameObjectTemplate>("fx", root);
    auto t = EffectDesc("fx", f).CreateEffectObj();
    // A failed instantiation is passed on as null, which the caller has to check before using the
    // object.
    return t ? t->GetGameObject() : nullptr;
  }
  // An empty path means the root itself. The result is null when the path finds no child or the
  // child has no system, and most callers dereference it at once, so they must name a node that
  // has one.
  static std::shared_ptr<engine::ParticleSystem> PS(engine::Transform& root, const char* path) {
    auto* t = path[0] ? root.Find(path) : &root;
    return t ? t->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
  }
};

// The tree holds three particle systems and two mesh renderers. The hidden node accounts for one
// of each, which leaves 2 and 1, and the only animator is on glow.
TEST_F(EffectControllerTest, TheActivePartsOfTheWholeInstanceAreCollected) {
  auto fx = MakeEffect();
  ASSERT_TRUE(fx);
  auto controller = fx->GetComponent<EffectController>();
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->ParticleSystemCount(), 2u) << "root and sparks; the inactive child is left out";
  EXPECT_EQ(controller->RendererCount(), 1u);
  EXPECT_EQ(controller->AnimatorCount(), 1u);
}

TEST_F(EffectControllerTest, StopPauseAndPlayDriveEveryPartAtTheGivenSpeed) {
  auto fx = MakeEffect();
  auto controller = fx->GetComponent<EffectController>();
  auto& root = fx->transform();
  auto glow = root.Find("glow")->gameObject()->GetComponent<engine::Animator>();
  auto hidden = PS(root, "hidden");

  controller->PauseParticle();
  EXPECT_TRUE(PS(root, "")->isPaused());
  EXPECT_TRUE(PS(root, "sparks")->isPaused());
  // An animator is held by a speed of 0, while a particle system has a paused state of its own.
  EXPECT_FLOAT_EQ(glow->speed(), 0.0f);

  controller->PlayParticle(2.0f);
  EXPECT_TRUE(PS(root, "sparks")->isPlaying());
  EXPECT_FLOAT_EQ(PS(root, "sparks")->main.simulationSpeed, 2.0f);
  EXPECT_FLOAT_EQ(glow->speed(), 2.0f);
  // The time is compared across a frame because isPlaying alone would not prove that the system
  // moves on.
  const float before = PS(root, "")->time();
  engine.RunFrame();
  EXPECT_GT(PS(root, "")->time(), before);

  controller->StopParticle();
  EXPECT_TRUE(PS(root, "")->isStopped());
  EXPECT_FLOAT_EQ(PS(root, "")->time(), 0.0f);
  EXPECT_FLOAT_EQ(glow->speed(), 0.0f);
  // The sparks got 2 from PlayParticle above, so a value of 1 here shows that the hidden system
  // did not.
  EXPECT_FLOAT_EQ(hidden->main.simulationSpeed, 1.0f) << "what was not collected is not touched";
}

TEST_F(EffectControllerTest, ReplayStartsOverAndActiveShowsOrHidesTheRenderers) {
  auto fx = MakeEffect();
  auto controller = fx->GetComponent<EffectController>();
  auto& root = fx->transform();
  controller->PlayParticle(1.0f);
  // The time must have left 0 first, or the check for 0 after the replay would prove nothing.
  for (int i = 0; i < 10; ++i) engine.RunFrame();
  ASSERT_GT(PS(root, "")->time(), 0.0f);
  controller->ReplayParticle(0.5f);
  // Read before another frame runs, since a frame would move the time on again.
  EXPECT_FLOAT_EQ(PS(root, "")->time(), 0.0f);
  EXPECT_TRUE(PS(root, "")->isPlaying());
  EXPECT_FLOAT_EQ(PS(root, "sparks")->main.simulationSpeed, 0.5f);

  auto renderer = root.Find("glow")->gameObject()->GetComponent<engine::MeshRenderer>();
  auto hiddenRenderer = root.Find("hidden")->gameObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(controller->GetActive());
  controller->SetActive(false);
  EXPECT_FALSE(renderer->enabled());
  // The hidden renderer keeps its own enabled flag, as its object was inactive when the parts were
  // collected.
  EXPECT_TRUE(hiddenRenderer->enabled());
  // Setting the current value does nothing, even where the renderer was changed since.
  renderer->SetEnabled(true);
  // The controller is already inactive, so this call must not reach the renderer that was just
  // enabled by hand.
  controller->SetActive(false);
  EXPECT_TRUE(renderer->enabled());
  controller->SetActive(true);
  EXPECT_TRUE(renderer->enabled());
}

}  // namespace

TEST_F(EffectControllerTest, AnEffectPlaysAndEndsAsItsDescriptorSays) {
  // A one-shot effect of 1.5 seconds: a burst of sparks that live half a second and a
  // trail emitting for one second, each living half a second.
  engine::TemplateNode root;
  root.name = "hit";
  root.components = {{"EffectController", {}}, {"ParticleSystem", {}}};
  // A reference into root.components: adding components to the root while it is in use could leave
  // it dangling.
  engine::TemplateProperties& trail = root.components[1].properties;
  trail.Set("loop", false);
  trail.Set("duration", 1.0);
  trail.Set("rateOverTime", 100.0);
  trail.Set("startLifetime", 0.5);
  engine::TemplateNode sparks;
  sparks.name = "sparks";
  sparks.components = {{"ParticleSystem", {}}};
  sparks.components[0].properties.Set("loop", false);
  sparks.components[0].properties.Set("duration", 0.2);
  sparks.components[0].properties.Set("rateOverTime", 0.0);
  // The list is flat, a time followed by a count: 12 particles at time 0. With a rate of 0 nothing
  // else is emitted, so the count can be checked exactly.
  sparks.components[0].properties.Set("bursts", std::vector<double>{0, 12});
  sparks.components[0].properties.Set("startLifetime", 0.5);
  root.children = {sparks};
  EffectDesc::Fields f;
  f.prefab = std::make_shared<engine::GameObjectTemplate>("hit", root);
  // The trail emits until 1.0 and its last particles live 0.5 more, which gives 1.5. The sparks
  // are gone well before that.
  f.lifeTime = 1.5f;
  const EffectDesc desc("hit", f);
  auto fx = desc.CreateEffectObj();
  ASSERT_TRUE(fx);
  auto controller = fx->GetGameObject()->GetComponent<EffectController>();
  controller->PlayParticle(1.0f);
  engine.RunFrame();
  EXPECT_EQ(PS(*fx, "sparks")->particleCount(), 12);
  EXPECT_GT(PS(*fx, "")->particleCount(), 0);
  // Hidden, it goes on; shown again, it is drawn again.
  controller->SetActive(false);
  // SetActive also reaches the drawing switch inside a particle system, not just the mesh
  // renderers.
  EXPECT_FALSE(PS(*fx, "sparks")->renderer.enabled);
  controller->SetActive(true);
  // The step is read once, so the loop below counts on frames of equal length. One frame has
  // already run, which takes the total a little past the 1.5 seconds.
  const float dt = engine::Time::deltaTime();
  for (float t = 0; t < desc.GetLifeTime(); t += dt) engine.RunFrame();
  EXPECT_TRUE(PS(*fx, "")->isFinished());
  EXPECT_TRUE(PS(*fx, "sparks")->isFinished());
  // Replayed, it starts over: the burst comes again.
  controller->ReplayParticle(1.0f);
  engine.RunFrame();
  EXPECT_EQ(PS(*fx, "sparks")->particleCount(), 12);
}
