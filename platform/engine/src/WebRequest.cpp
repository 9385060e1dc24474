/*
 * Fetches URLs on one background thread and hands results back through Transfer objects shared by
 * both sides. WebRequest::Send copies the request into a Transfer and submits it; Loop picks it
 * up, Start reads a local file or passes it to curl, and Finish publishes the outcome. The caller
 * polls IsDone or blocks in WaitUntilDone. _mutex guards the pending queues, _inFlight and
 * _stopping, while _active is used by the network thread alone.
 */
#include "engine/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>

#include "NetworkThread.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Keeps letters, digits and -_.~ and writes other bytes as % and two hex digits: a space (0x20)
// becomes %20. The loop variable is unsigned because isalnum needs a non-negative value and c >> 4
// must lie in 0..15.
std::string FormEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

bool IsRemote(std::string_view url) {
  auto starts = [&](std::string_view p) {
    return url.size() >= p.size() &&
           std::equal(p.begin(), p.end(), url.begin(), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  return starts("http://") || starts("https://");
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "file:///a/b%20c" -> "/a/b c"; a plain path stays as it is.
std::optional<std::string> LocalPath(const std::string& url) {
  if (url.rfind("file://", 0) != 0) {
    if (url.find("://") != std::string::npos) return std::nullopt;  // another scheme
    return url;
  }
  std::string rest = url.substr(7);
  // Drops the nine letters of the host but keeps the slash: "localhost/a" becomes "/a".
  if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
  std::string out;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // A % without two hex digits after it is copied as it stands. For %20 the digits give 2 * 16 +
    // 0 = 32, a space.
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
      i += 2;
    } else {
      out.push_back(rest[i]);
    }
  }
  return out;
}

// curl calls this on the network thread; returning a count other than size * count makes it fail
// the transfer.
std::size_t OnBody(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancelled.load(std::memory_order_relaxed)) return 0;  // aborts the transfer
  const std::size_t n = size * count;
  t->data.insert(t->data.end(), ptr, ptr + n);
  t->received.fetch_add(n, std::memory_order_relaxed);
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Transfer and the network thread

void Transfer::Finish(std::optional<std::string> err, long code) {
  // The results are written before done is stored with release, so a thread that sees done with
  // acquire may read them without a lock.
  error = std::move(err);
  responseCode = code;
  {
    // Without the lock, done could be set between a waiter's test and its sleep, and the
    // notification would be lost.
    std::lock_guard lock(doneMutex);
    done.store(true, std::memory_order_release);
  }
  doneSignal.notify_all();
}

NetworkThread::NetworkThread() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  _multi = curl_multi_init();
  _thread = std::thread([this] { Loop(); });
}

NetworkThread::~NetworkThread() { Stop(); }

void NetworkThread::Submit(std::shared_ptr<Transfer> t) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) {
      t->Finish("the engine's network has stopped", 0);
      return;
    }
    _pendingAdds.push_back(std::move(t));
    ++_inFlight;
  }
  curl_multi_wakeup(_multi);
}

bool NetworkThread::WaitIdle(double timeoutSeconds) {
  std::unique_lock lock(_mutex);
  return _idleSignal.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeoutSeconds)),
                              [this] { return _inFlight == 0 || _stopping; });
}

// Must run once for each transfer that Submit counted: Loop calls it for those finished without
// becoming active, Remove for the active ones.
void NetworkThread::Ended() {
  bool idle = false;
  {
    std::lock_guard lock(_mutex);
    if (_inFlight > 0) --_inFlight;
    idle = _inFlight == 0;
  }
  if (idle) _idleSignal.notify_all();
}

void NetworkThread::Cancel(std::shared_ptr<Transfer> t) {
  // The flag works before Loop reaches the queued cancel: Start refuses a transfer not yet begun,
  // and OnBody aborts one that is receiving.
  t->cancelled.store(true, std::memory_order_relaxed);
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _pendingCancels.push_back(std::move(t));
  }
  curl_multi_wakeup(_multi);
}

void NetworkThread::Stop() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping && !_thread.joinable()) return;
    _stopping = true;
  }
  _idleSignal.notify_all();
  if (_thread.joinable()) {
    curl_multi_wakeup(_multi);
    _thread.join();
  }
  // Only after the join, when Loop has removed its easy handles and no longer touches _multi.
  if (_multi != nullptr) {
    curl_multi_cleanup(_multi);
    _multi = nullptr;
  }
}

void NetworkThread::ReadLocal(Transfer& t) {
  const auto path = LocalPath(t.url);
  if (!path) {
    t.Finish("Unsupported URL scheme: " + t.url, 0);
    return;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    t.Finish("Cannot open file: " + *path, 0);
    return;
  }
  t.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    t.data.clear();
    t.Finish("Cannot read file: " + *path, 0);
    return;
  }
  t.received.store(t.data.size(), std::memory_order_relaxed);
  t.Finish(std::nullopt, 200);
}

void NetworkThread::Start(const std::shared_ptr<Transfer>& t) {
  if (t->cancelled.load(std::memory_order_relaxed)) {
    t->Finish("aborted", 0);
    return;
  }
  if (!IsRemote(t->url)) {
    ReadLocal(*t);  // local reads are quick; doing them here keeps every request asynchronous
    return;
  }
  CURL* e = curl_easy_init();
  if (e == nullptr) {
    t->Finish("cannot create a transfer", 0);
    return;
  }
  t->easy = e;
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  // Lets Loop find the Transfer from curl's handle; the raw pointer stays good because _active
  // holds a reference until Remove.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t->connectTimeout * 1000.0));
  // A transfer that receives nothing for the stall time is an error, not a hang.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Rounded to whole seconds and at least 1, because 0 would switch the check off: 2.6 gives 3,
  // 0.2 gives 1.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(t->stallTimeout + 0.5)));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_USERAGENT, "gameclient-engine/1");
  if (t->post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The size must come before COPYPOSTFIELDS, which would otherwise measure the body with strlen
    // and cut it at a zero byte.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, t->body.c_str());
  }
  if (curl_multi_add_handle(_multi, e) != CURLM_OK) {
    curl_easy_cleanup(e);
    t->easy = nullptr;
    t->Finish("cannot start the transfer", 0);
    return;
  }
  _active.push_back(t);
}

