// A voice message end to end against gcserver's voice service on loopback: espeak-ng speech
// of a known sentence is recorded (from its WAV file, or through the capture device), encoded
// into Ogg Opus, uploaded, recognised with PocketSphinx and played back; and each failure on
// that way answers with its code. The recogniser listens with a small JSGF grammar (a loop
// over a dozen words, the sentence's among them), as a game listening for its own phrases
// would.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "HttpServer.h"
#include "testsupport/TestSupport.h"
#include "voicesdk/Codec.h"
#include "voicesdk/MixerPlayer.h"
#include "voicesdk/VoiceSdk.h"

using namespace voicesdk;
using namespace std::chrono_literals;

namespace {

constexpr const char* kGrammar =
    "#JSGF V1.0;\n"
    "grammar voice;\n"
    "public <phrase> = <word>+;\n"
    "<word> = please | open | close | the | door | window | hello | stop | go | left | right | red;\n";

std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the mixer would be handed: the sound and when it came.
struct CapturingPlayer final : Player {
  bool Play(std::vector<float> mono, std::uint32_t r, std::string&) override {
    std::lock_guard lk(m);
    sound = std::move(mono);
    rate = r;
    ++plays;
    return true;
  }
  void Stop() override {
    std::lock_guard lk(m);
    ++stops;
  }
  std::mutex m;
  std::vector<float> sound;
  std::uint32_t rate = 0;
  int plays = 0;
  int stops = 0;
};

struct Lines {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> lines;
  void Add(std::string line) {
    {
      std::lock_guard lk(m);
      lines.push_back(std::move(line));
    }
    cv.notify_all();
  }
  std::vector<std::string> WaitFor(std::size_t n, std::chrono::seconds limit = 60s) {
    std::unique_lock lk(m);
    EXPECT_TRUE(cv.wait_for(lk, limit, [&] { return lines.size() >= n; })) << "answers: " << lines.size();
    return lines;
  }
};

// Loudness per 20 ms window, in dB below full scale (quiet windows at -100).
std::vector<double> Envelope(const std::vector<float>& s, std::uint32_t rate) {
  const std::size_t w = rate / 50;
  std::vector<double> env;
  for (std::size_t at = 0; at + w <= s.size(); at += w) {
    double sum = 0;
    for (std::size_t i = at; i < at + w; ++i) sum += static_cast<double>(s[i]) * s[i];
    env.push_back(std::max(-100.0, 10 * std::log10(sum / static_cast<double>(w) + 1e-12)));
  }
  return env;
}

class VoiceService : public ::testing::Test {
 protected:
  void SetUp() override {
    gcserver::HttpServerOptions o;
    o.secretKey = "test";
    server = std::make_unique<gcserver::HttpServer>(o);
    std::string error;
    ASSERT_TRUE(server->Listen(error)) << error;
    server->Start();
  }
  void TearDown() override {
    sdk.Shutdown();
    server->Stop();
  }

