// The asset queue: every engine task of the asset system waits here, oldest first, and
// one pass per frame advances it within a time budget.
//
// A pass visits only the leading run of tasks of one type (see AssetTask.h), comparing
// each task with the one now in front of it; it stops at the first task of another
// type, at a solo task that is not first, or when the budget is spent. The budget is
// looked at before each visit and never during a task's own work, and the first task
// is always visited, so a slow task cannot starve the queue.
//
// The list nodes are made once, when the queue is built, and move between the queue and
// a free list; a pass and a steady stream of tasks allocate nothing. When every node is
// in use a new task is refused with an error line, so a runaway producer cannot grow
// the queue without bound.
//
// The clock is injectable so that the budget can be tested frame by frame without
// timing anything. Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

namespace client {

class AssetTask;

class AssetTaskManager {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::microseconds kBudget{2000};
  static constexpr std::size_t kDefaultCapacity = 4096;

  // An empty clock means std::chrono::steady_clock.
  explicit AssetTaskManager(std::size_t capacity = kDefaultCapacity, Clock clock = {});
  // Tasks still queued are reset; running ones stop counting as running.
  ~AssetTaskManager();
  AssetTaskManager(const AssetTaskManager&) = delete;
  AssetTaskManager& operator=(const AssetTaskManager&) = delete;

  // Appends at the tail; false (after an error line) when the queue is full or the task
  // is null.
  bool AddTask(std::shared_ptr<AssetTask> task);
  // One pass; once per frame.
  void Update();
  // Lets go of every task, running or waiting (the running ones stop counting as
  // running). Not from inside a pass.
  void Clear();
  // Tasks in the queue, running or waiting.
  std::int32_t GetTaskNum() const { return static_cast<std::int32_t>(_taskList.size()); }
  std::size_t Capacity() const { return _capacity; }
  // The task at a position of the queue (0 is the head), or null. For tests and tools.
  const AssetTask* TaskAt(std::size_t index) const;

 private:
  struct Node {
    std::shared_ptr<AssetTask> task;
  };
  using NodeList = std::list<Node>;

  // Takes the node out of the queue and returns the one after it.
  NodeList::iterator Drop(NodeList::iterator node);

  std::size_t _capacity;
  Clock _clock;
  NodeList::iterator _curTaskNode;
  NodeList _taskList;
  NodeList _taskNodeCache;
};

}  // namespace client
