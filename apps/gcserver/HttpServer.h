// gcserver's HTTP side: the server-information service and the content server on one
// loopback port, with fault switches per path. See docs/gcserver.md.
//
// The server-information service answers GET of its path (the client's root URL) when the
// query's ticket is the MD5 of "channel=C&time=T" followed by the secret and the time lies
// within a window of the server's clock; the answer is one line of JSON. Everything else
// is the content server: plain static files under a directory (the version file, the file
// lists, the resource files), exactly what any static web server would serve.
// The voice service (VoiceStore.h) takes the voice chat's uploads at its own path.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "VoiceStore.h"

namespace gcserver {

enum class HttpFaultKind {
  None,
  Delay,        // waits `value` milliseconds, then answers honestly
  Status,       // answers with status `value` and a short text body
  WrongLength,  // announces `value` bytes more than the body, sends the body, then closes
  CutBody,      // announces the right length, sends `value` bytes of it, then closes
  Drop,         // sends the headers and closes before any byte of the body
  MultiLine,    // server information only: the right members, one per line
  InfoZero,     // server information only: the right members with "info" "0"
  NoRange,      // content only: ignores a Range header and sends the whole file with 200
};

struct HttpFault {
  HttpFaultKind kind = HttpFaultKind::None;
  int value = 0;
  int times = -1;  // requests it applies to (-1: all); later requests are served honestly
};

// "delay:MS", "status:CODE", "wrong-length:N", "cut:N", "drop", "multiline", "info0", "norange",
// each optionally followed by "xT" (the first T requests only). None for anything else.
std::optional<HttpFault> ParseHttpFault(std::string_view text);
std::string HttpFaultName(HttpFaultKind kind);

struct HttpServerOptions {
  std::uint16_t port = 0;  // 0: any free port
  // The directory served as the content; empty serves no content (404 for every file).
  std::string contentRoot;
  // The path of the server-information service; the client's root URL points here.
  std::string infoPath = "/serverinfo";
  // The voice service (VoiceStore.h): POST a message here, GET it at "<path>/<n>.ogg".
  // Empty: no voice service.
  std::string voicePath = "/voice";
  // The signing key, the same setting the client is built with. An empty key refuses
  // every ticket rather than accepting an unsigned one.
  std::string secretKey;
  // Largest distance in seconds between the query's time and the server's clock.
  std::int64_t timeWindowSeconds = 300;
  // "version_url" and "res_url" of the answer; empty: this server's own root.
  std::string versionUrl;
  std::string resUrl;
  std::string loadingTips;
  // Further members of the answer, for the scripts (all as text, in this order).
  std::vector<std::pair<std::string, std::string>> infoMembers;
  // Seconds since 1970 UTC; the system clock when unset.
  std::function<std::int64_t()> clock;
  // One line per request of the information service and per refused content request;
  // never the ticket or the key.
  std::function<void(std::string_view)> log;
};

struct HttpServerStats {
  std::atomic<int> infoAccepted{0};
  std::atomic<int> infoRefused{0};
  std::atomic<int> files{0};
};

class HttpServer {
 public:
  explicit HttpServer(HttpServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1; false with a reason when the port is taken.
  bool Listen(std::string& error);
  // Serves on a thread of its own until Stop.
  void Start();
  // Wakes every delayed answer, stops serving and joins the thread. Idempotent.
  void Stop();

  std::uint16_t Port() const { return _port; }
  std::string Url(std::string_view path = "/") const;

  // A fault for one path ("/serverinfo", "/android/version", ...) or for every path ("*";
  // a fault of the exact path wins).
  void SetFault(const std::string& path, HttpFault fault);
  void ClearFaults();
  int Requests(const std::string& path) const;
  const HttpServerStats& Stats() const { return _stats; }

  // The digest the ticket must equal: MD5 of "channel=C&time=T" and the key, each
  // character outside ASCII counted as one '?', as the client digests it; lowercase hex.
  static std::string ExpectedTicket(std::string_view channel, std::string_view time, std::string_view key);

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  // The honest answer: status and body.
  std::pair<int, std::string> InfoAnswer(const httplib::Request& req, HttpFaultKind fault);
  std::pair<int, std::string> ContentAnswer(const std::string& path);
  // Narrows a whole file's 200 answer to the one range the request asks for (206, or 416
  // when it lies past the end); leaves it whole for no range, several ranges or a range
  // it cannot read.
  static void ApplyRange(const httplib::Request& req, httplib::Response& res, int& status, std::string& body);
  std::pair<int, std::string> VoiceAnswer(const httplib::Request& req);
  // A refusal carries "info" alone; an answer ("info" "1", or "0" by the fault) all members.
  std::string InfoJson(std::string_view info, bool members, bool multiLine) const;
  HttpFault TakeFault(const std::string& path);
  void Log(std::string_view line) const;

  HttpServerOptions _options;
  httplib::Server _server;
  std::uint16_t _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::condition_variable _stopped;
  bool _stopping = false;
  bool _listenEnded = false;  // the serving thread's accept loop has returned
  std::map<std::string, HttpFault> _faults;
  std::map<std::string, int> _requests;
  HttpServerStats _stats;
  VoiceStore _voice;
};

}  // namespace gcserver
