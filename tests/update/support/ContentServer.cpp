/*
 * Runs a local HTTP server for the update tests, serving bodies from memory and misbehaving on
 * request. A test stores bodies and faults by path, and the handler copies both under the mutex,
 * records the request and then answers without holding the lock. That mutex guards all state
 * shared between the test's thread and the server's threads. Stalled answers wait on a condition
 * variable that ReleaseStalls signals. The free functions at the end build matching checksums,
 * list lines and compressed lists.
 */
#include "updatetest/ContentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "files/ZipUtility.h"
#include "tools/GameTool.h"

namespace updatetest {

ContentServer::ContentServer(bool keepAlive) {
  // Every GET is answered before routing, which keeps the routes' regular expressions (run
  // inside a library that ThreadSanitizer cannot see into) out of the way.
  _server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Other methods go on to normal routing, where /echo is the one route registered here. Its
    // posts count in Requests but do not appear in RequestLog or Ranges.
    if (req.method != "GET") return httplib::Server::HandlerResponse::Unhandled;
    Handle(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  // Echoes a form's fields "a" and "b", for the POST forms of the request class (a route,
  // since the form is read only after the pre-routing handler).
  _server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(_mutex);
      ++_requests[req.path];
    }
    res.set_content(req.get_param_value("a") + ";" + req.get_param_value("b"), "text/plain");
  });
  if (keepAlive) {
    _server.set_keep_alive_max_count(1000);
    _server.set_keep_alive_timeout(1);
  } else {
    // One request per connection makes the server close after each answer, so a client has to
    // connect again every time.
    _server.set_keep_alive_max_count(1);
  }
  // Binding before the thread starts means _port is known when the constructor returns, so Url can
  // be used at once.
  _port = _server.bind_to_any_port("127.0.0.1");
  _thread = std::thread([this] { _server.listen_after_bind(); });
}

ContentServer::~ContentServer() {
  // Stalls must be released first. The join waits for running handlers, and one still stalled
  // could hold it for up to 30 seconds.
  ReleaseStalls();
  _server.stop();
  _thread.join();
}

void ContentServer::Put(const std::string& path, std::string body) {
  std::lock_guard lock(_mutex);
  _files[path] = std::move(body);
}

void ContentServer::Remove(const std::string& path) {
  std::lock_guard lock(_mutex);
  _files.erase(path);
}

void ContentServer::SetFault(const std::string& path, FaultSpec fault) {
  std::lock_guard lock(_mutex);
  _faults[path] = fault;
}

void ContentServer::ClearFaults() {
  std::lock_guard lock(_mutex);
  _faults.clear();
}

int ContentServer::Requests(const std::string& path) const {
  std::lock_guard lock(_mutex);
  const auto it = _requests.find(path);
  return it == _requests.end() ? 0 : it->second;
}

