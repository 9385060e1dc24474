#include "update/ResService.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "native/GameTool.h"

namespace client {

std::string_view ToString(ResServiceState state) {
  switch (state) {
    case ResServiceState::None: return "None";
    case ResServiceState::Clear: return "Clear";
    case ResServiceState::CheckSize: return "CheckSize";
    case ResServiceState::Download: return "Download";
    case ResServiceState::CheckCrc: return "CheckCrc";
    case ResServiceState::Complete: return "Complete";
    case ResServiceState::Error: return "Error";
  }
  return "?";
}

namespace {

using SteadyClock = std::chrono::steady_clock;

std::atomic<std::uint64_t> gTempCounter{0};

// Removes the temporary files "NAME.partN" that earlier processes left beside a file when
// they were killed while writing it: the counter starts again in every process, so the
// names differ and nothing else would ever remove them. Called once the file is stored;
// only one worker writes a given file at a time.
void RemoveStaleParts(const std::string& savePath) {
  const std::filesystem::path target(savePath);
  const std::string prefix = target.filename().string() + ".part";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(target.parent_path(), ec)) {
    const std::string leaf = e.path().filename().string();
    if (leaf.size() <= prefix.size() || leaf.compare(0, prefix.size(), prefix) != 0) continue;
    if (leaf.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    std::error_code removeError;
    std::filesystem::remove(e.path(), removeError);
  }
}

bool IsRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

}  // namespace

// What one attempt's callbacks share with Send. Kept on Send's stack.
struct ResService::Transfer {
  ResService* self = nullptr;
  bool headersDone = false;
  bool lengthMismatch = false;  // a quiet failure: the expected length check, not a fault to log
  std::string error;            // why a callback aborted the transfer
  SteadyClock::time_point started;
  SteadyClock::time_point lastByte;
  std::int64_t requestTimeoutMs = 0;
  std::int64_t readTimeoutMs = 0;
};

ResService::ResService() = default;

ResService::~ResService() {
  if (_curl != nullptr) curl_easy_cleanup(static_cast<CURL*>(_curl));
}

void ResService::Init(ResDownloadTaskPtr task, std::int32_t maxRetryCount, std::string writableDir) {
  _task = std::move(task);
  _savePath = std::move(writableDir);
  if (_task) _savePath += _task->filePath;
  _buffer.reset();
  _bufferSize = 0;
  _recvLength = 0;
  _state.store(ResServiceState::None, std::memory_order_relaxed);
  _maxRetryCount = maxRetryCount;
  _retryCount = 0;
  _isDone = false;
  _isSuccess = false;
}

void ResService::RegisterRecvCallback(RecvCallback callback) { _recvCallback = std::move(callback); }

void ResService::Reset() {
  _task.reset();
  _savePath.clear();
  _buffer.reset();
  _bufferSize = 0;
  _recvLength = 0;
  _expectLength = 0;
  _crc = GameTool::CrcStart;
  _recvCallback = nullptr;
  _maxRetryCount = 0;
  _state.store(ResServiceState::None, std::memory_order_relaxed);
}

bool ResService::IsSafeRelativePath(std::string_view filePath) {
  if (filePath.empty()) return false;
  if (filePath.front() == '/' || filePath.front() == '\\') return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= filePath.size()) {
    std::size_t end = filePath.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = filePath.size();
    const std::string_view part = filePath.substr(start, end - start);
    if (part.find('\0') != std::string_view::npos) return false;
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  // It must still name something below the directory, and end in a file name.
  const char last = filePath.back();
  return depth > 0 && last != '/' && last != '\\';
}

void ResService::Execute() {
  _isDone = false;
  _isSuccess = false;
  _retryCount = 0;
  bool ok = false;
  if (!_task || _task->fileSize < 0 || !IsSafeRelativePath(_task->filePath)) {
    // Nothing is fetched for a task that could only fail or would write outside the
    // writable directory; the worker refused its path before making any directory.
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
  } else {
    do {
      ++_retryCount;
      ok = Send();
    } while (!ok && _retryCount < _maxRetryCount && !Stopping());
  }
  if (_task) _task->result = ok;
  _isSuccess = ok;
  _isDone = true;
}

void ResService::TakeBack() {
  if (_recvLength != 0 && _recvCallback) _recvCallback(*_task, -_recvLength, _task->tag);
  _recvLength = 0;
}

bool ResService::Send() {
  _state.store(ResServiceState::Clear, std::memory_order_relaxed);
  _state.store(ResServiceState::CheckSize, std::memory_order_relaxed);
  _recvLength = 0;
  _crc = GameTool::CrcStart;
  _expectLength = 0;

  if (_curl == nullptr) _curl = curl_easy_init();
  CURL* curl = static_cast<CURL*>(_curl);
  if (curl == nullptr) {
    engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _task->url, ToString(state()),
                         "cannot create an HTTP transfer");
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }
  // Reset keeps the connection cache, so consecutive files reuse one connection.
  curl_easy_reset(curl);

  Transfer t;
  t.self = this;
  t.started = SteadyClock::now();
  t.lastByte = t.started;
  t.requestTimeoutMs = std::max<std::int32_t>(1, RequestTimeout.load(std::memory_order_relaxed));
  t.readTimeoutMs = std::max<std::int32_t>(1, ReadWriteTimeout.load(std::memory_order_relaxed));
  char errorBuffer[CURL_ERROR_SIZE] = {};

