/*
 * Stores voice messages and fetches them by URL, either over HTTP or in a local directory. Both
 * classes offer the same pair of calls: Upload takes bytes and gives back a URL, and Download
 * takes such a URL and gives back the bytes. HttpTransport sends both through Request and judges
 * the status itself, while DirectoryStore maps URLs under its own prefix to files in its root.
 */
#include "voicesdk/Transport.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace voicesdk {

namespace fs = std::filesystem;

namespace {

// curl treats any count other than the one it offered as a write error and ends the transfer.
std::size_t Append(char* ptr, std::size_t size, std::size_t n, void* user) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(user);
  out->insert(out->end(), ptr, ptr + size * n);
  return size * n;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

bool IsHttp(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// One request: status and body, or false with a reason that names the URL.
bool Request(const std::string& url, const std::vector<std::uint8_t>* post, long timeoutMs, long& status,
             std::vector<std::uint8_t>& body, std::string& error) {
  // The static makes the global curl setup run once, even when several threads arrive here first.
  static const bool once = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  std::unique_ptr<CURL, CurlFree> curl(once ? curl_easy_init() : nullptr);
  if (!curl) {
    error = "cannot start an HTTP request";
    return false;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Upload does not put its address through IsHttp, so for that call this option is what refuses
  // other schemes.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // runs on a worker thread
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_slist* headers = nullptr;
  if (post) {
    headers = curl_slist_append(headers, "Content-Type: audio/ogg");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // curl does not copy this data, so *post must stay unchanged until the transfer ends. The
    // explicit size is needed because Opus data can contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->size()));
  }
  const CURLcode code = curl_easy_perform(c);
  // The list must live through the transfer; freeing a null list does nothing, which covers
  // downloads.
  curl_slist_free_all(headers);
  if (code != CURLE_OK) {
    error = url + ": " + curl_easy_strerror(code);
    return false;
  }
  // An answer such as 404 still counts as a completed request, so callers must check status.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  return true;
}

}  // namespace

HttpTransport::HttpTransport(std::string uploadUrl, long timeoutMs)
    : _uploadUrl(std::move(uploadUrl)), _timeoutMs(timeoutMs) {}

bool HttpTransport::Upload(const std::vector<std::uint8_t>& data, std::string& url, std::string& error) {
  long status = 0;
  std::vector<std::uint8_t> body;
  if (!Request(_uploadUrl, &data, _timeoutMs, status, body, error)) return false;
  std::string answer(body.begin(), body.end());
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  if (status < 200 || status > 299) {
    error = fmt::format("{}: the voice service answered {}", _uploadUrl, status);
    return false;
  }
  // The answer must be one bare URL. A trailing line break was trimmed above, but a space, line
  // break or | left inside means some other text.
  if (!IsHttp(answer) || answer.find_first_of(" \n\r|") != std::string::npos) {
    error = _uploadUrl + ": the voice service gave no message URL";
    return false;
  }
  url = std::move(answer);
  return true;
}

bool HttpTransport::Download(const std::string& url, std::vector<std::uint8_t>& data, std::string& error) {
  if (!IsHttp(url)) {
    error = "not a voice service URL: " + url;
    return false;
  }
  long status = 0;
  // Append only adds to the vector, so old contents must go first.
  data.clear();
  if (!Request(url, nullptr, _timeoutMs, status, data, error)) return false;
  if (status != 200 || data.empty()) {
    error = fmt::format("{}: no message here (status {})", url, status);
    // The body of an error answer must not be taken for a message.
    data.clear();
    return false;
  }
  return true;
}

// The root becomes absolute and loses trailing slashes, so the prefix ends in exactly one slash
// for a normal directory: /srv/a/../store/ becomes /srv/store.
DirectoryStore::DirectoryStore(std::string root) : _root(std::move(root)) {
  std::string abs = fs::absolute(fs::path(_root)).lexically_normal().string();
  while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
  _root = abs;
  _prefix = "file://" + abs + "/";
}

bool DirectoryStore::Upload(const std::vector<std::uint8_t>& data, std::string& url, std::string& error) {
  std::error_code ec;
  fs::create_directories(_root, ec);
  if (ec) {
    error = "cannot create the store " + _root + ": " + ec.message();
    return false;
  }
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // The sequence number keeps names apart when two uploads fall in the same millisecond.
  const std::string name = fmt::format("voice_{}_{}.ogg", now, ++_seq);
  const std::string path = _root + "/" + name;
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A stream that failed to open or write also fails here, so one check covers all three steps.
    // The enclosing block closes the file before the rename.
    if (!out.flush()) {
      error = "cannot write " + path;
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "cannot write " + path + ": " + ec.message();
    // The message is built first because remove overwrites ec.
    fs::remove(tmp, ec);
    return false;
  }
  url = _prefix + name;
  return true;
}

bool DirectoryStore::Download(const std::string& url, std::vector<std::uint8_t>& data, std::string& error) {
  if (url.compare(0, _prefix.size(), _prefix) != 0) {
    error = "not a message of this store: " + url;
    return false;
  }
  const std::string name = url.substr(_prefix.size());
  // With separators and dot names refused, the name can only mean an entry directly in the root.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
    error = "not a message of this store: " + url;
    return false;
  }
  std::ifstream in(_root + "/" + name, std::ios::binary);
  if (!in) {
    error = "no such message: " + url;
    return false;
  }
  // An empty file is returned as success with no data, unlike an empty body in HttpTransport.
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace voicesdk
