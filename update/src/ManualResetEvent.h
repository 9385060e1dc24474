// A manual-reset event: once set, every waiter passes until it is reset.
//
// Close() sets it for good: a Reset that races with the stop of the workers must not put
// the event back to sleep after the stop has woken them, or a worker would wait forever.
#pragma once

#include <condition_variable>
#include <mutex>

namespace client::detail {

class ManualResetEvent {
 public:
  void Set() {
    {
      std::lock_guard lock(_mutex);
      _set = true;
    }
    _cv.notify_all();
  }
  void Reset() {
    std::lock_guard lock(_mutex);
    if (!_closed) _set = false;
  }
  void Close() {
    {
      std::lock_guard lock(_mutex);
      _closed = true;
      _set = true;
    }
    _cv.notify_all();
  }
  void Wait() {
    std::unique_lock lock(_mutex);
    _cv.wait(lock, [this] { return _set; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _set = false;
  bool _closed = false;
};

}  // namespace client::detail
