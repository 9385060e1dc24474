// Scenes: named sets of root objects. One is active; a special scene keeps the objects
// that survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {

class Scene final : public Object {
 public:
  explicit Scene(std::string name, std::string path = {});
  const char* TypeName() const override { return "Scene"; }

  const std::string& path() const { return _path; }
  bool isLoaded() const { return _loaded; }
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return _roots; }
  void AddRoot(const std::shared_ptr<GameObject>& go);

 private:
  friend class Engine;
  friend class Transform;
  friend class GameObject;
  void RemoveRoot(const GameObject* go);

  std::string _path;
  bool _loaded = true;
  std::vector<std::shared_ptr<GameObject>> _roots;
};

}  // namespace engine
