// Position, rotation and scale of a scene object, and the object hierarchy.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Transform final : public Component {
 public:
  const char* TypeName() const override { return "Transform"; }
  bool IsBehaviour() const override { return false; }

  glm::vec3 localPosition() const { return _localPosition; }
  glm::quat localRotation() const { return _localRotation; }
  glm::vec3 localScale() const { return _localScale; }
  void SetLocalPosition(const glm::vec3& p) { _localPosition = p; }
  void SetLocalRotation(const glm::quat& r) { _localRotation = r; }
  void SetLocalScale(const glm::vec3& s) { _localScale = s; }

  glm::vec3 position() const;
  glm::quat rotation() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  glm::mat4 localToWorldMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  Transform* parent() const { return _parent.lock().get(); }
  // Moves this object under a new parent (null: to the root of its scene). With
  // worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const { return _children.size(); }
  Transform* GetChild(std::size_t index) const;
  // The first descendant on the path "a/b/c" of names, or null.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scene;
  std::shared_ptr<Transform> SharedThis();

  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _localScale{1.0f};
  std::weak_ptr<Transform> _parent;
  std::vector<std::shared_ptr<GameObject>> _children;  // a parent owns its children
};

}  // namespace engine
