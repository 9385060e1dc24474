/*
 * Runs queued tasks in order within a time budget per call. A pass starts at the head and goes on
 * through neighbours of the same type, so tasks of one type overlap while a different type waits
 * for those before it. Nodes move between a free list and the task list, which fixes the capacity
 * and avoids allocation when a task is added.
 */
#include "assets/AssetTaskManager.h"

#include <iterator>

#include "assets/AssetTask.h"
#include "engine/Log.h"

namespace client {

// All nodes are created here, so the length of the free list is the room left in the queue.
AssetTaskManager::AssetTaskManager(std::size_t capacity, Clock clock)
    : _capacity(capacity), _clock(std::move(clock)), _taskNodeCache(capacity) {
  if (!_clock) _clock = [] { return std::chrono::steady_clock::now(); };
  _curTaskNode = _taskList.end();
}

AssetTaskManager::~AssetTaskManager() {
  for (Node& node : _taskList) {
    if (!node.task) continue;
    node.task->Abandon();
    node.task->OnReset();
  }
}

// Running tasks give back their slots, but their OnEnd is not called, so no results are reported.
void AssetTaskManager::Clear() {
  for (auto node = _taskList.begin(); node != _taskList.end();) {
    node->task->Abandon();
    node = Drop(node);
  }
  _curTaskNode = _taskList.end();
}

bool AssetTaskManager::AddTask(std::shared_ptr<AssetTask> task) {
  if (!task) {
    engine::Log::Error("AssetTaskManager: a null task was refused");
    return false;
  }
  if (_taskNodeCache.empty()) {
    engine::Log::Error("AssetTaskManager: the queue is full ({} tasks); a task of type {} was refused", _capacity,
                       task->TaskType());
    return false;
  }
  // Moving a node between the two lists neither allocates nor invalidates the cursor of
  // a pass that is under way (tasks are added from inside a pass, by tasks that end).
  _taskList.splice(_taskList.end(), _taskNodeCache, _taskNodeCache.begin());
  _taskList.back().task = std::move(task);
  return true;
}

// The successor is read before the splice, after which the node has its neighbours in the free
// list. OnReset comes last, when both lists are consistent again.
AssetTaskManager::NodeList::iterator AssetTaskManager::Drop(NodeList::iterator node) {
  const auto next = std::next(node);
  std::shared_ptr<AssetTask> task = std::move(node->task);
  _taskNodeCache.splice(_taskNodeCache.begin(), _taskList, node);
  task->OnReset();
  return next;
}

// For load, load, unload, a pass updates the two loads and stops at the unload, which gets its
// turn when both loads are gone.
void AssetTaskManager::Update() {
  const auto start = _clock();
  bool firstVisit = true;
  _curTaskNode = _taskList.begin();
  while (_curTaskNode != _taskList.end()) {
    // The first task is exempt from the budget, so each pass over a filled queue makes some
    // progress.
    if (!firstVisit && _clock() - start > kBudget) break;
    firstVisit = false;

    AssetTask& task = *_curTaskNode->task;
    const bool isHead = _curTaskNode == _taskList.begin();
    if (!isHead) {
      const AssetTask& before = *std::prev(_curTaskNode)->task;
      // A solo task runs from the head alone, even behind its own type.
      if (before.TaskType() != task.TaskType() || task.IsSolo()) break;
    }
    if (isHead && !task.PreCheck()) {
      // The head may already be running when its check fails, so its slot is given back before it
      // is dropped.
      task.Abandon();
      _curTaskNode = Drop(_curTaskNode);
      continue;
    }
    if (task.Update())
      _curTaskNode = Drop(_curTaskNode);
    else
      ++_curTaskNode;
  }
  _curTaskNode = _taskList.end();
}

const AssetTask* AssetTaskManager::TaskAt(std::size_t index) const {
  if (index >= _taskList.size()) return nullptr;
  return std::next(_taskList.begin(), static_cast<std::ptrdiff_t>(index))->task.get();
}

}  // namespace client
