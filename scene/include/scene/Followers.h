// Components that keep an object placed by another: Billboard turns its object like a
// camera (labels, health bars), FollowTarget keeps it at an offset from a target (an
// effect on a moving character). Both act after the ordinary updates, so they see where
// the camera and the target ended the frame. UIEffectController marks an effect shown in
// UI and has no behaviour of its own.
//
// Main thread.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace client {

class Billboard final : public engine::Component {
 public:
  static constexpr const char* kTypeName = "Billboard";
  const char* TypeName() const override { return kTypeName; }

  void LateUpdate() override;

  // Held weakly: a camera destroyed before its billboards leaves them as they are.
  void SetCamera(const std::shared_ptr<engine::Transform>& camera) { _followCameraTransform = camera; }
  std::shared_ptr<engine::Transform> GetCamera() const { return _followCameraTransform.lock(); }

 private:
  std::weak_ptr<engine::Transform> _followCameraTransform;
};

class FollowTarget final : public engine::Component {
 public:
  static constexpr const char* kTypeName = "FollowTarget";
  const char* TypeName() const override { return kTypeName; }

  void LateUpdate() override;

  // Held weakly: a target destroyed first leaves the follower where it is.
  void SetTarget(const std::shared_ptr<engine::Transform>& target) { _target = target; }
  std::shared_ptr<engine::Transform> GetTarget() const { return _target.lock(); }
  void SetOffset(float x, float y, float z) { _offset = glm::vec3(x, y, z); }

  // Set directly by the scene operations of the scripts.
  glm::vec3 _offset{0.0f};
  bool _enable = true;
  bool _followRotation = false;
  bool _followScale = false;

 private:
  std::weak_ptr<engine::Transform> _target;
};

class UIEffectController final : public engine::Component {
 public:
  static constexpr const char* kTypeName = "UIEffectController";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }
};

}  // namespace client
