// Transitions over frames, and the tweening underneath them.
#include "tween/Tween.h"
#include "uitk/GImage.h"
#include "uitk_test.h"

using namespace uitk;
using uitktest::UitkTest;

namespace {

class TransitionTest : public UitkTest {
 protected:
  TransitionTest() {
    owner = std::make_shared<GComponent>();
    a = std::make_shared<GImage>();
    a->SetName("a");
    owner->AddChild(a);
    t = &owner->AddTransition("t");
    TransitionItem fade;
    fade.time = 0.1f;
    fade.targetName = "a";
    fade.action = TransitionAction::Alpha;
    fade.label = "fade";
    fade.tween = true;
    fade.duration = 0.5f;
    fade.ease = tween::Ease::Linear;
    fade.start = {0, 0, 0, 0};
    fade.end = {1, 0, 0, 0};
    t->AddItem(fade);
    TransitionItem hide;
    hide.time = 0.6f;
    hide.targetName = "a";
    hide.action = TransitionAction::Visible;
    hide.label = "hide";
    hide.boolValue = false;
    t->AddItem(hide);
  }

  // a's alpha after each of n frames.
  std::vector<float> Alphas(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      out.push_back(a->alpha());
    }
    return out;
  }

  static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "frame " << i;
  }

  std::shared_ptr<GComponent> owner;
  std::shared_ptr<GImage> a;
  Transition* t = nullptr;
};

}  // namespace

