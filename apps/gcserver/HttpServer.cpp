#include "HttpServer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace gcserver {

namespace {

constexpr char kJsonType[] = "text/plain; charset=utf-8";
constexpr char kOctetType[] = "application/octet-stream";
// A delay never holds a worker longer than this, whatever the switch says.
constexpr int kMaxDelayMs = 60000;

// The whole text must be one decimal number: "12a" stops at the "a" and is refused, as are a
// leading space, a "+" and a value beyond 64 bits. A minus sign is accepted. After a refusal, out
// may already hold the leading digits.
bool ParseInt(std::string_view text, std::int64_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Every UTF-8 encoded code point (or stray byte) outside ASCII becomes one '?', as the
// client's digest does before it hashes.
std::string AsciiForDigest(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test below
    // without this cast.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // Bytes that cannot lead a sequence (continuation bytes, 0xC0, 0xC1, above 0xF4) keep length 1
    // and count as stray.
    std::size_t len = 1;
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b >= 0xE0 && b <= 0xEF) len = 3;
    else if (b >= 0xF0 && b <= 0xF4) len = 4;
    std::size_t n = 1;
    while (n < len && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back('?');
    i += (n == len) ? len : 1;
  }
  return out;
}

std::string Md5Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A failed digest yields an empty string, which InfoAnswer refuses because its length cannot
  // match a non-empty ticket.
  if (EVP_Digest(data.data(), data.size(), digest, &len, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

bool SafeRelative(const std::string& path) {
  // Only plain segments below the root: no "..", no empty or hidden tricks, no backslash.
  if (path.size() < 2 || path[0] != '/') return false;
  std::size_t start = 1;
  // The bound includes size() so that a trailing slash is seen as an empty last segment: for "/a/"
  // start reaches 3, the segment is empty and the path is refused.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view seg =
        std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // A backslash separates directories on Windows, and a NUL would end the path early in a system
    // call.
    if (seg.empty() || seg == "." || seg == ".." || seg.find('\\') != std::string_view::npos ||
        seg.find('\0') != std::string_view::npos)
      return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

std::optional<HttpFault> ParseHttpFault(std::string_view text) {
  HttpFault fault;
  if (const std::size_t x = text.rfind('x'); x != std::string_view::npos && x + 1 < text.size() &&
                                             text.find_first_not_of("0123456789", x + 1) == std::string_view::npos) {
    std::int64_t times = 0;
    if (!ParseInt(text.substr(x + 1), times) || times < 1 || times > 1000000) return std::nullopt;
    fault.times = static_cast<int>(times);
    text = text.substr(0, x);
  }
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  std::int64_t value = 0;
  const bool hasValue = colon != std::string_view::npos;
  if (hasValue && !ParseInt(text.substr(colon + 1), value)) return std::nullopt;
  struct Entry {
    std::string_view name;
    HttpFaultKind kind;
    bool needsValue;
    std::int64_t lo, hi;
  };
  static constexpr Entry kEntries[] = {
      {"delay", HttpFaultKind::Delay, true, 0, kMaxDelayMs},
      {"status", HttpFaultKind::Status, true, 400, 599},
      {"wrong-length", HttpFaultKind::WrongLength, true, 1, 1 << 30},
      {"cut", HttpFaultKind::CutBody, true, 0, 1 << 30},
      {"drop", HttpFaultKind::Drop, false, 0, 0},
      {"multiline", HttpFaultKind::MultiLine, false, 0, 0},
      {"info0", HttpFaultKind::InfoZero, false, 0, 0},
      {"norange", HttpFaultKind::NoRange, false, 0, 0},
  };
  for (const Entry& e : kEntries) {
    if (e.name != name) continue;
    if (e.needsValue != hasValue) return std::nullopt;
    if (e.needsValue && (value < e.lo || value > e.hi)) return std::nullopt;
    fault.kind = e.kind;
    fault.value = static_cast<int>(value);
    return fault;
  }
  return std::nullopt;
}

std::string HttpFaultName(HttpFaultKind kind) {
  switch (kind) {
    case HttpFaultKind::None: return "none";
    case HttpFaultKind::Delay: return "delay";
    case HttpFaultKind::Status: return "status";
    case HttpFaultKind::WrongLength: return "wrong-length";
    case HttpFaultKind::CutBody: return "cut";
    case HttpFaultKind::Drop: return "drop";
    case HttpFaultKind::MultiLine: return "multiline";
    case HttpFaultKind::InfoZero: return "info0";
    case HttpFaultKind::NoRange: return "norange";
  }
  return "none";
}

HttpServer::HttpServer(HttpServerOptions options) : _options(std::move(options)) {
  if (!_options.clock) {
    _options.clock = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  // Every GET is answered before routing, which keeps the library's route expressions
  // out of the way; nothing else is served but the voice service's upload.
  _server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // A voice upload goes on to its route below: its body is read only after this handler.
    if (req.method == "POST" && !_options.voicePath.empty() && req.path == _options.voicePath) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    if (req.method != "GET") {
      res.status = 405;
      res.set_content("only GET\n", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    Handle(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  if (!_options.voicePath.empty()) {
    _server.Post(_options.voicePath, [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
  }
  // One request per connection, so that Stop never waits for idle keep-alive sockets.
  // SO_REUSEADDR alone: a restarted server takes its port back past TIME_WAIT, and a port
  // that another process serves is refused. The library's default is SO_REUSEPORT, with
  // which a second server would share the port and split the requests with the first.
  _server.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  _server.set_keep_alive_max_count(1);
  _server.set_read_timeout(5, 0);
  _server.set_write_timeout(5, 0);
}

// The serving thread uses this object's members, and destroying a thread that is still joinable
// would terminate the process.
HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Listen(std::string& error) {
  if (_options.port == 0) {
    const int port = _server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
      error = "cannot bind 127.0.0.1 to any port";
      return false;
    }
    _port = static_cast<std::uint16_t>(port);
  } else {
    errno = 0;
    if (!_server.bind_to_port("127.0.0.1", _options.port)) {
      // The same words as the game server's refusal.
      const int why = errno;
      error = "cannot listen on 127.0.0.1:" + std::to_string(_options.port) + ": " +
              (why != 0 ? std::system_category().message(why) : std::string("the port cannot be bound"));
      return false;
    }
    _port = _options.port;
  }
  return true;
}

void HttpServer::Start() {
  // The socket is bound and listening already, so a request sent before the thread
  // accepts waits in the backlog rather than failing.
  _thread = std::thread([this] {
    _server.listen_after_bind();
    std::lock_guard lock(_mutex);
    _listenEnded = true;
    _stopped.notify_all();
  });
}

void HttpServer::Stop() {
  std::unique_lock lock(_mutex);
  _stopping = true;
  _stopped.notify_all();
  // The library's stop acts only once its accept loop runs: a stop right after Start (a
  // signal as soon as the server says it listens) would otherwise be lost and the join
  // below would wait for ever. So it is given when the loop runs, looked at every 10 ms
  // until the loop has ended; given once only, as the library asks.
  bool given = false;
  while (_thread.joinable() && !_listenEnded) {
    if (!given && _server.is_running()) {
      lock.unlock();
      _server.stop();
      lock.lock();
      given = true;
    }
    _stopped.wait_for(lock, std::chrono::milliseconds(10), [this] { return _listenEnded; });
  }
  lock.unlock();
  if (_thread.joinable()) _thread.join();
}

std::string HttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void HttpServer::SetFault(const std::string& path, HttpFault fault) {
  std::lock_guard lock(_mutex);
  // Replaces an earlier fault of the path together with what was left of its count.
  _faults[path] = fault;
}

void HttpServer::ClearFaults() {
  std::lock_guard lock(_mutex);
  _faults.clear();
}

// Counts GETs that reached TakeFault, whether answered, refused or faulted; a 405 is not among
// them.
int HttpServer::Requests(const std::string& path) const {
  std::lock_guard lock(_mutex);
  const auto it = _requests.find(path);
  return it == _requests.end() ? 0 : it->second;
}

// The time goes in as the text received, not as a number, so "0100" and "100" give different
// digests. The key follows the time with no separator.
std::string HttpServer::ExpectedTicket(std::string_view channel, std::string_view time, std::string_view key) {
  std::string input = "channel=";
  input += channel;
  input += "&time=";
  input += time;
  input += key;
  return Md5Hex(AsciiForDigest(input));
}

HttpFault HttpServer::TakeFault(const std::string& path) {
  std::lock_guard lock(_mutex);
  ++_requests[path];
  // A path's own fault wins while it lasts; a spent one leaves the path to "*".
  auto it = _faults.find(path);
  // With two uses on the path and an unlimited "*", requests one and two get the path's fault and
  // the third gets that of "*".
  if (it == _faults.end() || it->second.times == 0) it = _faults.find("*");
  if (it == _faults.end() || it->second.times == 0) return {};
  HttpFault fault = it->second;
  // A negative count means unlimited and must stay as it is; a finite one stops at 0 and its entry
  // remains in the map.
  if (it->second.times > 0) --it->second.times;
  return fault;
}

void HttpServer::Log(std::string_view line) const {
  if (_options.log) _options.log(line);
}

void HttpServer::Handle(const httplib::Request& req, httplib::Response& res) {
  // The library would narrow every answer to the parsed ranges itself, whatever its status
  // (a 404's text included), with a Content-Range beyond the end for a range that runs
  // past it, and never turn the status into 206. Ranges are answered below, for content
  // only, so its copy is emptied. The request object is the server's own, not const.
  const_cast<httplib::Request&>(req).ranges.clear();
  const HttpFault fault = TakeFault(req.path);
  if (fault.kind == HttpFaultKind::Delay) {
    std::unique_lock lock(_mutex);
    _stopped.wait_for(lock, std::chrono::milliseconds(fault.value), [this] { return _stopping; });
  }
  if (fault.kind == HttpFaultKind::Status) {
    res.status = fault.value;
    res.set_content("error " + std::to_string(fault.value) + "\n", "text/plain");
    return;
  }
  const bool isInfo = req.path == _options.infoPath;
  const std::string& voice = _options.voicePath;
  const bool isVoice = !voice.empty() && (req.path == voice || req.path.rfind(voice + "/", 0) == 0);
  auto [status, body] = isInfo ? InfoAnswer(req, fault.kind) : isVoice ? VoiceAnswer(req) : ContentAnswer(req.path);
  if (!isInfo && !isVoice && status == 200) {
    res.set_header("Accept-Ranges", fault.kind == HttpFaultKind::NoRange ? "none" : "bytes");
    if (fault.kind != HttpFaultKind::NoRange) ApplyRange(req, res, status, body);
  }
  res.status = status;
  const char* type = isInfo ? kJsonType : kOctetType;
  auto shared = std::make_shared<std::string>(std::move(body));
  const std::size_t size = shared->size();
  switch (fault.kind) {
    case HttpFaultKind::WrongLength:
      res.set_content_provider(size + static_cast<std::size_t>(fault.value), type,
                               [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset >= shared->size()) return false;
                                 sink.write(shared->data() + offset, shared->size() - offset);
                                 return true;
                               });
      return;
    case HttpFaultKind::CutBody:
      res.set_content_provider(size, type, [shared, cut = static_cast<std::size_t>(fault.value)](
                                               std::size_t offset, std::size_t, httplib::DataSink& sink) {
        // Never the whole body: a cut that sent everything would be no fault at all.
        const std::size_t stop = std::min(cut, shared->empty() ? 0 : shared->size() - 1);
        if (offset >= stop) return false;
        sink.write(shared->data() + offset, stop - offset);
        return true;
      });
      return;
    case HttpFaultKind::Drop:
      res.set_content_provider(size == 0 ? 1 : size, type,
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    default: res.set_content(*shared, type); return;
  }
}

std::pair<int, std::string> HttpServer::InfoAnswer(const httplib::Request& req, HttpFaultKind fault) {
  const std::string channel = req.get_param_value("channel");
  const std::string time = req.get_param_value("time");
  const std::string ticket = req.get_param_value("ticket");
  const char* reason = nullptr;
  std::int64_t stamp = 0;
  // A parameter that is absent reads as empty, so both cases are refused alike.
  if (channel.empty() || time.empty() || ticket.empty()) {
    reason = "incomplete query";
  } else if (!ParseInt(time, stamp)) {
    reason = "time is not a number";
  } else {
    const std::string expected = ExpectedTicket(channel, time, _options.secretKey);
    // The comparison takes the same time wherever the two first differ. The length is no
    // secret (always 32), so a ticket of another length is refused before it.
    const bool ticketOk = !_options.secretKey.empty() && ticket.size() == expected.size() &&
                          CRYPTO_memcmp(ticket.data(), expected.data(), expected.size()) == 0;
    const std::int64_t now = _options.clock();
    // The window reaches both ways: with a clock of 1000 and a window of 300, times 700 to 1300
    // pass and 1301 is refused.
    const std::int64_t distance = now > stamp ? now - stamp : stamp - now;
    if (!ticketOk) reason = "bad ticket";
    else if (distance > _options.timeWindowSeconds) reason = "time outside the window";
  }
  if (reason != nullptr) {
    ++_stats.infoRefused;
    Log(std::string("serverinfo: refused (") + reason + ") channel=" + channel);
    // Refusals ignore the fault's kind and keep their usual form.
    return {403, InfoJson("0", false, false) + "\n"};
  }
  ++_stats.infoAccepted;
  Log("serverinfo: accepted channel=" + channel);
  // An "info0" answer still has status 200 and counts as accepted.
  return {200, InfoJson(fault == HttpFaultKind::InfoZero ? "0" : "1", true, fault == HttpFaultKind::MultiLine)};
}

std::string HttpServer::InfoJson(std::string_view info, bool members, bool multiLine) const {
  // Written member by member, not through a document: a repeated name (a fault the tests
  // make with infoMembers) must reach the client as it is.
  std::string json = "{";
  auto quoted = [](std::string_view s) {
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  auto member = [&](std::string_view k, std::string_view v) {
    if (json.size() > 1) json += ',';
    json += quoted(k);
    json += ':';
    json += quoted(v);
  };
  member("info", info);
  if (members) {
    const std::string self = Url("/");
    member("version_url", _options.versionUrl.empty() ? self : _options.versionUrl);
    member("res_url", _options.resUrl.empty() ? self : _options.resUrl);
    member("loading_tips", _options.loadingTips);
    for (const auto& [k, v] : _options.infoMembers) member(k, v);
  }
  json += '}';
  if (multiLine) {
    // The same members, one per line: what a hand-edited answer often looks like.
    std::string spread;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
      const char c = json[i];
      if (c == '"' && (i == 0 || json[i - 1] != '\\')) inString = !inString;
      spread.push_back(c);
      if (!inString && (c == '{' || c == ',')) spread.push_back('\n');
    }
    json = spread;
  }
  return json;
}

std::pair<int, std::string> HttpServer::VoiceAnswer(const httplib::Request& req) {
  if (req.method == "POST") {
    std::string reason;
    const auto name = _voice.Put(req.body, reason);
    if (!name) {
      Log("voice: refused upload (" + reason + ")");
      return {400, reason + "\n"};
    }
    Log("voice: stored " + *name);
    return {200, Url(_options.voicePath + "/" + *name)};
  }
  const auto bytes = req.path.size() > _options.voicePath.size()
                         ? _voice.Get(req.path.substr(_options.voicePath.size() + 1))
                         : std::nullopt;
  if (!bytes) {
    Log("voice: no message " + req.path);
    return {404, "not found\n"};
  }
  return {200, *bytes};
}

void HttpServer::ApplyRange(const httplib::Request& req, httplib::Response& res, int& status, std::string& body) {
  if (!req.has_header("Range")) return;
  // One range of bytes: "bytes=A-", "bytes=A-B" or the suffix "bytes=-N". Several ranges
  // would need a multipart answer; like a text that does not read as a range, they get
  // the whole file, which a server may always send.
  const std::string header = req.get_header_value("Range");
  std::string_view range = header;
  constexpr std::string_view kUnit = "bytes=";
  if (range.size() < kUnit.size() || range.substr(0, kUnit.size()) != kUnit) return;
  range.remove_prefix(kUnit.size());
  while (!range.empty() && (range.front() == ' ' || range.front() == '\t')) range.remove_prefix(1);
  while (!range.empty() && (range.back() == ' ' || range.back() == '\t')) range.remove_suffix(1);
  const std::size_t dash = range.find('-');
  if (dash == std::string_view::npos || range.find(',') != std::string_view::npos) return;
  const std::string_view firstText = range.substr(0, dash);
  const std::string_view lastText = range.substr(dash + 1);
  auto digits = [](std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; };
  if (!digits(firstText) || !digits(lastText)) return;
  const auto size = static_cast<std::int64_t>(body.size());
  std::int64_t first = 0;
  std::int64_t last = size - 1;
  if (firstText.empty()) {
    std::int64_t suffix = 0;
    if (!ParseInt(lastText, suffix)) return;
    if (suffix == 0 || size == 0) {
      first = size;  // unsatisfiable: nothing to send
    } else {
      first = std::max<std::int64_t>(0, size - suffix);
    }
  } else {
    if (!ParseInt(firstText, first)) return;
    if (!lastText.empty()) {
      std::int64_t end = 0;
      if (!ParseInt(lastText, end) || end < first) return;
      last = std::min(end, size - 1);
    }
  }
  if (first >= size) {
    status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
    body.clear();
    return;
  }
  status = 206;
  res.set_header("Content-Range",
                 "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
  body = body.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

std::pair<int, std::string> HttpServer::ContentAnswer(const std::string& path) {
  if (_options.contentRoot.empty() || !SafeRelative(path)) {
    Log("content: refused " + path);
    return {404, "not found\n"};
  }
  // The leading slash has to go: joining an absolute path would discard the content root.
  const std::filesystem::path file = std::filesystem::path(_options.contentRoot) / path.substr(1);
  // With an error code the check reports trouble as false instead of throwing, which leads to a
  // 404.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log("content: no file " + path);
    return {404, "not found\n"};
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  // This tests the file's stream, so a file that cannot be opened gives 500. An empty file sets
  // the failure bit on the output stream only and is served as an empty body.
  if (!in && !in.eof()) return {500, "cannot read\n"};
  // Counted before Handle applies a fault, so a file sent cut or dropped is included.
  ++_stats.files;
  return {200, std::move(data).str()};
}

}  // namespace gcserver
