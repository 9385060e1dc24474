// The hand-over of network events from the update thread to the main thread.
//
// The update thread appends events and their bytes to one batch under a lock; the main
// thread swaps the whole batch for its own emptied one and delivers it without the lock.
// Both batches keep their capacity, so once they have grown to the traffic's size neither
// side allocates per frame. How much may wait is bounded per connection (Connection counts
// its backlog and stops reading past NetworkOptions::maxUndeliveredBytes), and how much one
// NetWork_Update hands to Lua by the delivery budget (Network::Update).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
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
  void Push(EventKind kind, std::int32_t id, std::string_view text) {
    {
      std::lock_guard lock(_mutex);
      _queued.Add(kind, id, 0, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    _nonEmpty.notify_one();
  }

  // Runs feed(add) under the lock, where add(cmd, data, length) queues one received frame,
  // so that all the frames of one read cost one lock. What the frames add (Footprint of
  // each: its bytes and its event record) goes onto the connection's `backlog` under the
  // same lock, so that the main thread never hands over an event that is not counted yet.
  // Returns the backlog after it.
  template <class Feed>
  std::size_t PushFrames(std::int32_t id, std::atomic<std::size_t>& backlog, Feed&& feed) {
    std::size_t added = 0;
    std::size_t now = 0;
    {
      std::lock_guard lock(_mutex);
      auto add = [&](std::int32_t cmd, const unsigned char* data, std::size_t length) {
        _queued.Add(EventKind::Received, id, cmd, data, length);
        added += Footprint(length);
      };
      feed(add);
      now = backlog.fetch_add(added) + added;
    }
    if (added > 0) _nonEmpty.notify_one();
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
  }

  // Sleeps until an event is queued, the queue is closed or `timeout` passes.
  bool WaitNonEmpty(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _nonEmpty.wait_for(lock, timeout, [&] { return !_queued.events.empty() || _closed; }) &&
           !_queued.events.empty();
  }

  // Drops what is queued and wakes every waiter for good.
  void Close() {
    {
      std::lock_guard lock(_mutex);
      _queued.Clear();
      _closed = true;
    }
    _nonEmpty.notify_all();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _nonEmpty;
  EventBatch _queued;
  bool _closed = false;
};

}  // namespace ravelin
