// The mixer across threads: voices started from another thread while an audio thread
// renders (the SDL callback's place), and the same through SDL's dummy driver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "audio_test_util.h"
#include "engine/Application.h"
#include "engine/AudioMixer.h"
#include "engine/Engine.h"
#include "testsupport/TestSupport.h"

namespace {

using engine::AudioMixer;
using engine::AudioMixerOptions;
using engine::AudioOutput;

TEST(MixerThreads, VoicesStartedOnAnotherThreadArePlayedAndEndOnTheMainThread) {
  AudioMixerOptions o;
  o.output = AudioOutput::Manual;
  AudioMixer mixer(o);
  // A constant clip: the voices add without cancelling, so the sum of everything that came
  // out tells whether each voice played whole, once.
  auto clip = engine::AudioClip::FromSamples("dc", std::vector<float>(480, 0.001f), 1, 48000);
  std::atomic<bool> done{false};
  double sum = 0.0;  // the audio thread's, read after the join
  std::thread audio([&] {
    std::vector<float> buf(2 * 256);
    while (!done.load()) {
      mixer.Render(buf.data(), 256);
      for (std::size_t i = 0; i < 256; ++i) sum += buf[i * 2];
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> ended{0};
  bool endedOnMain = true;
  std::thread producer([&] {
    for (int i = 0; i < 200; ++i) {
      while (mixer.PlayClip(clip, 0.5f, [&] {
        endedOnMain = endedOnMain && std::this_thread::get_id() == mainThread;
        ended.fetch_add(1);
      }) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // every voice taken: wait for some to end
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ended.load() < 200 && std::chrono::steady_clock::now() < deadline) {
    mixer.Pump(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  producer.join();
  done = true;
  audio.join();
  EXPECT_EQ(ended.load(), 200);
  EXPECT_TRUE(endedOnMain);
  EXPECT_NEAR(sum, 200 * 480 * 0.001 * 0.5, 1e-3);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(MixerThreads, AnEngineOnSdlsDummyDriverPlaysAndEndsAVoice) {
  engine::EngineOptions options;
  options.clock = engine::ClockKind::Real;
  options.audio.output = AudioOutput::Device;
  options.audio.driver = "dummy";
  engine::Engine eng(options);
  engine::Application::SetTargetFrameRate(60);  // paced frames, not a spin
  auto& mixer = eng.audio();
  ASSERT_EQ(mixer.output(), AudioOutput::Device) << mixer.deviceError();
  EXPECT_EQ(mixer.driverName(), "dummy");
  bool ended = false;
  const auto id = mixer.PlayClip(audiotest::SineClip(440, 0.05), 1.0f, [&] { ended = true; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < deadline) eng.RunFrame();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(MixerThreads, SdlsDiskDriverWritesTheMixedToneToItsFile) {
  testsupport::TempDir dir;
  const std::string file = (dir.Path() / "out.raw").string();
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    engine::EngineOptions options;
    options.clock = engine::ClockKind::Real;
    options.audio.output = AudioOutput::Device;
    options.audio.driver = "disk";
    options.audio.bufferFrames = 512;
    engine::Engine eng(options);
    engine::Application::SetTargetFrameRate(60);
    auto& mixer = eng.audio();
    ASSERT_EQ(mixer.output(), AudioOutput::Device) << mixer.deviceError();
    bool ended = false;
    mixer.PlayClip(audiotest::SineClip(440, 0.1, 22050), 0.5f, [&] { ended = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < deadline) eng.RunFrame();
    EXPECT_TRUE(ended);
  }  // the device is closed: the file is complete
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  // The device's format: 32-bit floats, stereo, 48 kHz.
  in.seekg(0, std::ios::end);
  const auto bytes = static_cast<std::size_t>(in.tellg());
  ASSERT_GT(bytes, 4800u * 8);
  std::vector<float> out(bytes / sizeof(float));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(bytes));
  const long onset = audiotest::Onset(out);
  ASSERT_GE(onset, 0);
  const auto from = static_cast<std::size_t>(onset);
  EXPECT_NEAR(audiotest::Rms(out, 0, from, from + 4700), 0.5 * 0.5 / std::sqrt(2.0), 0.005);
  EXPECT_NEAR(audiotest::Frequency(out, from, from + 4700), 440.0, 1.0);
  EXPECT_LT(audiotest::Rms(out, 0, from + 4810, out.size() / 2), 1e-6);  // 0.1 s, then silence
}

}  // namespace
