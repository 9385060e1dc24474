// Game time under the time scale (second waits, delayed destroys and frame durations
// follow it, the unscaled clock does not), audio sources as timed states on game time,
// and reads of the current render target into a texture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "tween/Tween.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // the virtual clock's frame at an unlimited rate

class AudioTime : public ::testing::Test {
 protected:
  // The engine is optional so that a test can make a second one after it.
  std::optional<Engine> engine{std::in_place, EngineOptions{}};

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
};

Routine WaitOneSecond(bool& done) {
  co_await WaitForSeconds{1.0f};
  done = true;
}

class Holder : public Component {};

}  // namespace

// ---------------------------------------------------------------------------------------
// Time scale

TEST_F(AudioTime, GameTimeFollowsTheScaleWhileTheUnscaledClockDoesNot) {
  Frames(2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NEAR(Time::deltaTime(), kFrame, 1e-6f);
  Time::SetTimeScale(0.5f);
  const float t0 = Time::time();
  const float u0 = Time::unscaledTime();
  Frames(60);
  EXPECT_NEAR(Time::deltaTime(), kFrame * 0.5f, 1e-6f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), kFrame, 1e-6f);
  EXPECT_NEAR(Time::time() - t0, 0.5f, 1e-4f);
  EXPECT_NEAR(Time::unscaledTime() - u0, 1.0f, 1e-4f);

  LogCapture log;
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Time::SetTimeScale(bad);
    EXPECT_EQ(Time::timeScale(), 0.5f) << bad;
  }
  EXPECT_EQ(log.Count("Time.timeScale"), 3u);
}

TEST_F(AudioTime, AScaleOfZeroHoldsSecondWaitsAndDelayedDestroysWhileFramesRun) {
  auto go = GameObject::Create("holder");
  auto holder = go->AddComponent<Holder>();
  auto doomed = GameObject::Create("doomed");
  bool done = false;
  holder->StartCoroutine(WaitOneSecond(done));
  engine->Destroy(doomed, 1.0f);
  Frames(1);
  Time::SetTimeScale(0.0f);
  const auto frame = Time::frameCount();
  Frames(300);  // five seconds of the clock
  EXPECT_EQ(Time::frameCount(), frame + 300);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FALSE(done);
  EXPECT_TRUE(doomed->IsAlive());
  Time::SetTimeScale(1.0f);
  Frames(58);  // one frame ran before the pause: the second ends at the 60th
  EXPECT_FALSE(done);
  EXPECT_TRUE(doomed->IsAlive());
  Frames(2);
  EXPECT_TRUE(done);
  EXPECT_FALSE(doomed->IsAlive());
}

TEST_F(AudioTime, ARunLimitedInSecondsEndsWhileTheGameIsPausedAndANewEngineStartsAtScaleOne) {
  Frames(1);
  Time::SetTimeScale(0.0f);
  EXPECT_EQ(engine->Run(0, 0.5), 29);  // the clock's half second, though no game time passed
  EXPECT_EQ(Time::time(), 0.0f);
  engine.reset();
  engine.emplace(EngineOptions{});
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AudioTime, TweensRunOnScaledTime) {
  Frames(1);
  tween::TweenHandle h = tween::Tween::To(0.0f, 1.0f, 1.0f).SetEase(tween::Ease::Linear).handle();
  Frames(30);  // half a second
  ASSERT_NE(h.get(), nullptr);
  EXPECT_NEAR(h.get()->value().x, 0.5f, 1e-3f);
  Time::SetTimeScale(0.0f);
  Frames(60);
  ASSERT_NE(h.get(), nullptr);
  EXPECT_NEAR(h.get()->value().x, 0.5f, 1e-3f);
  Time::SetTimeScale(0.5f);
  Frames(30);  // a quarter second of game time
  ASSERT_NE(h.get(), nullptr);
  EXPECT_NEAR(h.get()->value().x, 0.75f, 1e-3f);
  tween::Tween::KillAll();
}

// ---------------------------------------------------------------------------------------
// Audio sources

