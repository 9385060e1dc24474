/*
 * Drives the voice SDK for the scripts and turns its answers into queued text lines. Start
 * configures the SDK, then Init and Login must succeed in that order before recording or playback
 * calls reach it; each step sets a flag that the next one checks. SDK callbacks end in the On...
 * methods, which format a line and push it through AddLuaCallback, while Update takes lines from
 * the front of the queue and calls the scripts. The queue is shared between threads under its
 * lock, and the login flag is atomic for the same reason.
 */
#include "voice/VoiceManager.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "config/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"
#include "voicesdk/MixerPlayer.h"
#include "voicesdk/VoiceSdk.h"

namespace client {

namespace {

// The record id travels through the SDK as its extra text.
std::optional<std::int32_t> ReadId(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // The whole text must be one number: "12" gives 12, while "12a" stops early at ptr, and an empty
  // text or a value beyond 32 bits sets ec.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// A relative path in the settings names a file of the application package.
std::string InPackage(const std::string& path) {
  // An empty path comes back empty, so callers can still tell an unset setting from a file name.
  if (path.empty() || std::filesystem::path(path).is_absolute() || !engine::Engine::Exists()) return path;
  const std::string& root = engine::Engine::Current().options().streamingAssetsPath;
  return root.empty() ? path : (std::filesystem::path(root) / path).string();
}

}  // namespace

const LuaCallback LuaCallback::EmptyCallback{};

void VoiceManager::Start() {
  _imSdk = &voicesdk::VoiceSdk::Instance();
  // Recordings come from the capture device, or where there is none (tests, CI, the sample)
  // from the WAV file this setting names. The SDK takes the settings at its Init.
  const std::string wav = InPackage(GameConfig::GetClientConfig(std::string(kRecordWavKey), ""));
  const std::string service = GameConfig::GetClientConfig(std::string(kServiceUrlKey), "");
  const std::string grammar = GameConfig::GetClientConfig(std::string(kGrammarKey), "");
  voicesdk::Settings settings;
  if (wav.empty()) {
    settings.source = std::make_shared<voicesdk::SdlCaptureSource>();
  } else {
    settings.source = std::make_shared<voicesdk::WavFileSource>(wav);
  }
  // Without a service URL the transport field keeps the default from Settings.
  if (!service.empty()) settings.transport = std::make_shared<voicesdk::HttpTransport>(service);
  voicesdk::SphinxOptions sphinx;
  // rfind with position 0 can only match at the very start, so this is a prefix test.
  if (grammar.rfind("#JSGF", 0) == 0) {
    // A grammar in a setting is on one line; the grammar reader wants its header on a line
    // of its own.
    for (char c : grammar) {
      // Each ';' gets a line break after it: "#JSGF V1.0; grammar g;" becomes two lines, the
      // header alone on the first.
      sphinx.grammar += c;
      if (c == ';') sphinx.grammar += '\n';
    }
  } else if (!grammar.empty()) {
    // A grammar that cannot be read leaves the general model: recognition still works.
    std::ifstream in(InPackage(grammar));
    std::ostringstream text;
    text << in.rdbuf();
    // Both tests are needed: a missing file fails the stream, whereas an empty file opens well and
    // only shows as empty text.
    if (in && !text.str().empty()) {
      sphinx.grammar = text.str();
    } else {
      engine::Log::Warning("VoiceManager: cannot read the grammar {}", grammar);
    }
  }
  settings.recogniser = std::make_shared<voicesdk::SphinxRecogniser>(std::move(sphinx));
  // Without an engine there is no mixer to play through, so _player stays null and Stop has to
  // check it.
  if (engine::Engine::Exists()) {
    _player = std::make_shared<voicesdk::MixerPlayer>(engine::Engine::Current().audio());
    settings.player = _player;
  }
  _imSdk->Configure(std::move(settings));
  _isRunning = true;
}

void VoiceManager::Update() {
  if (!_isRunning) return;
  // The entry is moved out and the lock released before the script runs, so a slow script does not
  // hold up SDK answers, and one that ends in AddLuaCallback cannot deadlock on the non-recursive
  // mutex.
  LuaCallback entry;
  {
    std::unique_lock lock(_queueLock, std::try_to_lock);
    if (!lock.owns_lock() || _luaCallbackQueue.empty()) return;
    entry = std::move(_luaCallbackQueue.front());
    _luaCallbackQueue.pop_front();
  }
  if (entry.callbackType != LuaCallbackType::Unknown) {
    ScriptManager::Instance().CallFunction("ImVoiceCallback", entry.paramList);
  }
}

void VoiceManager::Stop() {
  if (!_isRunning) return;
  {
    std::lock_guard lock(_queueLock);
    _luaCallbackQueue.clear();
  }
  _isRunning = false;
  if (_player) _player->Detach();
}

void VoiceManager::Init(std::int32_t appId, const std::string& path, bool isDebug) {
  if (!_isRunning) return;
  const int result = _imSdk->Init(0, static_cast<std::uint32_t>(appId), path, isDebug, false);
  if (result == 0) {
    engine::Log::Info("VoiceManager:Init success");
  } else {
    engine::Log::Info("VoiceManager:Init failed {}", result);
  }
  // A later Init that fails clears the flag again, which closes Login and everything behind Ready.
  _initSuccess = result == 0;
}

std::string VoiceManager::MakeToken(const std::string& uid, const std::string& name) {
  engine::Json token = engine::Json::object();
  token["nickname"] = name;
  token["uid"] = uid;
  // Indent -1 writes the token on one line; the replace handler substitutes invalid UTF-8 in a
  // name, where the default handler would throw.
  return token.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void VoiceManager::Login(const std::string& uid, const std::string& name, const std::string& serverId) {
  if (!_isRunning || !_initSuccess) return;
  // The callback holds a bare this, so the manager must outlive any answer still due; the same
  // goes for the recording and playback callbacks.
  _imSdk->Login(MakeToken(uid, name), serverId, WildCard, 0,
                [this](int code, const std::string& message) { OnLogin(code, message); });
}

void VoiceManager::OnLogin(int code, const std::string& message) {
  engine::Log::Info("VoiceManager:Login {} {}", code, message);
  // The release store pairs with the acquire load in IsLoginSuccess; a failed login also clears an
  // earlier success.
  _loginSuccess.store(code == 0, std::memory_order_release);
}

void VoiceManager::Logout() {
  if (!_isRunning || !_initSuccess) return;
  _imSdk->Logout();
  _loginSuccess.store(false, std::memory_order_release);
}

bool VoiceManager::StartRecord(std::int32_t recordId, const std::string& savePath) {
  engine::Log::Info("VoiceManager:StartRecord {} {}", recordId, savePath);
  if (!Ready()) return false;
  // The id goes out as text and returns as ext in both recording answers, where ReadId turns it
  // back into a number.
  _imSdk->StartRecord(savePath, 1, std::to_string(recordId));
  return true;
}

void VoiceManager::StopRecord() {
  engine::Log::Info("VoiceManager:StopRecord");
  if (!Ready()) return;
  _imSdk->StopRecord([this](std::uint32_t duration, const std::string&, const std::string& ext, int code,
                            const std::string& message) { OnStopRecord(duration, ext, code, message); },
                     nullptr,  // the upload answer: the speech answer that follows it carries the URL
                     [this](const std::string& ext, int code, const std::string& message, const std::string& url,
                            const std::string& text) { OnSpeechResult(ext, code, message, url, text); });
}

void VoiceManager::OnStopRecord(std::uint32_t duration, const std::string& ext, int code, const std::string& message) {
  // An unreadable id becomes 0 here, so the scripts still learn that recording stopped. With ext
  // "7", code 0 and duration 2500 the line is "1|7|1|2500".
  const std::int32_t id = ReadId(ext).value_or(0);
  std::string line =
      code != 0 ? fmt::format("{}|{}|{}|{}", 1, id, 0, message) : fmt::format("{}|{}|{}|{}", 1, id, 1, duration);
  AddLuaCallback(LuaCallbackType::StopRecord, std::move(line));
}

void VoiceManager::OnSpeechResult(const std::string& ext, int code, const std::string& message, const std::string& url,
                                  const std::string& text) {
  const std::optional<std::int32_t> id = ReadId(ext);
  // Unlike the stop answer, a result without a readable id is dropped and queues no line.
  if (!id) return;
  // On success the separator before the text is written even when the text is empty, so the line
  // keeps five fields.
  std::string line =
      code != 0 ? fmt::format("{}|{}|{}|{}", 2, *id, 0, message) : fmt::format("{}|{}|{}|{}|{}", 2, *id, 1, url, text);
  AddLuaCallback(LuaCallbackType::RecordResult, std::move(line));
}

void VoiceManager::PlayFromUrl(const std::string& url) {
  engine::Log::Info("VoiceManager:PlayFromUrl {}", url);
  if (!Ready()) return;
  _imSdk->StartPlay(url, "", "", [this](int code, std::uint32_t) { OnPlayEnd(code); });
}

void VoiceManager::OnPlayEnd(int code) {
  engine::Log::Info("VoiceManager:PlayEnd {}", code);
  AddLuaCallback(LuaCallbackType::PlayResult, "3");
}

void VoiceManager::StopPlay() {
  engine::Log::Info("VoiceManager:StopPlay");
  if (Ready()) _imSdk->StopPlay();
}

void VoiceManager::AddLuaCallback(LuaCallbackType callbackType, std::string paramList) {
  std::lock_guard lock(_queueLock);
  _luaCallbackQueue.push_back({callbackType, std::move(paramList)});
}

std::size_t VoiceManager::PendingCount() {
  std::lock_guard lock(_queueLock);
  return _luaCallbackQueue.size();
}

}  // namespace client
