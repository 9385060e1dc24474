// Picking of 3D objects: an EventCamera on a camera casts the frame's touch (or a mouse
// release) into the physics scene; the EventCollider of the object hit gets the world
// point. The camera also watches for the player being idle and tells the scripts
// ("OnEventIdleTooLong", through InputEvents) when the set time passes without input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Physics.h"

namespace engine {
class Transform;
}

namespace client {

class EventCollider final : public engine::Component {
 public:
  using EventDelegate = std::function<void(float x, float y, float z)>;

  const char* TypeName() const override { return "EventCollider"; }

  // The one on t's object, added first when missing; null for a missing or dead transform.
  static std::shared_ptr<EventCollider> Get(engine::Transform* t);

  void SetClickCallback(EventDelegate callback) { _callback = std::move(callback); }
  // Calls the handler, if set.
  void InvokeCallback(float x, float y, float z);

  // Whether the object can be picked: turning it off disables the object's collider, so
  // rays pass through it; picking itself does not look at the switch.
  bool Touchable() const { return _touchable; }
  void SetTouchable(bool value);

  void Awake() override;

  std::weak_ptr<engine::Collider> _collider;
  EventDelegate _callback;
  bool _touchable = true;
};

class EventCamera final : public engine::Component {
 public:
  const char* TypeName() const override { return "EventCamera"; }

  // Scratch of the last pick.
  static inline engine::Ray ray;
  static inline engine::RaycastHit hitInfo;

  // The physics layers picking may hit (0: none).
  std::int32_t layerMask() const { return _layerMask; }
  void SetLayerMask(std::int32_t mask) { _layerMask = mask; }
  // Turns the idle watch on with a limit of dur seconds, or off (which restarts the count).
  void CheckEventIdle(bool enable, std::int32_t dur);

  void Awake() override;
  void Update() override;

  std::weak_ptr<engine::Camera> _camera;
  float _idleDur = 0.0f;
  bool _isCheckIdle = false;
  std::int32_t _maxIdleDur = 0;

 private:
  std::int32_t _layerMask = 0;
};

// Lets scripts and bundle templates add the pick components by name
// (go:AddComponent("EventCamera"), "EventCollider"). Process-wide and idempotent; the host
// that wires touches to the scene calls it once.
void RegisterInputComponents();

}  // namespace client
