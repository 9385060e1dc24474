// The voice chat SDK: the WAV reader, the order and thread of its answers, what a recording
// leaves on disk and in the store, playback and its cutting short, and each failure's code.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "testsupport/TestSupport.h"
#include "voicesdk/Codec.h"
#include "voicesdk/VoiceSdk.h"

using namespace voicesdk;
using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> Bytes(const std::filesystem::path& p) {
  const std::string s = testsupport::ReadFile(p);
  return {s.begin(), s.end()};
}

TEST(Wav, MadeFilesReadBackAndBrokenOnesAreRefused) {
  // 4000 samples at 16000 a second last 250 ms, and at two bytes each they fill 8000 bytes of
  // data.
  std::vector<std::uint8_t> wav = MakeWav(std::vector<std::int16_t>(4000, 7), 16000);
  WavInfo info;
  std::string error;
  ASSERT_TRUE(ParseWav(wav, info, error)) << error;
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sampleRate, 16000u);
  EXPECT_EQ(info.bitsPerSample, 16);
  EXPECT_EQ(info.dataBytes, 8000u);
  EXPECT_EQ(info.durationMs, 250u);

  // Changes one byte of a fresh copy, so each case below has a single fault. In this header byte 0
  // is the "R" of RIFF, byte 20 starts the format tag and byte 22 the channel count.
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto copy = wav;
    copy[at] = value;
    return copy;
  };
  // One byte short: the header still promises 8000 bytes of data, but 7999 follow.
  auto truncated = wav;
  truncated.resize(wav.size() - 1);
  // The first 12 bytes are the RIFF header and the format chunk runs up to byte 36. Leaving out 12
  // to 35 puts the data chunk first.
  std::vector<std::uint8_t> dataFirst(wav.begin(), wav.begin() + 12);
  dataFirst.insert(dataFirst.end(), wav.begin() + 36, wav.end());
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } bad[] = {
      {"empty", {}, "not a WAV"},
      {"not RIFF", with(0, 'X'), "not a WAV"},
      {"cut short", truncated, "truncated"},
      {"not PCM", with(20, 3), "not PCM"},
      {"no channels", with(22, 0), "bad WAV format"},
      {"data before format", dataFirst, "before its format"},
      {"header only", std::vector<std::uint8_t>(wav.begin(), wav.begin() + 36), "no data"},
  };
  for (const auto& c : bad) {
    // Cleared for each case, so a reason left by the case before cannot satisfy the search.
    error.clear();
    EXPECT_FALSE(ParseWav(c.bytes, info, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(DirectoryStore, GivesFileUrlsAndReadsOnlyItsOwnFiles) {
  testsupport::TempDir dir;
  DirectoryStore store((dir.Path() / "s").string());
  std::string url, error;
  ASSERT_TRUE(store.Upload({1, 2, 3}, url, error)) << error;
  EXPECT_EQ(url.rfind(store.UrlPrefix(), 0), 0u);
  std::string second;
  ASSERT_TRUE(store.Upload({4}, second, error));
  EXPECT_NE(url, second);
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(store.Download(url, data, error)) << error;
  EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3}));

  // A real file next to the store's directory: refusing it must come from where it lies, not from
  // its absence. The "../" URL below names the same file through the store's own prefix.
  dir.Write("secret.wav", "x");
  for (const std::string& foreign :
       {"file://" + (dir.Path() / "secret.wav").string(), store.UrlPrefix() + "../secret.wav", store.UrlPrefix() + "..",
        store.UrlPrefix() + "missing.wav", std::string("http://example.invalid/a.wav")}) {
    error.clear();
    EXPECT_FALSE(store.Download(foreign, data, error)) << foreign;
    EXPECT_FALSE(error.empty()) << foreign;
  }
}

// Collects the answers of one SDK with the thread each came on.
struct Answers {
  // Guards lines and threads, which grow together: threads[i] is the thread that brought lines[i].
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;

