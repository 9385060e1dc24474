// The scene's lighting as the built-in lit program sees it: an ambient colour and one
// directional light. Belongs to the running engine (a new engine starts with the
// defaults); main thread.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class RenderSettings {
 public:
  // RGBA 0..1; alpha is not used. Default (0.35, 0.35, 0.4, 1).
  static glm::vec4 ambientLight();
  static void SetAmbientLight(const glm::vec4& color);
  // The way the light travels, in world space; kept normalised (a zero vector is
  // ignored). Default: down and forward, from the upper left.
  static glm::vec3 lightDirection();
  static void SetLightDirection(const glm::vec3& direction);
  // RGBA 0..1 times the intensity. Default white, intensity 1.
  static glm::vec4 lightColor();
  static void SetLightColor(const glm::vec4& color);
  static float lightIntensity();
  static void SetLightIntensity(float intensity);
};

}  // namespace engine
