#include "ExtensionSupport.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include <cmath>

namespace client::extdetail {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  // The same construction as the engine's Transform::SetEulerAngles, so that both read the
  // same angles the same way.
  return glm::quat(glm::radians(degrees));
}

glm::vec3 EulerFromQuat(const glm::quat& qf) {
  // R = Rz(roll) * Ry(yaw) * Rx(pitch); r[i][j] is row i, column j. Computed in double so
  // that the angles near the poles keep their precision.
  const glm::dquat q(qf.w, qf.x, qf.y, qf.z);
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(q));
  auto r = [&m](int row, int col) { return m[col][row]; };
  const double cosYaw = std::hypot(r(0, 0), r(1, 0));
  double pitch = 0.0;
  double yaw = std::atan2(-r(2, 0), cosYaw);
  double roll = 0.0;
  if (cosYaw > 1e-6) {
    pitch = std::atan2(r(2, 1), r(2, 2));
    roll = std::atan2(r(1, 0), r(0, 0));
  } else {
    // At the poles only pitch minus (or plus) roll is defined: give it all to pitch.
    pitch = std::atan2(-r(1, 2), r(1, 1));
  }
  return glm::vec3(static_cast<float>(glm::degrees(pitch)), static_cast<float>(glm::degrees(yaw)),
                   static_cast<float>(glm::degrees(roll)));
}

bool LookRotation(const glm::vec3& dir, const glm::vec3& up, glm::quat& q) {
  const float len = glm::length(dir);
  if (!(len > 1e-6f)) return false;
  const glm::vec3 forward = dir / len;
  glm::vec3 right = glm::cross(up, forward);
  if (glm::length(right) < 1e-6f) {
    // Looking along up: any up across the direction will do; take the world forward, or
    // the world right when the direction is that.
    right = glm::cross(glm::vec3(0, 0, 1), forward);
    if (glm::length(right) < 1e-6f) right = glm::cross(glm::vec3(1, 0, 0), forward);
  }
  right = glm::normalize(right);
  const glm::vec3 newUp = glm::cross(forward, right);
  q = glm::normalize(glm::quat_cast(glm::mat3(right, newUp, forward)));
  return true;
}

}  // namespace client::extdetail