  auto onHeader = +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
    auto* tr = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const bool blankLine = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    if (!blankLine) return n;
    ResService* s = tr->self;
    CURL* c = static_cast<CURL*>(s->_curl);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200 || IsRedirect(code)) return n;  // an interim answer, or one that is followed
    if (code >= 300) {
      tr->error = "HTTP error " + std::to_string(code);
      return 0;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    s->_expectLength = static_cast<std::int64_t>(length);
    if (s->_expectLength != s->_task->fileSize) {
      tr->lengthMismatch = true;
      return 0;  // nothing of the body is read
    }
    try {
      if (s->_bufferSize != s->_expectLength) {
        s->_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(s->_expectLength));
        s->_bufferSize = s->_expectLength;
      }
    } catch (const std::bad_alloc&) {
      tr->error = "cannot allocate " + std::to_string(s->_expectLength) + " bytes";
      return 0;
    }
    tr->headersDone = true;
    s->_state.store(ResServiceState::Download, std::memory_order_relaxed);
    return n;
  };

  auto onBody = +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
    auto* tr = static_cast<Transfer*>(user);
    ResService* s = tr->self;
    const std::size_t n = size * count;
    if (!tr->headersDone) {
      tr->error = "a body arrived without a final response";
      return 0;
    }
    // The buffer holds exactly the announced length; whatever would go past it ends the
    // attempt instead of writing beyond the end.
    if (static_cast<std::int64_t>(n) > s->_bufferSize - s->_recvLength) {
      tr->error = "the body is longer than its announced length";
      return 0;
    }
    std::memcpy(s->_buffer.get() + s->_recvLength, data, n);
    s->_recvLength += static_cast<std::int64_t>(n);
    tr->lastByte = SteadyClock::now();
    if (s->_recvCallback && n > 0) s->_recvCallback(*s->_task, static_cast<std::int64_t>(n), s->_task->tag);
    return n;
  };

  auto onProgress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
    auto* tr = static_cast<Transfer*>(user);
    if (tr->self->Stopping()) {
      tr->error = "the downloader is stopping";
      return 1;
    }
    const auto now = SteadyClock::now();
    const auto ms = [](SteadyClock::duration d) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    if (!tr->headersDone && ms(now - tr->started) > tr->requestTimeoutMs) {
      tr->error = "no response within " + std::to_string(tr->requestTimeoutMs) + " ms";
      return 1;
    }
    if (tr->headersDone && ms(now - tr->lastByte) > tr->readTimeoutMs) {
      tr->error = "no data for " + std::to_string(tr->readTimeoutMs) + " ms";
      return 1;
    }
    return 0;
  };

  curl_easy_setopt(curl, CURLOPT_URL, _task->url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "gameclient-downloader/1");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.requestTimeoutMs));
  // The progress callback measures both time-outs to the millisecond; the speed limit is
  // the backstop that also wakes libcurl's loop at least once a second while nothing
  // arrives, so that the callback runs.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((t.readTimeoutMs + 999) / 1000 + 1));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  const CURLcode rc = curl_easy_perform(curl);

  if (t.lengthMismatch) {
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }
  if (rc == CURLE_OK && !t.headersDone) {
    // An empty answer to a file of size 0 still passes through the header check; getting
    // here means the final response never came (a redirect without a target, say).
    t.error = "no final response";
  }
  if (rc != CURLE_OK || !t.error.empty()) {
    std::string what = !t.error.empty() ? t.error : (errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(rc));
    engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _task->url, ToString(state()), what);
    TakeBack();
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }

  _state.store(ResServiceState::CheckCrc, std::memory_order_relaxed);
  _crc = GameTool::GetCRC32(std::span<const std::uint8_t>(_buffer.get(), static_cast<std::size_t>(_recvLength)), _crc);
  if (_recvLength != _task->fileSize || _crc != _task->crc32) {
    TakeBack();
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }

  std::string error;
  if (!Store(error)) {
    engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _task->url, ToString(state()), error);
    TakeBack();
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }
  _state.store(ResServiceState::Complete, std::memory_order_relaxed);
  return true;
}

bool ResService::Store(std::string& error) {
  // A temporary file beside the target (same directory, so the rename cannot cross file
  // systems), flushed to disk before it takes the target's name.
  const std::string tmp = _savePath + ".part" + std::to_string(gTempCounter.fetch_add(1, std::memory_order_relaxed));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp + ": " + std::strerror(errno);
    return false;
  }
  const std::uint8_t* p = _buffer.get();
  std::int64_t left = _recvLength;
  bool ok = true;
  while (left > 0) {
    const ssize_t w = ::write(fd, p, static_cast<std::size_t>(left));
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += w;
    left -= w;
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok) error = "cannot write " + tmp + ": " + std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot close " + tmp + ": " + std::strerror(errno);
  }
  if (ok && ::rename(tmp.c_str(), _savePath.c_str()) != 0) {
    ok = false;
    error = "cannot rename " + tmp + " over " + _savePath + ": " + std::strerror(errno);
  }
  if (!ok) ::unlink(tmp.c_str());
  if (ok) RemoveStaleParts(_savePath);
  return ok;
}

}  // namespace client
