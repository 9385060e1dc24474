// ModelController over the engine's animator: clips bound on first use through the
// instance's override controller, play and replay, and the end of a state.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "assets/ModelDesc.h"
#include "config/GameConfig.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "scene/ModelController.h"
#include "scene/ModelScene.h"

using namespace client;

namespace {

// Gives the hash by which the controller is asked for an animation. The tests also compare it with
// the animator's current state hash, so both must hash a name in the same way.
std::uint32_t H(const char* name) { return ModelDesc::GetAnimHash(name); }

// Sets up a base controller with the states idle, run and attack, and a model description that has
// clips for idle and run only. Tests create a model from it, call its ModelController and read the
// result from the animator. The missing attack clip gives the case where a state has to play its
// placeholder.
class ModelControllerTest : public scenetest::SceneWorld {
 protected:
  ModelControllerTest() {
    InstallModelScene();
    // The game's base controller: one state per animation, each with a placeholder clip
    // of the animation's name.
    base = std::make_shared<engine::AnimatorController>("base");
    // All placeholders last 10 seconds, unlike the model's clips of 2 and 0.5 seconds, so the
    // length of the current clip shows which one is playing.
    for (const char* name : {"idle", "run", "attack"})
      base->states.push_back({name, std::make_shared<engine::AnimationClip>(name, 10.0f, 30.0f, true), 1.0f});
    // Has to be in place before a model is created, since the new animator gets this controller as
    // its base.
    GameConfig::SetDefaultAnimatorController(base);

    engine::TemplateNode node;
    node.name = "hero";
    // The template carries an Animator, so the created object has one for the controller to drive.
    node.components.push_back({"Animator", {}});
    ModelDesc::Fields f;
    f.modelObj = std::make_shared<engine::GameObjectTemplate>("hero", node);
    f.animationClipList = {std::make_shared<engine::AnimationClip>("idle", 2.0f, 30.0f, true),
                           std::make_shared<engine::AnimationClip>("run", 0.5f, 30.0f, true)};
    f.avatarDesc = nullptr;
    desc = std::make_shared<ModelDesc>("hero_desc", f);
  }
  // The default controller is static and would outlive the fixture, so it is cleared for the tests
  // that follow.
  ~ModelControllerTest() override { GameConfig::SetDefaultAnimatorController(nullptr); }

  // Frames until at least seconds of game time have passed.
  void RunFor(float seconds) {
    const float until = engine::Time::time() + seconds;
    // The limit of 10000 frames ends the loop even if game time does not advance.
    for (int i = 0; i < 10000 && engine::Time::time() < until; ++i) engine.RunFrame();
  }

