/*
 * Turns the frame's touches into pointer events on game objects. Update gives a finger a pointer
 * slot, raycasts through the registered raycasters, and takes the first sorted hit as the object
 * under the finger. Press then records which objects take the press and the drag, and Drag and
 * Release act on those records, so the order within a frame is press, drag, release. Raycasters
 * and event systems find each other through two process-wide lists of raw pointers, joined in
 * Awake and left in OnDestroy or the destructor.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics.h"

namespace engine {
namespace {

// The pointers do not own their objects, so a raycaster must leave the list before its memory
// goes. As a function-local static, the list is built on first use.
std::vector<PhysicsRaycaster*>& Raycasters() {
  static std::vector<PhysicsRaycaster*> r;
  return r;
}

// The event systems alive, the current one last.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> s;
  return s;
}

// The object must already be owned by a shared_ptr, or shared_from_this throws. Null passes
// through as null.
std::shared_ptr<GameObject> Shared(GameObject* go) {
  return go != nullptr ? std::static_pointer_cast<GameObject>(go->shared_from_this()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------

Camera* PhysicsRaycaster::eventCamera() const {
  GameObject* go = gameObject();
  if (go == nullptr) return nullptr;
  auto cam = go->GetComponent<Camera>();
  return cam && cam->enabled() ? cam.get() : nullptr;
}

// Appends to the list without clearing it, so that several raycasters can share one result list.
void PhysicsRaycaster::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& out) {
  Camera* cam = eventCamera();
  if (cam == nullptr || !IsAlive() || !enabled() || gameObject() == nullptr || !gameObject()->activeInHierarchy())
    return;
  const Ray ray = cam->ScreenPointToRay(glm::vec3(screenPoint, 0.0f));
  // The ray's length is the depth between the clip planes: near 0.5 and far 100 give 99.5. A layer
  // is hit only if both the camera's culling mask and eventMask include it.
  Physics::RaycastAll(ray, _hits, cam->farClipPlane() - cam->nearClipPlane(), cam->cullingMask() & eventMask);
  for (const auto& h : _hits) {
    auto collider = h.collider.lock();
    if (!collider) continue;
    out.push_back({collider->GetGameObject(), h.distance, h.point, cam->depth()});
  }
}

void PhysicsRaycaster::Awake() {
  // A second entry for the same raycaster would report its hits twice.
  if (std::find(Raycasters().begin(), Raycasters().end(), this) == Raycasters().end()) Raycasters().push_back(this);
}
void PhysicsRaycaster::OnDestroy() { std::erase(Raycasters(), this); }
// Covers a raycaster that goes away without OnDestroy; after a normal destroy the erase finds
// nothing.
PhysicsRaycaster::~PhysicsRaycaster() { std::erase(Raycasters(), this); }

// ---------------------------------------------------------------------------------------

EventSystem* EventSystem::current() {
  // Walks from the newest back, so disabling the newest system hands control to the one before it.
  for (auto it = Systems().rbegin(); it != Systems().rend(); ++it)
    if ((*it)->IsActiveAndEnabled()) return *it;
  return nullptr;
}

void EventSystem::Awake() {
  Systems().push_back(this);
  _results.reserve(16);
}

void EventSystem::OnDestroy() { std::erase(Systems(), this); }
EventSystem::~EventSystem() { std::erase(Systems(), this); }

void EventSystem::RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& out) {
  out.clear();
  for (PhysicsRaycaster* r : Raycasters()) r->Raycast(pointer.position, out);
  // A stable insertion sort in place: the lists are short, and std::stable_sort would take
  // a temporary buffer from the heap on every frame.
  auto before = [](const RaycastResult& a, const RaycastResult& b) {
    // The camera with the higher depth wins whatever the distance, then the nearer hit. As (depth,
    // distance), the hits (0, 2), (1, 9), (0, 1) become (1, 9), (0, 1), (0, 2). Full ties keep the
    // order in which the raycasters reported them.
    return a.cameraDepth != b.cameraDepth ? a.cameraDepth > b.cameraDepth : a.distance < b.distance;
  };
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

void EventSystem::SetSelectedGameObject(GameObject* go) { _selected = Shared(go); }

// Returns true when a handler was found, starting from the selected object.
bool EventSystem::SendMove(MoveDirection dir) {
  AxisEventData e;
  e.moveDir = dir;
  switch (dir) {
    case MoveDirection::Left: e.moveVector = {-1.0f, 0.0f}; break;
    case MoveDirection::Right: e.moveVector = {1.0f, 0.0f}; break;
    case MoveDirection::Up: e.moveVector = {0.0f, 1.0f}; break;
    case MoveDirection::Down: e.moveVector = {0.0f, -1.0f}; break;
    case MoveDirection::None: break;
  }
  return ExecuteEvents::ExecuteHierarchy<IMoveHandler>(currentSelectedGameObject(),
                                                        [&](IMoveHandler& h) { h.OnMove(e); }) != nullptr;
}

// Looks for the finger's own slot before taking a free one, so a finger never holds two. A new
// slot starts from blank data. Null means the finger is unknown, or that all slots are in use when
// create is set; Update then skips the touch.
EventSystem::Pointer* EventSystem::PointerFor(int fingerId, bool create) {
  for (auto& p : _pointers)
    if (p.used && p.data.pointerId == fingerId) return &p;
  if (!create) return nullptr;
  for (auto& p : _pointers)
    if (!p.used) {
      p.used = true;
      p.data = PointerEventData{};
      p.data.pointerId = fingerId;
      return &p;
    }
  return nullptr;
}

void EventSystem::UpdateCurrentRaycast(PointerEventData& e) {
  RaycastAll(e, _results);
  e.pointerCurrentRaycast = _results.empty() ? RaycastResult{} : _results.front();
}

void EventSystem::Update() {
  if (current() != this) return;
  const int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    const Touch t = Input::GetTouch(i);
    const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A finger with no pointer yet went down in this frame, also when it lifted again in
    // the same frame (a tap).
    const bool began = t.phase == TouchPhase::Began || (ended && PointerFor(t.fingerId, false) == nullptr);
    Pointer* p = PointerFor(t.fingerId, began);
    if (p == nullptr) continue;
    PointerEventData& e = p->data;
    // The delta needs the previous position, so it is computed before the position is overwritten.
    // A new finger starts where it landed: at (110, 200) after a move of (10, 0), the press is
    // raycast at (100, 200), and the pointer then moves to (110, 200) and is raycast again.
    e.delta = began ? glm::vec2(0.0f) : t.position - e.position;
    e.position = began ? t.position - t.deltaPosition : t.position;
    UpdateCurrentRaycast(e);
    if (began) {
      Press(e);
      if (e.position != t.position) {
        e.position = t.position;
        UpdateCurrentRaycast(e);
      }
    }
    // A finger that went down and up in one frame still moved as far as it went.
    if (t.phase == TouchPhase::Moved || (ended && t.deltaPosition != glm::vec2(0.0f))) Drag(e);
    // Comes after the drag, so the release sees the finger's last position and the object under
    // it.
    if (ended) {
      Release(e);
      p->used = false;
    }
  }
}

void EventSystem::Press(PointerEventData& e) {
  e.eligibleForClick = true;
  e.dragging = false;
  e.pressPosition = e.position;
  e.pointerPressRaycast = e.pointerCurrentRaycast;
  auto hit = e.pointerCurrentRaycast.gameObject.lock();
  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  // An object that handles only clicks still becomes the pressed one; without this, Release would
  // have nothing to match the click against.
  if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.get());
  const float now = Time::time();
  if (pressed != nullptr && pressed == e.pointerPress.lock().get() && now - e.clickTime < 0.3f)
    ++e.clickCount;
  else
    e.clickCount = 1;
  e.clickTime = now;
  e.pointerPress = Shared(pressed);
  e.rawPointerPress = hit;
  // The drag target is chosen once, at the press, and keeps the drag even when the finger leaves
  // it.
  e.pointerDrag = Shared(ExecuteEvents::GetEventHandler<IDragHandler>(hit.get()));
}

void EventSystem::Drag(PointerEventData& e) {
  auto drag = e.pointerDrag.lock();
  if (!drag || !drag->IsAlive()) return;
  // Measured in a straight line from the press, not along the path: moves of (3, 0) and (0, 4)
  // count as 5, not 7. Once the drag has begun, returning to the start does not end it.
  if (!e.dragging && glm::length(e.position - e.pressPosition) >= kDragThreshold) {
    ExecuteEvents::Execute<IBeginDragHandler>(drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
  }
  if (!e.dragging) return;
  // The drag takes the pointer over from a pressed object that does not drag.
  if (auto press = e.pointerPress.lock(); press && press != drag) {
    // The pressed object gets its pointer-up here. Clearing the press afterwards keeps Release
    // from sending a second one or a click.
    ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    e.eligibleForClick = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
  }
  ExecuteEvents::Execute<IDragHandler>(drag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(PointerEventData& e) {
  auto press = e.pointerPress.lock();
  if (press) ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  auto over = e.pointerCurrentRaycast.gameObject.lock();
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
  // A click needs the handler found under the finger now to be the pressed object, so pressing one
  // button and lifting over another clicks neither.
  if (press && e.eligibleForClick && clickHandler == press.get())
    ExecuteEvents::Execute<IPointerClickHandler>(press.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  // Sent only if the threshold was passed, so it pairs with an earlier OnBeginDrag.
  if (auto drag = e.pointerDrag.lock(); drag && e.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.eligibleForClick = false;
  e.dragging = false;
  e.pointerPress.reset();
  e.rawPointerPress.reset();
  e.pointerDrag.reset();
}

}  // namespace engine