  void Add(std::string line) {
    {
      std::lock_guard lk(m);
      lines.push_back(std::move(line));
      threads.push_back(std::this_thread::get_id());
    }
    cv.notify_all();
  }
  // n counts from the first answer of the test, not from the last call, and the result is a copy
  // of all lines so far. A test that has seen four answers therefore waits for five to get the
  // next one. After 10 s without them the test is marked as failed.
  std::vector<std::string> WaitFor(std::size_t n) {
    std::unique_lock lk(m);
    EXPECT_TRUE(cv.wait_for(lk, 10s, [&] { return lines.size() >= n; })) << "answers: " << lines.size();
    return lines;
  }
  LoginHandler Login() {
    return [this](int code, const std::string& msg) { Add("login " + std::to_string(code) + " " + msg); };
  }
  // The line reads "stop code duration id path". The message is left out, and an answer with no id
  // and no path ends in two spaces.
  StopRecordHandler Stop() {
    return [this](std::uint32_t d, const std::string& path, const std::string& ext, int code, const std::string&) {
      Add("stop " + std::to_string(code) + " " + std::to_string(d) + " " + ext + " " + path);
    };
  }
  // The URL goes last because Sdk::Url cuts it off after the final space; a failed upload leaves
  // the line ending in a space.
  UploadHandler Upload() {
    return [this](const std::string& ext, int code, const std::string&, const std::string& url) {
      Add("upload " + std::to_string(code) + " " + ext + " " + url);
    };
  }
  SpeechHandler Speech() {
    return [this](const std::string& ext, int code, const std::string& msg, const std::string& url,
                  const std::string& text) {
      Add("speech " + std::to_string(code) + " " + ext + " " + url + " [" + text + "] " + msg);
    };
  }
  PlayHandler Play() {
    return [this](int code, std::uint32_t d) { Add("play " + std::to_string(code) + " " + std::to_string(d)); };
  }
};

// Stands in for the speech model in the suites that are not about recognition: loading it
// takes seconds under the sanitizers.
struct FixedRecogniser final : Recogniser {
  explicit FixedRecogniser(std::string t) : text(std::move(t)) {}
  // Success with an empty text is how "no words heard" is simulated; the SDK turns it into speech
  // code 10.
  bool Recognise(const std::vector<std::int16_t>&, std::string& out, std::string&) override {
    out = text;
    return true;
  }
  std::string text;
};

class Sdk : public ::testing::Test {
 protected:
  // Settings go in before Init, and a recogniser is filled in only where the test gave none. The
  // login answer takes index 0 of the lines, so a recording's stop, upload and speech answers are
  // at 1, 2 and 3.
  void LogIn(Settings settings = {}) {
    if (!settings.recogniser) settings.recogniser = std::make_shared<FixedRecogniser>("");
    sdk.Configure(std::move(settings));
    ASSERT_EQ(sdk.Init(0, 1001, (dir.Path() / "sdk").string(), true, false), kOk);
    sdk.Login(R"({"nickname":"n","uid":"42"})", "s1", {"0x001"}, 0, answers.Login());
    ASSERT_EQ(answers.WaitFor(1).back(), "login 0 ok");
    ASSERT_TRUE(sdk.IsLoggedIn());
  }
  std::string Url(const std::string& uploadLine) { return uploadLine.substr(uploadLine.rfind(' ') + 1); }

  // The order matters at the end of a test: members are destroyed last to first, so sdk goes
  // before the answers its handlers write to and before the directory it works in.
  testsupport::TempDir dir;
  Answers answers;
  VoiceSdk sdk;
};

TEST_F(Sdk, NothingWorksBeforeInitAndLoginAndBadArgumentsAreRefused) {
  EXPECT_EQ(sdk.StartRecord((dir.Path() / "a.wav").string(), 1, "1"), kNotInitialised);
  sdk.Login(R"({"uid":"1"})", "s", {}, 0, answers.Login());
  EXPECT_EQ(answers.WaitFor(1).back(), "login 1 the SDK is not initialised");
  // An empty path and a path that is a regular file are both refused, and neither leaves the SDK
  // initialised, so the Init that follows can still succeed.
  EXPECT_EQ(sdk.Init(0, 1, "", false, false), kBadArgument);
  dir.Write("file", "x");
  EXPECT_EQ(sdk.Init(0, 1, (dir.Path() / "file").string(), false, false), kBadArgument);
  EXPECT_FALSE(sdk.IsInitialised());
  ASSERT_EQ(sdk.Init(0, 1, (dir.Path() / "w").string(), false, false), kOk);
  // The empty path that was refused above is accepted here, so an initialised SDK does not look at
  // the argument again.
  EXPECT_EQ(sdk.Init(0, 1, "", false, false), kOk) << "a second Init keeps the first";
  EXPECT_EQ(sdk.StartRecord((dir.Path() / "a.wav").string(), 1, "1"), kNotLoggedIn);
  for (const char* token : {"", "not json", "[]", R"({"nickname":"n"})", R"({"uid":""})", R"({"uid":5})"}) {
    sdk.Login(token, "s", {}, 0, answers.Login());
  }
  // Six tokens and the earlier login make seven answers. Index 0 holds that first one, with code
  // 1, so the loop starts at 1.
  const auto lines = answers.WaitFor(7);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("login 3 ", 0), 0u) << lines[i];
  EXPECT_FALSE(sdk.IsLoggedIn());
  EXPECT_NE(answers.threads[0], std::this_thread::get_id()) << "answers come on the SDK's thread";
}

