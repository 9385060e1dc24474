// The pointer-event system: turns the frame's touches into pointer events on the scene
// objects under them (press, release, click, begin drag, drag, end drag) and sends
// navigation moves to the selected object.
//
// An EventSystem component (one is current: the last enabled one made) processes the
// touches of engine::Input in its Update. What a pointer is over comes from the raycasters:
// each PhysicsRaycaster on a camera casts the pointer into the colliders the camera sees;
// the results of all raycasters are ordered by camera depth (highest first), then by
// distance.
//
// Events go to components that implement the handler interfaces below. A pointer event is
// sent to the nearest object, from the one hit up through its parents, that has a handler
// of that kind; every such handler on that one object receives it. So an object that only
// handles clicks leaves drags to its parents.
//
//  - press: the object that takes the press handler (else the one that would take a click)
//    becomes the pressed object; the drag target is found from the hit object the same way;
//  - moving beyond kDragThreshold pixels begins the drag; once dragging, a pressed object
//    that is not the drag target gets its release at once and no click follows;
//  - release: the pressed object's release handlers, then a click when the click handler
//    found from the object now under the pointer is the pressed object, then the end of the
//    drag.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace engine {

class Camera;

struct RaycastResult {
  std::weak_ptr<GameObject> gameObject;
  float distance = 0.0f;
  glm::vec3 worldPosition{0.0f};
  float cameraDepth = 0.0f;
  bool isValid() const { return !gameObject.expired(); }
};

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  glm::vec2 pressPosition{0.0f};
  // What the pointer is over now, and what it was over when pressed.
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::weak_ptr<GameObject> pointerPress;
  std::weak_ptr<GameObject> rawPointerPress;
  std::weak_ptr<GameObject> pointerDrag;
  bool eligibleForClick = false;
  bool dragging = false;
  float clickTime = 0.0f;
  int clickCount = 0;
};

enum class MoveDirection : std::uint8_t { Left, Up, Right, Down, None };

struct AxisEventData {
  MoveDirection moveDir = MoveDirection::None;
  glm::vec2 moveVector{0.0f};
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& e) = 0;
};

// Sending an event to the handlers of an object.
struct ExecuteEvents {
  // Whether the object has an enabled handler of that kind.
  template <class H>
  static bool CanHandle(const GameObject* go) {
    if (go == nullptr || !go->IsAlive() || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
      if (c->IsAlive() && c->enabled() && dynamic_cast<H*>(c.get()) != nullptr) return true;
    return false;
  }
  // The nearest object from go up through its parents that can handle it, or null.
  template <class H>
  static GameObject* GetEventHandler(GameObject* go);
  // Calls fn on every enabled handler of that kind on the object itself; whether any ran.
  template <class H, class F>
  static bool Execute(GameObject* go, F&& fn) {
    if (go == nullptr || !go->IsAlive()) return false;
    const std::shared_ptr<GameObject> keep = std::static_pointer_cast<GameObject>(go->shared_from_this());
    bool any = false;
    // By index: a handler may add components to the object.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
      const std::shared_ptr<Component> c = go->components()[i];
      if (!c->IsAlive() || !c->enabled()) continue;
      if (H* h = dynamic_cast<H*>(c.get())) {
        fn(*h);
        any = true;
      }
    }
    return any;
  }
  // Execute on the object GetEventHandler finds; that object, or null.
  template <class H, class F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target != nullptr) Execute<H>(target, fn);
    return target;
  }
};

// Casts the pointer into the colliders that the camera on the same object sees (its
// culling mask and this raycaster's event mask), up to the camera's far clip plane.
class PhysicsRaycaster final : public Component {
 public:
  const char* TypeName() const override { return "PhysicsRaycaster"; }
  std::int32_t eventMask = ~std::int32_t{0};
  Camera* eventCamera() const;
  // Appends the hits of the screen point, nearest first.
  void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& out);
  void Awake() override;
  void OnDestroy() override;
  ~PhysicsRaycaster() override;

 private:
  std::vector<RaycastHit> _hits;
};

class EventSystem final : public Component {
 public:
  static constexpr float kDragThreshold = 10.0f;  // pixels
  const char* TypeName() const override { return "EventSystem"; }

  // The current event system, or null.
  static EventSystem* current();

  // Every raycaster's results for the pointer's position, in the order above, into out
  // (cleared first; its storage is reused).
  void RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& out);

  GameObject* currentSelectedGameObject() const { return _selected.lock().get(); }
  void SetSelectedGameObject(GameObject* go);
  // A navigation move (arrow keys, a game pad) for the selected object and its parents.
  bool SendMove(MoveDirection dir);

  ~EventSystem() override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Pointer {
    bool used = false;
    PointerEventData data;
  };
  Pointer* PointerFor(int fingerId, bool create);
  void UpdateCurrentRaycast(PointerEventData& e);
  void Press(PointerEventData& e);
  void Drag(PointerEventData& e);
  void Release(PointerEventData& e);

  std::array<Pointer, 5> _pointers;
  std::vector<RaycastResult> _results;
  std::weak_ptr<GameObject> _selected;
};

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
  for (GameObject* o = go; o != nullptr; ) {
    if (CanHandle<H>(o)) return o;
    Transform* parent = o->transform().parent();
    o = parent != nullptr ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

}  // namespace engine
