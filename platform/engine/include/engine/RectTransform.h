// UI rectangles in the scene: the rectangle of a UI object, the canvas that shows such
// objects, and the conversions between screen points and points of a rectangle that the
// scripts' UI placement and touch tests use.
//
// The engine's Transform is final and holds no rectangle, so the rectangle is a separate
// component on the same object. It lies in the plane of the object's transform (its local
// x/y plane): the transform's world position, rotation and scale place it. Only the pivot
// and the size are modelled; anchors (and so a size that follows the parent's) are not,
// and nothing lays rectangles out.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/GUI.h"

namespace engine {

class Camera;

// Whether the rectangle holds the point: its left and bottom edges count, its right and
// top edges do not, so rectangles that share an edge never both hold a point. A
// rectangle of zero or negative size holds nothing. (engine::Rect is the GUI's rectangle
// type; this is its test as a free function.)
bool Contains(const Rect& rect, glm::vec2 point);

class RectTransform final : public Component {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }

  // The point of the rectangle that sits on the transform's position, as a fraction of
  // its size from the bottom-left corner.
  glm::vec2 pivot{0.5f, 0.5f};
  // The rectangle's size in the object's local units.
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // The rectangle in the object's local space: corner (-pivot * size), the size.
  Rect rect() const;
};

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The camera the canvas is seen through (screen-space-camera and world-space modes).
  // Held weakly: the camera belongs to its own object.
  std::weak_ptr<Camera> worldCamera;
  // The world camera whatever the mode; null when there is none or it has been destroyed.
  Camera* GetWorldCamera() const;
};

class RectTransformUtility {
 public:
  // The point of the rectangle's local space under a screen point (pixels from the
  // bottom-left): the camera's ray through the screen point meets the rectangle's plane
  // there. With no camera (an overlay canvas) the screen point is taken as the world
  // point (x, y) and carried along the world's z axis to the plane. False (and localPoint
  // untouched) when the ray misses the plane: it runs along it, or the plane is behind the
  // camera.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, const Camera* cam,
                                                 glm::vec2& localPoint);
  // Whether the rectangle holds the point of its plane under the screen point.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* cam);
  // The world point's screen point through the camera; with no camera, its x and y.
  static glm::vec2 WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint);
};

}  // namespace engine
