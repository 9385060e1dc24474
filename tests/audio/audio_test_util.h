// Tones in and measurements out, for the suites that check what the mixer produced.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/AudioMixer.h"

namespace audiotest {

// A sine of the given frequency and peak, the same on every channel.
inline std::vector<float> Sine(double hz, double seconds, int rate, float peak = 0.5f, int channels = 1) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
  }
  return out;
}

inline std::shared_ptr<engine::AudioClip> SineClip(double hz, double seconds, int rate = 48000, float peak = 0.5f,
                                                   int channels = 1) {
  return engine::AudioClip::FromSamples("sine", Sine(hz, seconds, rate, peak, channels), channels, rate);
}

// Renders frames of interleaved stereo.
inline std::vector<float> Render(engine::AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 7.0f);  // Render must overwrite it
  mixer.Render(out.data(), frames);
  return out;
}

// One channel (0 left, 1 right) of interleaved stereo, frames [from, to).
inline double Rms(const std::vector<float>& st, int channel, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(st[i * 2 + channel]) * st[i * 2 + channel];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The first frame whose left sample is not silent; -1 when all are.
inline long Onset(const std::vector<float>& st, float threshold = 1e-4f) {
  for (std::size_t i = 0; i < st.size() / 2; ++i)
    if (std::fabs(st[i * 2]) > threshold) return static_cast<long>(i);
  return -1;
}

// The frequency of the left channel over frames [from, to), from its upward zero crossings.
inline double Frequency(const std::vector<float>& st, std::size_t from, std::size_t to, int rate = 48000) {
  std::vector<double> ups;
  for (std::size_t i = from + 1; i < to; ++i) {
    const float a = st[(i - 1) * 2], b = st[i * 2];
    if (a < 0.0f && b >= 0.0f) ups.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  if (ups.size() < 2) return 0.0;
  return (static_cast<double>(ups.size()) - 1.0) * rate / (ups.back() - ups.front());
}

}  // namespace audiotest
