// Decoding of the clip formats the bundles carry: RIFF/WAVE (PCM of 8, 16, 24 or 32 bits,
// 32- or 64-bit float) and Ogg Vorbis, into interleaved float samples. Any input is
// refused cleanly: sizes are checked against the file before anything is read, and a
// clip longer than the limit is refused rather than allocated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedAudio {
  std::vector<float> samples;  // interleaved, -1 to 1
  int channels = 0;
  int rate = 0;
};

// Decoded samples above this (all channels) are refused: ten minutes of 48 kHz stereo.
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{600} * 48000 * 2;

bool DecodeWave(std::string_view bytes, DecodedAudio& out, std::string& error);
bool DecodeVorbis(std::string_view bytes, DecodedAudio& out, std::string& error);

}  // namespace engine