  void LogIn(std::shared_ptr<AudioSource> source, std::shared_ptr<Recogniser> recogniser = nullptr,
             std::shared_ptr<Player> sink = nullptr) {
    Settings s;
    s.source = std::move(source);
    s.transport = std::make_shared<HttpTransport>(server->Url("/voice"), 10000);
    SphinxOptions sphinx;
    sphinx.grammar = kGrammar;
    s.recogniser = recogniser ? recogniser : std::make_shared<SphinxRecogniser>(sphinx);
    s.player = sink ? sink : player;
    sdk.Configure(std::move(s));
    ASSERT_EQ(sdk.Init(0, 1001, (dir.Path() / "sdk").string(), true, false), kOk);
    sdk.Login(R"({"nickname":"n","uid":"42"})", "s1", {"0x001"}, 0,
              [this](int code, const std::string& msg) { lines.Add("login " + std::to_string(code) + " " + msg); });
    ASSERT_EQ(lines.WaitFor(1).back(), "login 0 ok");
  }
  void Record(const std::string& path, const std::string& ext) {
    ASSERT_EQ(sdk.StartRecord(path, 1, ext), kOk);
    sdk.StopRecord(
        [this](std::uint32_t d, const std::string& p, const std::string& e, int code, const std::string& msg) {
          lines.Add("stop " + std::to_string(code) + " " + e + " " + std::to_string(d) + " " + p + " " + msg);
        },
        [this](const std::string& e, int code, const std::string& msg, const std::string& url) {
          lines.Add("upload " + std::to_string(code) + " " + e + " " + url + " " + msg);
        },
        [this](const std::string& e, int code, const std::string& msg, const std::string& url,
               const std::string& text) {
          lines.Add("speech " + std::to_string(code) + " " + e + " " + url + " [" + text + "] " + msg);
        });
  }
  void Play(const std::string& url) {
    sdk.StartPlay(url, "", "", [this](int code, std::uint32_t d) {
      lines.Add("play " + std::to_string(code) + " " + std::to_string(d));
    });
  }
  static std::string Field(const std::string& line, int n) {
    std::istringstream in(line);
    std::string f;
    for (int i = 0; i <= n; ++i) in >> f;
    return f;
  }

  testsupport::TempDir dir;
  std::unique_ptr<gcserver::HttpServer> server;
  std::shared_ptr<CapturingPlayer> player = std::make_shared<CapturingPlayer>();
  Lines lines;
  engine::AudioMixer mixer{engine::AudioMixerOptions{engine::AudioOutput::Manual}};
  VoiceSdk sdk;
};

TEST_F(VoiceService, ASpokenSentenceIsRecordedUploadedRecognisedAndPlayedBack) {
  const std::vector<std::uint8_t> wav = Bytes(VOICE_SENTENCE_WAV);
  WavInfo info;
  std::string error;
  ASSERT_TRUE(ParseWav(wav, info, error)) << error;
  ASSERT_GT(info.durationMs, 500u) << "espeak-ng made no speech";
  LogIn(std::make_shared<WavFileSource>(VOICE_SENTENCE_WAV), nullptr, std::make_shared<MixerPlayer>(mixer));

  const std::string path = (dir.Path() / "m.ogg").string();
  Record(path, "7");
  auto got = lines.WaitFor(4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].rfind("stop 0 7 ", 0), 0u) << got[1];
  const double duration = std::stod(Field(got[1], 3));
  EXPECT_NEAR(duration, info.durationMs, 0.1 * info.durationMs) << got[1];
  EXPECT_EQ(Field(got[1], 4), path);
  EXPECT_TRUE(IsOggOpus(Bytes(path)));

  const std::string url = Field(got[2], 3);
  EXPECT_EQ(got[2].rfind("upload 0 7 " + server->Url("/voice/"), 0), 0u) << got[2];
  EXPECT_EQ(server->Requests("/voice"), 1);
  // The service serves what was saved.
  EXPECT_EQ(got[3].rfind("speech 0 7 " + url + " [", 0), 0u) << got[3];
  const std::string text = got[3].substr(got[3].find('[') + 1, got[3].find(']') - got[3].find('[') - 1);
  std::istringstream words(VOICE_SENTENCE);
  for (std::string w; words >> w;)
    EXPECT_NE((" " + text + " ").find(" " + w + " "), std::string::npos) << w << " in [" << text << "]";

