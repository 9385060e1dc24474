// The engine's loader thread: bundle opens, archive reads and decoding run here, so that
// the main thread never waits on a disk or a decoder.
//
// The split between the two threads:
//   - a job's Work() runs on the loader thread. It reads files, inflates archive entries,
//     decodes images and parses JSON, and may construct new asset objects that nothing
//     else can reach yet. It never touches an object the main thread can see (scenes,
//     scene objects, the tables of loaded bundles, the caches of loaded assets).
//   - the job then waits in the finished queue until the start of a later frame, where
//     the main thread runs its Finish(): it links references between assets, fills the
//     caches, creates scene objects and publishes the results before MarkDone on the
//     operation. Whatever Work() wrote is visible to Finish() because the hand-over goes
//     through the queue's mutex.
// A job is created and destroyed on the main thread; the loader thread only borrows it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class LoaderJob {
 public:
  virtual ~LoaderJob() = default;
  // Loader thread. Jobs that have nothing to do off the main thread are posted without it.
  virtual void Work() {}
  // Main thread, at the start of a frame after the one that submitted the job. Answers
  // false to be asked again at the next frame (a scene waiting for activation).
  virtual bool Finish() = 0;
};

class LoaderThread {
 public:
  LoaderThread() = default;
  ~LoaderThread();
  LoaderThread(const LoaderThread&) = delete;
  LoaderThread& operator=(const LoaderThread&) = delete;

  // Queues the job's Work() on the loader thread (started on first use).
  void Submit(std::unique_ptr<LoaderJob> job);
  // Queues a job that needs no loader work: it finishes at the start of the next frame.
  void Post(std::unique_ptr<LoaderJob> job);

  // Main thread: runs the Finish() of finished jobs in the order they finished, until the
  // deadline has passed (at least one job runs, so a small budget still makes progress).
  // Returns the number of jobs that finished.
  std::size_t Poll(std::chrono::steady_clock::time_point deadline);

  // Sleeps until no Work() is queued or running, or the time-out has passed. Answers
  // whether the loader went idle.
  bool WaitIdle(std::chrono::steady_clock::duration timeout);
  // Jobs submitted or posted and not yet finished.
  std::size_t PendingCount() const;

  // Joins the thread and drops every unfinished job without finishing it. Safe to call
  // twice; nothing can be submitted afterwards.
  void Stop();

 private:
  void Loop();

  mutable std::mutex _mutex;      // guards everything below except _thread
  std::condition_variable _wake;  // work queued or stopping
  std::condition_variable _idle;  // the work queue ran empty
  std::deque<std::unique_ptr<LoaderJob>> _work;
  std::deque<std::unique_ptr<LoaderJob>> _finished;
  bool _busy = false;  // the loader thread is inside a Work()
  bool _stopping = false;
  std::thread _thread;

  // Main thread only: jobs whose Finish() asked to be run again.
  std::vector<std::unique_ptr<LoaderJob>> _retry;
  std::vector<std::unique_ptr<LoaderJob>> _retryNext;
};

}  // namespace engine