  std::shared_ptr<engine::AnimatorController> base;
  std::shared_ptr<ModelDesc> desc;
};

TEST_F(ModelControllerTest, AClipIsBoundOnFirstUseAndPlaysInItsPlaceholdersState) {
  auto root = desc->CreateModelObj();
  ASSERT_TRUE(root);
  auto controller = root->gameObject()->GetComponent<ModelController>();
  auto animator = root->gameObject()->GetComponent<engine::Animator>();
  ASSERT_TRUE(controller && animator);
  // The animator runs on the instance's own override controller, so binding a clip for this model
  // leaves the base controller shared by others unchanged.
  EXPECT_EQ(animator->overrideController(), controller->GetRuntimeController());
  EXPECT_EQ(animator->controller(), base);

  // The arguments are the hash, the speed and the fade time in seconds. The first play of "run" is
  // also what binds its clip.
  controller->PlayAnimation(H("run"), 2.0f, 0.0f);
  EXPECT_TRUE(controller->IsBound(H("run")));
  EXPECT_EQ(animator->currentStateHash(), H("run"));
  EXPECT_FLOAT_EQ(animator->speed(), 2.0f);
  ASSERT_TRUE(animator->currentClip());
  EXPECT_FLOAT_EQ(animator->currentClip()->length(), 0.5f) << "the model's clip, not the placeholder";

  // A state whose clip the model lacks still plays (the placeholder), and binding is
  // tried again next time.
  controller->PlayAnimation(H("attack"), 1.0f, 0.25f);
  EXPECT_EQ(animator->currentStateHash(), H("attack"));
  EXPECT_FLOAT_EQ(animator->lastFadeDuration(), 0.25f);
  // The missing clip is not recorded as bound, which is what lets a later call try again.
  EXPECT_FALSE(controller->IsBound(H("attack")));
  EXPECT_FLOAT_EQ(animator->currentClip()->length(), 10.0f);

  // A hash of no state at all changes nothing but a warning.
  engine::LogCapture log;
  controller->PlayAnimation(H("fly"), 1.0f, 0.0f);
  // The state from the call before goes on, so a wrong hash does not stop the animator.
  EXPECT_EQ(animator->currentStateHash(), H("attack"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no state of hash"));
}

TEST_F(ModelControllerTest, ReplayRestartsAndTheEndIsSeenOncePlayedThrough) {
  auto root = desc->CreateModelObj();
  auto controller = root->gameObject()->GetComponent<ModelController>();
  auto animator = root->gameObject()->GetComponent<engine::Animator>();
  // An animator with nothing playing counts as not ended, so code that waits for an end must have
  // started an animation first.
  EXPECT_FALSE(controller->IsAnimationEnd()) << "nothing plays yet";

  controller->ReplayAnimation(H("run"), 1.0f, 0.0f);
  EXPECT_FALSE(controller->IsAnimationEnd());
  RunFor(0.3f);
  EXPECT_FALSE(controller->IsAnimationEnd());
  // About 0.3 of the clip's 0.5 seconds have passed, which is 0.6 of its length and so above the
  // 0.5 checked next.
  const float midway = animator->currentNormalizedTime();
  EXPECT_GT(midway, 0.5f);

  controller->PlayAnimation(H("run"), 1.0f, 0.0f);
  // No frame runs between the two readings, so any difference could only come from the call
  // itself.
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), midway) << "play goes on with a state that plays";
  controller->ReplayAnimation(H("run"), 1.0f, 0.1f);
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), 0.0f) << "replay starts it over";
  EXPECT_FALSE(controller->IsAnimationEnd());
  // Slightly more than the 0.5 second clip, counted from the restart. The time before the replay
  // must not count, which the check just above confirms.
  RunFor(0.55f);
  EXPECT_TRUE(controller->IsAnimationEnd());

  controller->SetAlwaysAnimate(false);
  EXPECT_EQ(animator->cullingMode(), engine::AnimatorCullingMode::CullCompletely);
  controller->SetAlwaysAnimate(true);
  EXPECT_EQ(animator->cullingMode(), engine::AnimatorCullingMode::AlwaysAnimate);
  controller->SetAnimatorEnabled(false);
  EXPECT_FALSE(animator->enabled());
  auto other = std::make_shared<engine::AnimatorController>("other");
  controller->SetAnimatorController(other);
  EXPECT_EQ(animator->controller(), other);
  // Setting a plain controller takes the override away, and with it the model's own clips.
  EXPECT_EQ(animator->overrideController(), nullptr);
}

TEST_F(ModelControllerTest, WithoutAnAnimatorEveryOperationDoesNothing) {
  auto go = engine::GameObject::Create("plain");
  auto controller = go->AddComponent<ModelController>();
  // The description does have a "run" clip, so the missing animator is the only reason that
  // nothing is bound or played below.
  controller->Init(desc);
  controller->PlayAnimation(H("run"), 1.0f, 0.0f);
  controller->ReplayAnimation(H("run"), 1.0f, 0.0f);
  controller->SetAlwaysAnimate(false);
  EXPECT_FALSE(controller->IsAnimationEnd());
  EXPECT_FALSE(controller->IsBound(H("run")));
  EXPECT_EQ(controller->GetRuntimeController(), nullptr);
}

}  // namespace
