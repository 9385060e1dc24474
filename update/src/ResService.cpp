#include "update/ResService.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/Log.h"
#include "files/FileUtils.h"
#include "tools/GameTool.h"

namespace client {

std::string_view ToString(ResServiceState state) {
  switch (state) {
    case ResServiceState::None:
      return "None";
    case ResServiceState::Clear:
      return "Clear";
    case ResServiceState::CheckSize:
      return "CheckSize";
    case ResServiceState::Download:
      return "Download";
    case ResServiceState::CheckCrc:
      return "CheckCrc";
    case ResServiceState::Complete:
      return "Complete";
    case ResServiceState::Error:
      return "Error";
  }
  return "?";
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Codes that onHeader leaves to libcurl to follow. Others from 300 up, 304 included, end the
// attempt as HTTP errors.
bool IsRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

}  // namespace

// What one attempt's callbacks share with Send. Kept on Send's stack.
struct ResService::Transfer {
  ResService* self = nullptr;
  RootedFile file;               // the temporary file the body goes into as it arrives
  bool refused = false;          // a link on the way: logged, and no attempt can mend it
  std::int64_t resumeFrom = 0;   // the bytes of the partial file asked to be continued
  std::int64_t rangeStart = -1;  // the answer's Content-Range: first byte and whole length
  std::int64_t rangeTotal = -1;
  bool discardPartial = false;  // the partial file cannot be continued: it goes
  // Set once the final response has the right length and the buffer is ready. Until then body data
  // is refused and the request time-out applies.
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
  // The handle outlives single tasks: neither Init nor Reset frees it.
  if (_curl != nullptr) curl_easy_cleanup(static_cast<CURL*>(_curl));
}

void ResService::Init(ResDownloadTaskPtr task, std::int32_t maxRetryCount, std::string writableDir) {
  _task = std::move(task);
  _writableDir = std::move(writableDir);
  _savePath = _writableDir;
  if (_task) _savePath += _task->filePath;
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
  _writableDir.clear();
  _savePath.clear();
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
    if (part.find('\0') != std::string_view::npos || part == "..") return false;
    if (!part.empty() && part != ".") ++depth;
    start = end + 1;
  }
  // It must still name something below the directory, and end in a file name.
  const char last = filePath.back();
  const bool endsInDot = last == '.' && (filePath.size() == 1 || filePath[filePath.size() - 2] == '/' ||
                                         filePath[filePath.size() - 2] == '\\');
  return depth > 0 && last != '/' && last != '\\' && !endsInDot;
}

void ResService::Execute() {
  _isDone = false;
  _isSuccess = false;
  _retryCount = 0;
  _hopeless = false;
  _linkRefused = false;
  if (_task) _url = _task->url;
  bool ok = false;
  std::string why;
  if (!_task || _task->fileSize < 0 || !IsSafeRelativePath(_task->filePath)) {
    // Nothing is fetched for a task that could only fail or would write outside the
    // writable directory; the worker refused its path before making any directory.
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
  } else if (RootedFile::Check(_writableDir, _task->filePath, why) == RootedError::Link) {
    // A link already on the way: fetching the file could only end in the same refusal.
    LogRefused(why);
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
  } else {
    // Each mirror gets the attempts in turn (their URLs share the path after the base);
    // only a link refusal, or a stop, ends the round early.
    const auto& mirrors = _task->mirrors;
    const std::size_t count = mirrors && _task->url.starts_with((*mirrors)[0]) ? mirrors->size() : 1;
    for (std::size_t k = 0; k < count && !ok && !_linkRefused && !Stopping(); ++k) {
      _url = k == 0 ? _task->url : (*mirrors)[k] + _task->url.substr((*mirrors)[0].size());
      if (k > 0)
        engine::Log::Warning("[ResService:Send] {} failed on mirror {} of {}; trying {}", _task->bundleName, k, count,
                             _url);
      _retryCount = 0;
      _hopeless = false;
      do {
        ++_retryCount;
        ok = Send();
      } while (!ok && !_hopeless && _retryCount < _maxRetryCount && !Stopping());
      if (ok && count > 1)
        engine::Log::Info("[ResService:Send] {} served by mirror {} of {}: {}", _task->bundleName, k + 1, count, _url);
    }
  }
  if (_task) _task->result = ok;
  _isSuccess = ok;
  _isDone = true;
}

