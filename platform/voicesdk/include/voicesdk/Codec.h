// The sound of a message on its way: WAV in (a recording source's form), mono float at
// the recogniser's rate inside, Ogg Opus out (what is stored, uploaded and played back).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voicesdk {

// Messages are mono at this rate: the recogniser wants it, and it is plenty for speech.
inline constexpr std::uint32_t kVoiceRate = 16000;
// Opus decodes at 48 kHz whatever the rate it was fed.
inline constexpr std::uint32_t kOpusDecodeRate = 48000;
inline constexpr int kVoiceBitrate = 24000;

// A PCM WAV of 8, 16, 24 or 32 bits and any channel count, mixed down to mono in [-1, 1].
bool DecodeWav(const std::vector<std::uint8_t>& bytes, std::vector<float>& mono, std::uint32_t& rate,
               std::string& error);
// Changes the sample rate (SDL's converter); the same samples when the rates agree.
bool Resample(const std::vector<float>& in, std::uint32_t from, std::uint32_t to, std::vector<float>& out,
              std::string& error);
std::vector<std::int16_t> ToPcm16(const std::vector<float>& mono);

// An Ogg Opus stream of mono speech at `bitrate` bits per second.
bool EncodeOggOpus(const std::vector<float>& mono, std::uint32_t rate, int bitrate, std::vector<std::uint8_t>& out,
                   std::string& error);
bool IsOggOpus(const std::vector<std::uint8_t>& bytes);
// Mono at kOpusDecodeRate (a stereo stream is mixed down).
bool DecodeOggOpus(const std::vector<std::uint8_t>& bytes, std::vector<float>& mono, std::string& error);

}  // namespace voicesdk
