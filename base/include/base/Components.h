// Finding a component on a scene object, for the framework's components that attach
// themselves on first use (listeners, colliders, followers).
#pragma once

#include <memory>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace client {

// The component of type T on the object, added first when it has none; null for a missing
// or dead object.
template <class T>
std::shared_ptr<T> FindOrAdd(engine::GameObject* go) {
  if (go == nullptr || !go->IsAlive()) return nullptr;
  if (auto c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}
template <class T>
std::shared_ptr<T> FindOrAdd(const engine::Transform* t) {
  if (t == nullptr || !t->IsAlive()) return nullptr;
  return FindOrAdd<T>(t->gameObject());
}
template <class T>
std::shared_ptr<T> FindOrAdd(const engine::Transform& t) {
  return FindOrAdd<T>(&t);
}

}  // namespace client
