/*
 * Converts between screen, world and UI rectangle coordinates for one camera, and sets the time
 * scale and render target. Most conversions build their vectors in the shared scratch values and
 * copy the result out before returning, so a later call may overwrite them freely.
 */
#include "scene_extensions/CameraExtension.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <utility>

#include "engine/Application.h"
#include "engine/Transform.h"

namespace client {

void CameraExtension::ScreenToWorldPos(engine::Camera& camera, float x, float y, float& resultX, float& resultY) {
  tempVec3 = camera.ScreenToWorldPoint(glm::vec3(x, y, camera.nearClipPlane()));
  resultX = tempVec3.x;
  resultY = tempVec3.y;
}

void CameraExtension::WorldToScreenPos(engine::Camera& camera, float x, float y, float z, float& resultX,
                                       float& resultY) {
  tempVec3 = camera.WorldToScreenPoint(glm::vec3(x, y, z));
  resultX = tempVec3.x;
  resultY = tempVec3.y;
}

void CameraExtension::ScreenToUIPos(engine::Camera& camera, engine::RectTransform& rectTransform, float x, float y,
                                    float& resultX, float& resultY) {
  tempVec2 = glm::vec2(x, y);
  // The scratch still holds an earlier call's point; zeroing it makes a miss that writes nothing
  // come out as (0, 0).
  tempVec2_1 = glm::vec2(0.0f);
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform, tempVec2, &camera, tempVec2_1);
  resultX = tempVec2_1.x;
  resultY = tempVec2_1.y;
}

void CameraExtension::CameraToWorldDir2D(engine::Camera& camera, float x, float z, float& resultX, float& resultZ) {
  // Set before both early returns, so that each of them answers (0, 0).
  resultX = 0.0f;
  resultZ = 0.0f;
  const engine::Transform* t = camera.transform();
  if (t == nullptr) return;
  tempVec3 = t->right() * x + t->forward() * z;
  // Dropping the height shortens a tilted direction, hence the division by len: forward (0, -0.8,
  // 0.6) with x = 0, z = 1 has ground length 0.6 and gives (0, 1).
  tempVec2 = glm::vec2(tempVec3.x, tempVec3.z);
  const float len = glm::length(tempVec2);
  // Written as a negation so that a NaN length returns here too.
  if (!(len > 1e-6f)) return;
  resultX = tempVec2.x / len;
  resultZ = tempVec2.y / len;
}

bool CameraExtension::IsTouchInsideUI(engine::Camera& camera, engine::RectTransform& rectTransform, float x,
                                      float y) {
  tempVec2 = glm::vec2(x, y);
  return engine::RectTransformUtility::RectangleContainsScreenPoint(rectTransform, tempVec2, &camera);
}

float CameraExtension::GetSceneUIDistance(engine::Camera& camera, float scaleFactor) {
  const float halfHeight = static_cast<float>(engine::Screen::height()) * scaleFactor * 0.5f;
  // Half the height over the tangent of half the field of view, with degrees turned into radians:
  // height 1080, scaleFactor 0.01 and 60 degrees give 5.4 / 0.577, about 9.35.
  return halfHeight / std::tan(camera.fieldOfView() * 0.5f * 0.017453292f);
}

engine::Ray CameraExtension::ScreenPointToRay(engine::Camera& camera, float x, float y) {
  return camera.ScreenPointToRay(glm::vec3(x, y, 0.0f));
}

void CameraExtension::SetTimeScale(engine::Camera& /*camera*/, float scale) { engine::Time::SetTimeScale(scale); }

void CameraExtension::SetTargetTexture(engine::Camera& camera, std::shared_ptr<engine::RenderTexture> rt) {
  camera.SetTargetTexture(std::move(rt));
}

}  // namespace client
