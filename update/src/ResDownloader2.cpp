#include "update/ResDownloader2.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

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
  _barrierId = engine.AddIdleBarrier("ResDownloader2", [this](double timeoutSeconds) { return WaitIdle(timeoutSeconds); });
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
  _threadNum = 0;
  _workingThreadNum.store(0, std::memory_order_release);
  // The workers are gone, so nothing queued or finished will be reported any more; the
  // update manager forgets that those tasks were downloading.
  std::lock_guard lock(_lock);
  _workers = 0;
  _sleeping = 0;
  _taskQueue.clear();
  _queuedCount.store(0, std::memory_order_relaxed);
  _resFinishList.clear();
  _recvMap.clear();
}

void ResDownloader2::SetThreadNum(std::int32_t num) { _threadNum = std::min(num, MaxThreadNum); }

bool ResDownloader2::AddDownloadTask(const ResDownloadTaskPtr& task) {
  if (!task) return false;
  std::unique_lock lock(_lock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  const bool queued = std::any_of(_taskQueue.begin(), _taskQueue.end(),
                                  [&](const ResDownloadTaskPtr& t) { return t->bundleName == task->bundleName; });
  if (queued) return true;
  _taskQueue.push_back(task);
  _queuedCount.store(static_cast<std::int32_t>(_taskQueue.size()), std::memory_order_relaxed);
  lock.unlock();
  // One task wants one worker; a busy worker finds it anyway when it comes back.
  _downloadEvent.notify_one();
  return true;
}

bool ResDownloader2::WaitIdle(double timeoutSeconds) {
  std::unique_lock lock(_lock);
  return _idleSignal.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeoutSeconds)), [this] {
    return !_isWorking.load(std::memory_order_acquire) || _workers == 0 || (_taskQueue.empty() && _sleeping == _workers);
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

  // Workers wait for the lock: only the main thread must never block on it. (Trying here
  // would turn into a spin whenever the lock is busy while tasks wait.)
  std::unique_lock lock(_lock);
  while (_isWorking.load(std::memory_order_acquire)) {
    if (_taskQueue.empty()) {
      // Asleep counts from here to the wake-up, both under the lock, so that WaitIdle
      // sees a worker as asleep only when it will not touch the lock again by itself.
      ++_sleeping;
      _idleSignal.notify_all();
      _downloadEvent.wait(lock, [this] { return !_taskQueue.empty() || !_isWorking.load(std::memory_order_acquire); });
      --_sleeping;
      continue;
    }
    ResDownloadTaskPtr task = std::move(_taskQueue.front());
    _taskQueue.pop_front();
    _queuedCount.store(static_cast<std::int32_t>(_taskQueue.size()), std::memory_order_relaxed);
    _workingThreadNum.fetch_add(1, std::memory_order_acq_rel);
    lock.unlock();

    if (!ResService::IsSafeRelativePath(task->filePath)) {
      // A list entry that would write outside the writable directory (absolute, or
      // climbing out with ".."): nothing is fetched, no directory is made.
      engine::Log::Warning("[ResDownloader2] {} refused: its path {} leaves the writable directory",
                           task->bundleName, task->filePath);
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
      service->Execute();
      service->Reset();
      std::lock_guard cacheLock(_lock);
      _resServiceCache.push_back(std::move(service));
    }

    lock.lock();
    _resFinishList.push_back(std::move(task));
    _workingThreadNum.fetch_sub(1, std::memory_order_acq_rel);
  }
}

void ResDownloader2::Update() {
  ResDownloadTaskPtr finished;
  {
    std::unique_lock lock(_lock, std::try_to_lock);
    if (!lock.owns_lock()) return;  // a worker holds it; the next frame tries again
    _recvReport.clear();
    if (!_recvMap.empty()) {
      if (_recvCallback) _recvReport.swap(_recvMap);
      _recvMap.clear();  // without a data callback the counts have nowhere to go
    }
    if (!_resFinishList.empty()) {
      finished = std::move(_resFinishList.front());
      _resFinishList.pop_front();
    }
  }
  for (const auto& [tag, count] : _recvReport)
    if (count != 0) _recvCallback(count, tag);
  if (!finished) return;
  if (finished->result) {
    finished->result =
        AssetPathCache::Instance().UpdateDBCache(finished->bundleName, finished->filePath,
                                                 std::to_string(finished->crc32), 1);
  }
  if (_downloadFinishCallback) _downloadFinishCallback(finished->bundleName, finished->result);
}

}  // namespace client
