// The hand-over of network events from the update thread to the main thread.
//
// The update thread appends events and their bytes to one batch under a lock; the main
// thread swaps the whole batch for its own emptied one and delivers it without the lock.
// Both batches keep their capacity, so once they have grown to the traffic's size neither
// side allocates per frame. How much may wait is bounded per connection (Connection counts
// its backlog and stops reading past NetworkOptions::maxUndeliveredBytes), and how much one
// NetWork_Update hands to Lua by the delivery budget (Network::Update).
//
// A waiting main thread (the suites, the benchmarks) is woken through an eventfd, and only
// when the queue turns from empty to non-empty: a burst of reads costs one wake, not one
// per message. The descriptor can be polled beside the sockets, so that the thread that
// waits also wakes on bytes it may read itself (Network::WaitForEvents).
#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace ravelin {

enum class EventKind : std::uint8_t {
  Connected,      // id
  ConnectFailed,  // id, text = reason
  Received,       // id, cmd, text = payload
  Disconnected,   // id, text = reason
};

struct Event {
  EventKind kind;
  std::int32_t id;
  std::int32_t cmd;
  std::size_t offset;  // of the event's bytes in the batch
  std::size_t length;
};

struct EventBatch {
  std::vector<Event> events;
  std::vector<unsigned char> bytes;

  void Clear() {
    events.clear();
    bytes.clear();
  }
  void Add(EventKind kind, std::int32_t id, std::int32_t cmd, const unsigned char* data, std::size_t length) {
    events.push_back({kind, id, cmd, bytes.size(), length});
    bytes.insert(bytes.end(), data, data + length);
  }
  const unsigned char* Data(const Event& e) const { return bytes.data() + e.offset; }
  std::string_view Text(const Event& e) const {
    return {reinterpret_cast<const char*>(bytes.data()) + e.offset, e.length};
  }
  std::size_t Footprint() const { return bytes.size() + events.size() * sizeof(Event); }
};

class EventQueue {
 public:
  EventQueue() : _wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~EventQueue() {
    if (_wake >= 0) ::close(_wake);
  }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  void Push(EventKind kind, std::int32_t id, std::string_view text) {
    std::lock_guard lock(_mutex);
    _queued.Add(kind, id, 0, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    SignalLocked();
  }

  // Runs feed(add) under the lock, where add(cmd, data, length) queues one received frame,
  // so that all the frames of one read cost one lock. What the frames add (Footprint of
  // each: its bytes and its event record) goes onto the connection's `backlog` under the
  // same lock, so that the main thread never hands over an event that is not counted yet.
  // Returns the backlog after it. `wake`: false when the pusher is the main thread itself,
  // which takes the batch next anyway.
  template <class Feed>
  std::size_t PushFrames(std::int32_t id, std::atomic<std::size_t>& backlog, bool wake, Feed&& feed) {
    std::size_t added = 0;
    std::lock_guard lock(_mutex);
    auto add = [&](std::int32_t cmd, const unsigned char* data, std::size_t length) {
      _queued.Add(EventKind::Received, id, cmd, data, length);
      added += Footprint(length);
    };
    feed(add);
    const std::size_t now = backlog.fetch_add(added) + added;
    if (added > 0 && wake) SignalLocked();
    return now;
  }

  // What one received frame of `length` payload bytes holds while it waits.
  static constexpr std::size_t Footprint(std::size_t length) { return length + sizeof(Event); }

  // Main thread: swaps the queued batch into `into` (which is emptied first, keeping its
  // capacity).
  void TakeAll(EventBatch& into) {
    into.Clear();
    std::lock_guard lock(_mutex);
    std::swap(_queued, into);
    if (_signalled && !_closed) {
      // Drained under the lock: a producer signals again only after it, for a new batch.
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = ::read(_wake, &count, sizeof count);
      _signalled = false;
    }
  }

  // Sleeps until an event is queued, the queue is closed, one of `alsoReadable` has bytes
  // (or an error) to read, or `timeout` passes. True when events are queued or one of the
  // descriptors is readable.
  bool WaitNonEmpty(std::chrono::milliseconds timeout, std::span<const int> alsoReadable = {}) {
    {
      std::lock_guard lock(_mutex);
      if (!_queued.events.empty()) return true;
      if (_closed) return false;
    }
    // A client has a connection or two; sockets past these still arrive through the
    // update thread and the eventfd, only without the direct wake.
    constexpr std::size_t kMaxPolled = 16;
    pollfd fds[kMaxPolled + 1];
    fds[0] = {_wake, POLLIN, 0};
    nfds_t count = 1;
    for (int fd : alsoReadable) {
      if (count > kMaxPolled) break;
      fds[count++] = {fd, POLLIN, 0};
    }
    const int ready = ::poll(fds, count, static_cast<int>(timeout.count()));
    bool readable = false;
    for (nfds_t i = 1; ready > 0 && i < count; ++i)
      readable = readable || (fds[i].revents & (POLLIN | POLLERR | POLLHUP));
    std::lock_guard lock(_mutex);
    return !_queued.events.empty() || (readable && !_closed);
  }

  // Drops what is queued and wakes every waiter for good.
  void Close() {
    std::lock_guard lock(_mutex);
    _queued.Clear();
    _closed = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(_wake, &one, sizeof one);
  }

 private:
  void SignalLocked() {
    if (_signalled) return;
    _signalled = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(_wake, &one, sizeof one);
  }

  const int _wake;
  std::mutex _mutex;
  EventBatch _queued;
  bool _signalled = false;  // the eventfd holds a wake that TakeAll has not drained yet
  bool _closed = false;
};

}  // namespace ravelin
