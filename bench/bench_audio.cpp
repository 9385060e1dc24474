// The mixer's cost for one 45 fps frame of sound (1067 frames of 48 kHz stereo) with 64
// playing voices, beside a hand-written loop that mixes the same clips the same way
// (linear resampling, mono on both channels, clipping) without the mixer's commands,
// positions and end handling. Half the clips are at 44.1 kHz, half at 48 kHz; every voice
// loops, so all 64 play for the whole run. Goal: under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/AudioMixer.h"

namespace {

constexpr int kVoices = 64;
constexpr int kFrameOfSound = engine::AudioMixer::kSampleRate / 45;

std::vector<std::shared_ptr<engine::AudioClip>> Clips() {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (int i = 0; i < kVoices; ++i) {
    const int rate = i % 2 == 0 ? 44100 : 48000;
    const int channels = i % 4 < 2 ? 1 : 2;
    std::vector<float> s(static_cast<std::size_t>(rate) * channels);  // one second
    for (std::size_t f = 0; f < s.size() / channels; ++f)
      for (int c = 0; c < channels; ++c)
        s[f * channels + c] = 0.01f * static_cast<float>(std::sin(2 * std::numbers::pi * (200 + 10 * i) * f / rate));
    clips.push_back(engine::AudioClip::FromSamples("tone", std::move(s), channels, rate));
  }
  return clips;
}

void BM_Mixer64Voices(benchmark::State& state) {
  engine::AudioMixerOptions o;
  o.output = engine::AudioOutput::Manual;
  engine::AudioMixer mixer(o);
  const auto clips = Clips();
  engine::AudioMixer::PlayParams p;
  p.loop = true;
  p.volume = 0.8f;
  for (const auto& c : clips) mixer.Play(c, p);
  std::vector<float> out(static_cast<std::size_t>(kFrameOfSound) * 2);
  mixer.Render(out.data(), kFrameOfSound);  // the play commands
  for (auto _ : state) {
    mixer.Render(out.data(), kFrameOfSound);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = kVoices;
  state.counters["per_voice"] = benchmark::Counter(static_cast<double>(state.iterations()) * kVoices,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same mix written out by hand for these clips.
void BM_HandWrittenMix64(benchmark::State& state) {
  const auto clips = Clips();
  std::vector<double> pos(kVoices, 0.0);
  std::vector<float> out(static_cast<std::size_t>(kFrameOfSound) * 2);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (int v = 0; v < kVoices; ++v) {
      const auto& clip = *clips[static_cast<std::size_t>(v)];
      const float* d = clip.data().data();
      const int ch = clip.channels();
      const auto n = static_cast<std::int64_t>(clip.data().size()) / ch;
      const double step = clip.frequency() / 48000.0;
      double p = pos[static_cast<std::size_t>(v)];
      for (int f = 0; f < kFrameOfSound; ++f) {
        if (p >= static_cast<double>(n)) p -= static_cast<double>(n);
        const auto i = static_cast<std::int64_t>(p);
        const float t = static_cast<float>(p - static_cast<double>(i));
        const std::int64_t j = i + 1 < n ? i + 1 : 0;
        const float l = d[i * ch] + (d[j * ch] - d[i * ch]) * t;
        const float r = ch > 1 ? d[i * ch + 1] + (d[j * ch + 1] - d[i * ch + 1]) * t : l;
        out[2 * static_cast<std::size_t>(f)] += 0.8f * l;
        out[2 * static_cast<std::size_t>(f) + 1] += 0.8f * r;
        p += step;
      }
      pos[static_cast<std::size_t>(v)] = p;
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = kVoices;
}

BENCHMARK(BM_HandWrittenMix64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer64Voices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
