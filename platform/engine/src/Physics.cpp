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

namespace {

// The first entry of the ray into a sphere; false when it misses, starts inside or the
// sphere is behind.
bool EnterSphere(const Ray& ray, const glm::vec3& c, float r, float& distance) {
  const glm::vec3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0.0f) return false;
  const float disc = b * b - cc;
  if (disc < 0.0f || b > 0.0f) return false;
  distance = -b - std::sqrt(disc);
  return true;
}

}  // namespace

bool CapsuleCollider::Intersect(const Ray& ray, float& distance, glm::vec3& normal) const {
  const Transform* t = transform();
  if (t == nullptr) return false;
  const glm::mat4 m = t->localToWorldMatrix();
  const int axisIndex = direction >= 0 && direction <= 2 ? direction : 1;
  const glm::vec3 axisColumn(m[axisIndex]);
  const float axisScale = glm::length(axisColumn);
  float radiusScale = 0.0f;
  for (int i = 0; i < 3; ++i)
    if (i != axisIndex) radiusScale = std::max(radiusScale, glm::length(glm::vec3(m[i])));
  const float r = std::abs(radius) * radiusScale;
  if (!(r > 0.0f)) return false;
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  // Half the length of the segment between the centres of the two caps; zero is a sphere.
  const float half = axisScale > 0.0f ? std::max(0.0f, std::abs(height) * axisScale * 0.5f - r) : 0.0f;
  const glm::vec3 a = half > 0.0f ? axisColumn / axisScale : glm::vec3(0.0f);
  const glm::vec3 p0 = c - a * half;
  const glm::vec3 p1 = c + a * half;

  // A ray that starts inside does not hit, as for the other shapes.
  const glm::vec3 op = ray.origin - p0;
  const float along = std::clamp(glm::dot(op, a), 0.0f, 2.0f * half);
  if (glm::length(ray.origin - (p0 + a * along)) <= r) return false;

  // The capsule is the union of the two cap spheres and the cylinder between them, so the
  // first entry is the nearest of the pieces' entries (the cylinder's flat ends lie inside
  // the caps and never count).
  bool any = false;
  float best = 0.0f;
  glm::vec3 bestNormal(0.0f);
  for (const glm::vec3& cap : {p0, p1}) {
    float d = 0.0f;
    if (EnterSphere(ray, cap, r, d) && (!any || d < best)) {
      any = true;
      best = d;
      bestNormal = glm::normalize(ray.GetPoint(d) - cap);
    }
    if (half == 0.0f) break;
  }
  if (half > 0.0f) {
    // The side: the ray and the origin with their components along the axis removed.
    const glm::vec3 dp = ray.direction - a * glm::dot(ray.direction, a);
    const glm::vec3 opp = op - a * glm::dot(op, a);
    const float qa = glm::dot(dp, dp);
    if (qa > 1e-12f) {
      const float qb = glm::dot(opp, dp);
      const float qc = glm::dot(opp, opp) - r * r;
      const float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        const float d = (-qb - std::sqrt(disc)) / qa;
        const float s = glm::dot(op, a) + d * glm::dot(ray.direction, a);
        if (d > 0.0f && s >= 0.0f && s <= 2.0f * half && (!any || d < best)) {
          any = true;
          best = d;
          bestNormal = glm::normalize(ray.GetPoint(d) - (p0 + a * s));
        }
      }
    }
  }
  if (!any) return false;
  distance = best;
  normal = bestNormal;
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
