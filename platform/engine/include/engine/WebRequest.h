// Web requests: GET and POST over HTTP(S) through libcurl on the engine's network
// thread, and reads of local files (file URLs and plain paths).
//
// A request is sent with Send() (or by awaiting it in a routine) and is done when
// IsDone() turns true. error() is null on success; an unreachable host, a refused
// connection, the 10-second connect time-out, a stalled transfer and an HTTP status of
// 400 or above are errors with a readable text. TLS certificates are verified. The owner
// disposes of the request (Dispose, or dropping the last reference): a transfer still
// running is abandoned.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class NetworkThread;
struct Transfer;

// The fields of a POST form, encoded as application/x-www-form-urlencoded.
class WebForm {
 public:
  void AddField(std::string name, std::string value) { _fields.emplace_back(std::move(name), std::move(value)); }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return _fields; }

 private:
  std::vector<std::pair<std::string, std::string>> _fields;
};

class WebRequest {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return _url; }
  bool isPost() const { return _post; }

  // Connect time-out and stall time (no byte received for that long), in seconds.
  void SetConnectTimeout(double seconds) { _connectTimeout = seconds; }
  void SetStallTimeout(double seconds) { _stallTimeout = seconds; }

  void Send();
  bool IsSent() const { return _transfer != nullptr; }
  bool IsDone() const;
  // Blocks the caller until the request is done. For reads that must not yield.
  void WaitUntilDone() const;

  // Valid once done.
  const std::optional<std::string>& error() const;
  long responseCode() const;
  const std::vector<std::uint8_t>& data() const;
  std::string text() const;
  // Bytes received so far (any time).
  std::uint64_t downloadedBytes() const;

  void Dispose();
  bool IsDisposed() const { return _disposed; }

 private:
  WebRequest(std::string url, bool post, std::string body);

  std::string _url;
  bool _post;
  std::string _body;
  double _connectTimeout = 10.0;
  double _stallTimeout = 30.0;
  bool _disposed = false;
  std::shared_ptr<Transfer> _transfer;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace engine
