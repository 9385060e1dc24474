#include "update/ResDownloader2.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "update/AssetPathCache.h"
#include "update/ResService.h"

namespace client {

ResDownloader2::ResDownloader2(std::int32_t threadNum, std::int32_t retryCount)
    : _threadNum(std::clamp(threadNum, 1, MaxThreadNum)), _retryCount(std::clamp(retryCount, 1, MaxRetryCount)) {
  // libcurl's global set-up is not for worker threads to race over; the main thread does
  // it once before any worker exists.
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)curlReady;
  _recvMap.reserve(8);
  _recvReport.reserve(8);
  _reporting.reserve(64);
}

ResDownloader2::~ResDownloader2() { Stop(); }

void ResDownloader2::Start() {
  if (!engine::Engine::Exists()) {
    engine::Log::Error("ResDownloader2.Start: no engine runs, so there is no writable directory");
    return;
  }
  _writableDir = engine::Application::persistentDataPath() + "/";
  _isWorking.store(true, std::memory_order_release);
  _workingThreadNum.store(0, std::memory_order_release);
  if (_threads.empty()) {
    {
      std::lock_guard lock(_lock);
      _workers = MaxThreadNum;
      _sleeping = 0;
    }
    for (std::int32_t i = 0; i < MaxThreadNum; ++i) _threads.emplace_back([this] { DownloadThreadFunc(); });
  }
  // Registered anew on every start: the engine may not be the one of an earlier start
  // (removing an id the engine does not know does nothing).
  auto& engine = engine::Engine::Current();
  engine.RemoveIdleBarrier(_barrierId);
  _barrierId =
      engine.AddIdleBarrier("ResDownloader2", [this](double timeoutSeconds) { return WaitIdle(timeoutSeconds); });
}

void ResDownloader2::Stop() {
  if (_barrierId != 0 && engine::Engine::Exists()) engine::Engine::Current().RemoveIdleBarrier(_barrierId);
  _barrierId = 0;
  {
    // Under the lock, so that no worker checks the flag and then misses the wake-up.
    std::lock_guard lock(_lock);
    _isWorking.store(false, std::memory_order_release);
  }
  _downloadEvent.notify_all();
  for (auto& t : _threads)
    if (t.joinable()) t.join();
  _threads.clear();
  _threadNum.store(0, std::memory_order_relaxed);
  _workingThreadNum.store(0, std::memory_order_release);
  // The workers are gone, so nothing queued or finished will be reported any more; the
  // update manager forgets that those tasks were downloading.
  ++_stopCount;
  _reportQueue.clear();
  _reporting.clear();
  _outstanding = 0;
  std::lock_guard lock(_lock);
  _workers = 0;
  _sleeping = 0;
  _taskQueue.clear();
  _queuedNames.clear();
  _queuedCount.store(0, std::memory_order_relaxed);
  _resFinishList.clear();
  _recvMap.clear();
}

void ResDownloader2::SetThreadNum(std::int32_t num) {
  {
    std::lock_guard lock(_lock);
    _threadNum.store(std::min(num, MaxThreadNum), std::memory_order_relaxed);
  }
  _downloadEvent.notify_all();  // queued tasks may go now
  _idleSignal.notify_all();     // or may not: a virtual frame stops waiting for them
}

bool ResDownloader2::QueueLocked(const ResDownloadTaskPtr& task) {
  if (!_queuedNames.insert(task->bundleName).second) return false;
  _taskQueue.push_back(task);
  ++_outstanding;
  return true;
}

