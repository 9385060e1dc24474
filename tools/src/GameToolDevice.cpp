// The stopwatch, host-name lookup, device queries and the host activity calls of GameTool.
#include <malloc.h>
#include <netdb.h>
#include <sys/socket.h>
#include <arpa/inet.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/Activity.h"
#include "tools/GameTool.h"

namespace client {

namespace {

// The shared stopwatch: elapsed time kept while stopped, plus the running stretch.
struct Stopwatch {
  using Clock = std::chrono::steady_clock;
  Clock::duration elapsed{};
  Clock::time_point startedAt{};
  bool running = false;
};
Stopwatch sTimewatch;

// Any negative value means the host has not given a usable height yet; GetNotchHeight fills it in.
std::int32_t sNotchHeight = -1;

// The device identifier of the writable directory it was read from, so that a second
// engine over another directory (a test, a second profile) does not see the first one's.
std::string sDeviceId;
// Set together with sDeviceId, since the cached identifier counts only while this path equals the
// current directory.
std::string sDeviceIdDir;

// Accepts exactly the form GetDeviceID writes: 32 lowercase hex digits. An uppercase digit or a
// trailing carriage return fails, and the stored identifier is then replaced by a new one.
bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// Restarts from zero even after a stop; an earlier total is dropped, not resumed.
void GameTool::StartWatch() {
  sTimewatch.elapsed = {};
  sTimewatch.startedAt = Stopwatch::Clock::now();
  sTimewatch.running = true;
}

void GameTool::StopWatch() {
  // A second stop must add nothing. Started at 0 ms and stopped at 300 ms, a repeat at 500 ms
  // would otherwise add 500 and report 800.
  if (!sTimewatch.running) return;
  sTimewatch.elapsed += Stopwatch::Clock::now() - sTimewatch.startedAt;
  sTimewatch.running = false;
}

// Can be read while the watch runs, without stopping it. Fractions are cut off, so 1999.9 ms gives
// 1999; a watch never started gives 0.
std::int64_t GameTool::GetTimeMs() {
  auto total = sTimewatch.elapsed;
  if (sTimewatch.running) total += Stopwatch::Clock::now() - sTimewatch.startedAt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

// Blocks while the resolver works. True means the name resolved, not that both outputs are filled:
// a host with only IPv4 addresses leaves ipv6 empty.
bool GameTool::GetIpAddress(const std::string& hostName, std::optional<std::string>& ipv4,
                            std::optional<std::string>& ipv6) {
  ipv4.reset();
  ipv6.reset();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // One entry per address: without a socket type the resolver repeats each address once
  // per protocol, which would change nothing but the work.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(hostName.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    engine::Log::Warning("GameTool.GetIpAddress: {} does not resolve: {}", hostName, ::gai_strerror(rc));
    return false;
  }
  char text[INET6_ADDRSTRLEN];
  // Each match overwrites the previous one, so with several addresses of a family the last in the
  // list is kept.
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) ipv4 = text;
    } else if (a->ai_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
      if (::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) != nullptr) ipv6 = text;
    }
  }
  ::freeaddrinfo(list);
  return true;
}

std::int32_t GameTool::CompareString(const std::string& str1, const std::string& str2) {
  // A default-constructed locale is a copy of the global one at the time of the call, so changing
  // the global locale can change the order.
  return CompareString(str1, str2, std::locale());
}

