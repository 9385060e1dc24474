/*
 * Turns the bytes of a WAVE or Ogg Vorbis file into interleaved float samples from -1 to 1.
 * AudioClip::Decode picks a decoder by the first four bytes, and the decoder either fills a
 * DecodedAudio or gives its reason in error. Both decoders hold the file to the same limits: 1 to
 * 8 channels, a rate of at most 384000 and kMaxDecodedSamples in total. Ogg data passes
 * CheckVorbisHeaders before stb_vorbis opens it. The finished samples are moved into FromSamples,
 * which makes the clip.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "AudioDecode.h"
#include "engine/Assets.h"

// stb_vorbis is compiled here, from memory only: bundles hand us bytes, never file names.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Callers must have checked that four bytes exist at this offset. Going through unsigned char
// keeps a byte of 0x80 or more from sign-extending over the others: 44 AC 00 00 gives 0xAC44, or
// 44100.
std::uint32_t Le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t Le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// DecodeWave swaps kExtensible for the format named inside the chunk before it tests for the other
// two.
constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// Reads one little-endian sample of bits / 8 bytes. The last branch of each kind takes the one
// width left, 64-bit float or 32-bit PCM, so the caller must have refused other widths, as
// DecodeWave does.
float Sample(const unsigned char* p, bool isFloat, int bits) {
  if (isFloat) {
    double v = 0;
    if (bits == 32) {
      std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
      float f;
      std::memcpy(&f, &u, 4);
      v = f;
    } else {
      std::uint64_t u = 0;
      // Starts at the last byte, because the highest one is stored last.
      for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
      std::memcpy(&v, &u, 8);
    }
    // A file's NaN or infinity must not reach the mix.
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
  }
  switch (bits) {
    case 8:
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAVE is unsigned
    case 16:
      // The cast to 16 bits brings the sign back: 00 80 becomes -32768 and gives -1.0, while FF 7F
      // gives 32767 / 32768, just under 1.
      return static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that their sign bit lands in bit 31. FF FF
      // FF becomes 0xFFFFFF00, which is -256, and dividing by 2^31 gives the same -1 / 2^23 as a
      // 24-bit division would.
      const auto u = static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                     static_cast<std::uint32_t>(p[2]) << 24;
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u)) / 2147483648.0);
    }
    default: {
      const auto u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u)) / 2147483648.0);
    }
  }
}

// stb_vorbis trusts the lengths in the comment header (it allocates len + 1 for each
// and reads len bytes), so a hostile length makes it allocate gigabytes or write before
// its buffer. The first two packets of the stream are put together from the Ogg pages and
// the comment header's lengths checked against its size before stb_vorbis sees it.
bool CheckVorbisHeaders(std::string_view b, std::string& error) {
  std::string packets[2];
  int done = 0;
  std::uint32_t serial = 0;
  std::size_t at = 0;
  while (done < 2) {
    // 27 bytes is the fixed part of a page header; its last byte counts the segment sizes that
    // follow.
    if (at + 27 > b.size() || b.compare(at, 4, "OggS") != 0) return error = "Ogg Vorbis headers are incomplete", false;
    const std::uint32_t pageSerial = Le32(b, at + 14);
    // The first page decides which logical stream is followed; pages with another serial are
    // stepped over.
    if (at == 0) serial = pageSerial;
    const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    std::size_t body = at + 27 + segments;
    if (body > b.size()) return error = "Ogg page runs past the end of the file", false;
    std::size_t size = 0;
    for (std::size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(b[at + 27 + i]);
    if (size > b.size() - body) return error = "Ogg page runs past the end of the file", false;
    if (pageSerial == serial) {
      // The test on done keeps packets[2] from being touched when a page holds more than the two
      // packets wanted.
      for (std::size_t i = 0; i < segments && done < 2; ++i) {
        const std::size_t lace = static_cast<unsigned char>(b[at + 27 + i]);
        packets[done].append(b.substr(body, lace));
        body += lace;
        // A segment shorter than 255 ends its packet: 300 bytes are laced as 255, 45 and 510 bytes
        // as 255, 255, 0. A packet still open at the end of a page goes on in the stream's next
        // one.
        if (lace < 255) ++done;
      }
    }
    // Counted from the page start, since body stays put on a skipped page and stops early once
    // both packets are complete.
    at = at + 27 + segments + size;
  }
  const std::string& c = packets[1];
  if (c.size() < 7 || c[0] != 3 || c.compare(1, 6, "vorbis") != 0)
    return error = "Ogg Vorbis comment header is missing", false;
  std::size_t pos = 7;
  // Every read keeps pos within c.size(), so the subtractions here and below cannot wrap around.
  auto field = [&](std::size_t& len) {
    if (c.size() - pos < 4) return false;
    len = Le32(c, pos);
    pos += 4;
    return true;
  };
  std::size_t len = 0, count = 0;
  if (!field(len) || len > c.size() - pos) return error = "Ogg Vorbis comment header is damaged", false;
  pos += len;
  // Each comment takes at least its own 4-byte length, so 40 bytes left allow a count of 10 at
  // most. This also bounds the loop below.
  if (!field(count) || count > (c.size() - pos) / 4) return error = "Ogg Vorbis comment header is damaged", false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!field(len) || len > c.size() - pos) return error = "Ogg Vorbis comment header is damaged", false;
    pos += len;
  }
  return true;
}

// All of stb_vorbis's memory comes from this arena: a file whose tables claim more is
// refused (out of memory) instead of allocating what it asks for.
constexpr int kVorbisArenaBytes = 4 << 20;

}  // namespace

// Walks the chunks until the first data chunk, which must come after a format chunk; other chunks
// are skipped. out is written only once all checks have passed.
bool DecodeWave(std::string_view b, DecodedAudio& out, std::string& error) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return error = "not a WAVE file", false;
  std::size_t at = 12;
  std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = Le32(b, at + 4);
    const std::size_t body = at + 8;
    if (size > b.size() - body) return error = "WAVE chunk runs past the end of the file", false;
    if (b.compare(at, 4, "fmt ") == 0) {
      if (size < 16) return error = "WAVE format chunk is too short", false;
      format = Le16(b, body);
      channels = Le16(b, body + 2);
      rate = Le32(b, body + 4);
      blockAlign = Le16(b, body + 12);
      bits = Le16(b, body + 14);
      // The extensible format names the real one in the first two bytes of its GUID.
      if (format == kExtensible) format = size >= 40 ? Le16(b, body + 24) : 0;
      haveFormat = true;
    } else if (b.compare(at, 4, "data") == 0) {
      if (!haveFormat || channels < 1 || channels > 8 || rate < 1 || rate > 384000)
        return error = "WAVE data comes without a valid format chunk", false;
      const bool isFloat = format == kFloat;
      const bool known = (format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                         (isFloat && (bits == 32 || bits == 64));
      if (!known) return error = "WAVE samples are neither 8-, 16-, 24- or 32-bit PCM nor 32- or 64-bit float", false;
      // Stereo 16-bit must give 2 * 2 = 4. A match also means blockAlign is not zero for the
      // division that follows.
      if (blockAlign != channels * (bits / 8)) return error = "WAVE block size does not match its format", false;
      // Rounds down, so a partial frame at the end is dropped: 10 bytes of 4-byte frames give 2.
      const std::size_t frames = size / blockAlign;
      if (frames * channels > kMaxDecodedSamples) return error = "WAVE clip is too long", false;
      out.channels = channels;
      out.rate = static_cast<int>(rate);
      out.samples.resize(frames * channels);
      const auto* p = reinterpret_cast<const unsigned char*>(b.data() + body);
      const std::size_t step = bits / 8;
      for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = Sample(p + i * step, isFloat, bits);
      return true;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  return error = "WAVE file has no data chunk", false;
}

bool DecodeVorbis(std::string_view b, DecodedAudio& out, std::string& error) {
  // stb_vorbis takes the length as an int.
  if (b.size() > static_cast<std::size_t>(INT32_MAX)) return error = "Ogg Vorbis file is too large", false;
  if (!CheckVorbisHeaders(b, error)) return false;
  // The decoder lives inside this buffer, so the buffer has to outlast stb_vorbis_close.
  std::vector<char> arena(kVorbisArenaBytes);
  const stb_vorbis_alloc alloc{arena.data(), kVorbisArenaBytes};
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                                         &code, &alloc);
  if (v == nullptr) return error = "not a readable Ogg Vorbis stream (error " + std::to_string(code) + ")", false;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  // Once the stream is open, failures clear ok instead of returning, so that every path reaches
  // the close below.
  bool ok = true;
  if (info.channels < 1 || info.channels > 8 || info.sample_rate < 1 || info.sample_rate > 384000) {
    error = "Ogg Vorbis stream has an unusable channel count or rate";
    ok = false;
  }
  if (ok) {
    out.channels = info.channels;
    out.rate = static_cast<int>(info.sample_rate);
    out.samples.clear();
    // The stream's own length is a hint only (a hostile file may claim any): reserve
    // within the limit and decode in pieces.
    const auto claimed = static_cast<std::size_t>(stb_vorbis_stream_length_in_samples(v)) * out.channels;
    out.samples.reserve(std::min(claimed, kMaxDecodedSamples));
    constexpr int kPiece = 1024;
    // Large enough for 8 channels, the most the check above lets through.
    float piece[kPiece * 8];
    for (;;) {
      // The last argument counts floats, not frames, while the result counts frames per channel;
      // zero means the end.
      const int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, piece, kPiece * info.channels);
      if (frames <= 0) break;
      const auto n = static_cast<std::size_t>(frames) * out.channels;
      if (out.samples.size() + n > kMaxDecodedSamples) {
        error = "Ogg Vorbis clip is too long";
        ok = false;
        break;
      }
      for (std::size_t i = 0; i < n; ++i)
        out.samples.push_back(std::isfinite(piece[i]) ? std::clamp(piece[i], -1.0f, 1.0f) : 0.0f);
    }
    if (ok && out.samples.empty()) {
      error = "Ogg Vorbis stream holds no audio";
      ok = false;
    }
  }
  stb_vorbis_close(v);
  return ok;
}

// Returns null on failure and then writes the reason, if error is given; on success error is left
// untouched.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::string_view bytes, std::string* error) {
  std::string why;
  DecodedAudio audio;
  bool ok = false;
  if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0)
    ok = DecodeWave(bytes, audio, why);
  else if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0)
    ok = DecodeVorbis(bytes, audio, why);
  else
    why = "neither a WAVE nor an Ogg Vorbis file";
  std::shared_ptr<AudioClip> clip;
  if (ok) clip = FromSamples(std::move(name), std::move(audio.samples), audio.channels, audio.rate);
  // FromSamples returns null without a reason, so one is supplied here.
  if (ok && !clip) why = "the decoded sound has an unusable format";
  if (!clip && error != nullptr) *error = why;
  return clip;
}

}  // namespace engine
