// ResService: one download worker object. It fetches one task's file with a blocking GET
// (libcurl's easy interface; the handle and its connections are kept from task to task),
// checks the announced length before reading anything, writes the body as it arrives into
// a temporary file beside the target through RootedFile (below the writable directory,
// without following any symbolic link) while computing the resource CRC, and only when
// length and CRC check out flushes it to disk and renames it over the target; otherwise
// the temporary file is removed. The save path therefore never holds unverified content, a verified download
// replaces the old copy in one step, and a link planted in the writable directory cannot
// send a file elsewhere (the task fails at once, unfetched when the link is already there).
//
// Used by one worker thread at a time; the downloader hands it from thread to thread
// through its lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/FileUtils.h"
#include "update/ResDownloadTask.h"

namespace client {

enum class ResServiceState : std::int32_t {
  None = 0,
  Clear = 1,
  CheckSize = 2,
  Download = 3,
  CheckCrc = 4,
  Complete = 5,
  Error = 6,
};

std::string_view ToString(ResServiceState state);

class ResService {
 public:
  // Progress: the task, a byte count (negative when a failed attempt takes its bytes
  // back) and the task's batch tag. Called on the worker thread.
  using RecvCallback = std::function<void(const ResDownloadTask& task, std::int64_t count, std::int32_t tag)>;

  // Milliseconds allowed for obtaining the response (connecting included), and for each
  // read of the body (no byte for that long ends the attempt). Settings with these
  // defaults; read by the workers at the start of each attempt.
  static inline std::atomic<std::int32_t> RequestTimeout{5000};
  static inline std::atomic<std::int32_t> ReadWriteTimeout{10000};

  ResService();
  ~ResService();
  ResService(const ResService&) = delete;
  ResService& operator=(const ResService&) = delete;

  // Keeps the task and forms the save path: writableDir (ending in "/") followed by the
  // task's filePath; the file is written below writableDir by that relative name. The
  // temporary file is made once the server has announced the expected length, so a wrong
  // answer writes nothing.
  void Init(ResDownloadTaskPtr task, std::int32_t maxRetryCount, std::string writableDir);
  void RegisterRecvCallback(RecvCallback callback);
  // While set and false, a transfer in progress is abandoned and no further attempt is
  // made, so that stopping a downloader does not wait out a slow server.
  void SetWorkingFlag(const std::atomic<bool>* working) { _working = working; }

  // Attempts until one succeeds or MaxRetryCount have failed, with no pause between them;
  // writes the outcome into the task's result. A task that no attempt could mend (a path
  // through a symbolic link, a URL that libcurl refuses) fails after one attempt or none.
  void Execute();
  void Reset();

  ResServiceState state() const { return _state.load(std::memory_order_relaxed); }
  bool IsDone() const { return _isDone; }
  bool IsSuccess() const { return _isSuccess; }
  std::int32_t MaxRetryCount() const { return _maxRetryCount; }
  std::int32_t RetryCount() const { return _retryCount; }
  const std::string& SavePath() const { return _savePath; }

  // Whether a file path from a file list may be stored under the writable directory: it
  // is relative, names a file, and has no ".." component (a name that climbs is never
  // one that the content build writes). Backslashes count as separators, since the lists
  // may come from any system.
  static bool IsSafeRelativePath(std::string_view filePath);

 private:
  struct Transfer;
  bool Send();
  bool Store(RootedFile& file, std::string& error);
  void LogMismatch(const std::string& received, const std::string& receivedCrc) const;
  void LogRefused(const std::string& why);
  void TakeBack();
  // The name of the partial file beside the target (empty: too long to have one).
  std::string PartName() const;
  // The CRC register after the first length bytes of the partial file; false when they
  // cannot be read.
  bool ResumeCrc(const RootedFile& file, std::int64_t length);
  static void ParseContentRange(std::string_view line, std::int64_t& start, std::int64_t& total);
  bool Stopping() const { return _working != nullptr && !_working->load(std::memory_order_relaxed); }

  ResDownloadTaskPtr _task;
  std::string _writableDir;
  std::string _savePath;
  std::int64_t _recvLength = 0;
  std::int64_t _expectLength = 0;
  std::uint64_t _crc = 0xFFFFFFFFu;
  RecvCallback _recvCallback;
  std::atomic<ResServiceState> _state{ResServiceState::None};
  bool _isDone = false;
  bool _isSuccess = false;
  bool _hopeless = false;     // the last attempt failed in a way that another cannot mend
  bool _linkRefused = false;  // a link in the writable directory: no mirror can mend it
  std::string _url;           // of the mirror being tried
  std::int32_t _maxRetryCount = 0;
  std::int32_t _retryCount = 0;
  const std::atomic<bool>* _working = nullptr;
  void* _curl = nullptr;  // the easy handle, made on first use and kept
};

}  // namespace client
