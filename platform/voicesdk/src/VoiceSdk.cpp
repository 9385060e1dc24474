/*
 * Runs the voice message service: login, recording, upload, speech recognition and playback.
 * Public calls check and change state under _mutex and queue the slow work with PostLocked; a
 * single worker thread in Run takes the jobs in order and calls the handlers with the mutex
 * released. Because of that order, a recording's stop job finds its begin job finished. _playGen
 * marks the newest play, so a job whose number is out of date knows it was stopped, and _play
 * holds the sound whose end Run is timing.
 */
#include "voicesdk/VoiceSdk.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Json.h"
#include "voicesdk/Codec.h"

namespace voicesdk {

namespace {

// The recording file is written whole or not at all: a reader never sees half a message.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& data, std::string& error) {
  // The temporary file sits beside the target, so the rename stays within one file system and
  // replaces the target in one step.
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + path;
      return false;
    }
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) {
      error = "cannot write " + path;
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot write " + path + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

// The uid must be a non-empty string: {"uid":"7"} passes, while {"uid":7} and {"uid":""} do not.
bool TokenNamesAccount(const std::string& token) {
  engine::Json d;
  if (!engine::ParseJson(token, d) || !d.is_object()) return false;
  const auto uid = d.find("uid");
  return uid != d.end() && uid->is_string() && !engine::JsonStr(*uid).empty();
}

}  // namespace

const char* ResultText(int code) {
  switch (code) {
    case kOk:
      return "ok";
    case kNotInitialised:
      return "the SDK is not initialised";
    case kNotLoggedIn:
      return "not logged in";
    case kBadArgument:
      return "bad argument";
    case kBusy:
      return "a recording is already in progress";
    case kNotRecording:
      return "no recording in progress";
    case kRecordFailed:
      return "the recording could not be made";
    case kUploadFailed:
      return "the upload failed";
    case kPlayFailed:
      return "the message could not be played";
    case kStopped:
      return "stopped";
    case kNotRecognised:
      return "no speech was recognised";
    default:
      return "unknown result";
  }
}

VoiceSdk& VoiceSdk::Instance() {
  // Never destroyed: answers may still be on their way when the process ends.
  static VoiceSdk* sdk = new VoiceSdk();
  return *sdk;
}

VoiceSdk::~VoiceSdk() { Shutdown(); }

// Init copies these settings, so a change after a successful Init does not reach the parts already
// in use.
void VoiceSdk::Configure(Settings settings) {
  std::lock_guard lk(_mutex);
  _settings = std::move(settings);
}

int VoiceSdk::Init(int /*context*/, std::uint32_t appId, const std::string& path, bool /*testMode*/,
                   bool /*overseas*/) {
  std::lock_guard lk(_mutex);
  // A repeated Init succeeds without looking at its arguments; the first path and parts stay.
  if (_initialised) return kOk;
  if (path.empty()) return kBadArgument;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) return kBadArgument;
  _source = _settings.source ? _settings.source : std::make_shared<SilenceSource>();
  _transport = _settings.transport ? _settings.transport : std::make_shared<DirectoryStore>(path + "/store");
  _recogniser = _settings.recogniser ? _settings.recogniser : std::make_shared<SphinxRecogniser>();
  // The player has no default and may be null. StartPlay then still times the message, without
  // sound.
  _player = _settings.player;
  _bitrate = _settings.bitrate;
  _realtime = _settings.realtimePlayback;
  _appId = appId;
  _initialised = true;
  return kOk;
}

void VoiceSdk::Login(const std::string& token, const std::string& /*serverId*/,
                     const std::vector<std::string>& /*wildcards*/, int /*readStatus*/, LoginHandler onLogin) {
  std::lock_guard lk(_mutex);
  PostLocked([this, token, onLogin = std::move(onLogin)] {
    const bool named = TokenNamesAccount(token);
    int code = kOk;
    {
      // Jobs run with the mutex released, so it is taken again here, and dropped before the
      // handler so that the handler can call the SDK.
      std::lock_guard inner(_mutex);
      if (!_initialised)
        code = kNotInitialised;
      else if (!named)
        code = kBadArgument;
      else
        _loggedIn = true;
    }
    if (onLogin) onLogin(code, code == kBadArgument ? "the token names no account (uid)" : ResultText(code));
  });
}

void VoiceSdk::Logout() {
  std::lock_guard lk(_mutex);
  _loggedIn = false;
  if (_recording) {
    // The abort is queued behind the begin job, so begun->ok is settled when it is read. The
    // dropped recording gets no stop answer.
    PostLocked([source = _source, begun = _recordBegun] {
      if (begun->ok) source->Abort();
    });
  }
  _recording = false;
  // This stops plays still loading, which are not in _play yet; StopPlaybackLocked handles the one
  // being timed.
  ++_playGen;
  StopPlaybackLocked();
}