TEST_F(AudioTime, AClipThatDoesNotLoopStopsAtItsLengthAndALoopStartsOver) {
  auto source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  source->Play();  // no clip: nothing
  EXPECT_FALSE(source->isPlaying());
  Frames(1);

  auto clip = std::make_shared<AudioClip>("beep", 0.5f, 44100, 2);
  source->SetClip(clip);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Frames(15);
  EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
  Frames(14);
  EXPECT_TRUE(source->isPlaying());
  Frames(2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);

  source->SetLoop(true);
  source->Play();
  Frames(45);  // 0.75 s into a clip of 0.5 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  // A new clip stops what was playing.
  source->SetClip(clip);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTime, ADelayedSourceWaitsOnGameTimeAndAPauseHoldsIt) {
  auto source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  source->SetClip(std::make_shared<AudioClip>("music", 10.0f, 44100, 2));
  Frames(1);
  source->PlayDelayed(0.5f);
  EXPECT_TRUE(source->isPlaying());  // waiting counts as playing
  Frames(29);
  EXPECT_EQ(source->time(), 0.0f);
  Frames(16);  // 0.75 s: a quarter second in
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  Time::SetTimeScale(0.0f);
  Frames(120);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  Time::SetTimeScale(2.0f);
  Frames(30);
  EXPECT_NEAR(source->time(), 1.25f, 1e-3f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTime, VolumeStaysWithinRangeAndAClipDestroyedWithItsBundleStopsTheSource) {
  auto source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  source->SetVolume(1.5f);
  EXPECT_EQ(source->volume(), 1.0f);
  source->SetVolume(-2.0f);
  EXPECT_EQ(source->volume(), 0.0f);
  source->SetVolume(0.3f);
  source->SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(source->volume(), 0.3f);

  auto clip = std::make_shared<AudioClip>("music", 10.0f, 44100, 2);
  source->SetClip(clip);
  source->Play();
  Frames(2);
  EXPECT_TRUE(source->isPlaying());
  engine->DestroyImmediate(clip);
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

// ---------------------------------------------------------------------------------------
// Reading the render target

namespace {

// A pixel that says where it came from: x and the row from the top, and a marker.
std::array<std::uint8_t, 4> Px(int x, int rowFromTop, std::uint8_t tag) {
  return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(rowFromTop), tag, 255};
}

// 4 x 3, every pixel tagged 7 with its place.
std::shared_ptr<RenderTexture> Source() {
  auto rt = std::make_shared<RenderTexture>("src", 4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) rt->SetPixel(x, y, Px(x, y, 7));
  return rt;
}

// 4 x 3, every pixel 9.
std::shared_ptr<Texture2D> Dest() {
  auto tex = std::make_shared<Texture2D>("dst", 4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, {9, 9, 9, 9});
  return tex;
}

}  // namespace

TEST_F(AudioTime, ReadPixelsCountsFromTheBottomLeftAndClipsToBothImages) {
  EXPECT_EQ(RenderTexture::active(), nullptr);
  auto src = Source();
  RenderTexture::SetActive(src);
  EXPECT_EQ(RenderTexture::active(), src);

  // Which destination pixels (x, row from the top) get which source pixels.
  struct Copy {
    int dx, dy, sx, sy;  // rows from the top
  };
  struct Case {
    const char* what;
    int x, y, w, h, dstX, dstY;
    std::vector<Copy> copies;
  };
  const Case cases[] = {
      {"the bottom row stays the bottom row", 0, 0, 4, 1, 0, 0, {{0, 2, 0, 2}, {1, 2, 1, 2}, {2, 2, 2, 2}, {3, 2, 3, 2}}},
      {"one up and one right", 0, 0, 2, 1, 1, 1, {{1, 1, 0, 2}, {2, 1, 1, 2}}},
      {"the top-right pixel to the bottom-left", 3, 2, 1, 1, 0, 0, {{0, 2, 3, 0}}},
      // (-1, -1) to (2, 2): only the source's (0..1, 0..1) exists, and it lands one right, one up.
      {"clipped to the source", -1, -1, 3, 3, 0, 0, {{1, 1, 0, 2}, {2, 1, 1, 2}, {1, 0, 0, 1}, {2, 0, 1, 1}}},
      // Into (2, 2): only two columns and the top row fit.
      {"clipped to the texture", 0, 0, 4, 3, 2, 2, {{2, 0, 0, 2}, {3, 0, 1, 2}}},
      {"nothing left", 4, 0, 2, 2, 0, 0, {}},
      {"an empty size", 0, 0, 0, 3, 0, 0, {}},
  };
  for (const auto& c : cases) {
    auto tex = Dest();
    tex->ReadPixels(c.x, c.y, c.w, c.h, c.dstX, c.dstY);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        std::array<std::uint8_t, 4> want{9, 9, 9, 9};
        for (const Copy& k : c.copies)
          if (k.dx == x && k.dy == y) want = Px(k.sx, k.sy, 7);
        EXPECT_EQ(tex->GetPixel(x, y), want) << c.what << " at " << x << "," << y;
      }
    }
  }

  // The whole image copies as it is.
  auto whole = Dest();
  whole->ReadPixels(0, 0, 4, 3, 0, 0);
  EXPECT_EQ(whole->pixels(), src->pixels());
}

TEST_F(AudioTime, TheScreenAndADestroyedTargetReadAsTransparentBlack) {
  auto tex = Dest();
  tex->ReadPixels(1, 1, 2, 1, 0, 0);  // no active target: the screen
  EXPECT_EQ(tex->GetPixel(0, 2), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(tex->GetPixel(1, 2), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(tex->GetPixel(2, 2), (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
  EXPECT_EQ(tex->GetPixel(0, 1), (std::array<std::uint8_t, 4>{9, 9, 9, 9}));

  auto src = Source();
  RenderTexture::SetActive(src);
  engine->DestroyImmediate(src);
  EXPECT_EQ(RenderTexture::active(), nullptr);
  tex = Dest();
  tex->ReadPixels(0, 0, 1, 1, 3, 0);
  EXPECT_EQ(tex->GetPixel(3, 2), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));

  // The active target belongs to the engine.
  RenderTexture::SetActive(Source());
  engine.reset();
  engine.emplace(EngineOptions{});
  EXPECT_EQ(RenderTexture::active(), nullptr);
}
