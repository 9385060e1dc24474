#include "input/EventCollider.h"

#include "Handlers.h"
#include "base/Components.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "input/InputEvents.h"
#include "uitk/Stage.h"

namespace client {

std::shared_ptr<EventCollider> EventCollider::Get(engine::Transform* t) { return FindOrAdd<EventCollider>(t); }

void EventCollider::Awake() {
  if (engine::GameObject* go = gameObject()) _collider = go->GetComponent<engine::Collider>();
}

void EventCollider::InvokeCallback(float x, float y, float z) {
  detail::Fire(_callback, x, y, z);
}

void EventCollider::SetTouchable(bool value) {
  if (value == _touchable) return;
  _touchable = value;
  if (auto c = _collider.lock()) c->SetEnabled(value);
}

void EventCamera::Awake() {
  if (engine::GameObject* go = gameObject()) _camera = go->GetComponent<engine::Camera>();
}

void EventCamera::CheckEventIdle(bool enable, std::int32_t dur) {
  _isCheckIdle = enable;
  _maxIdleDur = dur;
  if (!enable) _idleDur = 0.0f;
}

namespace {

// Whether the pointer is on the UI now: a finger is down (or the mouse was released this
// frame) and the stage found a UI object under its press. The stage's own answer stays
// true after the finger has lifted, until the next press; taken alone it would stop the
// idle watch for good after one tap on a button.
bool PointerOnUI() {
  const bool pointerActive = engine::Input::touchCount() > 0 || engine::Input::GetMouseButtonUp(0);
  return pointerActive && uitk::Stage::isTouchOnUI();
}

}  // namespace

void EventCamera::Update() {
  auto cam = _camera.lock();
  if (!cam || !cam->IsAlive()) return;
  if (PointerOnUI()) {
    _idleDur = 0.0f;
    return;
  }
  if (engine::Input::touchSupported() && engine::Input::touchCount() > 0) {
    // Every frame while a finger is down, whatever its phase.
    ray = cam->ScreenPointToRay(glm::vec3(engine::Input::GetTouch(0).position, 0.0f));
  } else if (engine::Input::GetMouseButtonUp(0)) {
    ray = cam->ScreenPointToRay(glm::vec3(engine::Input::mousePosition(), 0.0f));
  } else {
    if (_isCheckIdle) {
      _idleDur += engine::Time::deltaTime();
      if (_idleDur > static_cast<float>(_maxIdleDur)) {
        if (InputEvents::eventIdleTooLong) InputEvents::eventIdleTooLong();
        _idleDur = 0.0f;
      }
    }
    return;
  }
  _idleDur = 0.0f;
  if (!engine::Physics::Raycast(ray, hitInfo, cam->farClipPlane(), _layerMask)) return;
  auto collider = hitInfo.collider.lock();
  engine::GameObject* go = collider ? collider->gameObject() : nullptr;
  if (go == nullptr) return;
  auto target = go->GetComponent<EventCollider>();
  if (!target) return;
  detail::Fire(target->_callback, hitInfo.point.x, hitInfo.point.y, hitInfo.point.z);
}

void RegisterInputComponents() {
  if (!engine::ComponentRegistry::IsRegistered("EventCamera"))
    engine::ComponentRegistry::Register(
        "EventCamera", [](engine::GameObject& go, const engine::TemplateProperties&) -> std::shared_ptr<engine::Component> {
          return go.AddComponent<EventCamera>();
        });
  if (!engine::ComponentRegistry::IsRegistered("EventCollider"))
    engine::ComponentRegistry::Register(
        "EventCollider", [](engine::GameObject& go, const engine::TemplateProperties&) -> std::shared_ptr<engine::Component> {
          return go.AddComponent<EventCollider>();
        });
}

}  // namespace client
