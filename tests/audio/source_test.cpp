// Audio sources through the mixer (the Manual output, rendered by the test): what a source
// does to the samples that come out, beside the timed state the engine kept before.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio_test_util.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

using namespace engine;
using audiotest::Frequency;
using audiotest::Onset;
using audiotest::Rms;

constexpr double kSineRms = 0.5 / std::numbers::sqrt2;
constexpr int kBlock = 4800;  // 0.1 s

EngineOptions ManualAudio() {
  EngineOptions o;
  o.audio.output = AudioOutput::Manual;
  return o;
}

class Sources : public ::testing::Test {
 protected:
  Engine engine{ManualAudio()};
  std::shared_ptr<AudioSource> source = GameObject::Create("speaker")->AddComponent<AudioSource>();

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  std::vector<float> Out(int frames = kBlock) { return audiotest::Render(engine.audio(), frames); }
};

TEST_F(Sources, PlayVolumeAndPitchShapeTheToneAndTimeIsTheMixersPosition) {
  source->SetClip(audiotest::SineClip(500, 1.0));
  source->SetVolume(0.5f);
  source->Play();
  auto out = Out();
  EXPECT_LE(Onset(out), 1);
  EXPECT_NEAR(Rms(out, 0, 0, kBlock), 0.5 * kSineRms, 0.003);
  EXPECT_NEAR(Frequency(out, 0, kBlock), 500.0, 1.0);
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f);  // as far as the output has played

  source->SetPitch(2.0f);
  source->SetVolume(1.0f);
  out = Out();
  EXPECT_NEAR(Frequency(out, 0, kBlock), 1000.0, 2.0);
  EXPECT_NEAR(Rms(out, 0, 0, kBlock), kSineRms, 0.005);
  EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
  // The timed state follows the pitch too: the second's clip ends in half a second.
  Frames(1);
  for (int i = 0; i < 40 && source->isPlaying(); ++i) Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Onset(Out()), -1);
}

TEST_F(Sources, ADelayedSourceIsSilentUntilItsGameTimeHasCome) {
  source->SetClip(audiotest::SineClip(500, 1.0));
  source->PlayDelayed(0.25f);  // 15 frames of 1/60 s
  Frames(1);
  EXPECT_EQ(source->voice(), 0u);
  EXPECT_EQ(Onset(Out()), -1);
  Frames(14);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Onset(Out()), -1);
  Frames(1);  // the delay is over
  ASSERT_NE(source->voice(), 0u);
  auto out = Out();
  EXPECT_LE(Onset(out), 1);
  EXPECT_NEAR(Rms(out, 0, 0, kBlock), kSineRms, 0.005);
}

TEST_F(Sources, PauseStopAndATimeScaleOfZeroSilenceASourceAndLoopsGoOn) {
  source->SetClip(audiotest::SineClip(500, 0.05));
  source->SetLoop(true);
  source->Play();
  Frames(1);
  auto out = Out(3 * kBlock);  // six times the clip
  EXPECT_NEAR(Rms(out, 0, 2 * kBlock, 3 * kBlock), kSineRms, 0.005);

  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Onset(Out()), -1);
  const float held = source->time();
  Frames(3);
  EXPECT_EQ(source->time(), held);
  source->UnPause();
  EXPECT_NEAR(Rms(Out(), 0, 0, kBlock), kSineRms, 0.005);

  Time::SetTimeScale(0.0f);
  Frames(1);  // the source sees the scale in its update
  EXPECT_EQ(Onset(Out()), -1);
  EXPECT_TRUE(source->isPlaying());
  Time::SetTimeScale(1.0f);
  Frames(1);
  EXPECT_NEAR(Rms(Out(), 0, 0, kBlock), kSineRms, 0.005);

  const auto voice = source->voice();
  source->Stop();
  EXPECT_FALSE(engine.audio().IsPlaying(voice));
  EXPECT_EQ(Onset(Out()), -1);
  Frames(1);
  EXPECT_EQ(engine.audio().voiceCount(), 0);  // handed back
}

TEST_F(Sources, DistanceToTheListenerAttenuatesA3DSource) {
  auto ears = GameObject::Create("ears")->AddComponent<AudioListener>();
  ears->transform()->SetPosition({1, 0, 0});
  source->SetClip(audiotest::SineClip(500, 5.0));
  source->SetMinDistance(1.0f);
  source->SetMaxDistance(101.0f);
  struct Case {
    float blend;
    AudioRolloffMode mode;
    float distance;
    double gain;
  };
  for (const Case c :
       {Case{1, AudioRolloffMode::Logarithmic, 0.5f, 1.0}, Case{1, AudioRolloffMode::Logarithmic, 4, 0.25},
        Case{1, AudioRolloffMode::Logarithmic, 202, 1.0 / 101}, Case{0.5f, AudioRolloffMode::Logarithmic, 4, 0.625},
        Case{1, AudioRolloffMode::Linear, 51, 0.5}, Case{1, AudioRolloffMode::Linear, 150, 0.0},
        Case{0, AudioRolloffMode::Linear, 150, 1.0}}) {
    SCOPED_TRACE(testing::Message() << "blend " << c.blend << " distance " << c.distance);
    source->SetSpatialBlend(c.blend);
    source->rolloffMode = c.mode;
    source->transform()->SetPosition({1, 0, c.distance});
    if (!source->isPlaying()) source->Play();
    Frames(1);  // the source follows where it is in its update
    EXPECT_NEAR(source->DistanceGain(), c.gain, 1e-5);
    EXPECT_NEAR(Rms(Out(), 0, 0, kBlock), c.gain * kSineRms, 0.004);
  }
  // Without a listener nothing is attenuated.
  source->SetSpatialBlend(1.0f);
  Engine::Current().DestroyImmediate(ears->GetGameObject());
  ears.reset();
  Frames(1);
  EXPECT_NEAR(Rms(Out(), 0, 0, kBlock), kSineRms, 0.005);
}

TEST_F(Sources, AClipWithoutSamplesKeepsItsTimedStateAndTheMixerStaysSilent) {
  source->SetClip(std::make_shared<AudioClip>("timed", 0.5f, 44100, 2));
  source->Play();
  Frames(11);
  EXPECT_NEAR(source->time(), 11.0f / 60.0f, 1e-4f);  // called before the first frame
  EXPECT_EQ(source->voice(), 0u);
  EXPECT_EQ(Onset(Out()), -1);
}

}  // namespace
