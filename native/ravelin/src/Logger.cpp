#include "Logger.h"

#include <atomic>
#include <mutex>
#include <string>

namespace ravelin {
namespace {

// The callback pointer is read without the lock first so that a library with no logger
// pays nothing for its log lines. The lock serialises the calls: the client's callback
// needs no locking of its own, and SetLogger can promise that the old callback is done
// once it returns. It is recursive so that a callback which calls back into the library
// (and makes it log) does not deadlock on its own thread.
std::atomic<RavelinLoggerFunc> g_callback{nullptr};

std::recursive_mutex& CallMutex() {
  static auto* mutex = new std::recursive_mutex();  // lives for the process: threads may log at exit
  return *mutex;
}

}  // namespace

void SetLogger(RavelinLoggerFunc callback) {
  std::lock_guard lock(CallMutex());
  g_callback.store(callback, std::memory_order_release);
}

void LogLine(std::string_view text) {
  if (g_callback.load(std::memory_order_acquire) == nullptr) return;
  const std::string line(text);  // the callback takes NUL-terminated text
  std::lock_guard lock(CallMutex());
  // Read again under the lock: the callback may have been replaced or removed meanwhile.
  if (RavelinLoggerFunc callback = g_callback.load(std::memory_order_acquire)) callback(line.c_str());
}

}  // namespace ravelin
