// What the extension classes share: finding components, Euler angles that survive a round
// trip, and look rotations in the engine's axes (+Z forward, +Y up).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace client::extdetail {

// The component of type T on the object, or null (also for a dead object).
template <class T>
std::shared_ptr<T> Find(const engine::GameObject* go) {
  if (go == nullptr || !go->IsAlive()) return nullptr;
  return go->GetComponent<T>();
}
template <class T>
std::shared_ptr<T> Find(const engine::Transform& t) {
  return Find<T>(t.gameObject());
}

// The component of type T on the object, added first when it has none; null for a dead
// object.
template <class T>
std::shared_ptr<T> FindOrAdd(engine::GameObject* go) {
  if (go == nullptr || !go->IsAlive()) return nullptr;
  if (auto c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}
template <class T>
std::shared_ptr<T> FindOrAdd(const engine::Transform& t) {
  return FindOrAdd<T>(t.gameObject());
}

// Euler angles in degrees, in the engine's order (the rotation about X first, then Y, then
// Z, about the fixed axes). Read back through the rotation matrix with atan2 rather than
// asin, so that an angle of 90 about Y comes back as 90 and not as 89.98.
glm::quat QuatFromEuler(const glm::vec3& degrees);

// A vector handed back through three out-parameters.
inline void Split(const glm::vec3& v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}
glm::vec3 EulerFromQuat(const glm::quat& q);

// The rotation whose forward (+Z) runs along dir with its up as close to up as it can
// be; false (and q untouched) for a zero direction. A direction along up takes another
// up, so looking straight down still gives a rotation.
bool LookRotation(const glm::vec3& dir, const glm::vec3& up, glm::quat& q);

}  // namespace client::extdetail