int VoiceSdk::StartRecord(const std::string& filePath, int speech, const std::string& ext) {
  std::lock_guard lk(_mutex);
  if (!_initialised) return kNotInitialised;
  if (!_loggedIn) return kNotLoggedIn;
  if (_recording) return kBusy;
  if (filePath.empty()) return kBadArgument;
  _recording = true;
  _recordPath = filePath;
  _recordExt = ext;
  _recordSpeech = speech;
  _recordStart = Clock::now();
  // Opening a capture device can take a while: never on the caller's thread.
  _recordBegun = std::make_shared<RecordStart>();
  // kOk means only that the start was queued. If Begin fails, the reason waits in begun until
  // StopRecord reports it. Only jobs on the worker touch begun after this, so it needs no lock.
  PostLocked([source = _source, begun = _recordBegun] { begun->ok = source->Begin(begun->error); });
  return kOk;
}

void VoiceSdk::StopRecord(StopRecordHandler onStop, UploadHandler onUpload, SpeechHandler onSpeech) {
  std::lock_guard lk(_mutex);
  if (!_recording) {
    PostLocked([onStop = std::move(onStop)] {
      if (onStop) onStop(0, "", "", kNotRecording, ResultText(kNotRecording));
    });
    return;
  }
  _recording = false;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - _recordStart).count();
  // The clamp keeps the count within 32 bits: a clock difference below 0 becomes 0, and one past
  // about 49.7 days becomes UINT32_MAX.
  const auto recordedMs = static_cast<std::uint32_t>(std::clamp<long long>(elapsed, 0, UINT32_MAX));
  // The job takes copies of the recording's details, because a new StartRecord may overwrite the
  // members before it runs.
  PostLocked([recordedMs, path = _recordPath, ext = _recordExt, speech = _recordSpeech == 1, source = _source,
              begun = _recordBegun, transport = _transport, recogniser = _recogniser, bitrate = _bitrate,
              onStop = std::move(onStop), onUpload = std::move(onUpload), onSpeech = std::move(onSpeech)] {
    Clip clip;
    std::string error;
    std::vector<float> sound;
    std::vector<float> voice;
    std::vector<std::uint8_t> message;
    std::uint32_t rate = 0;
    // A source that did not start (no capture device) fails the stop answer with its reason.
    if (!begun->ok) error = begun->error;
    // The chain stops at the first step that fails, so error holds that step's reason.
    const bool made = begun->ok && source->Capture(recordedMs, clip, error) &&
                      DecodeWav(clip.wav, sound, rate, error) && Resample(sound, rate, kVoiceRate, voice, error) &&
                      EncodeOggOpus(voice, kVoiceRate, bitrate, message, error);
    if (!made) {
      if (onStop) onStop(0, path, ext, kRecordFailed, error);
      return;
    }
    // The duration follows the converted samples, not recordedMs, so it matches what was encoded.
    const auto durationMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(voice.size()) * 1000 / kVoiceRate);
    if (!WriteWhole(path, message, error)) {
      if (onStop) onStop(durationMs, path, ext, kRecordFailed, error);
      return;
    }
    // The file is complete before this answer. Answers come in the order stop, upload, speech, and
    // a failed stop is the last one.
    if (onStop) onStop(durationMs, path, ext, kOk, ResultText(kOk));
    std::string url;
    if (!transport->Upload(message, url, error)) {
      if (onUpload) onUpload(ext, kUploadFailed, error, "");
      // Without a URL the speech request is answered as failed too, and recognition is not tried.
      if (speech && onSpeech) onSpeech(ext, kUploadFailed, error, "", "");
      return;
    }
    if (onUpload) onUpload(ext, kOk, ResultText(kOk), url);
    if (!speech) return;
    std::string text;
    if (!recogniser->Recognise(ToPcm16(voice), text, error)) {
      // The upload did succeed, so the URL is passed on even though there is no text.
      if (onSpeech) onSpeech(ext, kNotRecognised, error, url, "");
    } else if (text.empty()) {
      if (onSpeech) onSpeech(ext, kNotRecognised, ResultText(kNotRecognised), url, "");
    } else if (onSpeech) {
      onSpeech(ext, kOk, ResultText(kOk), url, text);
    }
  });
}

