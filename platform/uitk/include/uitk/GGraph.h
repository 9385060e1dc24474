// Graphs: a plain shape, or a holder for an engine object shown inside the UI (through a
// GameObjectWrapper).
#pragma once

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "uitk/GObject.h"

namespace uitk {

class GGraph;

// Shows an engine scene object inside a UI graph: while the wrapper is in a graph, its
// target is a child of the graph's display object.
class GameObjectWrapper final : public engine::Object {
 public:
  explicit GameObjectWrapper(std::shared_ptr<engine::GameObject> target = nullptr);
  ~GameObjectWrapper() override;
  const char* TypeName() const override { return "GameObjectWrapper"; }

  const std::shared_ptr<engine::GameObject>& target() const { return _target; }
  // A new target replaces the old one, which is detached (moved to the root of its scene)
  // but not destroyed; null only detaches. cloneMaterial is kept for the renderer.
  void SetTarget(std::shared_ptr<engine::GameObject> target, bool cloneMaterial = false);
  bool cloneMaterial() const { return _cloneMaterial; }
  GGraph* host() const { return _host; }

  // Leaves its graph; a target still wrapped is destroyed with it (detach it first to
  // keep it).
  void Dispose();

 private:
  friend class GGraph;
  void AttachTo(GGraph* host);
  void Place();

  std::shared_ptr<engine::GameObject> _target;
  GGraph* _host = nullptr;
  bool _cloneMaterial = false;
};

class GGraph final : public GObject {
 public:
  GGraph();
  const char* TypeName() const override { return "GGraph"; }
  ObjectKind kind() const override { return ObjectKind::Graph; }

  GraphShape shape() const { return _shape; }
  void DrawRect(float lineSize, const Color& lineColor, const Color& fillColor);
  void DrawEllipse(float lineSize, const Color& lineColor, const Color& fillColor);
  // A closed polygon through the points (the graph's own coordinates).
  void DrawPolygon(std::vector<glm::vec2> points, float lineSize, const Color& lineColor, const Color& fillColor);
  const std::vector<glm::vec2>& polygonPoints() const { return _points; }
  void Clear();
  float lineSize() const { return _lineSize; }
  const Color& lineColor() const { return _lineColor; }

  // The fill colour.
  bool HasColor() const override { return true; }
  Color color() const override { return _fillColor; }
  void SetColor(const Color& c) override { _fillColor = c; }

  // Shows the wrapper's engine object in the graph (null: shows none). The previous
  // wrapper leaves the graph but is not disposed.
  void SetEngineObject(std::shared_ptr<GameObjectWrapper> wrapper);
  const std::shared_ptr<GameObjectWrapper>& engineObject() const { return _wrapper; }

 protected:
  bool HitTestSelf(glm::vec2 local) const override;
  void DisposeContent() override;

 private:
  GraphShape _shape = GraphShape::Empty;
  float _lineSize = 1.0f;
  Color _lineColor{0.0f, 0.0f, 0.0f, 1.0f};
  Color _fillColor{1.0f};
  std::vector<glm::vec2> _points;
  std::shared_ptr<GameObjectWrapper> _wrapper;
};

}  // namespace uitk
