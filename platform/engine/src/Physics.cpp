#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// Every collider made and not yet freed. Casting walks it; dead or inactive ones are
// skipped, so a destroyed collider still held somewhere is simply never hit.
std::vector<const Collider*>& Registry() {
  static std::vector<const Collider*> r;
  return r;
}

bool OnLayers(const Collider& c, std::int32_t mask) {
  const GameObject* go = c.gameObject();
  if (go == nullptr) return false;
  const int layer = go->layer();
  if (layer < 0 || layer >= 32) return false;
  return (static_cast<std::uint32_t>(mask) >> layer & 1u) != 0;
}

}  // namespace

Ray::Ray(const glm::vec3& o, const glm::vec3& d) : origin(o) {
  const float len = glm::length(d);
  direction = len > 0.0f && std::isfinite(len) ? d / len : glm::vec3(0.0f);
}

Collider::Collider() { Registry().push_back(this); }

Collider::~Collider() { std::erase(Registry(), this); }

bool Collider::IsHittable() const {
  if (!IsAlive() || !enabled()) return false;
  const GameObject* go = gameObject();
  return go != nullptr && go->IsAlive() && go->activeInHierarchy();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!IsHittable() || ray.direction == glm::vec3(0.0f) || !(maxDistance > 0.0f)) return false;
  float distance = 0.0f;
  glm::vec3 normal(0.0f);
  if (!Intersect(ray, distance, normal) || distance > maxDistance) return false;
  hit.point = ray.GetPoint(distance);
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = std::static_pointer_cast<Collider>(std::const_pointer_cast<Object>(shared_from_this()));
  return true;
}

bool SphereCollider::Intersect(const Ray& ray, float& distance, glm::vec3& normal) const {
  const Transform* t = transform();
  if (t == nullptr) return false;
  const glm::mat4 m = t->localToWorldMatrix();
  const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  const float r = std::abs(radius) * scale;
  const glm::vec3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0.0f) return false;  // starts inside
  const float disc = b * b - cc;
  if (disc < 0.0f || b > 0.0f) return false;  // misses, or the sphere is behind
  distance = -b - std::sqrt(disc);
  normal = glm::normalize(ray.GetPoint(distance) - c);
  return true;
}

bool BoxCollider::Intersect(const Ray& ray, float& distance, glm::vec3& normal) const {
  const Transform* t = transform();
  if (t == nullptr) return false;
  const glm::mat4 m = t->localToWorldMatrix();
  if (std::abs(glm::determinant(m)) < 1e-12f) return false;  // flattened to nothing
  const glm::mat4 inv = glm::inverse(m);
  // The slab test in local space: an affine map keeps the ray's parameter, so the local
  // parameter is the world distance.
  const glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.0f)) - center;
  const glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.0f));
  const glm::vec3 half = glm::abs(size) * 0.5f;
  float tMin = -std::numeric_limits<float>::infinity();
  float tMax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    float s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > tMin) {
      tMin = t1;
      axis = i;
      sign = s;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  if (axis < 0 || tMin <= 0.0f) return false;  // starts inside, or the box is behind
  distance = tMin;
  glm::vec3 local(0.0f);
  local[axis] = sign;
  normal = glm::normalize(glm::transpose(glm::mat3(inv)) * local);
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::int32_t layerMask) {
  bool any = false;
  RaycastHit h;
  for (const Collider* c : Registry()) {
    if (!OnLayers(*c, layerMask) || !c->Raycast(ray, h, maxDistance)) continue;
    if (!any || h.distance < hit.distance) hit = h;
    any = true;
  }
  return any;
}

void Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance, std::int32_t layerMask) {
  out.clear();
  RaycastHit h;
  for (const Collider* c : Registry())
    if (OnLayers(*c, layerMask) && c->Raycast(ray, h, maxDistance)) out.push_back(h);
  // Stable, in place and without a buffer: colliders at the same distance keep the order
  // they were made in, so a cast gives the same list on every run.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j].distance < out[j - 1].distance; --j) std::swap(out[j], out[j - 1]);
}

}  // namespace engine
