/*
 * Produces the WAV bytes and duration of a recording, either from generated silence or from a
 * file. Silence goes through MakeWav, which lays out a fixed header and the samples with Writer. A
 * file is loaded whole and passed on unchanged, but only after ParseWav has accepted its header
 * and worked out the duration. A failed capture leaves the clip as it was and puts the reason in
 * the error string.
 */
#include "voicesdk/AudioSource.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace voicesdk {

namespace {

// Writes little-endian fields into a buffer sized up front (appending to an empty vector
// here trips a false stringop-overflow warning of the optimiser).
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& b) : _b(b) {}
  void Tag(const char* id) {
    for (int i = 0; i < 4; ++i) _b[_at++] = static_cast<std::uint8_t>(id[i]);
  }
  // Low byte first: 16000 (0x3E80) in 4 bytes becomes 80 3E 00 00. The position is not checked, so
  // the buffer must already have room.
  void Put(std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) _b[_at++] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  }

 private:
  std::vector<std::uint8_t>& _b;
  std::size_t _at = 0;
};
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Is(const std::uint8_t* p, const char* id) { return std::equal(p, p + 4, id); }

}  // namespace

std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  // The header takes 44 bytes: 12 for RIFF and WAVE, 8 + 16 for the format chunk and 8 for the
  // data chunk's header.
  std::vector<std::uint8_t> b(44 + static_cast<std::size_t>(dataBytes));
  Writer w(b);
  w.Tag("RIFF");
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
  w.Put(36 + dataBytes, 4);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.Put(16, 4);
  w.Put(1, 2);  // PCM
  w.Put(1, 2);  // mono
  w.Put(sampleRate, 4);
  w.Put(sampleRate * 2, 4);
  w.Put(2, 2);
  w.Put(16, 2);
  w.Tag("data");
  w.Put(dataBytes, 4);
  for (std::int16_t s : samples) w.Put(static_cast<std::uint16_t>(s), 2);
  return b;
}

bool ParseWav(const std::vector<std::uint8_t>& bytes, WavInfo& info, std::string& error) {
  info = WavInfo{};
  if (bytes.size() < 12 || !Is(bytes.data(), "RIFF") || !Is(bytes.data() + 8, "WAVE")) {
    error = "not a WAV file";
    return false;
  }
  bool haveFmt = false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* h = bytes.data() + pos;
    const std::uint32_t size = Get32(h + 4);
    const std::size_t body = pos + 8;
    // Subtracting avoids an overflowing sum; the loop condition ensures that body is not past the
    // end.
    if (size > bytes.size() - body) {
      error = "truncated WAV file";
      return false;
    }
    if (Is(h, "fmt ")) {
      if (size < 16) {
        error = "bad WAV format chunk";
        return false;
      }
      const std::uint8_t* f = bytes.data() + body;
      if (Get16(f) != 1) {
        error = "WAV file is not PCM";
        return false;
      }
      info.channels = Get16(f + 2);
      info.sampleRate = Get32(f + 4);
      info.bitsPerSample = Get16(f + 14);
      const std::uint16_t bits = info.bitsPerSample;
      // These checks also keep bytesPerSecond above zero for the division in the data chunk.
      if (info.channels == 0 || info.sampleRate == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "bad WAV format chunk";
        return false;
      }
      haveFmt = true;
    } else if (Is(h, "data")) {
      if (!haveFmt) {
        error = "WAV data before its format";
        return false;
      }
      info.dataBytes = size;
      const std::uint64_t bytesPerSecond =
          static_cast<std::uint64_t>(info.sampleRate) * info.channels * (info.bitsPerSample / 8);
      // The product is 64-bit because size * 1000 can exceed 32 bits. At 16000 Hz, mono, 16 bits,
      // 32000 bytes give 1000 ms.
      info.durationMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(size) * 1000 / bytesPerSecond);
      return true;
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  error = haveFmt ? "WAV file has no data" : "WAV file has no format";
  return false;
}

bool SilenceSource::Capture(std::uint32_t recordedMs, Clip& out, std::string& /*error*/) {
  const std::uint32_t ms = std::min(recordedMs, _maxMs);
  const auto samples = static_cast<std::size_t>(static_cast<std::uint64_t>(_sampleRate) * ms / 1000);
  out.wav = MakeWav(std::vector<std::int16_t>(samples, 0), _sampleRate);
  // Taken from the whole samples written, so it matches the WAV: at 11025 Hz, 5 ms gives 55
  // samples, reported as 4 ms.
  out.durationMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(samples) * 1000 / _sampleRate);
  return true;
}

bool WavFileSource::Capture(std::uint32_t /*recordedMs*/, Clip& out, std::string& error) {
  std::ifstream in(_path, std::ios::binary);
  if (!in) {
    error = "cannot read the recording source " + _path;
    return false;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WavInfo info;
  if (!ParseWav(bytes, info, error)) {
    error = _path + ": " + error;
    return false;
  }
  out.wav = std::move(bytes);
  out.durationMs = info.durationMs;
  return true;
}

}  // namespace voicesdk
