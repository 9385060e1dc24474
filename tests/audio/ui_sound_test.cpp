// The UI toolkit's one-shot sounds reach the engine's mixer when no player is set.
#include <gtest/gtest.h>

#include <numbers>

#include "audio_test_util.h"
#include "engine/Engine.h"
#include "uitk/Stage.h"

namespace {

TEST(UiSounds, AOneShotSoundIsMixedAtTheStagesVolumeTimesItsScale) {
  engine::EngineOptions o;
  o.audio.output = engine::AudioOutput::Manual;
  engine::Engine eng(o);
  uitk::Stage::SetSoundVolume(0.5f);
  uitk::Stage::PlayOneShotSound(audiotest::SineClip(700, 0.05), 0.5f);
  uitk::Stage::PlayOneShotSound(std::make_shared<engine::Object>("not a clip"));  // silent, no harm
  auto out = audiotest::Render(eng.audio(), 4800);
  EXPECT_LE(audiotest::Onset(out), 1);
  EXPECT_NEAR(audiotest::Rms(out, 0, 0, 2400), 0.25 * 0.5 / std::numbers::sqrt2, 0.002);
  EXPECT_NEAR(audiotest::Frequency(out, 0, 2400), 700.0, 2.0);
  EXPECT_EQ(audiotest::Rms(out, 0, 2401, 4800), 0.0);
  eng.RunFrame();
  EXPECT_EQ(eng.audio().voiceCount(), 0);  // a one-shot lets go of its voice once over
  uitk::Stage::Reset();
}

}  // namespace