  const auto start = std::chrono::steady_clock::now();
  Play(url);
  got = lines.WaitFor(5);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[4].rfind("play 0 ", 0), 0u) << got[4];
  EXPECT_NEAR(std::stod(Field(got[4], 2)), duration, 0.02 * duration);
  EXPECT_GE(took, std::chrono::milliseconds(static_cast<long>(duration)));

  // The mixer's output is the speech: loud where the original is, quiet where it is quiet.
  // (Its Manual output renders only when asked: the whole message is rendered now.)
  {
    std::lock_guard lk(player->m);
    EXPECT_EQ(player->plays, 0) << "the mixer played it, not the stand-in";
  }
  const int frames = static_cast<int>(duration * engine::AudioMixer::kSampleRate / 1000) + 4800;
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  mixer.Render(out.data(), frames);
  std::vector<float> left(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) left[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(2 * i)];
  std::vector<float> original;
  std::uint32_t rate = 0;
  ASSERT_TRUE(DecodeWav(wav, original, rate, error));
  const auto want = Envelope(original, rate);
  const auto heard = Envelope(left, engine::AudioMixer::kSampleRate);
  int loud = 0;
  int agree = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] > -30) {
      ++loud;
      agree += heard[i] > want[i] - 6;
    } else if (want[i] < -60) {
      EXPECT_LT(heard[i], -40) << "window " << i;
    }
  }
  EXPECT_GT(loud, 10);
  EXPECT_GE(agree, loud * 9 / 10) << "speech windows that came out as loud";
  for (std::size_t i = want.size() + 1; i < heard.size(); ++i) EXPECT_LT(heard[i], -60) << "after the end, " << i;
  mixer.Pump(0);
}

// The capture device: SDL's disk driver reads the speech as if a microphone heard it.
TEST_F(VoiceService, TheCaptureDeviceRecordsWhatItHears) {
  std::vector<float> speech;
  std::vector<float> at16k;
  std::uint32_t rate = 0;
  std::string error;
  ASSERT_TRUE(DecodeWav(Bytes(VOICE_SENTENCE_WAV), speech, rate, error)) << error;
  ASSERT_TRUE(Resample(speech, rate, kVoiceRate, at16k, error)) << error;
  const auto pcm = ToPcm16(at16k);
  const std::string raw = (dir.Path() / "mic.raw").string();
  std::ofstream(raw, std::ios::binary)
      .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", raw.c_str(), 1);
  LogIn(std::make_shared<SdlCaptureSource>());
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(sdk.StartRecord((dir.Path() / "c.ogg").string(), 1, "9"), kOk);
  std::this_thread::sleep_for(1500ms);
  sdk.StopRecord(
      [this](std::uint32_t d, const std::string&, const std::string&, int code, const std::string& msg) {
        lines.Add("stop " + std::to_string(code) + " " + std::to_string(d) + " " + msg);
      },
      nullptr, nullptr);
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  const auto got = lines.WaitFor(2);
  unsetenv("SDL_DISKAUDIOFILEIN");
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(got[1].rfind("stop 0 ", 0), 0u) << got[1];
  // As long as the recording ran, less the device's start and a buffer or two.
  EXPECT_NEAR(std::stod(Field(got[1], 2)), wall, 0.15 * wall) << got[1];
  std::vector<float> decoded;
  ASSERT_TRUE(DecodeOggOpus(Bytes((dir.Path() / "c.ogg").string()), decoded, error)) << error;
  const auto env = Envelope(decoded, kOpusDecodeRate);
  EXPECT_GT(std::count_if(env.begin(), env.end(), [](double db) { return db > -30; }), 10) << "speech was heard";
}

struct Silent final : Recogniser {
  bool Recognise(const std::vector<std::int16_t>&, std::string& text, std::string&) override {
    text.clear();
    return true;
  }
};