bool ResDownloader2::AddDownloadTask(const ResDownloadTaskPtr& task) {
  if (!task) return false;
  std::unique_lock lock(_lock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  if (!QueueLocked(task)) return true;
  _queuedCount.store(static_cast<std::int32_t>(_taskQueue.size()), std::memory_order_relaxed);
  lock.unlock();
  // One task wants one worker; a busy worker finds it anyway when it comes back.
  _downloadEvent.notify_one();
  return true;
}

bool ResDownloader2::Withdraw(const ResDownloadTaskPtr& task) {
  std::unique_lock lock(_lock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  const auto it = std::find(_taskQueue.begin(), _taskQueue.end(), task);
  if (it == _taskQueue.end()) return false;
  _taskQueue.erase(it);
  _queuedNames.erase(task->bundleName);
  _queuedCount.store(static_cast<std::int32_t>(_taskQueue.size()), std::memory_order_relaxed);
  --_outstanding;
  return true;
}

std::size_t ResDownloader2::AddDownloadTasks(const ResDownloadTaskPtr* tasks, std::size_t count) {
  if (count == 0) return 0;
  std::unique_lock lock(_lock, std::try_to_lock);
  if (!lock.owns_lock()) return 0;
  std::size_t added = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (tasks[i] && QueueLocked(tasks[i])) ++added;
  _queuedCount.store(static_cast<std::int32_t>(_taskQueue.size()), std::memory_order_relaxed);
  lock.unlock();
  if (added == 1) {
    _downloadEvent.notify_one();
  } else if (added > 1) {
    _downloadEvent.notify_all();
  }
  return count;
}

bool ResDownloader2::WaitIdle(double timeoutSeconds) {
  std::unique_lock lock(_lock);
  return _idleSignal.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeoutSeconds)), [this] {
    return !_isWorking.load(std::memory_order_acquire) || _workers == 0 ||
           (_taskQueue.empty() && _sleeping == _workers);
  });
}

void ResDownloader2::DownloadThreadFunc() {
  const ResService::RecvCallback recv = [this](const ResDownloadTask&, std::int64_t count, std::int32_t tag) {
    std::lock_guard lock(_lock);
    for (auto& entry : _recvMap) {
      if (entry.first == tag) {
        entry.second += count;
        return;
      }
    }
    _recvMap.emplace_back(tag, count);
  };

  // Stored files whose folder this worker has not flushed yet. A new name is durable only
  // once its folder is flushed, and a flush of a folder costs about what the flush of the
  // file did (a journal commit of its own): so the folders are flushed once for up to
  // kFolderSyncGroup files, and always before the worker sleeps or ends, and only then are
  // the files put in the finished queue for the main thread to record.
  std::vector<std::pair<ResDownloadTaskPtr, int>> unsynced;
  std::vector<std::pair<dev_t, ino_t>> flushed;
  const auto syncFolders = [&] {
    flushed.clear();
    for (auto& [task, folder] : unsynced) {
      struct stat st {};
      const bool known = ::fstat(folder, &st) == 0;
      const auto id = std::make_pair(st.st_dev, st.st_ino);
      if (!known || std::find(flushed.begin(), flushed.end(), id) == flushed.end()) {
        if (::fsync(folder) != 0) {
          // Renamed but perhaps not durable: not recorded; a later batch fetches it again.
          engine::Log::Warning("[ResDownloader2] {}: cannot flush its folder: {}", task->bundleName,
                               std::strerror(errno));
          task->result = false;
          ::close(folder);
          continue;
        }
        if (known) flushed.push_back(id);
      }
      ::close(folder);
    }
  };
  // Under the lock: the flushed files join the finished queue, in the order they were stored.
  const auto publish = [&] {
    for (auto& entry : unsynced) _resFinishList.push_back(std::move(entry.first));
    unsynced.clear();
  };
  const auto flushUnsynced = [&](std::unique_lock<std::mutex>& held) {
    if (unsynced.empty()) return;
    held.unlock();
    syncFolders();
    held.lock();
    publish();
  };

  // Workers wait for the lock: only the main thread must never block on it. (Trying here
  // would turn into a spin whenever the lock is busy while tasks wait.)
  std::unique_lock lock(_lock);
  while (_isWorking.load(std::memory_order_acquire)) {
    const auto mayTake = [this] {
      return !_taskQueue.empty() &&
             _workingThreadNum.load(std::memory_order_relaxed) < _threadNum.load(std::memory_order_relaxed);
    };
    if (!mayTake()) {
      if (!unsynced.empty()) {
        // Not asleep yet, so no barrier passes before these files are in the finished queue.
        flushUnsynced(lock);
        continue;
      }
      // Asleep counts from here to the wake-up, both under the lock, so that WaitIdle
      // sees a worker as asleep only when it will not touch the lock again by itself.
      ++_sleeping;
      _idleSignal.notify_all();
      _downloadEvent.wait(lock, [&] { return mayTake() || !_isWorking.load(std::memory_order_acquire); });
      --_sleeping;
      continue;
    }
    ResDownloadTaskPtr task = std::move(_taskQueue.front());
    _taskQueue.pop_front();
    _queuedNames.erase(task->bundleName);
    _queuedCount.store(static_cast<std::int32_t>(_taskQueue.size()), std::memory_order_relaxed);
    _workingThreadNum.fetch_add(1, std::memory_order_acq_rel);
    lock.unlock();

    int folder = -1;
    if (!ResService::IsSafeRelativePath(task->filePath)) {
      // A list entry that would write outside the writable directory (absolute, or
      // climbing out with ".."): nothing is fetched, no directory is made.
      engine::Log::Warning("[ResDownloader2] {} refused: its path {} leaves the writable directory", task->bundleName,
                           task->filePath);
      task->result = false;
    } else {
      // The service makes the missing folders itself, once the file is verified, and
      // never through a link.
      std::unique_ptr<ResService> service;
      {
        std::lock_guard cacheLock(_lock);
        if (!_resServiceCache.empty()) {
          service = std::move(_resServiceCache.back());
          _resServiceCache.pop_back();
        }
      }
      if (!service) service = std::make_unique<ResService>();
      service->Init(task, _retryCount, _writableDir);
      service->RegisterRecvCallback(recv);
      service->SetWorkingFlag(&_isWorking);
      service->DeferFolderSync(true);
      service->Execute();
      folder = service->TakeUnsyncedFolder();
      service->Reset();
      std::lock_guard cacheLock(_lock);
      _resServiceCache.push_back(std::move(service));
    }
    const bool stored = folder >= 0;
    if (stored) unsynced.emplace_back(std::move(task), folder);
    if (unsynced.size() >= kFolderSyncGroup) syncFolders();

    lock.lock();
    if (unsynced.size() >= kFolderSyncGroup) publish();
    if (!stored) _resFinishList.push_back(std::move(task));  // a failure: nothing to flush
    _workingThreadNum.fetch_sub(1, std::memory_order_acq_rel);
    // A worker held back by the thread count may take the next task now.
    if (!_taskQueue.empty()) _downloadEvent.notify_one();
  }
  flushUnsynced(lock);
}

