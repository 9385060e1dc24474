// The post effects that ship with the framework: camera render hooks that the scripts put
// on a camera (AddComponent("BlurEffect") or "ColorGradeEffect") and switch on and off by
// enabling them. They chain with each other and with a PostEffector in component order,
// each taking the image the one before left (engine/CameraHooks.h).
//
// Main thread.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/CameraHooks.h"
#include "engine/RenderTexture.h"

namespace client {

// A gaussian blur of the camera's image (menus over a blurred scene, a stunned player).
class BlurEffect final : public engine::CameraRenderHook {
 public:
  static constexpr const char* kTypeName = "BlurEffect";
  const char* TypeName() const override { return kTypeName; }

  // About how far, in screen pixels, a pixel's colour spreads; 0 passes the image through.
  float GetRadius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius > 0.0f ? radius : 0.0f; }

  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                     const std::shared_ptr<engine::RenderTexture>& dst) override;

 private:
  float _radius = 4.0f;
};

// A colour grade of the camera's image: exposure, contrast, saturation and a colour filter.
class ColorGradeEffect final : public engine::CameraRenderHook {
 public:
  static constexpr const char* kTypeName = "ColorGradeEffect";
  const char* TypeName() const override { return kTypeName; }

  float GetExposure() const { return _grade.exposure; }
  void SetExposure(float stops) { _grade.exposure = stops; }
  float GetContrast() const { return _grade.contrast; }
  void SetContrast(float v) { _grade.contrast = v; }
  float GetSaturation() const { return _grade.saturation; }
  void SetSaturation(float v) { _grade.saturation = v; }
  // The colour filter as three channels, each 0 or more (1 leaves the channel).
  void SetColorFilter(float r, float g, float b) { _grade.colorFilter = {r, g, b}; }
  const glm::vec3& colorFilter() const { return _grade.colorFilter; }

  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                     const std::shared_ptr<engine::RenderTexture>& dst) override;

 private:
  engine::Graphics::ColorGradeSettings _grade;
};

// Registers both under their type names, so templates and scripts can add them by name.
void RegisterImageEffects();

}  // namespace client
