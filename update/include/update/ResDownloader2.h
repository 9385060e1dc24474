// ResDownloader2: downloads resource files on two background threads.
//
// The update manager hands it tasks (AddDownloadTask, or a run of them at once with
// AddDownloadTasks); a worker picks the oldest, fetches, checks and stores the file
// through a ResService (written, flushed and renamed into place on the worker), and
// queues it as finished. Once per frame the main thread's Update passes on the byte
// counts, then records the stored files in the file-list database
// (AssetPathCache::UpdateDBCache), all of one frame in one transaction, for as long as
// the frame's budget lasts (at least one file), and reports their outcomes in the order
// they finished. What the budget leaves waits for the next frame.
//
// The main thread never waits for a worker: AddDownloadTask and Update only try the lock,
// and a busy lock puts the hand-over or the report off to a later frame. Workers sleep on
// the download event (a condition of the lock: set while tasks wait) while nothing is
// queued.
//
// The one exception is the engine's virtual clock, which must not let a frame pass while
// a file is in flight (a virtual frame takes no wall time). Start registers WaitIdle as
// the engine's idle barrier for it; the real clock never calls it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "update/ResDownloadTask.h"

namespace client {

class ResService;

class ResDownloader2 {
 public:
  // Byte count (negative when a failed attempt takes its bytes back) and batch tag.
  using RecvDataCallback = std::function<void(std::int64_t count, std::int32_t tag)>;
  using DownloadFinishCallback = std::function<void(const std::string& bundleName, bool success)>;

  static constexpr std::int32_t MaxRetryCount = 3;
  static constexpr std::int32_t MaxThreadNum = 2;
  // A worker flushes the folders of the files it stored once for up to this many files
  // (and always before it sleeps): each flush is a journal commit of the file system.
  static constexpr std::size_t kFolderSyncGroup = 16;

  // threadNum is limited to 1..MaxThreadNum, retryCount to 1..MaxRetryCount.
  ResDownloader2(std::int32_t threadNum, std::int32_t retryCount);
  ~ResDownloader2();
  ResDownloader2(const ResDownloader2&) = delete;
  ResDownloader2& operator=(const ResDownloader2&) = delete;

  // Starts the workers (once), which store files under the engine's writable directory
  // as it is now. Main thread.
  void Start();
  // Main thread, once per frame: the byte counts since the last call, then the finished
  // tasks, recorded and reported until the deadline has passed (at least one). Without a
  // deadline every finished task goes.
  void Update(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
  // Ends the workers and waits for them. A transfer in progress is abandoned (within
  // about a second) rather than waited out; its task is not reported.
  void Stop();

  // min(num, MaxThreadNum) workers fetch at once; 0 or less stops further hand-overs, and
  // tasks still queued wait until it rises again.
  void SetThreadNum(std::int32_t num);
  std::int32_t ThreadNum() const { return _threadNum.load(std::memory_order_relaxed); }
  // Queues the task unless it is queued already (true either way), or returns false at
  // once when the lock is busy.
  bool AddDownloadTask(const ResDownloadTaskPtr& task);
  // Queues tasks[0..count) in that order, as AddDownloadTask would each, under one lock;
  // 0 at once when the lock is busy, else count.
  std::size_t AddDownloadTasks(const ResDownloadTaskPtr* tasks, std::size_t count);
  // Tasks queued, in flight, or finished and not yet reported: what this downloader still
  // holds. Main thread.
  std::int32_t OutstandingNum() const { return _outstanding; }
  // How many tasks the last Update reported.
  std::int32_t LastReportedNum() const { return _lastReported; }
  // Takes a task back out of the queue before a worker has picked it (an urgent file that
  // waits in the silent queue moves to the key downloader). False when it is not queued
  // (in flight, finished, never handed over) or the lock is busy.
  bool Withdraw(const ResDownloadTaskPtr& task);

  void SetRecvDataCallback(RecvDataCallback callback) { _recvCallback = std::move(callback); }
  void SetDownloadFinishCallback(DownloadFinishCallback callback) { _downloadFinishCallback = std::move(callback); }

  std::int32_t GetTaskNum() const { return _queuedCount.load(std::memory_order_relaxed); }
  std::int64_t WorkingThreadNum() const { return _workingThreadNum.load(std::memory_order_acquire); }
  bool IsFullWork() const { return WorkingThreadNum() >= ThreadNum(); }
  bool IsRunning() const { return !_threads.empty(); }

  // Blocks until nothing is queued and every worker is asleep (so every handed-over task
  // sits in the finished queue), or the time-out has passed; answers whether it went
  // idle. A stopped downloader is idle. The engine's virtual clock calls it at the end of
  // each frame; a worker's transfer is ended by its own time-outs (ResService).
  bool WaitIdle(double timeoutSeconds);

 private:
  void DownloadThreadFunc();
  bool QueueLocked(const ResDownloadTaskPtr& task);

  std::atomic<bool> _isWorking{true};
  // How many workers may fetch at once (the others sleep even with tasks queued); written
  // under _lock, so that a sleeping worker never misses a rise.
  std::atomic<std::int32_t> _threadNum;
  std::atomic<std::int64_t> _workingThreadNum{0};
  std::int32_t _retryCount;
  std::string _writableDir;

  std::mutex _lock;
  std::deque<ResDownloadTaskPtr> _taskQueue;
  std::atomic<std::int32_t> _queuedCount{0};
  std::vector<std::thread> _threads;
  // Set while tasks wait (or stopping): the workers sleep on it, under _lock, so that a
  // worker counts as asleep (_sleeping) exactly while it waits.
  std::condition_variable _downloadEvent;
  std::condition_variable _idleSignal;  // a worker fell asleep
  std::int32_t _workers = 0;            // worker threads running; under _lock
  std::int32_t _sleeping = 0;           // of them, asleep with nothing queued; under _lock
  int _barrierId = 0;                   // the engine's idle barrier, while started
  RecvDataCallback _recvCallback;
  // Bytes per batch tag since the last report. A handful of tags at most (one per batch
  // still running), so a flat list; Update swaps it with _recvReport, and both keep their
  // capacity, so a steady download allocates nothing per frame.
  std::vector<std::pair<std::int32_t, std::int64_t>> _recvMap;
  std::vector<std::pair<std::int32_t, std::int64_t>> _recvReport;
  DownloadFinishCallback _downloadFinishCallback;
  std::deque<ResDownloadTaskPtr> _resFinishList;
  std::unordered_set<std::string> _queuedNames;  // the names in _taskQueue; under _lock
  // Main thread only: finished tasks taken from _resFinishList and not yet reported, the
  // ones being reported now, and how many tasks were handed over and not yet reported.
  std::deque<ResDownloadTaskPtr> _reportQueue;
  std::vector<ResDownloadTaskPtr> _reporting;
  std::int32_t _outstanding = 0;
  std::int32_t _lastReported = 0;
  std::uint32_t _stopCount = 0;  // a listener that stops the downloader ends the report
  std::vector<std::unique_ptr<ResService>> _resServiceCache;
};

}  // namespace client
