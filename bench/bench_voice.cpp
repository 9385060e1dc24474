// Voice messages. Opus encoding as a real-time factor ("x_realtime": seconds of sound
// encoded per second, on one thread) beside the opusenc command encoding the same WAV at the
// same bit rate, timed in the same run (its figure includes starting the process and the
// file I/O, as anyone timing the command would see). Then the recognition latency of a
// 3-second message with a small grammar and with the general English model; the model is
// loaded before timing starts. The speech comes from espeak-ng at run time; without it a
// voiced synthetic signal is encoded and the recognition benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "voicesdk/AudioSource.h"
#include "voicesdk/Codec.h"
#include "voicesdk/Recogniser.h"

namespace {

namespace fs = std::filesystem;

struct Speech {
  std::vector<float> mono;  // at kVoiceRate
  std::string wavPath;      // the same sound as a 16-bit WAV file
  bool spoken = false;
};

// About `seconds` of speech at kVoiceRate, padded with silence.
const Speech& Sample(double seconds) {
  static std::map<double, Speech> made;
  auto [it, fresh] = made.try_emplace(seconds);
  Speech& s = it->second;
  if (!fresh) return s;
  const fs::path dir = fs::temp_directory_path() / ("bench_voice_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string spoken = (dir / "spoken.wav").string();
  const std::string cmd =
      "espeak-ng -w '" + spoken + "' 'please open the door and go left, then stop at the red window' >/dev/null 2>&1";
  std::vector<float> raw;
  std::uint32_t rate = 0;
  std::string error;
  std::ifstream in;
  if (std::system(cmd.c_str()) == 0) {
    in.open(spoken, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    s.spoken = voicesdk::DecodeWav(bytes, raw, rate, error) &&
               voicesdk::Resample(raw, rate, voicesdk::kVoiceRate, s.mono, error);
  }
  if (!s.spoken) {
    // A voiced stand-in: a 140 Hz buzz with a few harmonics, switched on and off.
    s.mono.resize(static_cast<std::size_t>(seconds * voicesdk::kVoiceRate));
    for (std::size_t i = 0; i < s.mono.size(); ++i) {
      const double t = static_cast<double>(i) / voicesdk::kVoiceRate;
      const double on = std::fmod(t, 0.5) < 0.35 ? 1.0 : 0.0;
      s.mono[i] = static_cast<float>(
          on * 0.2 *
          (std::sin(2 * M_PI * 140 * t) + 0.5 * std::sin(2 * M_PI * 280 * t) + 0.3 * std::sin(2 * M_PI * 700 * t)));
    }
  }
  s.mono.resize(static_cast<std::size_t>(seconds * voicesdk::kVoiceRate), 0.0f);
  s.wavPath = (dir / ("in_" + std::to_string(static_cast<int>(seconds)) + ".wav")).string();
  const auto wav = voicesdk::MakeWav(voicesdk::ToPcm16(s.mono), voicesdk::kVoiceRate);
  std::ofstream(s.wavPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  return s;
}

void BM_EncodeOggOpus(benchmark::State& state) {
  const Speech& s = Sample(10);
  std::vector<std::uint8_t> out;
  std::string error;
  for (auto _ : state) {
    if (!voicesdk::EncodeOggOpus(s.mono, voicesdk::kVoiceRate, voicesdk::kVoiceBitrate, out, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(out.size());
  state.SetLabel(s.spoken ? "espeak-ng speech" : "synthetic voice");
}

void BM_OpusencCommand(benchmark::State& state) {
  const Speech& s = Sample(10);
  const std::string out = s.wavPath + ".opus";
  const std::string cmd = "opusenc --quiet --bitrate " + std::to_string(voicesdk::kVoiceBitrate / 1000) +
                          " --speech '" + s.wavPath + "' '" + out + "'";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("opusenc is not installed (opus-tools)");
      break;
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(fs::file_size(out, ec));
}

void Recognise(benchmark::State& state, voicesdk::SphinxOptions options) {
  const Speech& s = Sample(3);
  if (!s.spoken) {
    state.SkipWithError("espeak-ng is not installed: no speech to recognise");
    return;
  }
  voicesdk::SphinxRecogniser recogniser(std::move(options));
  const auto pcm = voicesdk::ToPcm16(s.mono);
  std::string text;
  std::string error;
  if (!recogniser.Recognise(pcm, text, error)) {  // loads the model, untimed
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    recogniser.Recognise(pcm, text, error);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetLabel("[" + text + "]");
}

void BM_RecogniseGrammar3s(benchmark::State& state) {
  voicesdk::SphinxOptions o;
  o.grammar =
      "#JSGF V1.0;\ngrammar voice;\npublic <phrase> = <word>+;\n"
      "<word> = please | open | close | the | door | window | and | go | left | right | then | stop | at | red;\n";
  Recognise(state, o);
}

void BM_RecogniseGeneralModel3s(benchmark::State& state) { Recognise(state, {}); }

}  // namespace

BENCHMARK(BM_EncodeOggOpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpusencCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecogniseGrammar3s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecogniseGeneralModel3s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