TEST_F(TransitionTest, ItemsTweenAndSetOverGameTime) {
  EXPECT_FLOAT_EQ(t->totalDuration(), 0.6f);
  int done = 0;
  t->Play(1, 0.0f, [&] { ++done; });
  EXPECT_TRUE(t->playing());
  EXPECT_FLOAT_EQ(a->alpha(), 1.0f);  // the fade starts at 0.1 s
  ExpectNear(Alphas(6), {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
  EXPECT_FALSE(a->visible());  // set at 0.6 s
  EXPECT_FALSE(t->playing());
  EXPECT_EQ(done, 1);
  Frames(3);
  EXPECT_EQ(done, 1);
}

TEST_F(TransitionTest, RepeatsReversesAndStops) {
  int done = 0, hides = 0;
  t->SetHook("hide", [&] { ++hides; });
  t->Play(2, 0.0f, [&] { ++done; });
  Frames(6);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(hides, 1);
  a->SetVisible(true);
  Frames(6);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(hides, 2);  // every cycle passes the item again

  // Backwards: from the end state down to the start.
  a->SetVisible(true);
  t->PlayReverse();
  EXPECT_FALSE(a->visible());  // the item at the very end applies first
  ExpectNear(Alphas(3), {0.8f, 0.6f, 0.4f});

  // Stopped half-way with setToComplete: everything at its end, the callback when asked.
  a->SetVisible(true);
  t->Play(1, 0.0f, [&] { ++done; });
  Frames(2);
  t->Stop(true, true);
  EXPECT_FLOAT_EQ(a->alpha(), 1.0f);
  EXPECT_FALSE(a->visible());
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(t->playing());
  // A second play while one runs completes the first.
  int first = 0;
  t->Play(1, 0.0f, [&] { ++first; });
  t->Play();
  EXPECT_EQ(first, 1);
}

TEST_F(TransitionTest, PauseTimeScaleDelayPartsAndLabels) {
  t->Play();
  Frames(2);
  t->SetPaused(true);
  ExpectNear(Alphas(3), {0.2f, 0.2f, 0.2f});
  t->SetPaused(false);
  t->SetTimeScale(2.0f);
  ExpectNear(Alphas(2), {0.6f, 1.0f});
  t->SetTimeScale(1.0f);
  Frames(2);
  EXPECT_FALSE(t->playing());

  // A delay waits before the first item.
  a->SetAlpha(1.0f);
  t->Play(1, 0.3f);
  ExpectNear(Alphas(4), {1.0f, 1.0f, 1.0f, 0.0f});
  t->Stop(false);

  // Only the part from 0.3 s to 0.5 s: the fade from 0.4 to 0.8, and the item at 0.6 never runs.
  a->SetVisible(true);
  t->Play(1, 0.0f, 0.3f, 0.5f, nullptr);
  EXPECT_NEAR(a->alpha(), 0.4f, 1e-4);
  ExpectNear(Alphas(2), {0.6f, 0.8f});
  EXPECT_FALSE(t->playing());
  EXPECT_TRUE(a->visible());

  // New values and a new target through the label.
  const float values[] = {0.5f, 0.5f};
  EXPECT_TRUE(t->SetValue("fade", values));
  auto b = std::make_shared<GImage>();
  EXPECT_TRUE(t->SetTarget("fade", b));
  EXPECT_FALSE(t->SetTarget("nothing", b));
  a->SetAlpha(1.0f);
  t->Play();
  Frames(6);
  EXPECT_FLOAT_EQ(b->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(a->alpha(), 1.0f);
}

TEST_F(TransitionTest, AutoPlayRunsWhileTheOwnerIsOnTheStage) {
  ASSERT_TRUE(AddBootPackage());
  auto box = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("ui_initial2", "ui_init_msg_box"));
  Transition* pop = box->GetTransition("pop");
  ASSERT_NE(pop, nullptr);
  pop->SetAutoPlay(true, 1, 0.0f);
  EXPECT_FALSE(pop->playing());  // not on the stage yet
  RootView::inst().AddChild(box);
  EXPECT_TRUE(pop->playing());
  EXPECT_FLOAT_EQ(box->scaleX(), 0.5f);
  Frames(5);
  EXPECT_FALSE(pop->playing());
  EXPECT_FLOAT_EQ(box->scaleX(), 1.0f);
  EXPECT_EQ(box->GetChild("content")->text(), "ready");
  box->RemoveFromParent();
  RootView::inst().AddChild(box);
  EXPECT_TRUE(pop->playing());
  box->RemoveFromParent();
  EXPECT_FALSE(pop->playing());
  // Disposing the owner mid-play stops it; the frames after touch nothing.
  RootView::inst().AddChild(box);
  box->Dispose();
  Frames(3);
  EXPECT_FALSE(pop->playing());
}

TEST_F(TransitionTest, TweensEaseRepeatAndKnowWhenTheyAreGone) {
  for (int e = 0; e <= static_cast<int>(tween::Ease::BounceInOut); ++e) {
    const auto ease = static_cast<tween::Ease>(e);
    SCOPED_TRACE(std::string(tween::EaseName(ease)));
    EXPECT_NEAR(tween::Evaluate(ease, 0.0f), 0.0f, 1e-5);
    EXPECT_NEAR(tween::Evaluate(ease, 1.0f), 1.0f, 1e-5);
    EXPECT_EQ(tween::ParseEase(tween::EaseName(ease)), ease);
  }
  EXPECT_NEAR(tween::Evaluate(tween::Ease::QuadIn, 0.5f), 0.25f, 1e-6);
  EXPECT_FALSE(tween::ParseEase("wobbly"));

  std::vector<float> values;
  int repeats = 0, completes = 0;
  tween::Tweener& tw = tween::Tween::To(0.0f, 10.0f, 0.2f).SetEase(tween::Ease::Linear).SetRepeat(1, true);
  tw.OnUpdate([&](tween::Tweener& x) { values.push_back(x.value().x); })
      .OnRepeat([&](tween::Tweener&) { ++repeats; })
      .OnComplete([&](tween::Tweener&) { ++completes; });
  tween::TweenHandle h = tw.handle();
  Frames(5);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_NEAR(values[0], 5.0f, 1e-4);
  EXPECT_NEAR(values[1], 10.0f, 1e-4);
  EXPECT_NEAR(values[2], 5.0f, 1e-4);  // yoyo: back down
  EXPECT_NEAR(values[3], 0.0f, 1e-4);
  EXPECT_EQ(repeats, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());

  // Killed by target, with and without completing.
  int target = 0, completed = 0;
  tween::Tween::DelayedCall(1.0f).SetTarget(&target).OnComplete([&](tween::Tweener&) { ++completed; });
  tween::Tween::DelayedCall(1.0f).SetTarget(&target).OnComplete([&](tween::Tweener&) { ++completed; });
  EXPECT_TRUE(tween::Tween::IsTweening(&target));
  tween::Tween::Kill(&target, true);
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(tween::Tween::IsTweening(&target));
  tween::TweenHandle later = tween::Tween::DelayedCall(1.0f).OnComplete([&](tween::Tweener&) { ++completed; }).handle();
  later.Kill();
  Frames(12);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(tween::Tween::ActiveCount(), 0u);
}
