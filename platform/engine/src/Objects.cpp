// Components, scene objects, transforms and scenes.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

#include "EngineState.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// Component

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const {
  auto go = _gameObject.lock();
  return go ? &go->transform() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
  if (!IsAlive() || !_enabled) return false;
  auto go = _gameObject.lock();
  return go && go->IsAlive() && go->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) { return Engine::Current().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle handle) { Engine::Current().StopRoutine(handle); }
void Component::StopAllCoroutines() { Engine::Current().StopRoutinesOf(this); }

// ---------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

// The transform goes in directly, not through Attach, so it is the first component and gets no
// Awake. Its link back is weak, so the two do not keep each other alive.
std::shared_ptr<GameObject> GameObject::Create(std::string name) {
  auto go = std::make_shared<GameObject>(std::move(name));
  go->_transform = std::make_shared<Transform>();
  go->_transform->_gameObject = go;
  go->_components.push_back(go->_transform);
  Engine::Current().activeScene().AddRoot(go);
  return go;
}

// Climbs through the parents and stops at the first one switched off: with A off and B on beneath
// it, B is inactive though its own flag is set.
bool GameObject::activeInHierarchy() const {
  if (!_activeSelf) return false;
  const Transform* p = _transform->parent();
  return p == nullptr || p->gameObject() == nullptr || p->gameObject()->activeInHierarchy();
}

// Owner, name and lists are set before Awake runs, so Awake can already reach its object and
// transform. A destroyed object takes nothing: the component is marked destroyed, which
// AddComponent turns into null.
void GameObject::Attach(const std::shared_ptr<Component>& c) {
  if (!IsAlive()) {
    Log::Warning("AddComponent on the destroyed object {}", GetName());
    c->MarkDestroyed();
    return;
  }
  c->_gameObject = std::static_pointer_cast<GameObject>(shared_from_this());
  if (c->GetName().empty()) c->SetName(GetName());
  _components.push_back(c);
  // The render phase finds the cameras here (they take no part in the updates).
  if (auto camera = std::dynamic_pointer_cast<Camera>(c)) Engine::Current().state().cameras.push_back(camera);
  // And the renderers they draw.
  if (auto renderer = std::dynamic_pointer_cast<Renderer>(c)) Engine::Current().state().renderers.push_back(renderer);
  if (c->IsBehaviour()) {
    Engine::Current().state().behaviours.push_back(c);
    try {
      c->Awake();
    } catch (const std::exception& e) {
      Log::Error("Awake of {} failed: {}", c->TypeName(), e.what());
    }
  }
}

std::shared_ptr<Component> GameObject::AddComponent(const ComponentType& type) {
  if (type.create == nullptr) return nullptr;
  auto c = type.create();
  Attach(c);
  return c->IsAlive() ? c : nullptr;
}

// The root of a hierarchy carries _scene (SetParent clears it on an object that gains a parent),
// so the climb comes first. Null when the root is in no scene.
Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->_transform->parent() != nullptr && root->_transform->parent()->gameObject() != nullptr)
    root = root->_transform->parent()->gameObject();
  return root->_scene.lock().get();
}

// ---------------------------------------------------------------------------------------
// Transform

std::shared_ptr<Transform> Transform::SharedThis() { return std::static_pointer_cast<Transform>(shared_from_this()); }

// Scale applies first, then rotation, then translation, and the parent's matrix last. With scale 2
// and position (1, 0, 0), the local point (1, 0, 0) lands at (3, 0, 0). Nothing is cached: each
// call walks the whole chain.
glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::toMat4(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  if (const Transform* p = parent()) return p->localToWorldMatrix() * local;
  return local;
}

glm::vec3 Transform::position() const {
  if (const Transform* p = parent()) return p->TransformPoint(_localPosition);
  return _localPosition;
}

glm::quat Transform::rotation() const {
  if (const Transform* p = parent()) return p->rotation() * _localRotation;
  return _localRotation;
}

void Transform::SetPosition(const glm::vec3& world) {
  if (const Transform* p = parent())
    _localPosition = p->InverseTransformPoint(world);
  else
    _localPosition = world;
}

// Undoes the parent's rotation on the left, because rotation() multiplies it on that side: the
// product then gives world back.
void Transform::SetRotation(const glm::quat& world) {
  if (const Transform* p = parent())
    _localRotation = glm::inverse(p->rotation()) * world;
  else
    _localRotation = world;
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

Transform* Transform::GetChild(std::size_t index) const {
  return index < _children.size() ? &_children[index]->transform() : nullptr;
}

// Walks one name at a time: "Arm/Hand" takes the child Arm, then Hand beneath it. The first living
// match is followed without going back, so a second Arm is not tried when the first has no Hand.
// An empty path gives this transform itself; inactive children are found too.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->_children)
      if (child->IsAlive() && child->GetName() == name) {
        next = &child->transform();
        break;
      }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  // Held to the end, since the list it is erased from below may own the last other reference.
  auto go = GetGameObject();
  if (!go || !go->IsAlive() || newParent == parent()) return;
  // Starts at the new parent itself, so it also catches parenting to oneself. A loop in the chain
  // would make the walks up through parent() endless.
  for (const Transform* t = newParent; t != nullptr; t = t->parent())
    if (t == this) {
      Log::Warning("SetParent: {} cannot become a child of its own descendant", go->GetName());
      return;
    }
  // World values and the scene are read before the links change, since each is worked out through
  // the old parents.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  // The scale as the product of the chain's local scales (a rotated parent's scale makes a
  // skew that no local scale can hold, so this is the part that can be kept).
  const auto chainScale = [](const Transform* t) {
    glm::vec3 s(1.0f);
    for (; t != nullptr; t = t->parent()) s *= t->localScale();
    return s;
  };
  const glm::vec3 worldScale = chainScale(this);
  Scene* oldScene = go->scene();

  if (Transform* p = parent())
    std::erase(p->_children, go);
  else if (auto s = go->_scene.lock())
    s->RemoveRoot(go.get());

  if (newParent != nullptr) {
    _parent = newParent->SharedThis();
    go->_scene.reset();
    newParent->_children.push_back(go);
  } else {
    // An object moved to the top stays in the scene it was in; the active scene serves one that
    // had none.
    _parent.reset();
    Scene* target = oldScene != nullptr ? oldScene : &Engine::Current().activeScene();
    target->AddRoot(go);
  }
  // Dividing by the new chain's scale keeps the product: a world scale of 6 under a parent of 2
  // gives 3 locally. Without worldPositionStays the local values stay, and the object's place in
  // the world follows its new parent.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 parentScale = chainScale(newParent);
    glm::vec3 local = _localScale;
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] != 0.0f) local[i] = worldScale[i] / parentScale[i];  // a flat parent keeps it
    SetLocalScale(local);
  }
}

// ---------------------------------------------------------------------------------------
// Scene

Scene::Scene(std::string name, std::string path) : Object(std::move(name)), _path(std::move(path)) {}

// Keeps an object in one scene's roots at a time: the former scene lets go first, and adding it
// again to the same scene makes no second entry.
void Scene::AddRoot(const std::shared_ptr<GameObject>& go) {
  if (auto old = go->_scene.lock(); old && old.get() != this) old->RemoveRoot(go.get());
  go->_scene = std::static_pointer_cast<Scene>(shared_from_this());
  if (std::find(_roots.begin(), _roots.end(), go) == _roots.end()) _roots.push_back(go);
}

void Scene::RemoveRoot(const GameObject* go) {
  std::erase_if(_roots, [go](const std::shared_ptr<GameObject>& r) { return r.get() == go; });
}

}  // namespace engine
