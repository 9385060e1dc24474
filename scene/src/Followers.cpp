/*
 * Copies a camera's rotation or a target's placement onto the component's object during
 * LateUpdate.
 */
#include "scene/Followers.h"

namespace client {

void Billboard::LateUpdate() {
  const auto camera = _followCameraTransform.lock();
  if (!engine::IsAlive(camera.get())) return;
  transform()->SetRotation(camera->rotation());
}

void FollowTarget::LateUpdate() {
  if (!_enable) return;
  const auto target = _target.lock();
  if (!engine::IsAlive(target.get())) return;
  auto* own = transform();
  if (_followRotation) own->SetRotation(target->rotation());
  if (_followScale) own->SetLocalScale(target->localScale());
  // The offset is added unrotated: a turning target does not swing the follower around it.
  own->SetPosition(target->position() + _offset);
}

}  // namespace client