std::int32_t GameTool::CompareString(const std::string& str1, const std::string& str2, const std::locale& locale) {
  const auto& collate = std::use_facet<std::collate<char>>(locale);
  const int r = collate.compare(str1.data(), str1.data() + str1.size(), str2.data(), str2.data() + str2.size());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Looks in the cache, then in the device_id file, and only then makes a new identifier. Returns an
// empty string on failure and caches nothing, so the next call tries again.
std::string GameTool::GetDeviceID() {
  if (!engine::Engine::Exists()) {
    engine::Log::Error("GameTool.GetDeviceID: no engine runs, so there is no writable directory");
    return {};
  }
  const std::string& dir = engine::Application::persistentDataPath();
  if (!sDeviceId.empty() && sDeviceIdDir == dir) return sDeviceId;

  namespace fs = std::filesystem;
  const fs::path file = fs::path(dir) / "device_id";
  {
    std::ifstream in(file);
    std::string stored;
    if (in && std::getline(in, stored) && IsDeviceId(stored)) {
      sDeviceId = stored;
      sDeviceIdDir = dir;
      return sDeviceId;
    }
  }

  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(32, '0');
  // Four 32-bit draws fill eight digits each, lowest four bits first: 0x1234abcd becomes
  // "dcba4321".
  for (std::size_t i = 0; i < id.size(); i += 8) {
    std::uint32_t bits = rd();
    for (std::size_t k = 0; k < 8; ++k, bits >>= 4) id[i + k] = kHex[bits & 15u];
  }

  // Written beside the final file and then renamed over it, so an interrupted write cannot leave a
  // half-written device_id.
  const fs::path tmp = fs::path(dir) / "device_id.tmp";
  std::error_code ec;
  // The error is not checked here; a directory that could not be made shows up as a failed write
  // below.
  fs::create_directories(dir, ec);
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << id << '\n';
    // Pushes the buffered text out now, so that a write error is visible to the check that
    // follows.
    out.flush();
    if (!out) {
      engine::Log::Error("GameTool.GetDeviceID: cannot write {}", tmp.string());
      fs::remove(tmp, ec);
      return {};
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    engine::Log::Error("GameTool.GetDeviceID: cannot keep {}: {}", file.string(), ec.message());
    // Reuses ec, so the rename's message has to be logged before this.
    fs::remove(tmp, ec);
    return {};
  }
  // Cached only after the rename succeeded, so an identifier handed out is also the one kept on
  // disk.
  sDeviceId = id;
  sDeviceIdDir = dir;
  return sDeviceId;
}

// Destroys no objects; it asks the C allocator to hand free heap memory back to the system.
void GameTool::RunGC() { ::malloc_trim(0); }

std::int32_t GameTool::GetNotchHeight() {
  // The host is asked once; a negative answer is not kept as final and leads to another call next
  // time.
  if (sNotchHeight < 0) sNotchHeight = CallAndroidFunc<std::int32_t>("GetNotchHeight", nullptr);
  return sNotchHeight;
}

float GameTool::GetScreenBrightValue() { return CallAndroidFunc<float>("GetScreenBrightness", nullptr); }

void GameTool::SetScreenBrightValue(float val) {
  if (!engine::Engine::Exists()) {
    engine::Log::Error("GameTool.SetScreenBrightValue: no engine runs");
    return;
  }
  engine::Screen::SetBrightness(val);
}

void GameTool::CopyToClipboard(const std::string& input) {
  // The map lives only in this function, so the pointer passed on is valid just until the call
  // returns.
  const host::StringMap params{{"input", input}};
  CallAndroidFunc("CopyToClipboard", &params);
}

void GameTool::ShowQuitAlert() { CallAndroidFunc("ShowQuitAlert", nullptr); }

// A null paramList stands for a call without parameters. The specializations below differ only in
// the host method that matches their return type.
void GameTool::CallAndroidFunc(const std::string& funcName, const host::StringMap* paramList) {
  host::Current()->Call(funcName, paramList);
}

template <>
bool GameTool::CallAndroidFunc<bool>(const std::string& funcName, const host::StringMap* paramList) {
  return host::Current()->CallBool(funcName, paramList);
}
template <>
std::int32_t GameTool::CallAndroidFunc<std::int32_t>(const std::string& funcName, const host::StringMap* paramList) {
  return host::Current()->CallInt(funcName, paramList);
}
template <>
float GameTool::CallAndroidFunc<float>(const std::string& funcName, const host::StringMap* paramList) {
  return host::Current()->CallFloat(funcName, paramList);
}
template <>
std::string GameTool::CallAndroidFunc<std::string>(const std::string& funcName, const host::StringMap* paramList) {
  return host::Current()->CallString(funcName, paramList);
}

void GameTool::CalliOSFunc(const std::string& /*funcName*/, const host::StringMap* /*paramList*/) {}

// Makes one host call per path, in order, on the same activity; an empty list calls nothing.
void GameTool::ScanFile(const std::vector<std::string>& paths) {
  auto activity = host::Current();
  for (const auto& path : paths) {
    const host::StringMap params{{"path", path}};
    activity->Call("ScanFile", &params);
  }
}

}  // namespace client
