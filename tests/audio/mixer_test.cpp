// The mixer driven by hand (the Manual output): known tones in, their level, timing and
// frequency measured in what comes out.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio_test_util.h"
#include "engine/AudioMixer.h"

namespace {

using audiotest::Frequency;
using audiotest::Onset;
using audiotest::Rms;
using audiotest::SineClip;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioMixerOptions;
using engine::AudioOutput;

constexpr double kSineRms = 0.5 / std::numbers::sqrt2;  // a sine of peak 0.5

AudioMixerOptions Manual() {
  AudioMixerOptions o;
  o.output = AudioOutput::Manual;
  return o;
}

TEST(Mixer, AToneComesOutAtItsLevelFromTheNextBufferAndEndsAtItsLength) {
  AudioMixer mixer(Manual());
  auto silence = audiotest::Render(mixer, 256);
  EXPECT_EQ(Onset(silence), -1);  // overwritten with silence, not left as it was

  bool ended = false;
  const auto id = mixer.PlayClip(SineClip(440, 0.1), 1.0f, [&] { ended = true; });
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(mixer.IsPlaying(id));
  auto out = audiotest::Render(mixer, 9600);  // 0.2 s
  // A sine starts at 0: the first sample above the threshold is the second one.
  EXPECT_LE(Onset(out), 1);
  EXPECT_NEAR(Rms(out, 0, 0, 4800), kSineRms, 0.005);
  EXPECT_NEAR(Rms(out, 1, 0, 4800), kSineRms, 0.005);  // mono on both channels
  EXPECT_NEAR(Frequency(out, 0, 4800), 440.0, 1.0);
  EXPECT_EQ(Rms(out, 0, 4801, 9600), 0.0);  // over after 4800 frames
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_FALSE(ended);  // only Pump runs the end callbacks
  EXPECT_EQ(mixer.voiceCount(), 1);
  mixer.Pump(0.0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(Mixer, TwoVoicesAreSummedAndVolumesScaleEach) {
  AudioMixer mixer(Manual());
  // The same tone twice, in phase, at 0.5 and 0.25: a tone of 0.75 times its level.
  mixer.PlayClip(SineClip(300, 0.5), 0.5f);
  mixer.PlayClip(SineClip(300, 0.5), 0.25f);
  auto out = audiotest::Render(mixer, 4800);
  EXPECT_NEAR(Rms(out, 0, 0, 4800), 0.75 * kSineRms, 0.004);

  // Two tones of different frequency: the power adds.
  AudioMixer two(Manual());
  two.PlayClip(SineClip(300, 0.5), 1.0f);
  const auto b = two.PlayClip(SineClip(1100, 0.5), 1.0f);
  out = audiotest::Render(two, 4800);
  EXPECT_NEAR(Rms(out, 0, 0, 4800), std::sqrt(2.0) * kSineRms, 0.005);
  two.SetVolume(b, 0.0f);
  out = audiotest::Render(two, 4800);
  EXPECT_NEAR(Rms(out, 0, 0, 4800), kSineRms, 0.005);
  EXPECT_NEAR(Frequency(out, 0, 4800), 300.0, 1.0);
}

TEST(Mixer, PitchAndAnotherClipRateChangeTheFrequencyAndTheLength) {
  struct Case {
    int rate;
    float pitch;
    double heard;        // Hz of a 400 Hz tone at the clip's rate
    std::size_t frames;  // output frames that a 0.2 s clip lasts
  };
  for (const Case c : {Case{48000, 1.0f, 400, 9600}, Case{48000, 2.0f, 800, 4800}, Case{48000, 0.5f, 200, 19200},
                       Case{22050, 1.0f, 400, 9600}, Case{44100, 1.5f, 600, 6400}}) {
    SCOPED_TRACE(testing::Message() << "rate " << c.rate << " pitch " << c.pitch);
    AudioMixer mixer(Manual());
    AudioMixer::PlayParams p;
    p.pitch = c.pitch;
    mixer.Play(SineClip(400, 0.2, c.rate), p);
    auto out = audiotest::Render(mixer, 24000);
    EXPECT_NEAR(Frequency(out, 0, c.frames - 10), c.heard, c.heard * 0.005);
    EXPECT_NEAR(Rms(out, 0, 0, c.frames - 10), kSineRms, 0.01);  // linear resampling keeps the level
    EXPECT_GT(Rms(out, 0, c.frames - 100, c.frames - 10), 0.1);
    EXPECT_EQ(Rms(out, 0, c.frames + 2, 24000), 0.0);
  }
}

TEST(Mixer, ALoopStartsOverAndStopAndPauseSilenceItAtOnce) {
  AudioMixer mixer(Manual());
  AudioMixer::PlayParams p;
  p.loop = true;
  bool ended = false;
  const auto id = mixer.Play(SineClip(480, 0.01), p, [&] { ended = true; });  // 480 frames: 4.8 periods
  auto out = audiotest::Render(mixer, 4800);
  EXPECT_NEAR(Rms(out, 0, 4000, 4800), kSineRms, 0.05);  // still going ten loops on
  EXPECT_TRUE(mixer.IsPlaying(id));
  EXPECT_NEAR(mixer.Position(id), 0.0, 1e-9);  // ten whole loops: back at the start

  mixer.SetPaused(id, true);
  out = audiotest::Render(mixer, 480);
  EXPECT_EQ(Onset(out), -1);
  EXPECT_TRUE(mixer.IsPlaying(id));  // paused, not over
  mixer.SetPaused(id, false);
  out = audiotest::Render(mixer, 240);
  EXPECT_NEAR(Rms(out, 0, 0, 240), kSineRms, 0.05);
  EXPECT_NEAR(mixer.Position(id), 0.005, 1e-6);

  mixer.Stop(id);
  EXPECT_FALSE(mixer.IsPlaying(id));
  out = audiotest::Render(mixer, 480);
  EXPECT_EQ(Onset(out), -1);
  mixer.Pump(0.0);
  EXPECT_TRUE(ended);  // Stop ends a voice too
  EXPECT_EQ(mixer.voiceCount(), 0);
  mixer.Stop(id);  // a voice that is over: nothing
  mixer.SetVolume(id, 1.0f);
}

TEST(Mixer, RefusesWhatCannotPlayAndClipsTheSum) {
  AudioMixer mixer(Manual());
  EXPECT_EQ(mixer.PlayClip(nullptr, 1.0f), 0u);
  EXPECT_EQ(mixer.PlayClip(std::make_shared<AudioClip>("timed", 1.0f, 44100, 2), 1.0f), 0u);  // no samples
  EXPECT_EQ(AudioClip::FromSamples("odd", {0.1f, 0.2f, 0.3f}, 2, 48000), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("rate", {0.1f}, 1, 0), nullptr);
  EXPECT_FALSE(mixer.IsPlaying(0));

  auto loud = AudioClip::FromSamples("dc", std::vector<float>(480, 0.8f), 1, 48000);
  ASSERT_TRUE(loud);
  EXPECT_FLOAT_EQ(loud->length(), 0.01f);
  mixer.PlayClip(loud, 1.0f);
  mixer.PlayClip(loud, 1.0f);
  auto out = audiotest::Render(mixer, 100);
  EXPECT_FLOAT_EQ(out[50], 1.0f);
  mixer.SetMasterVolume(0.25f);
  out = audiotest::Render(mixer, 100);
  EXPECT_FLOAT_EQ(out[50], 0.4f);

  // Every voice taken: the next one is refused rather than cutting one off.
  AudioMixer full(Manual());
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i) ASSERT_NE(full.PlayClip(loud, 0.0f), 0u);
  EXPECT_EQ(full.PlayClip(loud, 1.0f), 0u);
}

TEST(Mixer, TheNullOutputPlaysOnFrameTimeSoVoicesStillEnd) {
  AudioMixer mixer;  // None
  EXPECT_EQ(mixer.output(), AudioOutput::None);
  int ended = 0;
  const auto id = mixer.PlayClip(SineClip(440, 0.1), 1.0f, [&] { ++ended; });
  mixer.Pump(0.05);
  EXPECT_TRUE(mixer.IsPlaying(id));
  EXPECT_NEAR(mixer.Position(id), 0.05, 1e-4);
  mixer.Pump(0.05);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

}  // namespace