// Cancels what onBody reported by sending the negative sum: chunks of 4096 and 1000 bytes are
// answered by -5096. Clearing the count makes a second call do nothing.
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
    engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _url, ToString(state()),
                         "cannot create an HTTP transfer");
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }
  // Reset keeps the connection cache, so consecutive files reuse one connection.
  curl_easy_reset(curl);

  Transfer t;
  t.self = this;
  // An earlier attempt's bytes (of this start or an earlier one) wait beside the target
  // under a name that carries the expected CRC; only the rest is asked for.
  if (const std::string part = PartName(); !part.empty()) {
    RootedError result = RootedError::None;
    std::string why;
    t.file = RootedFile::OpenPartial(_writableDir, _task->filePath, part, false, result, why);
    if (result == RootedError::Link) {
      LogRefused(why);
      _hopeless = true;
      _state.store(ResServiceState::Error, std::memory_order_relaxed);
      return false;
    }
    if (result != RootedError::None) {
      engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _url, ToString(state()), why);
      _state.store(ResServiceState::Error, std::memory_order_relaxed);
      return false;
    }
    const std::int64_t have = t.file.Size();
    if (have > 0 && have < _task->fileSize && ResumeCrc(t.file, have)) {
      t.resumeFrom = have;
    } else if (have > 0) {
      _crc = GameTool::CrcStart;
      if (!t.file.Truncate(why)) {
        engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _url, ToString(state()), why);
        _state.store(ResServiceState::Error, std::memory_order_relaxed);
        return false;
      }
    }
  }
  t.started = SteadyClock::now();
  t.lastByte = t.started;
  t.requestTimeoutMs = std::max<std::int32_t>(1, RequestTimeout.load(std::memory_order_relaxed));
  t.readTimeoutMs = std::max<std::int32_t>(1, ReadWriteTimeout.load(std::memory_order_relaxed));
  char errorBuffer[CURL_ERROR_SIZE] = {};

  auto onHeader = +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
    auto* tr = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const bool blankLine = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    if (!blankLine) {
      const std::string_view line(data, n);
      if (line.starts_with("HTTP/")) tr->rangeStart = tr->rangeTotal = -1;  // a new response
      ParseContentRange(line, tr->rangeStart, tr->rangeTotal);
      return n;
    }
    ResService* s = tr->self;
    CURL* c = static_cast<CURL*>(s->_curl);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200 || IsRedirect(code)) return n;  // an interim answer, or one that is followed
    if (code >= 300) {
      tr->error = "HTTP error " + std::to_string(code);
      if (code == 416) tr->discardPartial = true;  // the range is not there: start over
      return 0;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    s->_expectLength = static_cast<std::int64_t>(length);
    if (code == 206) {
      // The rest of the file, exactly from where the partial file ends.
      if (tr->resumeFrom <= 0 || tr->rangeStart != tr->resumeFrom || tr->rangeTotal != s->_task->fileSize ||
          s->_expectLength != s->_task->fileSize - tr->resumeFrom) {
        tr->error = "a partial answer that does not continue the file";
        tr->discardPartial = true;
        return 0;
      }
      s->_recvLength = tr->resumeFrom;
      if (s->_recvCallback) s->_recvCallback(*s->_task, tr->resumeFrom, s->_task->tag);
    } else {
      if (tr->resumeFrom > 0) {
        // The server ignored the range and sends the whole file: it starts over.
        std::string why;
        if (!tr->file.Truncate(why)) {
          tr->error = why;
          return 0;
        }
        tr->resumeFrom = 0;
        s->_crc = GameTool::CrcStart;
      }
      if (s->_expectLength != s->_task->fileSize) {
        tr->lengthMismatch = true;
        return 0;  // nothing of the body is read
      }
    }
    // The body goes straight into a temporary file beside the target as it arrives (the
    // target itself is replaced only once the whole file has checked out).
    if (!tr->file.IsOpen()) {
      RootedError result = RootedError::None;
      std::string why;
      const std::string part = s->PartName();
      if (!part.empty())
        tr->file = RootedFile::OpenPartial(s->_writableDir, s->_task->filePath, part, true, result, why);
      // Without a partial file of its own (a name too long, or one another transfer
      // holds), a temporary file of a unique name takes the body.
      if (result == RootedError::None && !tr->file.IsOpen())
        tr->file = RootedFile::Create(s->_writableDir, s->_task->filePath, result, why);
      if (result == RootedError::Link) {
        s->LogRefused(why);
        tr->refused = true;
        return 0;
      }
      if (result != RootedError::None) {
        tr->error = why;
        return 0;
      }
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
    // The file takes exactly the announced length; whatever would go past it ends the
    // attempt instead.
    if (static_cast<std::int64_t>(n) > std::int64_t{s->_task->fileSize} - s->_recvLength) {
      tr->error = "the body is longer than its announced length";
      return 0;
    }
    // A full disk ends the attempt here; the temporary file goes with it.
    if (!tr->file.Write(data, n, tr->error)) {
      tr->discardPartial = true;
      return 0;
    }
    s->_crc =
        GameTool::GetCRC32(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), n), s->_crc);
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

  curl_easy_setopt(curl, CURLOPT_URL, _url.c_str());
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
  if (t.resumeFrom > 0) curl_easy_setopt(curl, CURLOPT_RANGE, (std::to_string(t.resumeFrom) + "-").c_str());

  const CURLcode rc = curl_easy_perform(curl);

  if (t.refused) {
    _hopeless = true;
    TakeBack();
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }
  if (t.lengthMismatch) {
    if (t.file.Size() > 0) t.file.Keep();
    LogMismatch(_expectLength < 0 ? "no announced length" : std::to_string(_expectLength) + " bytes announced",
                "not read");
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }
  if (rc == CURLE_OK && !t.headersDone) {
    // An empty answer to a file of size 0 still passes through the header check; getting
    // here means the final response never came (a redirect without a target, say).
    t.error = "no final response";
  }
  // A transfer cut short keeps what it wrote, with its length, for the next attempt or
  // start; one that cannot be continued (or a failed write: a full disk) removes it.
  if (rc != CURLE_OK || !t.error.empty()) {
    if (t.discardPartial || t.file.Size() <= 0) {
      t.file.Discard();
    } else {
      t.file.Keep();
    }
  }
  if (rc != CURLE_OK || !t.error.empty()) {
    std::string what = !t.error.empty() ? t.error : (errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(rc));
    engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _url, ToString(state()), what);
    // A URL that libcurl will not send (a malformed one, another scheme) stays so.
    if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL) _hopeless = true;
    TakeBack();
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }

  _state.store(ResServiceState::CheckCrc, std::memory_order_relaxed);
  if (_recvLength != _task->fileSize || _crc != _task->crc32) {
    t.file.Discard();
    LogMismatch(std::to_string(_recvLength) + " bytes", std::to_string(_crc));
    TakeBack();
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }

  std::string error;
  if (!Store(t.file, error)) {
    if (!error.empty())
      engine::Log::Warning("[ResService:Send] {} {} {} {}", _task->bundleName, _url, ToString(state()), error);
    TakeBack();
    _state.store(ResServiceState::Error, std::memory_order_relaxed);
    return false;
  }
  _state.store(ResServiceState::Complete, std::memory_order_relaxed);
  return true;
}

