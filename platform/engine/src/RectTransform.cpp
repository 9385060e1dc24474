#include "engine/RectTransform.h"

#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/Camera.h"
#include "engine/Transform.h"

namespace engine {

bool Contains(const Rect& rect, glm::vec2 point) {
  return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

Rect RectTransform::rect() const {
  return Rect{-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Camera* Canvas::GetWorldCamera() const {
  auto cam = worldCamera.lock();
  return engine::IsAlive(cam.get()) ? cam.get() : nullptr;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                              const Camera* cam, glm::vec2& localPoint) {
  const Transform* t = rect.transform();
  if (t == nullptr) return false;
  const glm::mat4 m = t->localToWorldMatrix();
  if (std::abs(glm::determinant(m)) < 1e-12f) return false;  // flattened: no plane to meet
  Ray ray;
  if (cam != nullptr)
    ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
  else
    ray = Ray({screenPoint.x, screenPoint.y, 0.0f}, {0.0f, 0.0f, 1.0f});
  if (ray.direction == glm::vec3(0.0f)) return false;
  // Meet the plane z = 0 in the object's local space: an affine map keeps the ray's
  // parameter, so its sign still says in front or behind.
  const glm::mat4 inv = glm::inverse(m);
  const glm::vec3 o(inv * glm::vec4(ray.origin, 1.0f));
  const glm::vec3 d(inv * glm::vec4(ray.direction, 0.0f));
  // Parallel to the plane, within rounding (a quarter turn leaves about 1e-8 behind).
  if (std::abs(d.z) <= 1e-6f * glm::length(d)) return false;
  const float along = -o.z / d.z;
  // The overlay's line runs both ways: a canvas in front of or behind z = 0 is met alike.
  if (cam != nullptr && along < 0.0f) return false;
  localPoint = glm::vec2(o.x + d.x * along, o.y + d.y * along);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                        const Camera* cam) {
  glm::vec2 local(0.0f);
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && Contains(rect.rect(), local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint) {
  if (cam == nullptr) return {worldPoint.x, worldPoint.y};
  const glm::vec3 p = cam->WorldToScreenPoint(worldPoint);
  return {p.x, p.y};
}

}  // namespace engine
