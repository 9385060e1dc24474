// Scene objects: a name, a layer, a transform and a list of components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // Use Create: an object always lives in a scene.
  explicit GameObject(std::string name);
  ~GameObject() override;

  const char* TypeName() const override { return "GameObject"; }

  // A new object at the root of the active scene.
  static std::shared_ptr<GameObject> Create(std::string name);

  Transform& transform() const { return *_transform; }
  std::shared_ptr<Transform> GetTransform() const { return _transform; }

  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active) { _activeSelf = active; }

  // Adds a component; its Awake runs at once.
  template <class T, class... Args>
  std::shared_ptr<T> AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    Attach(c);
    return c;
  }
  std::shared_ptr<Component> AddComponent(const ComponentType& type);

  template <class T>
  std::shared_ptr<T> GetComponent() const {
    for (const auto& c : _components)
      if (auto t = std::dynamic_pointer_cast<T>(c); t && t->IsAlive()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return _components; }

  // The scene that holds the object's root.
  Scene* scene() const;

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  void Attach(const std::shared_ptr<Component>& c);

  std::shared_ptr<Transform> _transform;
  std::vector<std::shared_ptr<Component>> _components;  // the transform first
  std::weak_ptr<Scene> _scene;                          // set for roots only
  int _layer = 0;
  bool _activeSelf = true;
};

using GameObjectPtr = std::shared_ptr<GameObject>;

}  // namespace engine