bool ResService::Store(RootedFile& file, std::string& error) {
  // A file of size 0 had no body to open it.
  RootedError result = RootedError::None;
  if (!file.IsOpen()) file = RootedFile::Create(_writableDir, _task->filePath, result, error);
  // The folders were opened when the answer began; a link put in the place of one of
  // them meanwhile is refused as one found then would have been.
  if (result == RootedError::None) result = RootedFile::Check(_writableDir, _task->filePath, error);
  if (result != RootedError::None) file.Discard();
  // Flushed, then renamed over the target, then the folder flushed: durable before the
  // main thread records it.
  if (result == RootedError::None) result = file.Commit(error);
  if (result == RootedError::Link) {
    // Logged here, once, rather than as a failed attempt: no further attempt is made.
    LogRefused(error);
    _hopeless = true;
    error.clear();
  }
  return result == RootedError::None;
}

std::string ResService::PartName() const {
  const std::string_view path(_task->filePath);
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string part = std::string(name) + "." + std::to_string(_task->crc32) + ".gcpart";
  return part.size() <= 240 ? part : std::string();  // a name that long is fetched whole
}

bool ResService::ResumeCrc(const RootedFile& file, std::int64_t length) {
  std::uint8_t chunk[64 * 1024];
  std::uint64_t crc = GameTool::CrcStart;
  for (std::int64_t at = 0; at < length;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(sizeof chunk, length - at));
    if (!file.ReadAt(chunk, n, at)) return false;
    crc = GameTool::GetCRC32(std::span<const std::uint8_t>(chunk, n), crc);
    at += static_cast<std::int64_t>(n);
  }
  _crc = crc;
  return true;
}

void ResService::ParseContentRange(std::string_view line, std::int64_t& start, std::int64_t& total) {
  // "Content-Range: bytes A-B/T", the name in any case.
  constexpr std::string_view kName = "content-range:";
  if (line.size() < kName.size()) return;
  for (std::size_t i = 0; i < kName.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return;
  line.remove_prefix(kName.size());
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (!line.starts_with("bytes ")) return;
  line.remove_prefix(6);
  const auto number = [&](std::int64_t& out) {
    out = -1;
    std::int64_t v = 0;
    std::size_t i = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 18; ++i) v = v * 10 + (line[i] - '0');
    if (i == 0) return false;
    out = v;
    line.remove_prefix(i);
    return true;
  };
  std::int64_t a = -1, b = -1, t = -1;
  if (!number(a) || !line.starts_with("-")) return;
  line.remove_prefix(1);
  if (!number(b) || !line.starts_with("/")) return;
  line.remove_prefix(1);
  if (!number(t) || b < a) return;
  start = a;
  total = t;
}

void ResService::LogMismatch(const std::string& received, const std::string& receivedCrc) const {
  engine::Log::Warning(
      "[ResService:Send] {} {} {} length or CRC mismatch: expected {} bytes with CRC {}, received {} with CRC {} "
      "(attempt {} of {})",
      _task->bundleName, _url, ToString(state()), _task->fileSize, _task->crc32, received, receivedCrc, _retryCount,
      _maxRetryCount);
}

void ResService::LogRefused(const std::string& why) {
  _linkRefused = true;
  engine::Log::Warning("[ResService:Send] {} {} refused: {} in the writable directory, so {} is not written",
                       _task->bundleName, _url, why, _task->filePath);
}

}  // namespace client
