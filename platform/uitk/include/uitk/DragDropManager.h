// Drag and drop: dragging an icon (a package item URL, shown by the shared drag agent)
// from a source object. When the touch ends, the nearest component under it that listens
// to onDrop receives the drop with the source data; then the agent's onDragEnd runs.
#pragma once

#include <memory>
#include <string>

#include "uitk/GLoader.h"

namespace uitk {

class DragDropManager {
 public:
  // The manager of the running engine.
  static DragDropManager& inst();

  // The shared agent: a loader on the root view that follows the touch.
  GLoader& dragAgent();
  // The agent if it was made already, else null.
  const std::shared_ptr<GLoader>& dragAgentShared() const { return _agent; }
  bool dragging() const;
  GObject* source() const { return _source.lock().get(); }
  const std::shared_ptr<engine::Object>& sourceData() const { return _data; }

  // touchId -1: the touch being handled, else the first one down.
  void StartDrag(GObject* source, const std::string& icon, std::shared_ptr<engine::Object> sourceData, int touchId = -1);
  // Ends the drag without a drop.
  void Cancel();

  // Called by the stage when the agent's drag ends at that stage point.
  void HandleDrop(glm::vec2 stagePoint);

 private:
  std::shared_ptr<GLoader> _agent;
  std::weak_ptr<GObject> _source;
  std::shared_ptr<engine::Object> _data;
};

}  // namespace uitk
