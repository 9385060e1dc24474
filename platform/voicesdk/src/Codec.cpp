/*
 * Converts sound between WAV bytes, mono float samples in [-1, 1], 16-bit PCM and Ogg Opus. A new
 * recording goes through DecodeWav, Resample and EncodeOggOpus, and ToPcm16 prepares the same
 * samples for speech recognition. For playback, IsOggOpus decides whether DecodeOggOpus or
 * DecodeWav reads the bytes. Decoded sound has one channel, so its sample count divided by its
 * rate is its duration. The functions share no state: results go into out parameters, and a false
 * return comes with a reason in error.
 */
#include "voicesdk/Codec.h"

#include <SDL.h>
#include <opusenc.h>
#include <opusfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "voicesdk/AudioSource.h"

namespace voicesdk {

namespace {

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One sample of `bits` bits at p, in [-1, 1]. 8-bit WAV is unsigned, the others signed.
float Sample(const std::uint8_t* p, int bits) {
  switch (bits) {
    case 8:
      // Silence is 128 in unsigned 8-bit sound, so 0 gives -1, 128 gives 0 and 255 gives 127/128.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
      // The bytes fill the top of a 32-bit word so that their sign bit is the one the shift copies
      // down: FF FF FF becomes FFFFFF00, then -1.
      const auto v =
          static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) | (static_cast<std::uint32_t>(p[1]) << 16) |
                                    (static_cast<std::uint32_t>(p[2]) << 24)) >>
          8;  // sign-extended from 3 bytes
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(Get32(p))) / 2147483648.0);
  }
}

// libopusenc takes 0 as success. user is the vector EncodeOggOpus passed in, so that vector must
// outlive the encoder.
int WriteTo(void* user, const unsigned char* ptr, opus_int32 len) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(user);
  out->insert(out->end(), ptr, ptr + len);
  return 0;
}
// The output vector belongs to the caller, so there is nothing to close.
int CloseNothing(void*) { return 0; }

struct EncoderFree {
  void operator()(OggOpusEnc* e) const { ope_encoder_destroy(e); }
};
struct CommentsFree {
  void operator()(OggOpusComments* c) const { ope_comments_destroy(c); }
};
struct FileFree {
  void operator()(OggOpusFile* f) const { op_free(f); }
};
struct StreamFree {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

}  // namespace

bool DecodeWav(const std::vector<std::uint8_t>& bytes, std::vector<float>& mono, std::uint32_t& rate,
               std::string& error) {
  WavInfo info;
  if (!ParseWav(bytes, info, error)) return false;
  // ParseWav checked the chunk sizes; the data chunk is the one it stopped at.
  std::size_t pos = 12;
  // pos starts behind the 12-byte RIFF header. A step covers the 8-byte chunk header, the body and
  // a pad byte after an odd size: a 16-byte chunk moves pos from 12 to 36, a 5-byte chunk moves it
  // by 14.
  while (std::memcmp(bytes.data() + pos, "data", 4) != 0) {
    const std::uint32_t size = Get32(bytes.data() + pos + 4);
    pos += 8 + size + (size & 1);
  }
  const std::uint8_t* data = bytes.data() + pos + 8;
  const int width = info.bitsPerSample / 8;
  const std::size_t frame = static_cast<std::size_t>(width) * info.channels;
  // The division drops an incomplete last frame: for 16-bit stereo a frame is 4 bytes, so 10 data
  // bytes give 2 frames.
  const std::size_t frames = info.dataBytes / frame;
  mono.assign(frames, 0.0f);
  for (std::size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < info.channels; ++c)
      sum += Sample(data + i * frame + static_cast<std::size_t>(c * width), info.bitsPerSample);
    // The average, unlike the plain sum, keeps the mix within [-1, 1].
    mono[i] = sum / static_cast<float>(info.channels);
  }
  rate = info.sampleRate;
  return true;
}