TEST_F(VoiceService, EachFailureOnTheWayAnswersWithItsCode) {
  // No capture device at all: the stop answer fails and nothing follows it.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogIn(std::make_shared<SdlCaptureSource>(), std::make_shared<Silent>());
  Record((dir.Path() / "a.ogg").string(), "1");
  ASSERT_TRUE(sdk.WaitIdle(10s));
  auto got = lines.WaitFor(2);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].rfind("stop 6 1 0 ", 0), 0u) << got[1];
  EXPECT_NE(got[1].find("no capture device"), std::string::npos) << got[1];
  sdk.Logout();
  sdk.Shutdown();
  lines.lines.clear();

  // The service refuses the upload: both the upload and the speech answer fail.
  server->SetFault("/voice", gcserver::HttpFault{gcserver::HttpFaultKind::Status, 503, 1});
  Settings s;
  s.source = std::make_shared<WavFileSource>(VOICE_SENTENCE_WAV);
  s.transport = std::make_shared<HttpTransport>(server->Url("/voice"), 10000);
  s.recogniser = std::make_shared<Silent>();
  s.player = player;
  VoiceSdk other;
  other.Configure(s);
  ASSERT_EQ(other.Init(0, 1, (dir.Path() / "o").string(), true, false), kOk);
  other.Login(R"({"uid":"1"})", "s", {}, 0,
              [this](int c, const std::string&) { lines.Add("login " + std::to_string(c)); });
  ASSERT_EQ(lines.WaitFor(1).back(), "login 0");
  auto record = [&](const std::string& ext) {
    ASSERT_EQ(other.StartRecord((dir.Path() / (ext + ".ogg")).string(), 1, ext), kOk);
    other.StopRecord(
        [this](std::uint32_t, const std::string&, const std::string& e, int code, const std::string&) {
          lines.Add("stop " + std::to_string(code) + " " + e);
        },
        [this](const std::string& e, int code, const std::string& msg, const std::string&) {
          lines.Add("upload " + std::to_string(code) + " " + e + " " + msg);
        },
        [this](const std::string& e, int code, const std::string& msg, const std::string& url, const std::string&) {
          lines.Add("speech " + std::to_string(code) + " " + e + " " + url + "|" + msg);
        });
  };
  record("2");
  got = lines.WaitFor(4);
  EXPECT_EQ(got[1], "stop 0 2");
  EXPECT_EQ(got[2].rfind("upload 7 2 ", 0), 0u) << got[2];
  EXPECT_NE(got[2].find("503"), std::string::npos) << got[2];
  EXPECT_EQ(got[3].rfind("speech 7 2 |", 0), 0u) << got[3];

  // The service takes Ogg streams only.
  {
    std::string url;
    std::string why;
    EXPECT_FALSE(HttpTransport(server->Url("/voice")).Upload({'h', 'i'}, url, why));
    EXPECT_NE(why.find("answered 400"), std::string::npos) << why;
    EXPECT_FALSE(HttpTransport(server->Url("/voice")).Upload({}, url, why));
  }

  // Uploaded, but the recogniser heard nothing: the speech answer fails with its code.
  record("3");
  got = lines.WaitFor(7);
  EXPECT_EQ(got[5].rfind("upload 0 3 ", 0), 0u) << got[5];
  EXPECT_EQ(got[6].substr(0, 11), "speech 10 3") << got[6];
  EXPECT_NE(got[6].find("|no speech was recognised"), std::string::npos) << got[6];
  const std::string url = got[6].substr(12, got[6].find('|') - 12);

  // URLs that serve no message: an unknown id, a path that is not the service's, a
  // scheme the transport does not fetch, a server that is not there.
  const std::vector<std::string> bad = {server->Url("/voice/999.ogg"), server->Url("/voice/x"),
                                        server->Url("/voice"),         server->Url("/elsewhere"),
                                        "file:///etc/passwd",          "http://127.0.0.1:1/voice/1.ogg"};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    // One at a time: a new playback would cut the one before short.
    other.StartPlay(bad[i], "", "", [this](int code, std::uint32_t d) {
      lines.Add("play " + std::to_string(code) + " " + std::to_string(d));
    });
    EXPECT_EQ(lines.WaitFor(8 + i).back(), "play 8 0") << bad[i];
  }
  {
    std::lock_guard lk(player->m);
    EXPECT_EQ(player->plays, 0) << "nothing reached the player";
  }
  // And the message that is there still plays.
  other.StartPlay(url, "", "", [this](int code, std::uint32_t) { lines.Add("play " + std::to_string(code)); });
  EXPECT_EQ(lines.WaitFor(8 + bad.size()).back(), "play 0");
  other.Shutdown();
}

}  // namespace
