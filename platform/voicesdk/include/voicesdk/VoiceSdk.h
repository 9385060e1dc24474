// The voice chat SDK: initialise, log in, record a message (stored and uploaded when the
// recording stops), play a message from its URL. Every answer comes through a handler
// called on the SDK's callback thread, never on the caller's, so callers must hand the
// answers over to their own thread.
//
//   auto& sdk = voicesdk::VoiceSdk::Instance();
//   sdk.Init(0, appId, dir, false, false);                        // 0: success
//   sdk.Login(R"({"nickname":"n","uid":"42"})", "s1", {"0x001"}, 0, onLogin);
//   sdk.StartRecord(path, 1, "7");
//   sdk.StopRecord(onStop, onUpload, onSpeech);
//   sdk.StartPlay(url, "", "", onPlayEnd);
//
// The sound comes from the configured AudioSource (the capture device, or a WAV file where
// there is none), is encoded into Ogg Opus, written to the save path, uploaded through the
// configured Transport and recognised by the configured Recogniser; playback downloads,
// decodes and hands the sound to the configured Player. All of that runs on the callback
// thread. Durations are in milliseconds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "voicesdk/AudioSource.h"
#include "voicesdk/Player.h"
#include "voicesdk/Recogniser.h"
#include "voicesdk/Transport.h"

namespace voicesdk {

// Result codes of calls and answers; 0 is success.
enum ResultCode : int {
  kOk = 0,
  kNotInitialised = 1,
  kNotLoggedIn = 2,
  kBadArgument = 3,
  kBusy = 4,
  kNotRecording = 5,
  kRecordFailed = 6,
  kUploadFailed = 7,
  kPlayFailed = 8,
  kStopped = 9,
  kNotRecognised = 10,  // the recogniser heard no words, or could not run
};
const char* ResultText(int code);

using LoginHandler = std::function<void(int code, const std::string& message)>;
using StopRecordHandler = std::function<void(std::uint32_t durationMs, const std::string& filePath,
                                             const std::string& ext, int code, const std::string& message)>;
using UploadHandler =
    std::function<void(const std::string& ext, int code, const std::string& message, const std::string& url)>;
using SpeechHandler = std::function<void(const std::string& ext, int code, const std::string& message,
                                         const std::string& url, const std::string& text)>;
using PlayHandler = std::function<void(int code, std::uint32_t durationMs)>;

struct Settings {
  std::shared_ptr<AudioSource> source;     // null: SilenceSource
  std::shared_ptr<Transport> transport;    // null: a DirectoryStore in "<init path>/store"
  std::shared_ptr<Recogniser> recogniser;  // null: a SphinxRecogniser with the general model
  std::shared_ptr<Player> player;          // null: nothing is heard (the answers are the same)
  int bitrate = 24000;                     // of the Opus encoding, bits per second
  // Playback lasts as long as the message (the handler comes at its end); off, it ends at
  // once after the message was read.
  bool realtimePlayback = true;
};

class VoiceSdk {
 public:
  // The process-wide instance; it is never destroyed.
  static VoiceSdk& Instance();

  VoiceSdk() = default;
  // Ends the callback thread; answers not yet given are dropped.
  ~VoiceSdk();
  VoiceSdk(const VoiceSdk&) = delete;
  VoiceSdk& operator=(const VoiceSdk&) = delete;

  // Takes effect at the next Init.
  void Configure(Settings settings);

  // context and overseas are accepted and ignored. path is the SDK's working directory
  // (created when missing). A second Init while initialised changes nothing and gives 0.
  int Init(int context, std::uint32_t appId, const std::string& path, bool testMode, bool overseas);
  // The token is a JSON object naming the account ("uid", not empty; "nickname"). The
  // answer comes on the callback thread. readStatus is accepted and ignored.
  void Login(const std::string& token, const std::string& serverId, const std::vector<std::string>& wildcards,
             int readStatus, LoginHandler onLogin);
  // Drops a recording in progress (it gives no answer) and cuts playback short.
  void Logout();

  // Starts recording to filePath; speech 1 asks for a speech answer after the upload. ext
  // comes back in every answer of this recording.
  int StartRecord(const std::string& filePath, int speech, const std::string& ext);
  // Writes the recording to its file and answers: onStop, then (when the file was written)
  // onUpload and, if speech was asked for, onSpeech. Without a recording, onStop alone
  // answers kNotRecording.
  void StopRecord(StopRecordHandler onStop, UploadHandler onUpload, SpeechHandler onSpeech);

  // Plays the message at url (filePath and ext are accepted and ignored). onEnd gets 0 at
  // the end, kStopped when StopPlay, a new StartPlay or Logout cut it short, or
  // kPlayFailed when the message could not be read.
  void StartPlay(const std::string& url, const std::string& filePath, const std::string& ext, PlayHandler onEnd);
  void StopPlay();

  bool IsInitialised() const;
  bool IsLoggedIn() const;
  // Waits until no answer is pending and nothing plays; false when timeout passed first.
  bool WaitIdle(std::chrono::milliseconds timeout);
  // Ends the callback thread now (answers not yet given are dropped); later calls that
  // answer start it again.
  void Shutdown();

 private:
  using Clock = std::chrono::steady_clock;
  struct Playback {
    PlayHandler onEnd;
    std::uint32_t durationMs = 0;
    Clock::time_point end;
  };

  void PostLocked(std::function<void()> job);
  void Run();
  bool IdleLocked() const { return _jobs.empty() && !_running && !_play; }
  void StopPlaybackLocked();

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _jobs;
  bool _running = false;  // a job is being run
  bool _stopping = false;
  std::thread _thread;

  Settings _settings;
  std::shared_ptr<AudioSource> _source;
  std::shared_ptr<Transport> _transport;
  std::shared_ptr<Recogniser> _recogniser;
  std::shared_ptr<Player> _player;
  int _bitrate = 24000;
  bool _realtime = true;
  bool _initialised = false;
  bool _loggedIn = false;
  std::uint32_t _appId = 0;

  bool _recording = false;
  std::string _recordPath;
  std::string _recordExt;
  int _recordSpeech = 0;
  Clock::time_point _recordStart;
  // What the source's Begin said, read by the stop job that follows it on the same thread.
  struct RecordStart {
    bool ok = false;
    std::string error;
  };
  std::shared_ptr<RecordStart> _recordBegun;

  std::unique_ptr<Playback> _play;
  // Counts StartPlay, StopPlay and Logout: a playback whose message is still being read
  // when a later one of them comes is cut short.
  std::uint64_t _playGen = 0;
};

}  // namespace voicesdk
