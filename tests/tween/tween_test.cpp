// The tweening library on the engine's frame loop: values that end exactly, repeats, the
// handles of a pooled tweener, killing with and without completion, and the pool's cap.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "tween/Tween.h"

namespace {

class Tweens : public ::testing::Test {
 protected:
  Tweens() : engine(engine::EngineOptions{}) { engine::Application::SetTargetFrameRate(10); }
  ~Tweens() override { tween::Tween::KillAll(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  engine::Engine engine;
};

TEST_F(Tweens, EveryEaseEndsExactlyOnItsEndValue) {
  // Values whose difference does not round-trip through a float product.
  const float from = 0.1f, to = 0.7f;
  std::vector<float> last(static_cast<std::size_t>(tween::Ease::BounceInOut) + 1, -1.0f);
  for (std::size_t e = 0; e < last.size(); ++e) {
    tween::Tween::To(from, to, 0.5f)
        .SetEase(static_cast<tween::Ease>(e))
        .OnUpdate([&last, e](tween::Tweener& t) { last[e] = t.value().x; });
  }
  Frames(7);
  for (std::size_t e = 0; e < last.size(); ++e)
    EXPECT_EQ(last[e], to) << tween::EaseName(static_cast<tween::Ease>(e));
}

TEST_F(Tweens, YoyoRepeatsComeBackAndCompleteOnce) {
  std::vector<float> seen;
  int repeats = 0, completes = 0;
  tween::Tween::To(0.0f, 1.0f, 0.2f)
      .SetEase(tween::Ease::Linear)
      .SetRepeat(1, true)
      .OnUpdate([&](tween::Tweener& t) { seen.push_back(t.value().x); })
      .OnRepeat([&](tween::Tweener&) { ++repeats; })
      .OnComplete([&](tween::Tweener&) { ++completes; });
  Frames(8);
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(*std::max_element(seen.begin(), seen.end()), 1.0f);
  EXPECT_FLOAT_EQ(seen.back(), 0.0f);  // the second cycle runs backwards
  EXPECT_EQ(repeats, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(Tweens, AStaleHandleNeverReachesTheTweenerThatReusedItsSlot) {
  tween::Tweener& first = tween::Tween::To(0.0f, 1.0f, 0.1f);
  const tween::TweenHandle old = first.handle();
  Frames(3);  // ends and goes back to the pool
  EXPECT_FALSE(old.IsActive());
  tween::Tweener& second = tween::Tween::To(0.0f, 1.0f, 1.0f);
  ASSERT_EQ(&second, &first);  // the same pooled tweener, handed out again
  tween::TweenHandle(old).Kill(true);
  EXPECT_TRUE(second.handle().IsActive());
  EXPECT_EQ(tween::Tween::ActiveCount(), 1u);
}

TEST_F(Tweens, KillAllWithCompleteJumpsEachToItsEnd) {
  float a = -1, b = -1;
  int completes = 0;
  tween::Tween::To(0.0f, 5.0f, 2.0f).OnUpdate([&](tween::Tweener& t) { a = t.value().x; }).OnComplete([&](tween::Tweener&) {
    ++completes;
  });
  tween::Tween::To(0.0f, 9.0f, 2.0f).OnUpdate([&](tween::Tweener& t) { b = t.value().x; });
  Frames(2);
  tween::Tween::KillAll(true);
  EXPECT_EQ(a, 5.0f);
  EXPECT_EQ(b, 9.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tween::Tween::ActiveCount(), 0u);
  // Without complete nothing more is called.
  tween::Tween::To(0.0f, 1.0f, 1.0f).OnComplete([&](tween::Tweener&) { ++completes; });
  tween::Tween::KillAll();
  Frames(2);
  EXPECT_EQ(completes, 1);
}

TEST_F(Tweens, AStepOfCountlessCyclesEndsWithinTheFrame) {
  // Forever, at a time scale that makes one frame countless cycles (and at which taking
  // one cycle off the elapsed time changes nothing in a float): the frame ends, the
  // tweener goes on, its value inside the range.
  int updates = 0;
  tween::Tweener& forever = tween::Tween::To(0.0f, 1.0f, 1.0f).SetRepeat(-1).SetTimeScale(1e30f).OnUpdate(
      [&](tween::Tweener&) { ++updates; });
  const tween::TweenHandle h = forever.handle();
  Frames(3);
  ASSERT_TRUE(h.IsActive());
  EXPECT_GE(h.get()->value().x, 0.0f);
  EXPECT_LE(h.get()->value().x, 1.0f);
  EXPECT_LT(updates, 3 * (tween::Tweener::kMaxCycleEndsPerStep + 2));
  // A finite repeat covered by one step completes, once.
  int completes = 0;
  tween::Tween::To(0.0f, 1.0f, 0.001f).SetRepeat(100000).SetTimeScale(1e6f).OnComplete(
      [&](tween::Tweener&) { ++completes; });
  Frames(2);
  EXPECT_EQ(completes, 1);
}

TEST_F(Tweens, BeyondThePoolTheCallGetsAnInertTweener) {
  for (std::size_t i = 0; i < tween::Tween::kCapacity; ++i) tween::Tween::To(0.0f, 1.0f, 10.0f);
  EXPECT_EQ(tween::Tween::ActiveCount(), tween::Tween::kCapacity);
  int completes = 0;
  tween::Tweener& extra = tween::Tween::To(0.0f, 1.0f, 0.1f).OnComplete([&](tween::Tweener&) { ++completes; });
  EXPECT_FALSE(extra.handle().IsActive());
  Frames(3);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(tween::Tween::ActiveCount(), tween::Tween::kCapacity);
}

}  // namespace
