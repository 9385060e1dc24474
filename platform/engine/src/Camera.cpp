#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Layers.h"
#include "engine/Transform.h"

namespace engine {

bool Camera::CullsLayer(int layer) const {
  if (layer < 0 || layer >= LayerMask::kLayerCount) return false;
  return (static_cast<std::uint32_t>(_cullingMask) >> layer & 1u) != 0;
}

void Camera::SetFieldOfView(float degrees) {
  // A projection of 0 or 180 degrees (or NaN) has no image; the nearest usable angle is
  // kept instead of a value every later conversion would have to guard against.
  if (std::isnan(degrees)) return;
  _fieldOfView = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
  const Transform* t = transform();
  if (t == nullptr) return {};
  const float w = static_cast<float>(std::max(1, Screen::width()));
  const float h = static_cast<float>(std::max(1, Screen::height()));
  const float widthOverHeight = w / h;
  // The point in the view from -1 to 1 on each axis.
  const float nx = 2.0f * screenPoint.x / w - 1.0f;
  const float ny = 2.0f * screenPoint.y / h - 1.0f;
  const glm::vec3 pos = t->position();
  const glm::vec3 forward = t->forward();
  const glm::vec3 up = t->up();
  const glm::vec3 right = t->right();
  if (_orthographic) {
    const glm::vec3 origin =
        pos + right * (nx * _orthographicSize * widthOverHeight) + up * (ny * _orthographicSize) + forward * _nearClipPlane;
    return Ray(origin, forward);
  }
  const float tanHalf = std::tan(_fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
  const glm::vec3 dir = forward + right * (nx * tanHalf * widthOverHeight) + up * (ny * tanHalf);
  return Ray(pos + dir * _nearClipPlane, dir);
}

}  // namespace engine