TEST_F(Sdk, ARecordingIsEncodedUploadedAndAnsweredInOrderWithoutInventedText) {
  LogIn();
  const std::string path = (dir.Path() / "msg.ogg").string();
  // The 1 asks for a speech answer and "17" is the id that each answer carries back. The refused
  // start with "18" must not replace it, which the lines below confirm.
  ASSERT_EQ(sdk.StartRecord(path, 1, "17"), kOk);
  EXPECT_EQ(sdk.StartRecord(path, 1, "18"), kBusy);
  std::this_thread::sleep_for(30ms);
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  const auto lines = answers.WaitFor(4);
  ASSERT_EQ(lines.size(), 4u);
  // Silence of the recorded length: at least the 30 ms slept.
  const std::uint32_t duration = std::stoul(lines[1].substr(7));
  EXPECT_GE(duration, 30u);
  // The duration was read out of this same line, so what is checked here is the code, the id and
  // the path.
  EXPECT_EQ(lines[1], "stop 0 " + std::to_string(duration) + " 17 " + path);
  ASSERT_EQ(lines[2].rfind("upload 0 17 file://", 0), 0u) << lines[2];
  const std::string url = Url(lines[2]);
  // The upload went through, so the speech answer names the URL even though recognition gave
  // nothing.
  EXPECT_EQ(lines[3], "speech 10 17 " + url + " [] no speech was recognised") << "silence has no words";
  std::vector<float> decoded;
  std::string error;
  ASSERT_TRUE(IsOggOpus(Bytes(path)));
  ASSERT_TRUE(DecodeOggOpus(Bytes(path), decoded, error)) << error;
  // The length decoded from the file must match the answered duration to the millisecond, so
  // encoding may neither pad nor trim it.
  EXPECT_EQ(decoded.size() * 1000 / kOpusDecodeRate, duration);
  EXPECT_EQ(Bytes(url.substr(7)), Bytes(path)) << "the store holds what was recorded";
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  // Without speech asked for, no speech answer.
  ASSERT_EQ(sdk.StartRecord(path, 0, "18"), kOk);
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  // Waiting for idle before counting gives an unwanted speech answer time to show up: four earlier
  // answers plus stop and upload make six.
  ASSERT_TRUE(sdk.WaitIdle(5s));
  EXPECT_EQ(answers.WaitFor(6).size(), 6u);
}

TEST_F(Sdk, AWavSourceGivesItsOwnLengthAndPlaybackLastsAsLongOrIsCutShort) {
  const auto wav = MakeWav(std::vector<std::int16_t>(16000 * 3 / 10, 100), 16000);  // 300 ms
  const auto source = dir.Write("in.wav", std::string(wav.begin(), wav.end()));
  Settings s;
  s.source = std::make_shared<WavFileSource>(source.string());
  LogIn(std::move(s));
  const std::string path = (dir.Path() / "m.ogg").string();
  ASSERT_EQ(sdk.StartRecord(path, 1, "3"), kOk);
  // No sleep is needed before this: the length comes from the source file, not from the time
  // between start and stop.
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  const auto lines = answers.WaitFor(4);
  EXPECT_EQ(lines[1], "stop 0 300 3 " + path);
  EXPECT_TRUE(IsOggOpus(Bytes(path)));
  const std::string url = Url(lines[2]);

  const auto start = std::chrono::steady_clock::now();
  sdk.StartPlay(url, "", "", answers.Play());
  EXPECT_EQ(answers.WaitFor(5).back(), "play 0 300");
  // Playback takes real time: the end is answered no sooner than the 300 ms the message lasts.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

  // A second play cuts the first short; StopPlay cuts the second (9, not the 0 of an end).
  sdk.StartPlay(url, "", "", answers.Play());
  sdk.StartPlay(url, "", "", answers.Play());
  sdk.StopPlay();
  // Five answers came before, so the two cut playbacks are at 5 and 6. Only their code is
  // compared, not the duration after it.
  const auto cut = answers.WaitFor(7);
  EXPECT_EQ(cut[5].rfind("play 9 ", 0), 0u) << cut[5];
  EXPECT_EQ(cut[6].rfind("play 9 ", 0), 0u) << cut[6];

  sdk.StartPlay(url + ".missing", "", "", answers.Play());
  EXPECT_EQ(answers.WaitFor(8).back(), "play 8 0");
  ASSERT_TRUE(sdk.WaitIdle(5s));
}