std::vector<std::string> ContentServer::Ranges(const std::string& path) const {
  std::lock_guard lock(_mutex);
  const auto it = _ranges.find(path);
  return it == _ranges.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> ContentServer::RequestLog() const {
  std::lock_guard lock(_mutex);
  return _requestLog;
}

// Nothing here sets _release back. Later stalls therefore end at once, and a later Trickle stops
// after its first chunk.
void ContentServer::ReleaseStalls() {
  {
    std::lock_guard lock(_mutex);
    _release = true;
  }
  _released.notify_all();
}

std::string ContentServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

// Returns true when released and false when the time ran out. The wait gives up the mutex, so
// other requests go on meanwhile.
bool ContentServer::WaitReleased(int maxMs) {
  std::unique_lock lock(_mutex);
  return _released.wait_for(lock, std::chrono::milliseconds(maxMs), [this] { return _release; });
}

void ContentServer::Handle(const httplib::Request& req, httplib::Response& res) {
  std::string body;
  FaultSpec fault;
  bool found = false;
  {
    std::lock_guard lock(_mutex);
    ++_requests[req.path];
    _requestLog.push_back(req.path);
    // A GET without the header adds an empty string, so the entries line up one to one with the
    // GETs for that path.
    _ranges[req.path].push_back(req.get_header_value("Range"));
    const auto file = _files.find(req.path);
    if (file != _files.end()) {
      found = true;
      body = file->second;
    }
    const auto f = _faults.find(req.path);
    // A negative count never runs out, and a count of 2 spoils two answers before the third is
    // served normally. The count drops even when the path has no file.
    if (f != _faults.end() && f->second.times != 0) {
      fault = f->second;
      if (f->second.times > 0) --f->second.times;
    }
  }
  if (!found || fault.kind == Fault::NotFound) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  const char* type = "application/octet-stream";
  // The content providers below run after Handle has returned, so each lambda shares ownership of
  // the body.
  auto shared = std::make_shared<std::string>(std::move(body));
  const std::size_t size = shared->size();
  switch (fault.kind) {
    case Fault::None:
    case Fault::NotFound: res.set_content(*shared, type); return;
    case Fault::Corrupt:
      // Flipping bits in the middle byte keeps the length right, so only a checksum can notice.
      // With "abc", index 1 changes and the client gets "a8c".
      if (!shared->empty()) (*shared)[shared->size() / 2] ^= 0x5A;
      res.set_content(*shared, type);
      return;
    case Fault::IgnoreRange:
      // The whole body with a plain 200, whatever range was asked for. The library would
      // answer the range itself, so the request forgets it (this server's own request).
      const_cast<httplib::Request&>(req).ranges.clear();
      res.set_content_provider(size, type, [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset >= shared->size()) return false;
        sink.write(shared->data() + offset, shared->size() - offset);
        return true;
      });
      return;
    case Fault::StallHeaders:
      // Headers go out only after the handler returns, so the client sees nothing at all during
      // this wait.
      WaitReleased(30000);
      res.status = 503;  // the client gave up long ago
      return;
    case Fault::WrongLength:
      // The declared length is too large by fault.bytes. The whole body is sent, then the next
      // call finds no more data and returns false, which breaks off the transfer.
      res.set_content_provider(size + static_cast<std::size_t>(fault.bytes), type,
                               [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset >= shared->size()) return false;
                                 sink.write(shared->data() + offset, shared->size() - offset);
                                 return true;
                               });
      return;
    case Fault::ShortBody:
      // Declares the full size but stops at the cut. With 100 bytes and a cut of 40, the first
      // call sends 40 and the second, at offset 40, returns false. A resumed request starting at
      // or past the cut gets no body bytes.
      res.set_content_provider(size, type, [shared, cut = fault.bytes](std::size_t offset, std::size_t,
                                                                       httplib::DataSink& sink) {
        const std::size_t stop = std::min<std::size_t>(static_cast<std::size_t>(cut), shared->size());
        if (offset >= stop) return false;
        sink.write(shared->data() + offset, stop - offset);
        return true;
      });
      return;
    case Fault::ExtraBody:
      // The declared length is the true one, but the single write carries fault.bytes more. A
      // range that starts past 0 gets no body.
      res.set_content_provider(size, type, [shared, extra = fault.bytes](std::size_t offset, std::size_t,
                                                                         httplib::DataSink& sink) {
        if (offset != 0) return false;
        std::string all = *shared + std::string(static_cast<std::size_t>(extra), 'X');
        sink.write(all.data(), all.size());
        return true;
      });
      return;
    case Fault::StallBody:
      // Sends the first bytes, then blocks at the next offset until released or 30 seconds have
      // passed, and then aborts. A request resumed past 0 stalls without receiving anything.
      res.set_content_provider(size, type, [this, shared, first = fault.bytes](std::size_t offset, std::size_t,
                                                                               httplib::DataSink& sink) {
        if (offset == 0) {
          sink.write(shared->data(), std::min<std::size_t>(static_cast<std::size_t>(first), shared->size()));
          return true;
        }
        WaitReleased(30000);
        return false;
      });
      return;
    case Fault::Trickle:
      // The step is at least 1, since a step of 0 would never advance the offset. A body of 262144
      // bytes in steps of 8192 takes 32 chunks with 31 waits between them.
      res.set_content_provider(size, type, [this, shared, step = std::max(1, fault.bytes),
                                            interval = fault.intervalMs](std::size_t offset, std::size_t,
                                                                         httplib::DataSink& sink) {
        // Running out of time is the normal case here and paces the chunks. A release ends the
        // transfer early, so the destructor need not wait for a slow download.
        if (offset != 0 && WaitReleased(interval)) return false;
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(step), shared->size() - offset);
        sink.write(shared->data() + offset, n);
        return true;
      });
      return;
  }
}

// Binds to port 0 so that the system picks a free port, reads the number back and closes the
// socket without ever listening on it.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Uses the client's own CRC routine and start value, so a list built with it agrees with what the
// client computes for the same bytes.
std::uint64_t ResourceCrc(const std::string& body) {
  return client::GameTool::GetCRC32(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
      client::GameTool::CrcStart);
}

// Adds no line end, so the caller has to join the lines. The size and CRC come from the body, so a
// test for a mismatch must serve a different body from the one given here.
std::string FileListLine(const std::string& name, const std::string& path, const std::string& body, int priority) {
  return name + "|" + path + "|" + std::to_string(body.size()) + "|" + std::to_string(ResourceCrc(body)) + "|" +
         std::to_string(priority);
}

std::string Compress(const std::string& text) {
  const auto bytes = client::ZipUtility::ZipData(std::vector<std::uint8_t>(text.begin(), text.end()));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace updatetest