// The easy handle leaves the multi handle before it is freed, and Finish comes before Ended, so a
// thread that WaitIdle releases at zero finds the transfer done.
void NetworkThread::Remove(const std::shared_ptr<Transfer>& t, std::optional<std::string> err, long code) {
  if (t->easy != nullptr) {
    curl_multi_remove_handle(_multi, t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
  }
  std::erase(_active, t);
  t->Finish(std::move(err), code);
  Ended();
}

void NetworkThread::Loop() {
  std::vector<std::shared_ptr<Transfer>> adds;
  std::vector<std::shared_ptr<Transfer>> cancels;
  for (;;) {
    bool stopping;
    {
      std::lock_guard lock(_mutex);
      stopping = _stopping;
      // Swapping empties the shared queues under a short lock. The work below must run without it,
      // since Ended takes _mutex itself.
      adds.swap(_pendingAdds);
      cancels.swap(_pendingCancels);
    }
    for (auto& t : adds) {
      if (stopping)
        t->Finish("the engine's network has stopped", 0);
      else
        Start(t);
      // Whatever did not become an active transfer has been finished already.
      if (t->done.load(std::memory_order_relaxed)) Ended();
    }
    adds.clear();
    // Adds are handled first, so a cancel queued along with its submit finds the transfer in
    // _active. One that has already ended is not there and is passed over.
    for (auto& t : cancels)
      if (std::find(_active.begin(), _active.end(), t) != _active.end()) Remove(t, "aborted", 0);
    cancels.clear();
    if (stopping) {
      // A copy, because Remove erases from _active.
      auto active = _active;
      for (auto& t : active) Remove(t, "the engine's network has stopped", 0);
      return;
    }

    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      auto it = std::find_if(_active.begin(), _active.end(), [raw](const auto& p) { return p.get() == raw; });
      if (it == _active.end()) continue;
      // Copied so that the transfer outlives its entry in _active, which Remove erases.
      auto t = *it;
      long code = 0;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
      std::optional<std::string> err;
      // A transport failure wins over the status code. With a 404 the transfer itself succeeds, so
      // the error reads "HTTP error 404" and the received body stays in data.
      if (msg->data.result != CURLE_OK) {
        err = t->errorBuffer[0] != '\0' ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(msg->data.result));
      } else if (code >= 400) {
        err = "HTTP error " + std::to_string(code);
      }
      Remove(t, std::move(err), code);
    }
    // Sleeps until a socket is ready, a time-out is due, or Submit/Cancel/Stop wakes it.
    curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
  }
}

// ---------------------------------------------------------------------------------------
// WebRequest

WebRequest::WebRequest(std::string url, bool post, std::string body)
    : _url(std::move(url)), _post(post), _body(std::move(body)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), false, {}));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  std::string body;
  for (const auto& [name, value] : form.fields()) {
    if (!body.empty()) body.push_back('&');
    body += FormEncode(name);
    body.push_back('=');
    body += FormEncode(value);
  }
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), true, std::move(body)));
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::Send() {
  // A second call, or one after Dispose, does nothing. Everything is copied into the Transfer, so
  // this object may be destroyed while the network thread works.
  if (_transfer || _disposed) return;
  _transfer = std::make_shared<Transfer>();
  _transfer->url = _url;
  _transfer->post = _post;
  _transfer->body = _body;
  _transfer->connectTimeout = _connectTimeout;
  _transfer->stallTimeout = _stallTimeout;
  Engine::Current().network().Submit(_transfer);
}

bool WebRequest::IsDone() const { return _transfer && _transfer->done.load(std::memory_order_acquire); }

void WebRequest::WaitUntilDone() const {
  if (!_transfer) return;
  std::unique_lock lock(_transfer->doneMutex);
  _transfer->doneSignal.wait(lock, [this] { return _transfer->done.load(std::memory_order_acquire); });
}

namespace {
// Stands in for the error while IsDone is false, so an empty error means success and not merely an
// unfinished request.
const std::optional<std::string> kNotDone{"the request is not done"};
const std::vector<std::uint8_t> kNoData;
}  // namespace

const std::optional<std::string>& WebRequest::error() const { return IsDone() ? _transfer->error : kNotDone; }
long WebRequest::responseCode() const { return IsDone() ? _transfer->responseCode : 0; }
const std::vector<std::uint8_t>& WebRequest::data() const { return IsDone() ? _transfer->data : kNoData; }
std::string WebRequest::text() const {
  const auto& d = data();
  return std::string(d.begin(), d.end());
}
std::uint64_t WebRequest::downloadedBytes() const {
  return _transfer ? _transfer->received.load(std::memory_order_relaxed) : 0;
}

void WebRequest::Dispose() {
  if (_disposed) return;
  _disposed = true;
  // The Transfer is kept, so finished results stay readable after Dispose. Exists covers a request
  // destroyed after the engine, when there is no network to ask.
  if (_transfer && !_transfer->done.load(std::memory_order_acquire) && Engine::Exists())
    Engine::Current().network().Cancel(_transfer);
}

}  // namespace engine