void VoiceSdk::StartPlay(const std::string& url, const std::string& /*filePath*/, const std::string& /*ext*/,
                         PlayHandler onEnd) {
  std::lock_guard lk(_mutex);
  if (!_initialised || !_loggedIn) {
    const int code = _initialised ? kNotLoggedIn : kNotInitialised;
    PostLocked([code, onEnd = std::move(onEnd)] {
      if (onEnd) onEnd(code, 0);
    });
    return;
  }
  // Starting a message cuts the current one, whose handler gets kStopped. A play still loading
  // finds out through the new number.
  StopPlaybackLocked();
  const std::uint64_t gen = ++_playGen;
  PostLocked([this, gen, url, transport = _transport, player = _player, realtime = _realtime,
              onEnd = std::move(onEnd)]() mutable {
    std::vector<std::uint8_t> bytes;
    std::string error;
    std::vector<float> sound;
    // DecodeOggOpus reports no rate, so this is its fixed one; DecodeWav replaces it with the rate
    // in the file.
    std::uint32_t rate = kOpusDecodeRate;
    bool read = transport->Download(url, bytes, error);
    if (read && IsOggOpus(bytes))
      read = DecodeOggOpus(bytes, sound, error);
    else if (read)
      read = DecodeWav(bytes, sound, rate, error);
    if (read && sound.empty()) read = (error = "the message is empty", false);
    // 72000 samples at 48000 Hz give 1500 ms. rate is used only after a successful read.
    const auto durationMs =
        read ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(sound.size()) * 1000 / rate) : 0;
    // The sound starts before the clock does, so the end answer never comes before it.
    const bool cut = [&] {
      std::lock_guard lk(_mutex);
      return gen != _playGen;
    }();
    // Play runs without _mutex, so a stop can arrive meanwhile; the number is compared again below
    // for that reason.
    if (read && !cut && player && realtime) read = player->Play(std::move(sound), rate, error);
    std::unique_lock lk(_mutex);
    int code = kOk;
    if (cut || gen != _playGen)
      code = kStopped;
    else if (!read)
      code = kPlayFailed;
    // The handler moves into _play and Run calls it when the time is up. Without realtime, or
    // below one millisecond, the answer is given right away.
    if (code == kOk && realtime && durationMs > 0) {
      _play = std::make_unique<Playback>(
          Playback{std::move(onEnd), durationMs, Clock::now() + std::chrono::milliseconds(durationMs)});
      return;
    }
    // This silences a sound that was stopped while it was starting. A newer StartPlay is still
    // waiting in the queue, so its sound is not hit.
    if (code == kStopped && player) player->Stop();
    lk.unlock();
    if (onEnd) onEnd(code, code == kOk ? durationMs : 0);
  });
}

void VoiceSdk::StopPlay() {
  std::lock_guard lk(_mutex);
  ++_playGen;
  StopPlaybackLocked();
}

bool VoiceSdk::IsInitialised() const {
  std::lock_guard lk(_mutex);
  return _initialised;
}

bool VoiceSdk::IsLoggedIn() const {
  std::lock_guard lk(_mutex);
  return _loggedIn;
}

bool VoiceSdk::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lk(_mutex);
  return _idle.wait_for(lk, timeout, [this] { return IdleLocked(); });
}

// The running job is finished, but queued jobs and a timed play are dropped without an answer.
// Call it from outside the handlers, since the worker cannot join itself.
void VoiceSdk::Shutdown() {
  std::thread worker;
  {
    std::lock_guard lk(_mutex);
    if (!_thread.joinable()) return;
    _stopping = true;
    // Moving the thread out makes a second call return early, and the join must happen unlocked
    // because the worker needs the mutex to leave Run.
    worker = std::move(_thread);
  }
  _wake.notify_all();
  worker.join();
  std::lock_guard lk(_mutex);
  _stopping = false;
  _jobs.clear();
  _play.reset();
  _idle.notify_all();
}

void VoiceSdk::StopPlaybackLocked() {
  if (!_play) return;
  if (_player) _player->Stop();
  // std::function needs copyable captures, which a unique_ptr is not. The answer is queued because
  // the caller holds _mutex here.
  std::shared_ptr<Playback> cut(std::move(_play));
  PostLocked([cut] {
    if (cut->onEnd) cut->onEnd(kStopped, cut->durationMs);
  });
}

// The caller holds _mutex. The first job starts the worker, as does the first one after a finished
// Shutdown.
void VoiceSdk::PostLocked(std::function<void()> job) {
  _jobs.push_back(std::move(job));
  if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
  _wake.notify_one();
}

void VoiceSdk::Run() {
  std::unique_lock lk(_mutex);
  while (!_stopping) {
    if (!_jobs.empty()) {
      auto job = std::move(_jobs.front());
      _jobs.pop_front();
      // The job has left the queue, so this flag is what shows that work is still going on.
      _running = true;
      lk.unlock();
      job();
      job = nullptr;  // its captures go before the SDK can look idle
      lk.lock();
      _running = false;
    } else if (_play) {
      const auto end = _play->end;
      if (Clock::now() < end) {
        // A new job or a shutdown can wake this before the end, so the loop looks at everything
        // again. Waiting jobs go before the end answer.
        _wake.wait_until(lk, end);
        continue;
      }
      // Once taken out of _play, the playback can no longer be cut, so its handler gets one answer
      // only.
      std::unique_ptr<Playback> done = std::move(_play);
      _running = true;
      lk.unlock();
      if (done->onEnd) done->onEnd(kOk, done->durationMs);
      done.reset();
      lk.lock();
      _running = false;
    } else {
      _wake.wait(lk);
      continue;
    }
    if (IdleLocked()) _idle.notify_all();
  }
}

}  // namespace voicesdk
