// The operations the scripts call on a camera: conversions between the screen, the world
// and UI rectangles in plain numbers, the distance at which UI fills the view, the time
// scale and the render target. Each takes the camera first; out-parameters come back as
// extra results (local x, y = cam:WorldToScreenPos(1, 2, 3)). Screen points are pixels
// from the bottom-left corner of the camera's view.
//
// Main thread only: the scratch values below are shared by all calls.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/RenderTexture.h"

namespace client {

class CameraExtension {
 public:
  // Scratch, reused by every call and never read across calls.
  static inline glm::vec2 tempVec2{0.0f};
  static inline glm::vec2 tempVec2_1{0.0f};
  static inline glm::vec3 tempVec3{0.0f};

  // x and y of the world point under the screen point at the near clip distance.
  static void ScreenToWorldPos(engine::Camera& camera, float x, float y, float& resultX, float& resultY);
  static void WorldToScreenPos(engine::Camera& camera, float x, float y, float z, float& resultX, float& resultY);
  // The rectangle's local point under the screen point; (0, 0) when the view of the
  // point does not reach the rectangle's plane.
  static void ScreenToUIPos(engine::Camera& camera, engine::RectTransform& rectTransform, float x, float y,
                            float& resultX, float& resultY);
  // The camera's right times x plus its forward times z, laid on the ground (its x and z)
  // and normalised; (0, 0) when that leaves nothing (looking straight down with x = 0).
  static void CameraToWorldDir2D(engine::Camera& camera, float x, float z, float& resultX, float& resultZ);
  static bool IsTouchInsideUI(engine::Camera& camera, engine::RectTransform& rectTransform, float x, float y);
  // The distance at which the screen's height times scaleFactor fills the vertical field
  // of view.
  static float GetSceneUIDistance(engine::Camera& camera, float scaleFactor);
  static engine::Ray ScreenPointToRay(engine::Camera& camera, float x, float y);
  // The engine's global time scale; the camera is not used.
  static void SetTimeScale(engine::Camera& camera, float scale);
  // None: the camera renders to the screen.
  static void SetTargetTexture(engine::Camera& camera, std::shared_ptr<engine::RenderTexture> rt);
};

}  // namespace client
