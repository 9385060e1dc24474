// Physics as far as picking needs it: sphere, box and capsule colliders on scene objects,
// and ray casts against them. Nothing moves or collides; a collider is only something a ray can
// hit.
//
// A collider is hit while it is alive and enabled and its object is active in the
// hierarchy; the layer mask tests the object's layer. Shapes are given in the object's
// local space (centre, radius or size), so the object's position, rotation and scale
// apply; a sphere takes the largest of the three scale factors, as a sphere stays round.
// A ray that starts inside a shape does not hit it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {

class Collider;

struct Ray {
  Ray() = default;
  // The direction is normalised (a zero direction stays zero and hits nothing).
  Ray(const glm::vec3& origin, const glm::vec3& direction);
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  // The collider hit; empty when nothing was (or once it is gone).
  std::weak_ptr<Collider> collider;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  const char* TypeName() const override { return "Collider"; }
  bool IsBehaviour() const override { return false; }

  // Whether it can be hit at all now (alive, enabled, on an active object).
  bool IsHittable() const;
  // The nearest hit of the ray on this collider within maxDistance, ignoring the layer.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

 protected:
  // Where the (normalised, world) ray first enters the shape: its distance and the
  // surface normal there.
  virtual bool Intersect(const Ray& ray, float& distance, glm::vec3& normal) const = 0;
};

class SphereCollider final : public Collider {
 public:
  const char* TypeName() const override { return "SphereCollider"; }
  glm::vec3 center{0.0f};
  float radius = 0.5f;

 protected:
  bool Intersect(const Ray& ray, float& distance, glm::vec3& normal) const override;
};

class BoxCollider final : public Collider {
 public:
  const char* TypeName() const override { return "BoxCollider"; }
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

 protected:
  bool Intersect(const Ray& ray, float& distance, glm::vec3& normal) const override;
};

// A cylinder with half spheres on its ends, along one local axis (direction: 0 = X,
// 1 = Y, 2 = Z). height is the whole length, caps included; one below 2 * radius makes a
// sphere of the radius. Under scale the length takes the factor of its axis and the
// radius the largest of the other two, so the capsule stays round across.
class CapsuleCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  const char* TypeName() const override { return kTypeName; }
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // another value counts as 1 (Y)

 protected:
  bool Intersect(const Ray& ray, float& distance, glm::vec3& normal) const override;
};

class Physics {
 public:
  static constexpr float kInfinity = 3.402823e38f;
  static constexpr std::int32_t kDefaultRaycastLayers = ~std::int32_t{0};

  // The nearest collider the ray hits within maxDistance on the layers of the mask.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      std::int32_t layerMask = kDefaultRaycastLayers);
  // Every hit, nearest first, into out (cleared first; its storage is reused, so a caller
  // that keeps the vector allocates nothing from frame to frame).
  static void RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance = kInfinity,
                         std::int32_t layerMask = kDefaultRaycastLayers);
};

}  // namespace engine
