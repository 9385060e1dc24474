/*
 * Moves jobs from the work queue through Work() on one thread to the finished queue, which Poll
 * empties on the caller's thread. Jobs whose Finish() answers false move to a retry list that only
 * the polling side changes.
 */
#include "LoaderThread.h"

namespace engine {

LoaderThread::~LoaderThread() { Stop(); }

void LoaderThread::Submit(std::unique_ptr<LoaderJob> job) {
  {
    std::lock_guard lock(_mutex);
    // After Stop the job is destroyed without running.
    if (_stopping) return;
    _work.push_back(std::move(job));
    if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
  }
  _wake.notify_one();
}

void LoaderThread::Post(std::unique_ptr<LoaderJob> job) {
  std::lock_guard lock(_mutex);
  if (_stopping) return;
  _finished.push_back(std::move(job));
}

void LoaderThread::Loop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stopping || !_work.empty(); });
    if (_stopping) return;
    std::unique_ptr<LoaderJob> job = std::move(_work.front());
    _work.pop_front();
    // Set under the same lock as the pop, so WaitIdle cannot take an empty queue for idle while a
    // job is in hand.
    _busy = true;
    lock.unlock();
    job->Work();
    lock.lock();
    _busy = false;
    // Queued before the idle signal, so a job's result is ready to poll once WaitIdle answers
    // true.
    _finished.push_back(std::move(job));
    if (_work.empty()) _idle.notify_all();
  }
}

std::size_t LoaderThread::Poll(std::chrono::steady_clock::time_point deadline) {
  std::size_t count = 0;
  // Jobs that asked to wait are asked again first; they keep their order.
  if (!_retry.empty()) {
    _retryNext.clear();
    // The deadline does not apply here: each waiting job is asked once per Poll.
    for (auto& job : _retry) {
      if (job->Finish())
        ++count;
      else
        _retryNext.push_back(std::move(job));
    }
    _retry.swap(_retryNext);
    _retryNext.clear();
  }
  bool first = true;
  for (;;) {
    if (!first && std::chrono::steady_clock::now() >= deadline) break;
    std::unique_ptr<LoaderJob> job;
    {
      // The lock covers only the pop, so a Finish() may submit or post further jobs without
      // deadlock.
      std::lock_guard lock(_mutex);
      if (_finished.empty()) break;
      job = std::move(_finished.front());
      _finished.pop_front();
    }
    first = false;
    if (job->Finish())
      ++count;
    else
      _retry.push_back(std::move(job));
  }
  return count;
}

bool LoaderThread::WaitIdle(std::chrono::steady_clock::duration timeout) {
  std::unique_lock lock(_mutex);
  return _idle.wait_for(lock, timeout, [this] { return _work.empty() && !_busy; });
}

std::size_t LoaderThread::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _work.size() + (_busy ? 1 : 0) + _finished.size() + _retry.size();
}

void LoaderThread::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  // Waits for a Work() already running to return; jobs still queued are not started.
  if (_thread.joinable()) _thread.join();
  // The thread is gone: the queues are ours alone. Unfinished jobs are dropped here, on
  // the main thread, so that their objects are released where they were made visible.
  _work.clear();
  _finished.clear();
  _retry.clear();
  _idle.notify_all();
}

}  // namespace engine
