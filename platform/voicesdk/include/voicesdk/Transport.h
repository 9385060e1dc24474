// Where uploaded messages go and where playback reads them from: a voice service over HTTP
// (HttpTransport), or without a server a directory on this machine (DirectoryStore).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace voicesdk {

class Transport {
 public:
  virtual ~Transport() = default;
  // Stores a message and gives the URL it can be fetched from. Runs on the SDK's thread.
  virtual bool Upload(const std::vector<std::uint8_t>& data, std::string& url, std::string& error) = 0;
  // Fetches a message by the URL an upload gave.
  virtual bool Download(const std::string& url, std::vector<std::uint8_t>& data, std::string& error) = 0;
};

// Messages as files "voice_<time>_<n>.ogg" in one flat directory, with "file://" URLs.
// Download reads only files of this directory: a URL elsewhere, or one that climbs out of
// it, is refused.
class DirectoryStore final : public Transport {
 public:
  // The directory is created on first upload.
  explicit DirectoryStore(std::string root);
  bool Upload(const std::vector<std::uint8_t>& data, std::string& url, std::string& error) override;
  bool Download(const std::string& url, std::vector<std::uint8_t>& data, std::string& error) override;
  // The URL prefix of this store's messages ("file://" and the absolute directory, "/").
  const std::string& UrlPrefix() const { return _prefix; }

 private:
  std::string _root;
  std::string _prefix;
  std::atomic<std::uint32_t> _seq{0};
};

// A voice service over HTTP (libcurl): Upload POSTs the message to the upload URL and takes
// the body of a 2xx answer as the message's URL; Download GETs a URL and wants 200 and a
// body. Only http:// and https:// URLs are fetched. Both give up after timeoutMs.
class HttpTransport final : public Transport {
 public:
  explicit HttpTransport(std::string uploadUrl, long timeoutMs = 15000);
  bool Upload(const std::vector<std::uint8_t>& data, std::string& url, std::string& error) override;
  bool Download(const std::string& url, std::vector<std::uint8_t>& data, std::string& error) override;

 private:
  std::string _uploadUrl;
  long _timeoutMs;
};

}  // namespace voicesdk