// Fails both ways with a fixed reason and never sets the URL, so the tests can follow the reason
// and the empty URL into the answers.
struct FailingTransport final : Transport {
  bool Upload(const std::vector<std::uint8_t>&, std::string&, std::string& error) override {
    error = "server said no";
    return false;
  }
  bool Download(const std::string&, std::vector<std::uint8_t>&, std::string& error) override {
    error = "server said no";
    return false;
  }
};

TEST_F(Sdk, FailuresAnswerWithTheirCodeAndReason) {
  Settings s;
  s.transport = std::make_shared<FailingTransport>();
  LogIn(std::move(s));
  const std::string path = (dir.Path() / "m.wav").string();
  ASSERT_EQ(sdk.StartRecord(path, 1, "5"), kOk);
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  auto lines = answers.WaitFor(4);
  EXPECT_EQ(lines[2], "upload 7 5 ");
  // A failed upload still gets its speech answer, with the upload's code and reason. The two
  // spaces enclose the empty URL.
  EXPECT_EQ(lines[3], "speech 7 5  [] server said no");

  // A save path in a missing directory: the stop answer fails and nothing follows it.
  const std::string nowhere = (dir.Path() / "no" / "m.wav").string();
  // The start does not check the save path; the failure shows only when the recording is stopped.
  ASSERT_EQ(sdk.StartRecord(nowhere, 1, "6"), kOk);
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  // Idle first, then the count: an upload or speech answer following the failed stop would make
  // more than five lines.
  ASSERT_TRUE(sdk.WaitIdle(5s));
  lines = answers.WaitFor(5);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4].rfind("stop 6 ", 0), 0u) << lines[4];

  // No recording: the stop answer says so. Logout drops a recording without an answer.
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  EXPECT_EQ(answers.WaitFor(6).back(), "stop 5 0  ");
  ASSERT_EQ(sdk.StartRecord(path, 1, "8"), kOk);
  sdk.Logout();
  // After Logout the refusal is "not logged in" rather than "busy", and the stop below answers 5,
  // as if nothing had been started.
  EXPECT_EQ(sdk.StartRecord(path, 1, "8"), kNotLoggedIn);
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  EXPECT_EQ(answers.WaitFor(7).back(), "stop 5 0  ");
  // StartPlay reports a missing login through its handler, where StartRecord returns the code at
  // once.
  sdk.StartPlay("file:///x.wav", "", "", answers.Play());
  EXPECT_EQ(answers.WaitFor(8).back(), "play 2 0");
}

TEST_F(Sdk, AWavSourceThatCannotBeReadFailsTheStopAnswer) {
  Settings s;
  s.source = std::make_shared<WavFileSource>((dir.Path() / "absent.wav").string());
  LogIn(std::move(s));
  const std::string path = (dir.Path() / "m.wav").string();
  // The source is not read at the start, so a missing file does not stop a recording from
  // beginning.
  ASSERT_EQ(sdk.StartRecord(path, 1, "4"), kOk);
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  ASSERT_TRUE(sdk.WaitIdle(5s));
  const auto lines = answers.WaitFor(2);
  ASSERT_EQ(lines.size(), 2u);
  // Unlike a stop without a recording, this failure still carries the id and path it belongs to.
  EXPECT_EQ(lines[1], "stop 6 0 4 " + path);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Sdk, ShutdownDropsWhatIsPendingAndALaterCallStartsTheThreadAgain) {
  const auto wav = MakeWav(std::vector<std::int16_t>(16000 * 5, 0), 16000);  // 5 s
  const auto source = dir.Write("long.wav", std::string(wav.begin(), wav.end()));
  Settings s;
  s.source = std::make_shared<WavFileSource>(source.string());
  LogIn(std::move(s));
  ASSERT_EQ(sdk.StartRecord((dir.Path() / "m.wav").string(), 1, "1"), kOk);
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  // Index 2 is the upload answer; waiting for all four also leaves the playback as the only work
  // pending.
  const std::string url = Url(answers.WaitFor(4)[2]);
  sdk.StartPlay(url, "", "", answers.Play());
  ASSERT_TRUE(!sdk.WaitIdle(100ms)) << "a 5 s message is still playing";
  sdk.Shutdown();
  // With no time to wait, this holds only if Shutdown has already cleared the work, about 5 s of
  // playback included.
  EXPECT_TRUE(sdk.WaitIdle(0ms));
  EXPECT_EQ(answers.WaitFor(4).size(), 4u) << "the cut playback gave no answer";
  // The answer proves that a thread runs again after Shutdown; code 5 is the usual one for a stop
  // without a recording.
  sdk.StopRecord(answers.Stop(), answers.Upload(), answers.Speech());
  EXPECT_EQ(answers.WaitFor(5).back(), "stop 5 0  ");
}

}  // namespace