void ResDownloader2::Update(std::chrono::steady_clock::time_point deadline) {
  {
    std::unique_lock lock(_lock, std::try_to_lock);
    if (lock.owns_lock()) {
      _recvReport.clear();
      if (!_recvMap.empty()) {
        if (_recvCallback) _recvReport.swap(_recvMap);
        _recvMap.clear();  // without a data callback the counts have nowhere to go
      }
      // Moved out whole, so the workers never wait for the records below.
      while (!_resFinishList.empty()) {
        _reportQueue.push_back(std::move(_resFinishList.front()));
        _resFinishList.pop_front();
      }
    }
    // A busy lock (a worker holds it): the files taken in earlier frames still go.
  }
  for (const auto& [tag, count] : _recvReport)
    if (count != 0) _recvCallback(count, tag);
  _recvReport.clear();
  _lastReported = 0;
  if (_reportQueue.empty()) return;

  // Recorded first, all in one transaction, and only then reported: a listener may look
  // the file up, or start a comparison that reads the database.
  AssetPathCache& paths = AssetPathCache::Instance();
  _reporting.clear();
  paths.BeginRecordBatch();
  bool anyRecorded = false;
  while (!_reportQueue.empty()) {
    ResDownloadTaskPtr task = std::move(_reportQueue.front());
    _reportQueue.pop_front();
    if (task->result) {
      task->result = paths.UpdateDBCache(task->bundleName, task->filePath, std::to_string(task->crc32), 1);
      anyRecorded = anyRecorded || task->result;
    }
    _reporting.push_back(std::move(task));
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  if (!paths.EndRecordBatch() && anyRecorded) {
    engine::Log::Error("[ResDownloader2] the records of {} files were not committed; they count as failed",
                       _reporting.size());
    for (const auto& task : _reporting) task->result = false;
  }
  _lastReported = static_cast<std::int32_t>(_reporting.size());
  _outstanding -= _lastReported;
  const std::uint32_t stops = _stopCount;
  for (std::size_t i = 0; i < _reporting.size(); ++i) {
    // By index, and the task held here: a listener may hand over more work meanwhile.
    const ResDownloadTaskPtr task = _reporting[i];
    if (_downloadFinishCallback) _downloadFinishCallback(task->bundleName, task->result);
    if (_stopCount != stops) break;  // a listener stopped the downloader: nothing more is reported
  }
  _reporting.clear();
}

}  // namespace client
