// An asynchronous engine operation (a bundle open, an asset load, a scene load...).
//
// The work may finish on another thread; the main thread sees it through IsDone(),
// polled once per frame or awaited by a routine.
#pragma once

#include <atomic>
#include <functional>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  float progress() const { return IsDone() ? 1.0f : _progress.load(std::memory_order_relaxed); }
  int priority() const { return _priority; }
  void SetPriority(int p) { _priority = p; }
  bool allowSceneActivation() const { return _allowSceneActivation; }
  void SetAllowSceneActivation(bool allow) { _allowSceneActivation = allow; }

  // For the producer of the operation, from any thread. Everything the operation
  // publishes must be written before MarkDone.
  void SetProgress(float p) { _progress.store(p, std::memory_order_relaxed); }
  void MarkDone() { _done.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> _done{false};
  std::atomic<float> _progress{0.0f};
  int _priority = 0;
  bool _allowSceneActivation = true;
};

}  // namespace engine
