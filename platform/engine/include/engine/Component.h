// Components: per-object behaviour driven by the frame loop.
#pragma once

#include <memory>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  const char* TypeName() const override { return "Component"; }

  // The object this component is on; null once that object is gone.
  std::shared_ptr<GameObject> GetGameObject() const { return _gameObject.lock(); }
  GameObject* gameObject() const { return _gameObject.lock().get(); }
  Transform* transform() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled) { _enabled = enabled; }
  // Whether it takes part in updates now: alive, enabled and on an active object.
  bool IsActiveAndEnabled() const;

  // Starts a routine on this component: its first step runs now. A dead component
  // starts nothing and returns an invalid handle.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Lifecycle, called by the engine on the main thread.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationQuit() {}
  // Whether the frame loop calls Update, LateUpdate and OnGUI at all (a transform does not).
  virtual bool IsBehaviour() const { return true; }

 private:
  friend class GameObject;
  friend class Engine;
  std::weak_ptr<GameObject> _gameObject;
  bool _enabled = true;
  bool _started = false;
};

// A component type as a value: what AddComponent is given when the caller names a type
// at run time rather than in a template argument.
struct ComponentType {
  const char* name = "";
  std::shared_ptr<Component> (*create)() = nullptr;

  template <class T>
  static ComponentType Of(const char* name) {
    return ComponentType{name, []() -> std::shared_ptr<Component> { return std::make_shared<T>(); }};
  }
};

}  // namespace engine
