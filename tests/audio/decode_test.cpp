// Clips decoded from WAVE (every sample format) and Ogg Vorbis: the samples that come out
// are the tone that went in, through a bundle too, and damaged files are refused cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "audio_test_util.h"
#include "engine/AssetBundle.h"
#include "engine/AudioMixer.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"
#include "testsupport/Bundles.h"
#include "testsupport/TestSupport.h"

namespace {

using engine::AudioClip;

// One row of the format table: Wave writes samples as tag and bits say, and the decode test allows
// each sample to differ from the tone by tolerance. Wave itself ignores tolerance, so tests that
// only need a file pass 0.
struct Format {
  const char* name;
  std::uint16_t tag;  // 1 PCM, 3 float, 0xFFFE extensible (PCM inside)
  int bits;
  double tolerance;  // largest difference from the tone
};

// Appends the low bytes of v, least significant first, as WAVE stores its numbers: 0x1234 in 2
// bytes becomes 34 12. Higher bits are dropped, so a negative sample cast to 64 bits keeps its
// two's complement form: -1 in 2 bytes is FF FF.
void Put(std::string& w, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
}

// A WAVE file of these samples (interleaved, -1 to 1) in the format.
std::string Wave(const Format& f, const std::vector<float>& samples, int channels, int rate) {
  const int bytes = f.bits / 8;
  std::string data;
  for (float s : samples) {
    // Copying the bit pattern loses nothing, which is why the float32 case can demand a tolerance
    // of 0.
    if (f.tag == 3 && f.bits == 32) {
      std::uint32_t u;
      std::memcpy(&u, &s, 4);
      Put(data, u, 4);
    } else if (f.tag == 3) {
      const double d = s;
      std::uint64_t u;
      std::memcpy(&u, &d, 8);
      Put(data, u, 8);
    } else if (f.bits == 8) {
      // 8-bit WAVE samples are unsigned with silence at 128: 0.5 gives 191.5, stored as 192, and
      // -0.5 gives 64.5, stored as 65.
      Put(data, static_cast<std::uint64_t>(std::lround(s * 127.0 + 128.0)), 1);
    } else {
      // The largest positive value of the width, 32767 for 16 bits, so a sample of 1.0 still fits.
      // There 0.5 becomes 16383.5 and is rounded to 16384.
      const double scale = std::ldexp(1.0, f.bits - 1) - 1.0;
      Put(data, static_cast<std::uint64_t>(std::llround(s * scale)), bytes);
    }
  }
  const bool ext = f.tag == 0xFFFE;
  std::string w = "RIFF";
  Put(w, 4 + (8 + (ext ? 40 : 16)) + 8 + data.size(), 4);
  w += "WAVEfmt ";
  // The extensible format adds 24 bytes to the basic 16: a 2-byte extension size and the 22 bytes
  // it announces.
  Put(w, ext ? 40 : 16, 4);
  Put(w, f.tag, 2);
  Put(w, static_cast<std::uint64_t>(channels), 2);
  Put(w, static_cast<std::uint64_t>(rate), 4);
  // Bytes per second, then bytes per frame: 16-bit stereo at 16000 Hz gives 64000 and 4.
  Put(w, static_cast<std::uint64_t>(rate * channels * bytes), 4);
  Put(w, static_cast<std::uint64_t>(channels * bytes), 2);
  Put(w, static_cast<std::uint64_t>(f.bits), 2);
  if (ext) {
    // 22 bytes follow: 2 of valid bits, 4 of channel mask and 16 of GUID.
    Put(w, 22, 2);
    Put(w, static_cast<std::uint64_t>(f.bits), 2);
    Put(w, 3, 4);  // channel mask
    Put(w, 1, 2);  // the GUID of PCM starts with its tag
    // The explicit length is needed because the bytes contain zeros, at which a plain literal
    // would end.
    w.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  w += "LIST";  // a chunk the decoder must step over
  // The size leaves out the padding byte, so a reader that advances by 3 instead of 4 misses the
  // data chunk.
  Put(w, 3, 4);
  w += "abc";
  w.push_back('\0');  // padding to an even size
  w += "data";
  Put(w, data.size(), 4);
  return w + data;
}

// Reads in binary so no byte is translated. A file that cannot be opened yields an empty string,
// and the failure only shows in the caller.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// CLIENT_SOURCE_DIR must be set to the source root before these tests run.
std::string OggPath() { return std::string(std::getenv("CLIENT_SOURCE_DIR")) + "/tests/audio/data/tone440.ogg"; }

// Left +tone, right -tone: both channels and their order are checked.
std::vector<float> StereoTone(double hz, double seconds, int rate) {
  auto mono = audiotest::Sine(hz, seconds, rate, 0.5f, 1);
  std::vector<float> st;
  for (float v : mono) {
    st.push_back(v);
    st.push_back(-v);
  }
  return st;
}

TEST(AudioDecode, EveryWaveSampleFormatDecodesToTheToneThatWentIn) {
  const auto tone = StereoTone(1000, 0.1, 16000);
  // The tolerances follow the step size: one 8-bit step is about 1/128, just under 1/120, and one
  // 16-bit step is about 3e-5, a third of 1e-4.
  for (const Format& f : {Format{"pcm8", 1, 8, 1.0 / 120}, Format{"pcm16", 1, 16, 1e-4}, Format{"pcm24", 1, 24, 1e-6},
                          Format{"pcm32", 1, 32, 1e-6}, Format{"float32", 3, 32, 0.0}, Format{"float64", 3, 64, 1e-7},
                          Format{"extensible16", 0xFFFE, 16, 1e-4}}) {
    SCOPED_TRACE(f.name);
    std::string error;
    auto clip = AudioClip::Decode(f.name, Wave(f, tone, 2, 16000), &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 16000);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    // Counts samples, not frames: 0.1 s at 16000 Hz is 1600 frames, or 3200 samples in stereo.
    ASSERT_EQ(clip->data().size(), tone.size());
    double worst = 0;
    for (std::size_t i = 0; i < tone.size(); ++i) worst = std::max(worst, std::fabs(double(clip->data()[i]) - tone[i]));
    EXPECT_LE(worst, f.tolerance);
    EXPECT_NEAR(audiotest::Frequency(clip->data(), 0, 1600, 16000), 1000.0, 1.0);
  }
}

TEST(AudioDecode, AnOggVorbisClipDecodesAndPlaysThroughTheMixer) {
  // Made with: sox -n -r 22050 -c 2 tone440.ogg synth 0.5 sine 440 sine 660 vol 0.5
  std::string error;
  auto clip = AudioClip::Decode("tone", ReadFile(OggPath()), &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 0.5, 0.001);

  engine::AudioMixerOptions o;
  o.output = engine::AudioOutput::Manual;
  engine::AudioMixer mixer(o);
  mixer.PlayClip(clip, 1.0f);
  // One second of output, twice the clip, so the silence after its end can be measured too.
  auto out = audiotest::Render(mixer, 48000);
  // Frames 2400 to 21600 are 0.05 s to 0.45 s, clear of both ends of the clip.
  EXPECT_NEAR(audiotest::Frequency(out, 2400, 21600), 440.0, 1.0);
  std::vector<float> right(out.size());
  // Frequency reads only the even slots, so the right channel is moved into them.
  for (std::size_t i = 0; i + 1 < out.size(); i += 2) right[i] = out[i + 1];
  EXPECT_NEAR(audiotest::Frequency(right, 2400, 21600), 660.0, 1.5);
  EXPECT_NEAR(audiotest::Rms(out, 0, 2400, 21600), 0.5 / std::sqrt(2.0), 0.03);  // lossy, near the level
  EXPECT_LT(audiotest::Rms(out, 0, 24100, 48000), 0.01);                         // over after half a second
}

TEST(AudioDecode, BundledWaveAndOggClipsCarryTheirSamples) {
  testsupport::TempDir dir;
  engine::Engine e{engine::EngineOptions{}};
  engine::BundleWriter w("sounds.ab");
  w.AddAsset("beep", "AudioClip", Wave(Format{"pcm16", 1, 16, 0}, StereoTone(500, 0.25, 8000), 2, 8000), {}, ".wav");
  w.AddAsset("tone", "AudioClip", ReadFile(OggPath()), {}, ".ogg");
  std::string error;
  auto b = engine::AssetBundle::LoadFromFile(testsupport::WriteBundle(w, dir.Path()), 0,
                                             engine::AssetBundle::kPrefix.size(), &error);
  ASSERT_NE(b, nullptr) << error;
  auto beep = b->LoadAsset<AudioClip>("beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_FLOAT_EQ(beep->length(), 0.25f);
  // 0.25 s at 8000 Hz is 2000 frames, the whole clip.
  EXPECT_NEAR(audiotest::Frequency(beep->data(), 0, 2000, 8000), 500.0, 1.0);
  auto tone = b->LoadAsset<AudioClip>("tone");
  ASSERT_NE(tone, nullptr);
  EXPECT_TRUE(tone->hasSamples());
  EXPECT_NEAR(tone->length(), 0.5, 0.001);
}

TEST(AudioDecode, DamagedFilesAreRefusedWithAReason) {
  const Format pcm16{"pcm16", 1, 16, 0};
  const std::string good = Wave(pcm16, StereoTone(500, 0.01, 8000), 2, 8000);
  // fmt is the first byte of the format chunk's body, past its name and size, while data is the
  // start of the data chunk's name. So fmt - 4 and data + 4 are the two size fields, and fmt + 2,
  // + 12 and + 14 hold channels, block size and bits.
  const std::size_t fmt = good.find("fmt ") + 8, data = good.find("data");
  // Overwrites without changing the length, so all other offsets stay valid and a case breaks just
  // one field.
  auto with = [&](std::size_t at, std::string bytes) {
    return good.substr(0, at) + bytes + good.substr(at + bytes.size());
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "neither a WAVE nor an Ogg Vorbis"},
      {"not WAVE", with(8, "AVI "), "not a WAVE file"},
      {"12-bit", with(fmt + 14, std::string("\x0c\x00", 2)), "neither 8-"},
      {"A-law", with(fmt, std::string("\x06\x00", 2)), "neither 8-"},
      {"no channels", with(fmt + 2, std::string("\x00\x00", 2)), "without a valid format"},
      {"block size", with(fmt + 12, std::string("\x03\x00", 2)), "block size"},
      {"data past the end", with(data + 4, "\xff\xff\xff\x7f"), "runs past the end"},
      {"no data chunk", good.substr(0, data), "no data chunk"},
      {"short format", with(fmt - 4, std::string("\x08\x00\x00\x00", 4)), "too short"},
      {"Ogg garbage", "OggS" + std::string(200, '\x5a'), "Ogg page runs past"},
      {"Ogg cut short", ReadFile(OggPath()).substr(0, 60), "headers are incomplete"},
      // A vendor length far beyond the header: it would be allocated and read as given.
      {"Ogg comment length",
       [] {
         std::string ogg = ReadFile(OggPath());
         ogg.replace(ogg.find("\x03vorbis") + 7, 4, "\x00\xff\xff\xff");
         return ogg;
       }(),
       "comment header is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(AudioClip::Decode(c.name, c.bytes, &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }

  // Bytes changed anywhere in a real Ogg file: each is decoded or refused, never read out
  // of bounds (the sanitizers watch) and never more than the clip could hold.
  const std::string ogg = ReadFile(OggPath());
  // A fixed seed makes the same 300 inputs on every run, so a failure can be repeated.
  std::mt19937 rng(20);
  for (int i = 0; i < 300; ++i) {
    std::string bad = ogg;
    // One to eight writes, depending on i.
    for (int k = 0; k < 1 + i % 8; ++k) bad[rng() % bad.size()] = static_cast<char>(rng());
    // Cutting comes after the writes because it may leave nothing, and a modulo by a size of 0 is
    // undefined.
    if (i % 5 == 0) bad.resize(rng() % bad.size());
    std::string error;
    auto clip = AudioClip::Decode("fuzzed", bad, &error);
    if (clip) {
      EXPECT_LE(clip->channels(), 8);
      // ASSERT stops at the first bad sample instead of reporting thousands.
      for (float s : clip->data()) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
