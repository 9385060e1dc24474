// UIManager.PlayUIAudio: a clip from a loaded bundle reaches the engine's mixer.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "../ui/ui_world.h"
#include "audio_test_util.h"

namespace {

// A 16-bit mono WAVE of a sine of peak 0.5.
std::string Wave(double hz, double seconds, int rate) {
  std::string data;
  for (float s : audiotest::Sine(hz, seconds, rate)) {
    const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0));
    data.push_back(static_cast<char>(v & 0xff));
    data.push_back(static_cast<char>((v >> 8) & 0xff));
  }
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const auto r = static_cast<std::uint32_t>(rate);
  return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) +
         std::string("\1\0\1\0", 4) + u32(r) + u32(r * 2) + std::string("\2\0\20\0", 4) + "data" +
         u32(static_cast<std::uint32_t>(data.size())) + data;
}

class UiAudio : public uitest::UiWorld {};

TEST_F(UiAudio, PlayUIAudioMixesTheBundledClipAtTheStagesVolume) {
  engine::BundleWriter w("sound.ab");
  w.AddAsset("click", "AudioClip", Wave(600, 0.05, 16000), {}, ".wav");
  Put(w, _app.Path() / "StreamingAssets" / "android");
  Load("sound.ab", "click");
  ASSERT_NE(client::AssetManager::Instance().GetAudioClip("sound.ab", "click"), nullptr);

  uitk::Stage::SetSoundVolume(0.8f);
  client::UIManager::Instance().PlayUIAudio("sound.ab", "click", 0.5f);
  client::UIManager::Instance().PlayUIAudio("sound.ab", "missing");  // nothing to play, nothing breaks
  // No output device here: the test renders what the frame would have.
  auto out = audiotest::Render(_engine.audio(), 4800);
  EXPECT_LE(audiotest::Onset(out), 1);
  EXPECT_NEAR(audiotest::Rms(out, 0, 0, 2400), 0.4 * 0.5 / std::numbers::sqrt2, 0.002);
  EXPECT_NEAR(audiotest::Frequency(out, 0, 2400), 600.0, 2.0);
  EXPECT_EQ(audiotest::Rms(out, 0, 2401, 4800), 0.0);
}

}  // namespace