bool Resample(const std::vector<float>& in, std::uint32_t from, std::uint32_t to, std::vector<float>& out,
              std::string& error) {
  if (from == to || in.empty()) {
    out = in;
    return true;
  }
  std::unique_ptr<SDL_AudioStream, StreamFree> stream(
      SDL_NewAudioStream(AUDIO_F32SYS, 1, static_cast<int>(from), AUDIO_F32SYS, 1, static_cast<int>(to)));
  if (!stream) {
    error = std::string("cannot convert the sample rate: ") + SDL_GetError();
    return false;
  }
  // The converter holds back the last stretch of its input even after a flush, so silence
  // follows the sound and the result is cut to the converted length.
  const std::vector<float> tail(from / 10 + 4096, 0.0f);
  // The product is taken in 64 bits so that long recordings do not overflow it. 22050 samples
  // going from 44100 to 16000 Hz give 8000.
  const auto want = static_cast<std::size_t>(static_cast<std::uint64_t>(in.size()) * to / from);
  if (SDL_AudioStreamPut(stream.get(), in.data(), static_cast<int>(in.size() * sizeof(float))) != 0 ||
      SDL_AudioStreamPut(stream.get(), tail.data(), static_cast<int>(tail.size() * sizeof(float))) != 0 ||
      SDL_AudioStreamFlush(stream.get()) != 0) {
    error = std::string("cannot convert the sample rate: ") + SDL_GetError();
    return false;
  }
  out.clear();
  out.reserve(want + tail.size() * to / from + 64);
  float chunk[4096];
  for (;;) {
    const int got = SDL_AudioStreamGet(stream.get(), chunk, sizeof chunk);
    if (got < 0) {
      error = std::string("cannot convert the sample rate: ") + SDL_GetError();
      return false;
    }
    // got counts bytes, and 0 after the flush means the converter is drained.
    if (got == 0) break;
    out.insert(out.end(), chunk, chunk + static_cast<std::size_t>(got) / sizeof(float));
  }
  if (out.size() < want) {
    error = "cannot convert the sample rate: the converter gave too little";
    return false;
  }
  out.resize(want);
  return true;
}

std::vector<std::int16_t> ToPcm16(const std::vector<float>& mono) {
  std::vector<std::int16_t> pcm(mono.size());
  // Clamping comes first because a louder sample would not fit in 16 bits: 1.5 gives 32767, -1
  // gives -32767, and 0.5 rounds to 16384.
  std::transform(mono.begin(), mono.end(), pcm.begin(),
                 [](float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
  return pcm;
}

// The encoded pages arrive in out through WriteTo while the encoder works, so after a failure out
// can hold the beginning of a stream.
bool EncodeOggOpus(const std::vector<float>& mono, std::uint32_t rate, int bitrate, std::vector<std::uint8_t>& out,
                   std::string& error) {
  out.clear();
  std::unique_ptr<OggOpusComments, CommentsFree> comments(ope_comments_create());
  if (!comments) {
    error = "cannot encode the message: out of memory";
    return false;
  }
  const OpusEncCallbacks callbacks{&WriteTo, &CloseNothing};
  int code = OPE_OK;
  std::unique_ptr<OggOpusEnc, EncoderFree> enc(
      ope_encoder_create_callbacks(&callbacks, &out, comments.get(), static_cast<opus_int32>(rate), 1, 0, &code));
  if (!enc || code != OPE_OK) {
    error = std::string("cannot encode the message: ") + ope_strerror(code);
    return false;
  }
  ope_encoder_ctl(enc.get(), OPUS_SET_BITRATE(bitrate));
  ope_encoder_ctl(enc.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  // Draining encodes the audio still buffered and finishes the stream; without it the end of the
  // message would be missing from out.
  if ((code = ope_encoder_write_float(enc.get(), mono.data(), static_cast<int>(mono.size()))) != OPE_OK ||
      (code = ope_encoder_drain(enc.get())) != OPE_OK) {
    error = std::string("cannot encode the message: ") + ope_strerror(code);
    return false;
  }
  return true;
}

// This looks at how the stream begins, so damage further on shows up only in DecodeOggOpus.
bool IsOggOpus(const std::vector<std::uint8_t>& bytes) { return op_test(nullptr, bytes.data(), bytes.size()) == 0; }

// opusfile decodes to 48 kHz whatever the rate before encoding, which is why no rate is returned.
bool DecodeOggOpus(const std::vector<std::uint8_t>& bytes, std::vector<float>& mono, std::string& error) {
  mono.clear();
  int code = 0;
  std::unique_ptr<OggOpusFile, FileFree> file(op_open_memory(bytes.data(), bytes.size(), &code));
  if (!file) {
    error = "not an Ogg Opus message (" + std::to_string(code) + ")";
    return false;
  }
  const ogg_int64_t total = op_pcm_total(file.get(), -1);
  // The total is only a hint for the allocation; a negative value is an error code and is passed
  // over.
  if (total > 0) mono.reserve(static_cast<std::size_t>(total));
  // 120 ms of stereo at 48 kHz is the most one read gives.
  std::vector<float> buf(11520);
  for (;;) {
    const int got = op_read_float_stereo(file.get(), buf.data(), static_cast<int>(buf.size()));
    if (got == 0) break;
    if (got < 0) {
      error = "the message is damaged (" + std::to_string(got) + ")";
      return false;
    }
    // got counts samples per channel, so 2i and 2i + 1 are left and right of one moment. A mono
    // stream arrives with both equal, and the average gives its sample back.
    for (int i = 0; i < got; ++i) mono.push_back(0.5f * (buf[2 * i] + buf[2 * i + 1]));
  }
  return true;
}

}  // namespace voicesdk
