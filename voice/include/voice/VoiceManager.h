// Voice messages for the scripts: they initialise the voice chat SDK, log the player in,
// record a message (the SDK uploads it and answers with its URL) and play one from its URL.
// The SDK answers on its own thread; each answer becomes one line of "|"-separated fields
// in a locked queue, and Update hands at most one line per frame to the scripts'
// "ImVoiceCallback":
//
//   1|id|0|message        recording stopped, failed
//   1|id|1|duration       recording stopped (duration in milliseconds)
//   2|id|0|message        upload and speech answer, failed
//   2|id|1|url|text       upload and speech answer (the text is empty: no speech to text)
//   3                     playback ended, however it ended
//
// The fields are put in as they come: a "|" inside a message, URL or text is not escaped.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Singleton.h"

namespace voicesdk {
class VoiceSdk;
class MixerPlayer;
}  // namespace voicesdk

namespace client {

enum class LuaCallbackType : std::int32_t { Unknown = 0, StopRecord = 1, RecordResult = 2, PlayResult = 3 };

struct LuaCallback {
  LuaCallbackType callbackType = LuaCallbackType::Unknown;
  std::string paramList;
  static const LuaCallback EmptyCallback;
};

class VoiceManager : public Singleton<VoiceManager> {
 public:
  // The channel wildcards given at login.
  static inline std::vector<std::string> WildCard{"0x001", "0x002"};

  // The client setting naming a WAV file that recordings take their sound from (empty:
  // the default capture device). A relative path is one in the package's StreamingAssets.
  static constexpr const char* kRecordWavKey = "VoiceRecordWav";
  // The upload URL of the voice service (gcserver's "/voice"); empty: messages are kept in
  // a directory under the SDK's path and played from there.
  static constexpr const char* kServiceUrlKey = "VoiceServiceUrl";
  // The JSGF grammar the recogniser listens with: the grammar itself (text starting with
  // "#JSGF") or its file (relative: in StreamingAssets); empty: the general English model.
  static constexpr const char* kGrammarKey = "VoiceGrammar";

  // Takes the SDK's process-wide instance and sets its recording source; from now on the
  // calls below act.
  void Start();
  // At most one queued line to "ImVoiceCallback". Never waits: a frame in which an SDK
  // answer holds the queue's lock delivers nothing.
  void Update();
  // Drops the queued lines; the init and login flags keep their values.
  void Stop();

  bool IsInitSuccess() const { return _initSuccess; }
  bool IsLoginSuccess() const { return _loginSuccess.load(std::memory_order_acquire); }

  void Init(std::int32_t appId, const std::string& path, bool isDebug);
  // Only after a successful Init; the answer sets the login flag.
  void Login(const std::string& uid, const std::string& name, const std::string& serverId);
  void Logout();
  // False when not running, initialised and logged in. The record id comes back in the
  // recording's lines.
  bool StartRecord(std::int32_t recordId, const std::string& savePath);
  void StopRecord();
  void PlayFromUrl(const std::string& url);
  void StopPlay();

  // Appends a line under the queue's lock (any thread).
  void AddLuaCallback(LuaCallbackType callbackType, std::string paramList);

  // The SDK's answers, turned into lines (any thread).
  void OnLogin(int code, const std::string& message);
  void OnStopRecord(std::uint32_t duration, const std::string& ext, int code, const std::string& message);
  void OnSpeechResult(const std::string& ext, int code, const std::string& message, const std::string& url,
                      const std::string& text);
  void OnPlayEnd(int code);

  // The login token: {"nickname":name,"uid":uid}, without spaces.
  static std::string MakeToken(const std::string& uid, const std::string& name);
  // The number of lines waiting (takes the lock).
  std::size_t PendingCount();

 private:
  friend class Singleton<VoiceManager>;
  VoiceManager() = default;

  bool Ready() const { return _isRunning && _initSuccess && IsLoginSuccess(); }

  voicesdk::VoiceSdk* _imSdk = nullptr;
  // Messages are heard through the engine's mixer; let go of at Stop, as the engine ends
  // before the process-wide SDK.
  std::shared_ptr<voicesdk::MixerPlayer> _player;
  bool _initSuccess = false;
  // Written by the login answer on the SDK's thread.
  std::atomic<bool> _loginSuccess{false};
  bool _isRunning = false;
  std::mutex _queueLock;
  std::deque<LuaCallback> _luaCallbackQueue;
};

}  // namespace client
