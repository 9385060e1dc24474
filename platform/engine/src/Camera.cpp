#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Layers.h"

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

}  // namespace engine
