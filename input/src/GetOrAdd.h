#pragma once

#include <memory>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace client::detail {

// The component of type T on t's object, added first when it has none.
template <class T>
std::shared_ptr<T> GetOrAdd(engine::Transform* t) {
  if (t == nullptr || !t->IsAlive()) return nullptr;
  engine::GameObject* go = t->gameObject();
  if (go == nullptr || !go->IsAlive()) return nullptr;
  if (auto c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}

// Calls a handler through a copy, so a handler that replaces itself (a script setting the
// field again from inside it) is not destroyed while it runs. A bridge to a Lua function
// holds one shared reference, which a std::function keeps without allocating.
template <class F, class... A>
void Fire(const F& handler, A... args) {
  if (!handler) return;
  F copy = handler;
  copy(args...);
}

}  // namespace client::detail
