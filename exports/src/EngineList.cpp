// The engine's own types as the scripts see them: the engine list, which runs before the
// framework's classes. Only what the engine really has is bound, each member to the
// engine's own; where the C++ form has no Lua shape (a default argument, an out-parameter
// of a class, a fixed array, a span) a small adapter changes the shape and nothing else.
// What the engine does not have (a behaviour base class, tags, bounds) is not faked: a
// script that reaches for it finds nil.
//
// The classes live under the global table "engine", as they do in C++, so that they never
// take a plain name from the scripts' own globals. A class's base is registered before it
// (the keys sort in that order).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "NavMeshExports.h"
#include "RoutineExports.h"
#include "engine/AnimationHash.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/AsyncOperation.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Preferences.h"
#include "engine/RectTransform.h"
#include "engine/RenderSettings.h"
#include "engine/RenderTexture.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/UIComponents.h"
#include "engine/WebRequest.h"
#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"

namespace client {

namespace {

using engine::Component;
using engine::GameObject;
using engine::Transform;

// ---- components by type name ----------------------------------------------------------

// The scripts name component types by their engine names. An engine class that other
// classes derive from (a collider, a component) must match its subclasses too, which its
// TypeName alone cannot tell; so the engine's classes are tested by their C++ type, and
// any other type (the framework's components) by the name it reports.
struct ComponentKind {
  // The name without the "engine." prefix, which PlainTypeName has removed before the table is
  // searched.
  std::string_view name;
  // A plain function pointer taken from an IsA instantiation, so the whole table can be a
  // compile-time constant.
  bool (*is)(const Component&);
  // Adds one when the engine's component registry does not name the type; none for
  // types no script may add (an object has exactly one transform; a base class).
  std::shared_ptr<Component> (*add)(GameObject&);
};

// True when c is a T or derives from it. The cast works on the address, because a failed pointer
// cast gives null while a failed reference cast would throw. Asking for Collider therefore accepts
// a SphereCollider as well.
template <class T>
bool IsA(const Component& c) {
  if constexpr (std::is_same_v<T, Component>) {
    return true;  // (a cast to itself is the address, never null: GCC warns on the test)
  } else {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
}
// Wraps AddComponent<T> so that each type has a function with the same signature, whose address
// fits the add field of ComponentKind. The pointer to T is converted to a pointer to the base
// class on return.
template <class T>
std::shared_ptr<Component> AddOf(GameObject& go) {
  return go.AddComponent<T>();
}

// FindKind compares whole names and no name occurs twice, so the order of the rows doesn't affect
// the result. Component, Transform, Collider and Renderer have no add function: they can be looked
// up but not added through this table. A base class that scripts should be able to search by needs
// a row here, since without one Matches compares the reported name and misses the subclasses.
constexpr ComponentKind kComponentKinds[] = {
    {"Component", &IsA<Component>, nullptr},
    {"Transform", &IsA<Transform>, nullptr},
    {"Collider", &IsA<engine::Collider>, nullptr},
    {"SphereCollider", &IsA<engine::SphereCollider>, &AddOf<engine::SphereCollider>},
    {"BoxCollider", &IsA<engine::BoxCollider>, &AddOf<engine::BoxCollider>},
    {"CapsuleCollider", &IsA<engine::CapsuleCollider>, &AddOf<engine::CapsuleCollider>},
    {"Camera", &IsA<engine::Camera>, &AddOf<engine::Camera>},
    {"MeshFilter", &IsA<engine::MeshFilter>, &AddOf<engine::MeshFilter>},
    {"Renderer", &IsA<engine::Renderer>, nullptr},
    {"MeshRenderer", &IsA<engine::MeshRenderer>, &AddOf<engine::MeshRenderer>},
    {"Animator", &IsA<engine::Animator>, &AddOf<engine::Animator>},
    {"ParticleSystem", &IsA<engine::ParticleSystem>, &AddOf<engine::ParticleSystem>},
    {"AudioSource", &IsA<engine::AudioSource>, &AddOf<engine::AudioSource>},
    {"PhysicsRaycaster", &IsA<engine::PhysicsRaycaster>, &AddOf<engine::PhysicsRaycaster>},
    {"EventSystem", &IsA<engine::EventSystem>, &AddOf<engine::EventSystem>},
    {"RectTransform", &IsA<engine::RectTransform>, &AddOf<engine::RectTransform>},
    {"Canvas", &IsA<engine::Canvas>, &AddOf<engine::Canvas>},
    {"Selectable", &IsA<engine::Selectable>, &AddOf<engine::Selectable>},
    {"Graphic", &IsA<engine::Graphic>, &AddOf<engine::Graphic>},
};

// "engine.Camera" and "Camera" name the same type.
std::string_view PlainTypeName(std::string_view name) {
  // The prefix is cut once and from the front alone: "engine.Camera" gives "Camera", while
  // "engine" and "my.engine.Camera" stay as they are. The result is a view into the argument, so
  // it must not be kept longer than the caller's text.
  constexpr std::string_view kPrefix = "engine.";
  return name.substr(0, kPrefix.size()) == kPrefix ? name.substr(kPrefix.size()) : name;
}

// A null result is a normal answer, not a failure. It makes Matches compare reported names, and it
// makes AddComponentByName refuse the type once the registry has not found it either. Names are
// case-sensitive.
const ComponentKind* FindKind(std::string_view name) {
  for (const auto& k : kComponentKinds)
    if (k.name == name) return &k;
  // Framework components end up here, since the table lists engine types.
  return nullptr;
}

// The caller looks up kind once and passes it for every component it tests, which saves a table
// search per component. With a null kind the name must equal TypeName exactly, so a framework type
// is found under its own name but not under the name of a class it derives from.
bool Matches(const Component& c, std::string_view name, const ComponentKind* kind) {
  return kind != nullptr ? kind->is(c) : name == c.TypeName();
}

// The first live component of the type, as its own class (nil when there is none).
std::shared_ptr<Component> GetComponentByName(const GameObject& go, std::string_view typeName) {
  // For a base name such as "Collider" several components can match, and the order of components()
  // decides which one comes back. Dead components are passed over, so a script isn't handed one
  // that has been destroyed but still stands in the list.
  const std::string_view name = PlainTypeName(typeName);
  const ComponentKind* kind = FindKind(name);
  for (const auto& c : go.components())
    if (c->IsAlive() && Matches(*c, name, kind)) return c;
  return nullptr;
}

// Applies the same test as GetComponentByName but collects every match, in the order of
// components(). No match gives an empty list, not nil. The shared pointers are copied, so adding
// or removing components while a script walks the result doesn't disturb it.
std::vector<std::shared_ptr<Component>> GetComponentsByName(const GameObject& go, std::string_view typeName) {
  const std::string_view name = PlainTypeName(typeName);
  const ComponentKind* kind = FindKind(name);
  std::vector<std::shared_ptr<Component>> out;
  for (const auto& c : go.components())
    if (c->IsAlive() && Matches(*c, name, kind)) out.push_back(c);
  return out;
}

// The engine's component registry names the types that content may carry (the engine's
// own and the framework's), with their factories; a factory given no properties makes the
// component with its defaults. An engine type the registry does not name is still added
// by its C++ type. An unknown name is the script's mistake: a Lua error that names it.
std::shared_ptr<Component> AddComponentByName(GameObject& go, std::string_view typeName) {
  const std::string_view name = PlainTypeName(typeName);
  // Tested before the registry is asked, so a registry entry of that name could not add a second
  // transform. The comparison uses the stripped name, so "engine.Transform" is refused too.
  if (name == "Transform") throw std::runtime_error("an object has exactly one Transform; it cannot add another");
  // The registry comes before the table: a type known to both is made by the registry's factory,
  // and the table's add function is the fallback.
  if (const engine::ComponentFactory* found = engine::ComponentRegistry::Find(name)) {
    // A copy: a component's Awake may change the registry while its factory runs.
    const engine::ComponentFactory factory = *found;
    auto c = factory(go, engine::TemplateProperties{});
    // The factory may return null, so c is tested before it is used. A component can also be dead
    // by the time the factory returns, for example when its own Awake destroyed it, and the script
    // then gets nil in place of a dead object.
    return c && c->IsAlive() ? c : nullptr;
  }
  const ComponentKind* kind = FindKind(name);
  // Two cases share this error: a name that is in neither the registry nor the table, and a row
  // without an add function, such as "Collider", when the registry doesn't name that type either.
  if (kind == nullptr || kind->add == nullptr)
    throw std::runtime_error(fmt::format("no component type named \"{}\" can be added", name));
  auto c = kind->add(go);
  // The same rule as for the registry's components: one that died while it was being added is
  // reported as nil.
  return c->IsAlive() ? c : nullptr;
}

// The second form of AddComponent, for a script that holds an engine.ComponentType and not a name.
// It passes the type straight to the engine, so neither the registry lookup nor the table above
// plays a part here.
std::shared_ptr<Component> AddComponentOfType(GameObject& go, const engine::ComponentType& type) {
  return go.AddComponent(type);
}

// The search goes through the owning object, so a script that holds a collider can ask it for the
// camera beside it. A component that no longer has an object gives nil and raises no error.
std::shared_ptr<Component> ComponentGetComponent(const Component& self, std::string_view typeName) {
  const auto go = self.GetGameObject();
  return go ? GetComponentByName(*go, typeName) : nullptr;
}
// Without an owning object the result is an empty list, so a script can loop over it without
// testing for nil first.
std::vector<std::shared_ptr<Component>> ComponentGetComponents(const Component& self, std::string_view typeName) {
  const auto go = self.GetGameObject();
  return go ? GetComponentsByName(*go, typeName) : std::vector<std::shared_ptr<Component>>{};
}

// ---- scene objects ------------------------------------------------------------------

std::shared_ptr<GameObject> SharedOf(GameObject* go) {
  // Joins the ownership the object already has. Building a new shared pointer from the raw one
  // would start a second count, and the object would be deleted twice. The object must already be
  // held by a shared pointer, because shared_from_this throws otherwise. Its result has a base
  // type, hence the cast.
  return go != nullptr ? std::static_pointer_cast<GameObject>(go->shared_from_this()) : nullptr;
}

// The name may be left out, in which case the new object is called "GameObject". The result is a
// plain shared pointer, where the factories for textures, materials and meshes further down return
// lua::Owned.
std::shared_ptr<GameObject> NewGameObject(std::optional<std::string> name) {
  // The scene holds the object, so the script's proxy only refers to it, as to any other
  // scene object.
  return GameObject::Create(name.value_or("GameObject"));
}

// Searches below t and doesn't test t itself. A child is compared before its own children, and its
// whole subtree is searched before the next sibling. If t has the children b and x, and b has a
// child x as well, a search for "x" returns the one under b.
GameObject* FindActiveBelow(const Transform& t, std::string_view name) {
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    GameObject* child = t.GetChild(i)->gameObject();
    // Skipping a child skips everything below it, so whatever is found is active all the way up to
    // t. The caller has to check t, as FindGameObject does for the roots.
    if (child == nullptr || !child->IsAlive() || !child->activeSelf()) continue;
    if (child->GetName() == name) return child;
    if (GameObject* found = FindActiveBelow(child->transform(), name)) return found;
  }
  return nullptr;
}

// An active object of the loaded scenes (and of the one that survives scene loads) by its
// name, depth first in the order of the roots; a name with "/" is a path from a root's
// name down ("/a/b" and "a/b" alike). Inactive objects are not found.
std::shared_ptr<GameObject> FindGameObject(std::string_view name) {
  // An empty name finds nothing, even if an object has an empty name.
  if (name.empty()) return nullptr;
  std::vector<engine::Scene*> scenes;
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
    if (auto s = engine::SceneManager::GetSceneAt(i)) scenes.push_back(s.get());
  // The persistent scene goes last, so an object in a loaded scene is found before a persistent
  // one of the same name.
  scenes.push_back(&engine::Engine::Current().persistentScene());
  const bool isPath = name.find('/') != std::string_view::npos;
  // One leading slash is removed, but isPath has already been set. So "/a" still counts as a path
  // and matches a root called "a" alone, while a plain "a" is looked for at every depth.
  if (isPath && name.front() == '/') name.remove_prefix(1);
  // Tested again because "/" by itself is empty once its slash is gone.
  if (name.empty()) return nullptr;
  // For "a/b/c" first is "a" and rest is "b/c". For "/a" no slash is left, so find returns npos,
  // substr takes the whole name and rest stays empty. For "a/" rest is empty as well.
  const std::string_view first = isPath ? name.substr(0, name.find('/')) : name;
  const std::string_view rest =
      isPath && name.find('/') != std::string_view::npos ? name.substr(name.find('/') + 1) : std::string_view{};
  for (engine::Scene* scene : scenes) {
    for (const auto& root : scene->roots()) {
      // An inactive root ends the search of its whole tree, for plain names and for paths.
      if (!root->IsAlive() || !root->activeSelf()) continue;
      if (!isPath) {
        // The root is compared before its descendants, and its tree is finished before the next
        // root is looked at. A deep match under the first root therefore wins over a second root
        // of that name.
        if (root->GetName() == name) return root;
        if (GameObject* found = FindActiveBelow(root->transform(), name)) return SharedOf(found);
        continue;
      }
      if (root->GetName() != first) continue;
      // Nothing follows the root's name, as with "/a" or "a/", so the root itself is the answer.
      // It was found active above.
      if (rest.empty()) return root;
      // A path goes straight to its end, so activeInHierarchy checks the levels between in one
      // step, which FindActiveBelow does level by level. If the path leads nowhere or to an
      // inactive object, the loop goes on: with two roots called "a", the second one still gets
      // its turn.
      Transform* t = root->transform().Find(rest);
      if (t != nullptr && t->gameObject() != nullptr && t->gameObject()->activeInHierarchy())
        return SharedOf(t->gameObject());
    }
  }
  return nullptr;
}

engine::Scene* SceneOf(const GameObject& go) { return go.scene(); }

// Fixes the second argument of SetParent at true. It serves both as the setter of the parent
// property and as the one-argument SetParent, so `t.parent = p` and `t:SetParent(p)` do the same.
void SetParentKeepingWorld(Transform& self, Transform* parent) { self.SetParent(parent, true); }

// Kept apart from InstantiateUnder so that the two can be registered as overloads of one Lua name.
// The null parent makes the new object a root.
std::shared_ptr<GameObject> InstantiateAtRoot(const std::shared_ptr<engine::GameObjectTemplate>& tpl) {
  return engine::Instantiate(tpl, nullptr);
}
std::shared_ptr<GameObject> InstantiateUnder(const std::shared_ptr<engine::GameObjectTemplate>& tpl,
                                             Transform* parent) {
  return engine::Instantiate(tpl, parent);
}
// Passes the call on to the current engine, whose persistent scene FindGameObject searches last.
void DontDestroyOnLoad(GameObject& go) { engine::Engine::Current().DontDestroyOnLoad(go); }

int RootCount(const engine::Scene& s) { return static_cast<int>(s.roots().size()); }

// ---- value types --------------------------------------------------------------------

float Magnitude(const glm::vec3& v) { return glm::length(v); }
// A zero vector stays zero rather than turning into NaNs.
glm::vec3 Normalized(const glm::vec3& v) {
  const float len = glm::length(v);
  // For (3, 0, 4) len is 5 and the result is (0.6, 0, 0.8).
  return len > 0.0f ? v / len : glm::vec3(0.0f);
}
float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b); }
float Dot(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a, b); }
glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) { return glm::cross(a, b); }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return glm::mix(a, b, glm::clamp(t, 0.0f, 1.0f)); }
// This and the four functions below build a fresh vector per call, so a script that changes what
// it read from Vector3.zero doesn't change it for others.
glm::vec3 Zero() { return glm::vec3(0.0f); }
glm::vec3 One() { return glm::vec3(1.0f); }
glm::vec3 Up() { return glm::vec3(0, 1, 0); }
// Forward is +z here. Code carried over from OpenGL, where a camera looks along -z, needs its sign
// turned.
glm::vec3 Forward() { return glm::vec3(0, 0, 1); }
glm::vec3 Right() { return glm::vec3(1, 0, 0); }

// glm stores a rotation as (w, x, y, z) in its constructor; the scripts write (x, y, z, w).
lua::Owned<glm::quat> NewQuaternion(float x, float y, float z, float w) {
  // The script's (0, 0, 0, 1) is the identity and becomes glm's (1, 0, 0, 0). Passing the numbers
  // on in the script's order would turn that identity into half a turn about z. This swap is why
  // the class registers a static New and no constructor.
  return {std::make_shared<glm::quat>(w, x, y, z)};
}
// The real part comes first in glm's constructor, so the 1 is w.
glm::quat Identity() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
// Degrees, in the convention the transform's Euler angles use.
glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }
// The angles need not be the ones a rotation was made from, because different triples can describe
// the same rotation. glm takes the y angle from an arcsine, which stays within -90 to 90: a turn
// of (0, 120, 0) reads back as (180, 60, 180). A script that steps an angle should keep its own
// number and not read it back from here.
glm::vec3 EulerAngles(const glm::quat& q) { return glm::degrees(glm::eulerAngles(q)); }

// Matrices as the engine's cameras and transforms give them. The scripts count rows and
// columns from 0 (m01 is row 0, column 1); glm keeps columns, so every access swaps them.
constexpr std::array<const char*, 16> kMatrixElements = {"m00", "m01", "m02", "m03", "m10", "m11", "m12", "m13",
                                                         "m20", "m21", "m22", "m23", "m30", "m31", "m32", "m33"};
// mRC: the element in row R, column C (the column holds a basis vector, the last one the
// translation).
constexpr std::array<const char*, 16> kMatrixElementDocs = {
    "Row 0, column 0.", "Row 0, column 1.", "Row 0, column 2.", "Row 0, column 3 (the translation's x).",
    "Row 1, column 0.", "Row 1, column 1.", "Row 1, column 2.", "Row 1, column 3 (the translation's y).",
    "Row 2, column 0.", "Row 2, column 1.", "Row 2, column 2.", "Row 2, column 3 (the translation's z).",
    "Row 3, column 0.", "Row 3, column 1.", "Row 3, column 2.", "Row 3, column 3."};
// R and C are template arguments so that each element has a getter of its own, which the binding
// can take as a plain function. For m03 this reads m[3][0], the x of the translation.
template <int R, int C>
float MatrixElement(const glm::mat4& m) {
  return m[C][R];
}
template <int R, int C>
void SetMatrixElement(glm::mat4& m, float v) {
  m[C][R] = v;
}
// The fold over the comma operator registers one property per index. I / 4 is the row and I % 4
// the column: I = 7 gives row 1 and column 3, and entry 7 of the names is "m13". Both arrays have
// to stay in this row-by-row order, or a name would read the wrong element.
template <std::size_t... I>
void AddMatrixElements(lua::Class<glm::mat4>& c, std::index_sequence<I...>) {
  (c.Property(kMatrixElements[I], &MatrixElement<I / 4, I % 4>, &SetMatrixElement<I / 4, I % 4>, kMatrixElementDocs[I]),
   ...);
}
// Checks both indices at once. The row and column readers have just one index and pass 0 for the
// other.
bool InMatrix(int row, int column) { return row >= 0 && row < 4 && column >= 0 && column < 4; }
float MatrixGet(const glm::mat4& m, int row, int column) {
  // glm guards its index with an assert at most, so without this test a script's wrong number
  // could read memory beside the matrix. The exception carries both indices in the script's own
  // order, row before column.
  if (!InMatrix(row, column)) throw std::out_of_range(fmt::format("Matrix4x4: no element ({}, {})", row, column));
  return m[column][row];
}
void MatrixSet(glm::mat4& m, int row, int column, float v) {
  // Thrown before anything is written, so a refused call leaves the matrix as it was.
  if (!InMatrix(row, column)) throw std::out_of_range(fmt::format("Matrix4x4: no element ({}, {})", row, column));
  m[column][row] = v;
}
glm::vec4 MatrixColumn(const glm::mat4& m, int i) {
  if (!InMatrix(0, i)) throw std::out_of_range(fmt::format("Matrix4x4: no column {}", i));
  // glm keeps a column together, so it is copied out whole. Changing the returned vector doesn't
  // change the matrix.
  return m[i];
}
glm::vec4 MatrixRow(const glm::mat4& m, int i) {
  if (!InMatrix(i, 0)) throw std::out_of_range(fmt::format("Matrix4x4: no row {}", i));
  // A row lies spread over the four columns, so one number is taken from each. For i = 0 in a
  // translation matrix this gives (1, 0, 0, tx).
  return {m[0][i], m[1][i], m[2][i], m[3][i]};
}
glm::mat4 MatrixIdentity() { return glm::mat4(1.0f); }
glm::mat4 MatrixZero() { return glm::mat4(0.0f); }
// A matrix that flattens space, such as one with a scale of 0 on an axis, has no inverse. glm
// divides by its determinant without a test, so the result then holds infinities or NaNs and no
// error is raised.
glm::mat4 MatrixInverse(const glm::mat4& m) { return glm::inverse(m); }
glm::mat4 MatrixTranspose(const glm::mat4& m) { return glm::transpose(m); }
// Takes two arguments so that it can be bound as a method: `a:Multiply(b)` passes a as the first.
// The order matters, since a * b applies b first.
glm::mat4 MatrixTimesMatrix(const glm::mat4& a, const glm::mat4& b) { return a * b; }
glm::vec4 MatrixTimesVector4(const glm::mat4& m, const glm::vec4& v) { return m * v; }
// A point through the whole matrix, divided by its w (a projection's result in view space).
glm::vec3 MultiplyPoint(const glm::mat4& m, const glm::vec3& p) {
  const glm::vec4 r = m * glm::vec4(p, 1.0f);
  // A result of (4, 2, 8, 2) becomes (2, 1, 4). With w at 0 the point lies at infinity and can't
  // be divided, so its x, y and z are returned as they are.
  return r.w != 0.0f ? glm::vec3(r) / r.w : glm::vec3(r);
}
// The 1 in the fourth component lets the translation in. The resulting w is dropped without a
// division, so this is right for moves, turns and scales but not for a projection, which needs
// MultiplyPoint.
glm::vec3 MultiplyPoint3x4(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
// Cutting the matrix down to 3x3 leaves the translation column out. A surface normal under unequal
// scales needs the inverse transpose and not this.
glm::vec3 MultiplyVector(const glm::mat4& m, const glm::vec3& v) { return glm::mat3(m) * v; }
glm::mat4 TRS(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) {
  // The rightmost factor acts first. With scale 2, a turn of 90 degrees about y and position (10,
  // 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (10, 0, -2). In another
  // order the scale or the turn would also act on the position.
  return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

// a * b for two matrices, or a matrix and a Vector4. Raw: only values without destructors
// are alive when it raises its error.
int MatrixMul(lua_State* L) {
  using MatrixStack = lua::Stack<glm::mat4>;
  // Lua calls __mul when either operand has it, so `2 * m` arrives here with a number in first
  // place. The score test sends it to the error below and keeps it from being read as a matrix.
  if (MatrixStack::Score(L, 1) == 2) {
    const glm::mat4 a = MatrixStack::Get(L, 1);
    if (MatrixStack::Score(L, 2) == 2) {
      MatrixStack::Push(L, a * MatrixStack::Get(L, 2));
      return 1;
    }
    // Tried after the matrix case. The result is a Vector4 here, so the type of the right operand
    // decides the type of the product.
    if (lua::Stack<glm::vec4>::Score(L, 2) == 2) {
      lua::Stack<glm::vec4>::Push(L, a * lua::Stack<glm::vec4>::Get(L, 2));
      return 1;
    }
  }
  // luaL_error doesn't return, and the return statement just satisfies the signature. Both `m * 2`
  // and `2 * m` end here, since scaling by a number is not offered.
  return luaL_error(L, "Matrix4x4: a matrix multiplies a Matrix4x4 or a Vector4");
}

// The hit holds its collider weakly. A script may keep a hit for many frames, and once the
// collider is gone this gives nil; the kept hit doesn't hold the collider alive.
std::shared_ptr<engine::Collider> HitCollider(const engine::RaycastHit& hit) { return hit.collider.lock(); }
Transform* HitTransform(const engine::RaycastHit& hit) {
  // The lock is held while the transform is read, so the collider can't disappear between the test
  // and the call.
  const auto c = hit.collider.lock();
  return c ? c->transform() : nullptr;
}

// ---- physics ------------------------------------------------------------------------

// The hit is an out-parameter in C++; the scripts get it as a second result (nil for no hit).
using HitResult = std::tuple<bool, std::optional<engine::RaycastHit>>;

// The distance and the mask may be left out from the end. A script that wants a mask alone still
// has to fill the second place, with nil or with Physics.Infinity.
HitResult PhysicsRaycast(const engine::Ray& ray, std::optional<float> maxDistance,
                         std::optional<std::int32_t> layerMask) {
  engine::RaycastHit hit;
  // A missing distance means unlimited reach, and a missing mask means the default layers. The
  // same two constants are registered on engine.Physics.
  const bool ok = engine::Physics::Raycast(ray, hit, maxDistance.value_or(engine::Physics::kInfinity),
                                           layerMask.value_or(engine::Physics::kDefaultRaycastLayers));
  // On a miss the hit was not filled with anything useful, so nil goes out and not a hit full of
  // defaults that a script might take for real.
  return {ok, ok ? std::optional<engine::RaycastHit>(hit) : std::nullopt};
}
// Fills in the same defaults as PhysicsRaycast but returns a plain list. A miss shows as an empty
// list, without a separate flag.
std::vector<engine::RaycastHit> PhysicsRaycastAll(const engine::Ray& ray, std::optional<float> maxDistance,
                                                  std::optional<std::int32_t> layerMask) {
  std::vector<engine::RaycastHit> hits;
  engine::Physics::RaycastAll(ray, hits, maxDistance.value_or(engine::Physics::kInfinity),
                              layerMask.value_or(engine::Physics::kDefaultRaycastLayers));
  return hits;
}
// Tests one collider alone, so there is no layer mask. The distance is a plain float here and must
// be given, unlike in Physics.Raycast.
HitResult ColliderRaycast(const engine::Collider& c, const engine::Ray& ray, float maxDistance) {
  engine::RaycastHit hit;
  const bool ok = c.Raycast(ray, hit, maxDistance);
  return {ok, ok ? std::optional<engine::RaycastHit>(hit) : std::nullopt};
}

// ---- rendering ----------------------------------------------------------------------

void CheckTextureSize(const char* what, int width, int height, int max) {
  // Both ends are allowed. With a max of 100, sizes 0x0 and 100x100 pass, while 101x1 and -1x5
  // throw. The message starts with the caller's name in what, so the script sees which function
  // refused the size.
  if (width < 0 || height < 0 || width > max || height > max)
    throw std::runtime_error(fmt::format("{}: size {}x{} is outside 0..{}", what, width, height, max));
}
// Made by the script, so owned by its proxy (as a constructor's result is).
lua::Owned<engine::Texture2D> NewTexture2D(int width, int height) {
  // The check comes before the texture is made, so a refused size allocates nothing.
  CheckTextureSize("Texture2D.New", width, height, engine::Texture2D::kMaxSize);
  return {std::make_shared<engine::Texture2D>("", width, height)};
}
lua::Owned<engine::RenderTexture> NewRenderTexture(int width, int height) {
  return {std::make_shared<engine::RenderTexture>("", width, height)};
}

// A pixel is four bytes in C++; the scripts see four integers.
template <class T>
std::tuple<int, int, int, int> GetPixel(const T& t, int x, int y) {
  // The same template serves Texture2D and RenderTexture, as both offer GetPixel with the same
  // result form.
  const auto p = t.GetPixel(x, y);
  // The bytes widen to int, so they reach Lua as numbers. The tuple becomes four results: `local
  // r, g, b, a = t:GetPixel(x, y)`.
  return {p[0], p[1], p[2], p[3]};
}
template <class T>
void SetPixel(T& t, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // Puts the four numbers back into the engine's pixel form. The order r, g, b, a has to match
  // GetPixel, or a pixel that is read and written back would change its colour.
  t.SetPixel(x, y, std::array<std::uint8_t, 4>{r, g, b, a});
}
// The success flag, then the reason of a failure (empty on success).
std::tuple<bool, std::string> LoadImage(engine::Texture2D& t, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  // The engine writes the reason through the pointer. Both results are returned either way, so a
  // script can write `local ok, why = t:LoadImage(bytes)` and look at why when ok is false.
  const bool ok = t.LoadImage(bytes, &error);
  return {ok, error};
}

// Registered as Material.New together with NewMaterialCopy below: a shader argument picks this
// one, a material argument the copy. The material starts with an empty name, which a script can
// set through the name property.
lua::Owned<engine::Material> NewMaterialWithShader(std::shared_ptr<engine::Shader> shader) {
  return {std::make_shared<engine::Material>("", std::move(shader))};
}
lua::Owned<engine::Material> NewMaterialCopy(const engine::Material& source) { return {source.Copy()}; }

// This makes an empty mesh for a script to fill with the setters below.
lua::Owned<engine::Mesh> NewMesh() { return {std::make_shared<engine::Mesh>("")}; }
// A Lua list becomes a std::vector, so each call copies the whole list. Moving one vertex this way
// costs as much as setting them all. The engine's false for a list it refuses is passed on, and
// the script has to look at it, since no error is raised.
bool MeshSetVertices(engine::Mesh& m, const std::vector<glm::vec3>& v) { return m.SetVertices(v); }
bool MeshSetTriangles(engine::Mesh& m, const std::vector<std::int32_t>& t) { return m.SetTriangles(t); }
bool MeshSetUVs(engine::Mesh& m, const std::vector<glm::vec2>& uv) { return m.SetUVs(uv); }
bool MeshSetNormals(engine::Mesh& m, const std::vector<glm::vec3>& n) { return m.SetNormals(n); }

// A code point travels as an integer.
bool HasCharacter(const engine::Font& f, std::uint32_t codepoint) {
  // The cast keeps the number as it is: 65 asks for the letter A.
  return f.HasCharacter(static_cast<char32_t>(codepoint));
}

std::string TextOf(const engine::TextAsset& t) { return std::string(t.text()); }

// ---- animation and effects ----------------------------------------------------------

lua::Owned<engine::AnimatorOverrideController> NewOverrideController(std::shared_ptr<engine::AnimatorController> base) {
  // The base controller is shared with the override, not copied.
  return {std::make_shared<engine::AnimatorOverrideController>(std::move(base))};
}

// States are named by the hash of their name; a script may give either.
void PlayHash(engine::Animator& a, std::uint32_t hash, std::optional<int> layer, std::optional<float> normalizedTime) {
  // A layer left out goes to the engine as -1 and not as 0, and a time left out as kDefaultTime.
  // So `Play("Idle")` and `Play("Idle", 0, 0)` are different calls.
  a.Play(hash, layer.value_or(-1), normalizedTime.value_or(engine::Animator::kDefaultTime));
}
void PlayName(engine::Animator& a, std::string_view state, std::optional<int> layer,
              std::optional<float> normalizedTime) {
  // Hashes the name and hands over to PlayHash, so the defaults are written down in one place for
  // both forms.
  PlayHash(a, engine::AnimationStringToHash(state), layer, normalizedTime);
}
void CrossFadeHash(engine::Animator& a, std::uint32_t hash, float duration, std::optional<int> layer,
                   std::optional<float> fixedTime) {
  // The duration has no default, so a script must give it. The layer and the time are filled in as
  // in PlayHash.
  a.CrossFadeInFixedTime(hash, duration, layer.value_or(-1), fixedTime.value_or(engine::Animator::kDefaultTime));
}
void CrossFadeName(engine::Animator& a, std::string_view state, float duration, std::optional<int> layer,
                   std::optional<float> fixedTime) {
  CrossFadeHash(a, engine::AnimationStringToHash(state), duration, layer, fixedTime);
}
// A script can hash a state name once and keep the number. Passing the number to Play then picks
// the hash form, which saves hashing the text on each call.
std::uint32_t StringToHash(std::string_view name) { return engine::AnimationStringToHash(name); }

// The main module lives inside its system: the proxy shares the system's ownership, so
// what a script writes to ps.main reaches the system, and the module can never outlive it.
std::shared_ptr<engine::ParticleSystem::MainModule> MainOf(engine::ParticleSystem& ps) {
  auto owner = std::static_pointer_cast<engine::ParticleSystem>(ps.shared_from_this());
  // The aliasing constructor: the pointer leads to ps.main but counts as a share of the whole
  // system. Nothing is copied and the module is not deleted on its own. A script that keeps `local
  // m = ps.main` therefore also keeps the system's memory alive.
  return std::shared_ptr<engine::ParticleSystem::MainModule>(owner, &ps.main);
}
// Left out, withChildren is true, so a call without arguments reaches the child systems too. The
// other Ps functions here use the same default, and a script passes false to act on one system
// alone.
void PsPlay(engine::ParticleSystem& ps, std::optional<bool> withChildren) { ps.Play(withChildren.value_or(true)); }
void PsPause(engine::ParticleSystem& ps, std::optional<bool> withChildren) { ps.Pause(withChildren.value_or(true)); }
void PsStop(engine::ParticleSystem& ps, std::optional<bool> withChildren) { ps.Stop(withChildren.value_or(true)); }
void PsSimulate(engine::ParticleSystem& ps, float t, std::optional<bool> withChildren, std::optional<bool> restart) {
  // restart is true as well when left out. A script that steps a system by hand, frame after
  // frame, has to pass false in third place to have it off: `ps:Simulate(dt, true, false)`.
  ps.Simulate(t, withChildren.value_or(true), restart.value_or(true));
}
void PsClear(engine::ParticleSystem& ps, std::optional<bool> withChildren) { ps.Clear(withChildren.value_or(true)); }
// The other modules, shared with their system as the main module is.
template <auto Member>
auto ModuleOf(engine::ParticleSystem& ps) {
  // Member is a pointer to a data member given as a template argument, so ModuleOf<&P::shape> and
  // ModuleOf<&P::emission> are separate functions that the binding can take. The owner pointer is
  // made the same way as in MainOf.
  auto owner = std::static_pointer_cast<engine::ParticleSystem>(ps.shared_from_this());
  using M = std::remove_reference_t<decltype(ps.*Member)>;
  // decltype gives a reference type for the member, and M is that type without the reference, as a
  // shared pointer can't point to a reference.
  return std::shared_ptr<M>(owner, &(ps.*Member));
}
// Bursts by index from 0, as the engine counts them.
using Emission = engine::ParticleSystem::EmissionModule;
// Returned as int, so that the checks below compare two signed numbers. Compared with an unsigned
// size, an index of -1 would turn into a huge value.
int BurstCount(const Emission& e) { return static_cast<int>(e.bursts.size()); }
engine::ParticleSystem::Burst GetBurst(const Emission& e, int i) {
  // With two bursts, 0 and 1 are valid, and -1 and 2 throw. The sign is tested before the cast to
  // size_t below.
  if (i < 0 || i >= BurstCount(e)) throw std::out_of_range(fmt::format("ParticleSystem: no burst {}", i));
  // The script gets a copy. Changing its count has no effect on the system until it is written
  // back with SetBurst.
  return e.bursts[static_cast<std::size_t>(i)];
}
void SetBurst(Emission& e, int i, const engine::ParticleSystem::Burst& b) {
  // Replaces an existing burst and doesn't extend the list, so an index equal to the count is an
  // error. AddBurst appends.
  if (i < 0 || i >= BurstCount(e)) throw std::out_of_range(fmt::format("ParticleSystem: no burst {}", i));
  e.bursts[static_cast<std::size_t>(i)] = b;
}
// Appends at the end without sorting by time, so the index of a new burst is the old burstCount.
void AddBurst(Emission& e, float time, int count) { e.bursts.push_back({time, count}); }
void ClearBursts(Emission& e) { e.bursts.clear(); }
engine::ParticleSystem::Burst NewBurst(float time, int count) { return {time, count}; }

// ---- preferences, logging, layers ---------------------------------------------------

std::int32_t PrefsGetInt(const std::string& key, std::optional<std::int32_t> def) {
  // Without a default, a missing key and a stored 0 look the same to the script. HasKey tells them
  // apart. The number and text forms below behave alike, with 0.0 and an empty text.
  return engine::PlayerPrefs::GetInt(key, def.value_or(0));
}
float PrefsGetFloat(const std::string& key, std::optional<float> def) {
  return engine::PlayerPrefs::GetFloat(key, def.value_or(0.0f));
}
std::string PrefsGetString(const std::string& key, std::optional<std::string> def) {
  return engine::PlayerPrefs::GetString(key, def.value_or(std::string{}));
}

// Raw: any value is logged as tostring shows it. luaL_tolstring may raise (a __tostring
// that fails), so nothing with a destructor is alive until the text has been taken.
int WriteLog(lua_State* L, engine::LogLevel level) {
  // Refuses a call without an argument. An explicit nil is an argument, so it passes and is logged
  // as "nil".
  luaL_checkany(L, 1);
  std::size_t len = 0;
  // Pushes the text onto the Lua stack and returns a pointer into it. The text stays on the stack
  // until the function returns, so the pointer holds during the write. The length is taken along,
  // so text with zero bytes isn't cut short.
  const char* text = luaL_tolstring(L, 1, &len);
  engine::Log::Write(level, std::string_view(text, len));
  // No results. Lua drops what is left on a C function's stack, so the pushed text needs no pop.
  return 0;
}
// A raw function receives the Lua state and nothing else, so the level can't be an argument and
// each level has its own small function.
int DebugLog(lua_State* L) { return WriteLog(L, engine::LogLevel::Info); }
int DebugLogWarning(lua_State* L) { return WriteLog(L, engine::LogLevel::Warning); }
int DebugLogError(lua_State* L) { return WriteLog(L, engine::LogLevel::Error); }

// Raw: LayerMask.GetMask("UI", "Default", ...) takes any number of names; each adds its
// own layer's bit through the engine's GetMask.
int GetMask(lua_State* L) {
  const int n = lua_gettop(L);
  // Called without names, the function returns this 0, a mask with no layers.
  int mask = 0;
  for (int i = 1; i <= n; ++i) {
    std::size_t len = 0;
    // Raises a Lua error when the argument is neither a string nor a number, so one wrong name
    // refuses the whole call. Nothing with a destructor is alive in this loop when that happens.
    const char* name = luaL_checklstring(L, i, &len);
    // Names are joined with "or", so a repeated name changes nothing. If the two names stand for
    // layers 0 and 5, the mask is 1 | 32 = 33.
    mask |= engine::LayerMask::GetMask({std::string_view(name, len)});
  }
  lua_pushinteger(L, mask);
  return 1;
}

// ---- scenes and loads ---------------------------------------------------------------

std::shared_ptr<engine::SceneOperation> LoadSceneAsync(std::string_view pathOrName,
                                                       std::optional<engine::LoadSceneMode> mode) {
  // Leaving the mode out replaces the loaded scenes. A script that wants to add a scene has to say
  // so with LoadSceneMode.Additive.
  return engine::SceneManager::LoadSceneAsync(pathOrName, mode.value_or(engine::LoadSceneMode::Single));
}
using UnloadByName = std::shared_ptr<engine::SceneOperation> (*)(std::string_view);
using UnloadScene = std::shared_ptr<engine::SceneOperation> (*)(const std::shared_ptr<engine::Scene>&);

engine::ObjectPtr ResourcesLoad(std::string_view path, std::optional<std::string> type) {
  // This adapter exists for the optional type: the engine takes a text there, so a type left out
  // is passed as an empty one.
  return engine::Resources::Load(path, type.value_or(std::string{}));
}
// Takes the same arguments as ResourcesLoad but returns a request at once. The script waits until
// its isDone is true and then reads its asset.
std::shared_ptr<engine::AssetRequest> ResourcesLoadAsync(std::string_view path, std::optional<std::string> type) {
  return engine::Resources::LoadAsync(path, type.value_or(std::string{}));
}

// ---- UI rectangles ------------------------------------------------------------------

std::shared_ptr<engine::Camera> CanvasWorldCamera(const engine::Canvas& c) { return c.worldCamera.lock(); }
// The canvas holds its camera weakly, as the lock in the getter above shows. Setting it doesn't
// keep the camera alive, and after the camera is gone the property reads nil. Assigning nil clears
// it.
void SetCanvasWorldCamera(engine::Canvas& c, const std::shared_ptr<engine::Camera>& cam) { c.worldCamera = cam; }

// The local point is an out-parameter in C++; the scripts get it second (nil on a miss).
std::tuple<bool, std::optional<glm::vec2>> ScreenPointToLocalPointInRectangle(const engine::RectTransform& rect,
                                                                              const glm::vec2& screenPoint,
                                                                              const engine::Camera* cam) {
  glm::vec2 local(0.0f);
  // The engine writes the point into local, which starts at (0, 0).
  const bool ok = engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local);
  // On a miss the (0, 0) is held back, because a script could mistake it for a real point at the
  // rectangle's origin.
  return {ok, ok ? std::optional<glm::vec2>(local) : std::nullopt};
}

// ---- registrations ------------------------------------------------------------------

// The base of every engine object. Registered first, so that any engine object the
// framework hands out (a texture, a transform, a UI component) reaches the scripts as a
// proxy, with its own class when that is registered and as an Object otherwise.
void RegisterObject(lua_State* L) {
  // Classes registered later with engine::Object as their base inherit name and GetInstanceID, so
  // those don't repeat them. Getter and setter form one property, and `o.name = "x"` calls
  // SetName.
  lua::Class<engine::Object>(L, "engine.Object")
      .Property("name", &engine::Object::GetName, &engine::Object::SetName, "Its name.")
      .Method("GetInstanceID", &engine::Object::GetInstanceID, "A number that names the object for its life.");
}

void RegisterApplication(lua_State* L) {
  // The two enumerations are registered ahead of Application, whose properties return their
  // values.
  lua::Enum<engine::RuntimePlatform>(L, "engine.RuntimePlatform")
      .Value("Android", engine::RuntimePlatform::Android, "An Android device.")
      .Value("IPhonePlayer", engine::RuntimePlatform::IPhonePlayer, "An iOS device.")
      .Value("LinuxPlayer", engine::RuntimePlatform::LinuxPlayer, "A Linux desktop (this build's own).");
  lua::Enum<engine::NetworkReachability>(L, "engine.NetworkReachability")
      .Value("NotReachable", engine::NetworkReachability::NotReachable, "No network.")
      .Value("ReachableViaCarrierDataNetwork", engine::NetworkReachability::ReachableViaCarrierDataNetwork,
             "Through the mobile data network.")
      .Value("ReachableViaLocalAreaNetwork", engine::NetworkReachability::ReachableViaLocalAreaNetwork,
             "Through a local network (Wi-Fi or a cable).");
  // Has no constructor: its members are static, and scripts use them on the class itself, as in
  // `engine.Application.platform`. The properties without a second function can be read but not
  // assigned.
  lua::Class<engine::Application>(L, "engine.Application")
      .Static("Quit", &engine::Application::Quit, "Ends the run after this frame.")
      .StaticProperty("platform", &engine::Application::platform, "A engine.RuntimePlatform value.")
      .StaticProperty("internetReachability", &engine::Application::internetReachability,
                      "A engine.NetworkReachability value.")
      .StaticProperty("targetFrameRate", &engine::Application::targetFrameRate, "Frames a second the clock aims at.");
}

// The 2D vector of the UI manager's sizes. A value: each read is a copy.
void RegisterVector2(lua_State* L) {
  // The number of arguments picks the constructor: none gives (0, 0), two give x and y.
  lua::Class<glm::vec2>(L, "engine.Vector2")
      .Constructor<>("A zero vector.")
      .Constructor<float, float>("(x, y) A vector.")
      .Field("x", &glm::vec2::x, "The first component.")
      .Field("y", &glm::vec2::y, "The second component.");
}

// A form for HttpRequest.CreatePostRequest.
void RegisterWebForm(lua_State* L) {
  // The form has no way to read or remove a field. A script fills it and hands it to the request.
  lua::Class<engine::WebForm>(L, "engine.WebForm")
      .Constructor<>("An empty form.")
      .Method("AddField", &engine::WebForm::AddField, "(name, value) Adds a field the request sends.");
}

// What the entry component's services pass: an unstarted frame routine, the handle of a
// started one and a component type. A script that replaces those services receives them.
void RegisterRoutines(lua_State* L) {
  // No constructor is offered, so scripts can receive a routine and pass it on but can't make one
  // through this class.
  lua::Class<engine::Routine>(L, "engine.Routine")
      .Method("IsValid", &engine::Routine::IsValid, "It still holds a routine to start.");
  // The constructor gives the empty handle, with id 0, for which IsValid is false. The id can't be
  // assigned, so a script can't turn its handle into that of another routine.
  lua::Class<engine::RoutineHandle>(L, "engine.RoutineHandle")
      .Constructor<>("A handle that names no routine.")
      .ReadOnlyField("id", &engine::RoutineHandle::id, "The started routine's number, 0 for none.")
      .Method("IsValid", &engine::RoutineHandle::IsValid, "It names a started routine (its id is not 0).");
  // A script passes such a value to GameObject's AddComponent, where it selects
  // AddComponentOfType.
  lua::Class<engine::ComponentType>(L, "engine.ComponentType")
      .ReadOnlyField("name", &engine::ComponentType::name, "The type's name, as GetComponent takes it.");
}

// Positions, directions and scales. Values, like Vector2: each read is a copy, so
// `t.position.x = 1` changes a copy; a script sets the whole vector.
void RegisterVector3(lua_State* L) {
  // magnitude and normalized are worked out on each read and can't be assigned. Code that needs a
  // length several times should keep it in a local. For comparing distances, Dot of a vector with
  // itself gives the squared length without a root.
  lua::Class<glm::vec3>(L, "engine.Vector3")
      .Constructor<>("A zero vector.")
      .Constructor<float, float, float>("(x, y, z) A vector.")
      .Field("x", &glm::vec3::x, "The first component.")
      .Field("y", &glm::vec3::y, "The second component (up).")
      .Field("z", &glm::vec3::z, "The third component (forward).")
      .Property("magnitude", &Magnitude, "Its length.")
      .Property("normalized", &Normalized, "Of length 1 (zero stays zero).")
      .Static("Distance", &Distance, "(a, b) The distance between two points.")
      .Static("Dot", &Dot, "(a, b) The dot product.")
      .Static("Cross", &Cross, "(a, b) The cross product, at right angles to both.")
      .Static("Lerp", &Lerp, "(a, b, t) Between a and b (t clamped to 0..1).")
      .StaticProperty("zero", &Zero, "The vector (0, 0, 0).")
      .StaticProperty("one", &One, "The vector (1, 1, 1).")
      .StaticProperty("up", &Up, "The vector (0, 1, 0).")
      .StaticProperty("forward", &Forward, "The vector (0, 0, 1).")
      .StaticProperty("right", &Right, "The vector (1, 0, 0).");
}

// Four numbers: the engine's colours (RGBA from 0 to 1: a camera's background, a
// material's colours) and a material's vectors. r, g, b, a are x, y, z, w.
void RegisterVector4(lua_State* L) {
  // glm stores r, g, b and a in the same places as x, y, z and w. Writing c.r therefore changes
  // c.x, and there is nothing to keep in step between the two sets of names.
  lua::Class<glm::vec4>(L, "engine.Vector4")
      .Constructor<>("A zero vector.")
      .Constructor<float, float, float, float>("(x, y, z, w) A vector of those components.")
      .Field("x", &glm::vec4::x, "The first component.")
      .Field("y", &glm::vec4::y, "The second component.")
      .Field("z", &glm::vec4::z, "The third component.")
      .Field("w", &glm::vec4::w, "The fourth component.")
      .Field("r", &glm::vec4::r, "x as a colour's red (0 to 1).")
      .Field("g", &glm::vec4::g, "y as green.")
      .Field("b", &glm::vec4::b, "z as blue.")
      .Field("a", &glm::vec4::a, "w as alpha.");
}

void RegisterQuaternion(lua_State* L) {
  // The fields can be written one by one, and nothing here brings the length back to 1 afterwards.
  // A script that sets them by hand has to supply a normalised rotation. eulerAngles can't be
  // assigned; Euler builds a rotation from angles.
  lua::Class<glm::quat>(L, "engine.Quaternion")
      .Static("New", &NewQuaternion, "(x, y, z, w) A rotation of those components (not normalised).")
      .Field("x", &glm::quat::x, "The i part.")
      .Field("y", &glm::quat::y, "The j part.")
      .Field("z", &glm::quat::z, "The k part.")
      .Field("w", &glm::quat::w, "The real part.")
      .Property("eulerAngles", &EulerAngles, "The rotation in Euler degrees.")
      .Static("Euler", &Euler, "(x, y, z) The rotation of those Euler degrees.")
      .StaticProperty("identity", &Identity, "No rotation.");
}

// Values, like Vector3. `a * b` multiplies two matrices or a matrix and a Vector4.
void RegisterMatrix4x4(lua_State* L) {
  // Held in a variable, unlike in most functions here, because AddMatrixElements adds to the same
  // class after the chain.
  lua::Class<glm::mat4> c(L, "engine.Matrix4x4");
  // Multiply is registered twice, and the argument's type decides: a matrix gives a matrix, a
  // Vector4 gives a vector. `a:Multiply(b)` and `a * b` give the same product.
  c.Constructor<>("The zero matrix.")
      .Method("Get", &MatrixGet, "(row, column) An element (0-based); an error outside 0..3.")
      .Method("Set", &MatrixSet, "(row, column, value) Sets an element (0-based); an error outside 0..3.")
      .Method("GetColumn", &MatrixColumn, "(index) A column as a engine.Vector4 (3: the translation).")
      .Method("GetRow", &MatrixRow, "(index) A row as a engine.Vector4.")
      .Method("Multiply", &MatrixTimesMatrix, "(other) This matrix times another (other applied first).")
      .Method("Multiply", &MatrixTimesVector4, "(vector) The matrix times a engine.Vector4.")
      .Method("MultiplyPoint", &MultiplyPoint,
              "(point) A point through the whole matrix, divided by its w (for projections).")
      .Method("MultiplyPoint3x4", &MultiplyPoint3x4, "(point) A point moved, turned and scaled (no projection).")
      .Method("MultiplyVector", &MultiplyVector, "(vector) A direction turned and scaled, not moved.")
      .Property("inverse", &MatrixInverse, "The matrix that undoes it.")
      .Property("transpose", &MatrixTranspose, "Rows and columns swapped.")
      .Static("TRS", &TRS, "(position, rotation, scale) Moves, turns and scales, scale applied first.")
      .StaticProperty("identity", &MatrixIdentity, "Changes nothing.")
      .StaticProperty("zero", &MatrixZero, "Every element 0.");
  // Indices 0 to 15, one for each name in kMatrixElements. The length here has to match that of
  // the arrays.
  AddMatrixElements(c, std::make_index_sequence<16>{});
  // The binding has no operators: the proxies' metatable takes __mul here, read off a value.
  lua::Stack<glm::mat4>::Push(L, glm::mat4(1.0f));
  // The identity pushed above is there to lead to the metatable that matrix proxies share.
  // lua_getmetatable pushes nothing when it returns 0, so the metatable's pop belongs inside the
  // block.
  if (lua_getmetatable(L, -1) != 0) {
    // The stack is now value, metatable, function. lua_setfield stores the function in the
    // metatable, which then lies second from the top, and removes it from the stack.
    lua_pushcfunction(L, &MatrixMul);
    lua_setfield(L, -2, "__mul");
    lua_pop(L, 1);
  }
  // Removes the identity, so the stack is as high as it was when the function was entered.
  lua_pop(L, 1);
}

// The GUI's rectangle and colour (engine/GUI.h); UI rectangles give their rect as one.
void RegisterRectAndColor(lua_State* L) {
  // Contains is a free function that takes the rectangle first, so it can be bound as a method:
  // `r:Contains(p)`. y is the bottom edge and height runs upwards.
  lua::Class<engine::Rect>(L, "engine.Rect")
      .Constructor<>("An empty rectangle.")
      .Constructor<float, float, float, float>("(x, y, width, height) A rectangle of that corner and size.")
      .Field("x", &engine::Rect::x, "Its left edge.")
      .Field("y", &engine::Rect::y, "Its bottom edge.")
      .Field("width", &engine::Rect::width, "Its extent across.")
      .Field("height", &engine::Rect::height, "Its extent up.")
      .Method("Contains", &engine::Contains, "(point) The point lies inside.");
  // A type of its own, separate from Vector4. GUI styles take this one, while cameras, materials
  // and the light settings take a Vector4, although both hold red, green, blue and alpha from 0 to
  // 1.
  lua::Class<engine::Color>(L, "engine.Color")
      .Constructor<>("Black, transparent.")
      .Constructor<float, float, float, float>("(r, g, b, a) Components 0 to 1.")
      .Field("r", &engine::Color::r, "Red, 0 to 1.")
      .Field("g", &engine::Color::g, "Green, 0 to 1.")
      .Field("b", &engine::Color::b, "Blue, 0 to 1.")
      .Field("a", &engine::Color::a, "Alpha, 0 to 1.");
}

void RegisterRay(lua_State* L) {
  // The constructor normalises the direction, but direction is a plain field: a script that
  // assigns it later has to give it length 1 itself. Otherwise a distance along the ray no longer
  // means world units.
  lua::Class<engine::Ray>(L, "engine.Ray")
      .Constructor<glm::vec3, glm::vec3>("(origin, direction) A ray (the direction is normalised).")
      .Field("origin", &engine::Ray::origin, "Where it starts, in the world.")
      .Field("direction", &engine::Ray::direction, "Of length 1.")
      .Method("GetPoint", &engine::Ray::GetPoint, "(distance) The point at a distance along it.");
  // collider and transform are properties and not fields because the hit holds its collider
  // weakly, and the getters have to lock it. Both read nil once the collider is gone.
  lua::Class<engine::RaycastHit>(L, "engine.RaycastHit")
      .Field("point", &engine::RaycastHit::point, "Where it hit, in the world.")
      .Field("normal", &engine::RaycastHit::normal, "The surface normal there.")
      .Field("distance", &engine::RaycastHit::distance, "From the ray's origin.")
      .Property("collider", &HitCollider, "What it hit.")
      .Property("transform", &HitTransform, "The transform of what it hit.");
}

void RegisterComponent(lua_State* L) {
  // Has no constructor, as components come from GameObject's AddComponent. gameObject, transform
  // and isActiveAndEnabled can't be assigned. enabled is the component's own switch, so it can be
  // true while isActiveAndEnabled is false because the object is inactive.
  lua::Class<Component, engine::Object>(L, "engine.Component")
      .Property("gameObject", &Component::gameObject, "Its scene object.")
      .Property("transform", &Component::transform, "Its object's transform.")
      .Property("enabled", &Component::enabled, &Component::SetEnabled, "Updated and drawn while true.")
      .Property("isActiveAndEnabled", &Component::IsActiveAndEnabled, "Enabled and its object active.")
      .Method("GetComponent", &ComponentGetComponent, "(type) A component of its object by type name, or nil.")
      .Method("GetComponents", &ComponentGetComponents, "(type) Every component of that type.")
      .Method("StopCoroutine", &Component::StopCoroutine, "(handle) Stops a frame routine.")
      .Method("StopAllCoroutines", &Component::StopAllCoroutines, "Stops its frame routines.");
}

void RegisterTransform(lua_State* L) {
  using T = Transform;
  // SetParent has two forms, told apart by the number of arguments: without the flag the world
  // position is kept, and `t:SetParent(p, false)` gives that up. Assigning parent does the same as
  // the short form. forward, up and right can be read but not set, so a script turns an object
  // through rotation or eulerAngles.
  lua::Class<T, Component>(L, "engine.Transform")
      .Property("localPosition", &T::localPosition, &T::SetLocalPosition, "The position in its parent.")
      .Property("localRotation", &T::localRotation, &T::SetLocalRotation, "The rotation in its parent.")
      .Property("localScale", &T::localScale, &T::SetLocalScale, "The scale in its parent.")
      .Property("position", &T::position, &T::SetPosition, "The world position.")
      .Property("rotation", &T::rotation, &T::SetRotation, "The world rotation.")
      .Property("eulerAngles", &T::eulerAngles, &T::SetEulerAngles, "The world rotation in Euler degrees.")
      .Property("forward", &T::forward, "Its forward direction in the world.")
      .Property("up", &T::up, "Its up direction in the world.")
      .Property("right", &T::right, "Its right direction in the world.")
      .Property("localToWorldMatrix", &T::localToWorldMatrix, "From its local space to the world.")
      .Property("parent", &T::parent, &SetParentKeepingWorld, "Its parent, or nil.")
      .Property("childCount", &T::childCount, "How many children it has.")
      .Method("SetParent", &SetParentKeepingWorld, "(parent) Parents it, keeping its world position.")
      .Method("SetParent", &T::SetParent,
              "(parent, worldPositionStays) Parents it, keeping its world position only when worldPositionStays.")
      .Method("GetChild", &T::GetChild, "(index) Its child at a place (0-based).")
      .Method("Find", &T::Find, "(path) A descendant by a path of names (\"arm/hand\"), or nil.")
      .Method("TransformPoint", &T::TransformPoint, "(point) A local point in the world.")
      .Method("InverseTransformPoint", &T::InverseTransformPoint, "(point) A world point in its own space.");
}

void RegisterGameObject(lua_State* L) {
  // activeSelf is read here and changed through SetActive. AddComponent is registered twice, for a
  // name and for an engine.ComponentType. GetComponent takes a name alone and returns nil for an
  // unknown one, where AddComponent raises an error.
  lua::Class<GameObject, engine::Object>(L, "engine.GameObject")
      .Static("New", &NewGameObject, "(name) A new, empty scene object in the active scene.")
      .Static("Find", &FindGameObject, "(name) An active object by name, or nil.")
      .Property("transform", &GameObject::transform, "Its transform.")
      .Property("layer", &GameObject::layer, &GameObject::SetLayer,
                "Its layer, 0 to 31 (cameras and raycasts pick by layer masks).")
      .Property("activeSelf", &GameObject::activeSelf, "Its own active flag.")
      .Property("activeInHierarchy", &GameObject::activeInHierarchy, "Active with all its parents.")
      .Property("scene", &SceneOf, "The scene it is in.")
      .Method("SetActive", &GameObject::SetActive, "(value) Activates or deactivates it (its children follow).")
      .Method("GetComponent", &GetComponentByName, "(type) A component by type name, or nil.")
      .Method("GetComponents", &GetComponentsByName, "(type) Every component of that type.")
      .Method("AddComponent", &AddComponentByName, "(type) Adds a component by type name.")
      .Method("AddComponent", &AddComponentOfType, "(type) Adds a component of a registered type.");
  // Adds no members of its own: scripts get a template from a load and pass it to Instantiate. The
  // Class<Object> call after it gives no name because it adds to the class that RegisterObject
  // made, which must therefore have run before. Instantiate has one form with a parent and one
  // without.
  lua::Class<engine::GameObjectTemplate, engine::Object>(L, "engine.GameObjectTemplate");
  // Instantiate and DontDestroyOnLoad are the engine's operations on objects in general.
  lua::Class<engine::Object>(L)
      .Static("Instantiate", &InstantiateAtRoot, "(template) A new scene object from a template, in the active scene.")
      .Static("Instantiate", &InstantiateUnder, "(template, parent) The same under a transform.")
      .Static("DontDestroyOnLoad", &DontDestroyOnLoad, "(go) Keeps an object across scene loads.");
}

void RegisterScene(lua_State* L) {
  // rootCount spares a script from building the whole Lua list of roots when it just wants their
  // number. A scene can't be made through this class; scripts get one from SceneManager or from an
  // object's scene property.
  lua::Class<engine::Scene, engine::Object>(L, "engine.Scene")
      .Property("path", &engine::Scene::path, "The path it was loaded from.")
      .Property("isLoaded", &engine::Scene::isLoaded, "Its objects have been loaded.")
      .Property("rootCount", &RootCount, "How many objects without a parent it has.")
      .Method("GetRootGameObjects", &engine::Scene::roots, "Its objects without a parent.");
}

void RegisterTime(lua_State* L) {
  using engine::Time;
  // timeScale is the one property here with a setter. timeAsDouble matters in long runs: a float
  // near 100000 seconds moves in steps of about 0.008 seconds, which is half a frame at 60 frames
  // a second. Menus that must run while timeScale is 0 should use the unscaled values.
  lua::Class<Time>(L, "engine.Time")
      .StaticProperty("time", &Time::time, "Seconds of game time since start.")
      .StaticProperty("timeAsDouble", &Time::timeAsDouble, "The same as a double.")
      .StaticProperty("deltaTime", &Time::deltaTime, "Seconds of game time of this frame.")
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale, "How fast game time runs (0 holds it).")
      .StaticProperty("unscaledTime", &Time::unscaledTime, "Seconds since start without the time scale.")
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime, "This frame's seconds without the time scale.")
      .StaticProperty("frameCount", &Time::frameCount, "Frames since start.")
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup, "Seconds of the clock since start.");
}

void RegisterScreen(lua_State* L) {
  using engine::Screen;
  // sleepTimeout and brightness can be assigned, while width, height and dpi are read alone. The
  // values for sleepTimeout come from the SleepTimeout class below.
  lua::Class<Screen>(L, "engine.Screen")
      .StaticProperty("width", &Screen::width, "Pixels.")
      .StaticProperty("height", &Screen::height, "Pixels.")
      .StaticProperty("dpi", &Screen::dpi, "The screen's dots an inch.")
      .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::SetSleepTimeout, "A engine.SleepTimeout value.")
      .StaticProperty("brightness", &Screen::brightness, &Screen::SetBrightness, "0 to 1.");
  // Holds constants and nothing else: `engine.Screen.sleepTimeout =
  // engine.SleepTimeout.NeverSleep`.
  lua::Class<engine::SleepTimeout>(L, "engine.SleepTimeout")
      .StaticField("NeverSleep", &engine::SleepTimeout::NeverSleep, "The screen stays on.")
      .StaticField("SystemSetting", &engine::SleepTimeout::SystemSetting, "The system decides.");
}

void RegisterInput(lua_State* L) {
  using engine::TouchPhase;
  lua::Enum<TouchPhase>(L, "engine.TouchPhase")
      .Value("Began", TouchPhase::Began, "The finger touched the screen this frame.")
      .Value("Moved", TouchPhase::Moved, "The finger moved.")
      .Value("Stationary", TouchPhase::Stationary, "The finger is down and did not move.")
      .Value("Ended", TouchPhase::Ended, "The finger left the screen.")
      .Value("Canceled", TouchPhase::Canceled, "The system cancelled the touch.");
  // A touch records what the finger did, so its fields are read-only. fingerId is what links the
  // touches of one finger from frame to frame, as the place of a touch in the list may change when
  // another finger lifts.
  lua::Class<engine::Touch>(L, "engine.Touch")
      .ReadOnlyField("fingerId", &engine::Touch::fingerId, "Names the finger for as long as it touches.")
      .ReadOnlyField("position", &engine::Touch::position, "In screen pixels from the bottom left.")
      .ReadOnlyField("deltaPosition", &engine::Touch::deltaPosition, "Since the last frame.")
      .ReadOnlyField("phase", &engine::Touch::phase, "A engine.TouchPhase value.");
  using engine::Input;
  // GetMouseButton is true for as long as the button is held, the Down and Up forms in one frame
  // each. A script that polls less often than once a frame can miss those two.
  lua::Class<Input>(L, "engine.Input")
      .StaticProperty("touchCount", &Input::touchCount, "Touches down now.")
      .StaticProperty("touchSupported", &Input::touchSupported, "The device has a touch screen.")
      .StaticProperty("mousePosition", &Input::mousePosition, "In screen pixels from the bottom left.")
      .Static("GetTouch", &Input::GetTouch, "(index) A touch of this frame.")
      .Static("GetMouseButton", &Input::GetMouseButton, "(button) Held now.")
      .Static("GetMouseButtonDown", &Input::GetMouseButtonDown, "(button) Pressed this frame.")
      .Static("GetMouseButtonUp", &Input::GetMouseButtonUp, "(button) Released this frame.");
}

void RegisterColliders(lua_State* L) {
  // The base goes first because the three shapes below name it. They inherit Raycast from it,
  // together with what Component gives.
  lua::Class<engine::Collider, Component>(L, "engine.Collider")
      .Method("Raycast", &ColliderRaycast, "(ray, maxDistance) Whether the ray hits it, and where.");
  lua::Class<engine::SphereCollider, engine::Collider>(L, "engine.SphereCollider")
      .Field("center", &engine::SphereCollider::center, "The sphere's centre in its object's space.")
      .Field("radius", &engine::SphereCollider::radius, "The sphere's radius in local units.");
  lua::Class<engine::BoxCollider, engine::Collider>(L, "engine.BoxCollider")
      .Field("center", &engine::BoxCollider::center, "The box's centre in its object's space.")
      .Field("size", &engine::BoxCollider::size, "The box's size along each local axis.");
  // direction picks the axis along which height is measured, so a lying capsule needs no turned
  // object. The height counts the round ends too: radius 0.5 and height 2 leave a straight part of
  // length 1.
  lua::Class<engine::CapsuleCollider, engine::Collider>(L, "engine.CapsuleCollider")
      .Field("center", &engine::CapsuleCollider::center, "The capsule's centre in its object's space.")
      .Field("radius", &engine::CapsuleCollider::radius, "The capsule's radius in local units.")
      .Field("height", &engine::CapsuleCollider::height, "The capsule's length end to end, in local units.")
      .Field("direction", &engine::CapsuleCollider::direction, "0 x, 1 y, 2 z.");
}

void RegisterPhysics(lua_State* L) {
  // Infinity and DefaultRaycastLayers are the values the adapters use for missing arguments. A
  // script can pass the first to get at the mask: `Raycast(ray, engine.Physics.Infinity, mask)`. A
  // mask has one bit per layer, so layer 8 alone is 1 << 8 = 256.
  lua::Class<engine::Physics>(L, "engine.Physics")
      .Static("Raycast", &PhysicsRaycast, "(ray, maxDistance, layerMask) The nearest hit, if any: true and the hit.")
      .Static("RaycastAll", &PhysicsRaycastAll, "(ray, maxDistance, layerMask) Every hit, nearest first.")
      .StaticField("DefaultRaycastLayers", &engine::Physics::kDefaultRaycastLayers,
                   "The layer mask of every layer (-1).")
      .StaticField("Infinity", &engine::Physics::kInfinity, "The largest distance, a raycast's default reach.");
}

void RegisterCamera(lua_State* L) {
  using engine::CameraClearFlags;
  lua::Enum<CameraClearFlags>(L, "engine.CameraClearFlags")
      .Value("Skybox", CameraClearFlags::Skybox, "Clears to the sky (colour and depth).")
      .Value("SolidColor", CameraClearFlags::SolidColor, "Clears to the background colour (colour and depth).")
      .Value("Depth", CameraClearFlags::Depth, "Clears depth only: the image below shows through.")
      .Value("Nothing", CameraClearFlags::Nothing, "Clears nothing.");
  using C = engine::Camera;
  // fieldOfView matters for a perspective camera and orthographicSize for an orthographic one,
  // where size 5 shows 10 units from bottom to top. rect works in shares: (0.5, 0, 0.5, 1) is the
  // right half, 960 pixels wide on a target of 1920. The pixel sizes and both matrices follow from
  // the other settings and can't be assigned.
  lua::Class<C, Component>(L, "engine.Camera")
      .Property("clearFlags", &C::clearFlags, &C::SetClearFlags, "A engine.CameraClearFlags value.")
      .Property("backgroundColor", &C::backgroundColor, &C::SetBackgroundColor,
                "The colour a SolidColor clear fills with (RGBA 0 to 1).")
      .Property("cullingMask", &C::cullingMask, &C::SetCullingMask, "The layers it draws.")
      .Property("allowHDR", &C::allowHDR, &C::SetAllowHDR, "Renders in high dynamic range when the target allows.")
      .Property("allowMSAA", &C::allowMSAA, &C::SetAllowMSAA,
                "Renders with multisampled anti-aliasing when the target allows.")
      .Property("orthographic", &C::orthographic, &C::SetOrthographic, "Projects without perspective.")
      .Property("fieldOfView", &C::fieldOfView, &C::SetFieldOfView, "Degrees.")
      .Property("orthographicSize", &C::orthographicSize, &C::SetOrthographicSize,
                "Half the view's height in world units.")
      .Property("nearClipPlane", &C::nearClipPlane, &C::SetNearClipPlane,
                "The nearest distance it draws, in world units.")
      .Property("farClipPlane", &C::farClipPlane, &C::SetFarClipPlane,
                "The farthest distance it draws, in world units.")
      .Property("depth", &C::depth, &C::SetDepth, "Cameras draw in order of depth.")
      .Property("targetTexture", &C::targetTexture, &C::SetTargetTexture, "Where it draws (nil: the screen).")
      .Property("rect", &C::rect, &C::SetRect,
                "The part of the target it draws into: x, y, width, height as shares (0 to 1) from the bottom left.")
      .Property("pixelWidth", &C::pixelWidth, "The width of its view in pixels of its target.")
      .Property("pixelHeight", &C::pixelHeight, "The height of its view in pixels of its target.")
      .Property("projectionMatrix", &C::projectionMatrix, "From camera space to clip space, as it draws.")
      .Property("worldToCameraMatrix", &C::worldToCameraMatrix,
                "From the world to camera space (x right, y up, z forward).")
      .Method("CullsLayer", &C::CullsLayer, "(layer) It draws that layer.")
      .Method("ScreenPointToRay", &C::ScreenPointToRay)
      .Method("WorldToScreenPoint", &C::WorldToScreenPoint, "(point) A world point on the screen (z: distance).")
      .Method("ScreenToWorldPoint", &C::ScreenToWorldPoint, "(point) A screen point (z: distance) in the world.");
  // The light of the built-in lit program.
  using engine::RenderSettings;
  // Static, so there is one set of light values and not one per scene or camera. As the direction
  // is kept normalised, writing (0, -2, 0) reads back as (0, -1, 0). Brightness belongs in
  // lightIntensity and not in the length of the direction.
  lua::Class<RenderSettings>(L, "engine.RenderSettings")
      .StaticProperty("ambientLight", &RenderSettings::ambientLight, &RenderSettings::SetAmbientLight,
                      "The ambient colour (RGBA 0 to 1, alpha unused).")
      .StaticProperty("lightDirection", &RenderSettings::lightDirection, &RenderSettings::SetLightDirection,
                      "The way the main light travels, in world space (kept normalised; zero is ignored).")
      .StaticProperty("lightColor", &RenderSettings::lightColor, &RenderSettings::SetLightColor,
                      "The main light's colour (RGBA 0 to 1), times its intensity.")
      .StaticProperty("lightIntensity", &RenderSettings::lightIntensity, &RenderSettings::SetLightIntensity,
                      "The main light's strength (1 by default).");
}

// ReadPixels is not here: the scene extensions give it with the engine's own arguments,
// and a second overload of the same shape here would hide theirs.
void RegisterTextures(lua_State* L) {
  using engine::Texture2D;
  // GetPixel and SetPixel are templates, so the texture type has to be written out to get an
  // address to bind. Components run from 0 to 255 here, not from 0 to 1 as in a Vector4 colour.
  lua::Class<Texture2D, engine::Object>(L, "engine.Texture2D")
      .Static("New", &NewTexture2D, "(width, height) A new texture (transparent black).")
      .Property("width", &Texture2D::width, "Pixels.")
      .Property("height", &Texture2D::height, "Pixels.")
      .Method("GetPixel", &GetPixel<Texture2D>, "(x, y) Its r, g, b, a (0 to 255).")
      .Method("SetPixel", &SetPixel<Texture2D>,
              "(x, y, r, g, b, a) Sets a pixel (0-based, from the bottom left) to a colour of 0 to 255 components.")
      .Method("LoadImage", &LoadImage,
              "(bytes) Decodes PNG or JPEG bytes into it; false and the reason when it cannot.");
  using engine::RenderTexture;
  // Two scales meet in this class: SetPixel takes components of 0 to 255, while Fill takes a
  // Vector4 of 0 to 1. Opaque red is 255, 0, 0, 255 for the first and (1, 0, 0, 1) for the second.
  // active is static, since one render target at a time is the one being read back.
  lua::Class<RenderTexture, engine::Object>(L, "engine.RenderTexture")
      .Static("New", &NewRenderTexture, "(width, height) A render texture of that size in pixels.")
      .StaticProperty("active", &RenderTexture::active, &RenderTexture::SetActive, "The render target read-backs read.")
      .Property("width", &RenderTexture::width, "Pixels.")
      .Property("height", &RenderTexture::height, "Pixels.")
      .Method("GetPixel", &GetPixel<RenderTexture>, "(x, y) r, g, b, a.")
      .Method("SetPixel", &SetPixel<RenderTexture>,
              "(x, y, r, g, b, a) Sets a pixel (0-based, from the bottom left) to a colour of 0 to 255 components.")
      .Method("Fill", &RenderTexture::Fill, "(color) Sets every pixel to a colour (RGBA 0 to 1).")
      .Method(
          "Resize", &RenderTexture::Resize,
          "(width, height) A new size in pixels, its pixels cleared; false (and no change) for a size out of range.");
  using BlitShared = bool (*)(const std::shared_ptr<RenderTexture>&, const std::shared_ptr<RenderTexture>&);
  // The cast names the overload of Blit to bind; without it the compiler couldn't tell which one
  // is meant.
  lua::Class<engine::Graphics>(L, "engine.Graphics")
      .Static("Blit", static_cast<BlitShared>(&engine::Graphics::Blit),
              "(src, dst) Copies one render texture into another.");
}

void RegisterShader(lua_State* L) {
  using engine::Shader;
  // PropertyToID and PropertyName undo each other. A script that sets a material property in each
  // frame can ask for the id once and use it in Material's setters, which accept either form.
  lua::Class<Shader, engine::Object>(L, "engine.Shader")
      .Property("renderQueue", &Shader::renderQueue, "Its materials' draw order by default (lower first; 2000 opaque).")
      .Property("keywords", &Shader::keywords, "The keywords it has variants for.")
      .Static("PropertyToID", &Shader::PropertyToID, "(name) The id of a property name.")
      .Static("PropertyName", &Shader::PropertyName, "(id) The name of a property id.");
}

// Property setters and getters by name and by the number Shader.PropertyToID gives; an
// integer argument picks the number, a string the name.
void RegisterMaterial(lua_State* L) {
  using M = engine::Material;
  using Tex = std::shared_ptr<engine::Texture2D>;
  using RT = std::shared_ptr<engine::RenderTexture>;
  // The casts pick one of two C++ overloads, by id or by name, and both go under one Lua name.
  // GetRenderTexture needs no cast and takes an id alone, so a script that has a name calls
  // Shader.PropertyToID first. Plain textures and render textures have separate setters and
  // getters, although both fill texture properties. A new typed property needs four entries:
  // setter and getter, each by id and by name.
  lua::Class<M, engine::Object>(L, "engine.Material")
      .Static("New", &NewMaterialWithShader, "(shader) A material of a shader.")
      .Static("New", &NewMaterialCopy, "(material) A copy of a material.")
      .Property("shader", &M::shader, &M::SetShader, "The shader it draws with, or nil.")
      .Property("shaderName", &M::shaderName, &M::SetShaderName, "The name of its shader as the bundle gave it.")
      .Property("renderQueue", &M::renderQueue, &M::SetRenderQueue,
                "Its draw order (lower first); its shader's unless set.")
      .Property("mainTexture", &M::mainTexture, &M::SetMainTexture, "The texture of its main texture property, or nil.")
      .Property("shaderKeywords", &M::shaderKeywords, "The keywords switched on.")
      .Method("EnableKeyword", &M::EnableKeyword,
              "(keyword) Switches on a shader keyword (picks the shader's variant).")
      .Method("DisableKeyword", &M::DisableKeyword, "(keyword) Switches off a shader keyword.")
      .Method("IsKeywordEnabled", &M::IsKeywordEnabled, "(keyword) A shader keyword is switched on.")
      .Method("HasProperty", static_cast<bool (M::*)(int) const>(&M::HasProperty), "(id) It has a property of that id.")
      .Method("HasProperty", static_cast<bool (M::*)(std::string_view) const>(&M::HasProperty),
              "(name) The same by the property's name.")
      .Method("SetFloat", static_cast<void (M::*)(int, float)>(&M::SetFloat),
              "(id, value) Sets a number property by its id.")
      .Method("SetFloat", static_cast<void (M::*)(std::string_view, float)>(&M::SetFloat),
              "(name, value) The same by the property's name.")
      .Method("SetInt", static_cast<void (M::*)(int, int)>(&M::SetInt),
              "(id, value) Sets an integer property by its id.")
      .Method("SetInt", static_cast<void (M::*)(std::string_view, int)>(&M::SetInt),
              "(name, value) The same by the property's name.")
      .Method("SetColor", static_cast<void (M::*)(int, const glm::vec4&)>(&M::SetColor),
              "(id, color) Sets a colour property by its id (RGBA 0 to 1).")
      .Method("SetColor", static_cast<void (M::*)(std::string_view, const glm::vec4&)>(&M::SetColor),
              "(name, color) The same by the property's name.")
      .Method("SetVector", static_cast<void (M::*)(int, const glm::vec4&)>(&M::SetVector),
              "(id, value) Sets a vector property by its id.")
      .Method("SetVector", static_cast<void (M::*)(std::string_view, const glm::vec4&)>(&M::SetVector),
              "(name, value) The same by the property's name.")
      .Method("SetTexture", static_cast<void (M::*)(int, Tex)>(&M::SetTexture),
              "(id, texture) Sets a texture property by its id (nil clears it).")
      .Method("SetTexture", static_cast<void (M::*)(std::string_view, Tex)>(&M::SetTexture),
              "(name, texture) The same by the property's name.")
      .Method("SetRenderTexture", static_cast<void (M::*)(int, RT)>(&M::SetRenderTexture),
              "(id, texture) A texture property by its id draws a render texture.")
      .Method("SetRenderTexture", static_cast<void (M::*)(std::string_view, RT)>(&M::SetRenderTexture),
              "(name, texture) The same by the property's name.")
      .Method("GetRenderTexture", &M::GetRenderTexture, "The render texture of a texture property by its id, or nil.")
      .Method("GetFloat", static_cast<float (M::*)(int) const>(&M::GetFloat), "(id) A number property by its id.")
      .Method("GetFloat", static_cast<float (M::*)(std::string_view) const>(&M::GetFloat),
              "(name) The same by the property's name.")
      .Method("GetInt", static_cast<int (M::*)(int) const>(&M::GetInt), "(id) An integer property by its id.")
      .Method("GetInt", static_cast<int (M::*)(std::string_view) const>(&M::GetInt),
              "(name) The same by the property's name.")
      .Method("GetColor", static_cast<glm::vec4 (M::*)(int) const>(&M::GetColor), "(id) A colour property by its id.")
      .Method("GetColor", static_cast<glm::vec4 (M::*)(std::string_view) const>(&M::GetColor),
              "(name) The same by the property's name.")
      .Method("GetVector", static_cast<glm::vec4 (M::*)(int) const>(&M::GetVector), "(id) A vector property by its id.")
      .Method("GetVector", static_cast<glm::vec4 (M::*)(std::string_view) const>(&M::GetVector),
              "(name) The same by the property's name.")
      .Method("GetTexture", static_cast<Tex (M::*)(int) const>(&M::GetTexture),
              "(id) A texture property by its id, or nil.")
      .Method("GetTexture", static_cast<Tex (M::*)(std::string_view) const>(&M::GetTexture),
              "(name) The same by the property's name.");
}

void RegisterMesh(lua_State* L) {
  using engine::Mesh;
  // The data fields are read-only, and changes go through the setters, which check them. Build a
  // mesh with the vertices first, because SetTriangles accepts indices of existing vertices alone.
  // For one triangle that is three positions and then three indices. To replace a mesh by a
  // smaller one, call Clear first, or SetVertices may refuse the shorter list because old
  // triangles still need the missing vertices.
  lua::Class<Mesh, engine::Object>(L, "engine.Mesh")
      .Static("New", &NewMesh, "An empty mesh.")
      .ReadOnlyField("vertices", &Mesh::vertices, "The vertex positions in local space.")
      .ReadOnlyField("normals", &Mesh::normals, "One normal a vertex, or empty.")
      .ReadOnlyField("uv", &Mesh::uv, "One texture coordinate a vertex, or empty.")
      .ReadOnlyField("triangles", &Mesh::triangles, "Indices, three per triangle.")
      .ReadOnlyField("boundsMin", &Mesh::boundsMin, "The smallest corner of its bounding box, in local space.")
      .ReadOnlyField("boundsMax", &Mesh::boundsMax, "The largest corner of its bounding box, in local space.")
      .Method("Clear", &Mesh::Clear, "Removes its vertices, triangles and the rest.")
      .Method("RecalculateBounds", &Mesh::RecalculateBounds, "Sets the bounds from the vertices.")
      .Method("SetVertices", &MeshSetVertices,
              "(vertices) Replaces the vertex positions (engine.Vector3 values) and sets the bounds; false (no change) "
              "when that would break its triangles or coordinates.")
      .Method("SetTriangles", &MeshSetTriangles, "(triangles) Indices of existing vertices; false otherwise.")
      .Method("SetUVs", &MeshSetUVs, "(uv) One per vertex; false otherwise.")
      .Method("SetNormals", &MeshSetNormals, "(normals) One per vertex; false otherwise.")
      .Property("version", &Mesh::version, "Moves on whenever its data changes.")
      .Method("MarkChanged", &Mesh::MarkChanged,
              "Tells the renderer its data was changed in place, so it uploads it again.");
}

void RegisterMeshComponents(lua_State* L) {
  using engine::MeshFilter;
  // Changing the mesh read from sharedMesh changes it for everything that shares it, while mesh
  // gives this filter a copy of its own. Reading mesh for inspection alone therefore costs a copy
  // that sharedMesh would not.
  lua::Class<MeshFilter, Component>(L, "engine.MeshFilter")
      .Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh, "The mesh it shares.")
      .Property("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh, "Its own copy of the mesh.");
  using engine::ShadowCastingMode;
  lua::Enum<ShadowCastingMode>(L, "engine.ShadowCastingMode")
      .Value("Off", ShadowCastingMode::Off, "Casts no shadow.")
      .Value("On", ShadowCastingMode::On,
             "Casts a shadow (recorded for the materials that read it: no shadow maps are drawn).")
      .Value("TwoSided", ShadowCastingMode::TwoSided, "Casts a shadow from both faces (recorded likewise).")
      .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly, "Meant to draw only its shadow (recorded likewise).");
  // The blend factors and cull modes that materials keep in "_ColorSrc", "_Cull" and the like.
  using render::BlendFactor;
  // Scripts see BlendMode, while the C++ type is render::BlendFactor. Ordinary transparency uses
  // SrcAlpha for the drawn colour and OneMinusSrcAlpha for the target: with an alpha of 0.25 the
  // result is 0.25 of the drawn colour plus 0.75 of what was there. One with One adds the two.
  lua::Enum<BlendFactor>(L, "engine.BlendMode",
                         "A blend factor: what the drawn colour (a material's \"_ColorSrc\") or the target's colour "
                         "(\"_ColorDst\") is multiplied by before the two are added.")
      .Value("Zero", BlendFactor::Zero, "Times 0.")
      .Value("One", BlendFactor::One, "Times 1.")
      .Value("DstColor", BlendFactor::DstColor, "Times the colour already in the target.")
      .Value("SrcColor", BlendFactor::SrcColor, "Times the colour being drawn.")
      .Value("OneMinusDstColor", BlendFactor::OneMinusDstColor, "Times 1 minus the target's colour.")
      .Value("SrcAlpha", BlendFactor::SrcAlpha, "Times the drawn colour's alpha.")
      .Value("OneMinusSrcColor", BlendFactor::OneMinusSrcColor, "Times 1 minus the drawn colour.")
      .Value("DstAlpha", BlendFactor::DstAlpha, "Times the target's alpha.")
      .Value("OneMinusDstAlpha", BlendFactor::OneMinusDstAlpha, "Times 1 minus the target's alpha.")
      .Value("SrcAlphaSaturate", BlendFactor::SrcAlphaSaturate,
             "Times the smaller of the drawn alpha and 1 minus the target's alpha (alpha itself times 1).")
      .Value("OneMinusSrcAlpha", BlendFactor::OneMinusSrcAlpha, "Times 1 minus the drawn colour's alpha.");
  using render::CullMode;
  lua::Enum<CullMode>(L, "engine.CullMode")
      .Value("Off", CullMode::Off, "Both faces are drawn.")
      .Value("Front", CullMode::Front, "Front faces are not drawn.")
      .Value("Back", CullMode::Back, "Back faces are not drawn.");
  using engine::Renderer;
  // sharedMaterial is the first entry of sharedMaterials. Setting a value on a shared material
  // shows on each object that uses it; for a change on one object, make a copy with Material.New
  // and assign that.
  lua::Class<Renderer, Component>(L, "engine.Renderer")
      .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials,
                "Its materials, one a sub-mesh.")
      .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial,
                "Its first material, shared with others that use it, or nil.")
      .Property("shadowCastingMode", &Renderer::shadowCastingMode, &Renderer::SetShadowCastingMode,
                "A engine.ShadowCastingMode value.")
      .Property("receiveShadows", &Renderer::receiveShadows, &Renderer::SetReceiveShadows, "Shadows fall on it.");
  // Adds no members, but it gives a MeshRenderer its own class in Lua, with everything from
  // Renderer and Component.
  lua::Class<engine::MeshRenderer, Renderer>(L, "engine.MeshRenderer");
}

// The assets that are read only once loaded: fonts, texts, audio and animation clips.
void RegisterReadOnlyAssets(lua_State* L) {
  using engine::Font;
  // Measures are in font units, and size / unitsPerEm turns them into pixels: an ascent of 1500
  // with 2000 units per em is 15 pixels at size 20. As descent is negative, the distance between
  // two lines is ascent - descent + lineGap.
  lua::Class<Font, engine::Object>(L, "engine.Font")
      .Property("ascent", &Font::ascent, "Font units above the baseline (unitsPerEm scales them).")
      .Property("descent", &Font::descent, "Font units below the baseline (negative below).")
      .Property("lineGap", &Font::lineGap, "Font units between one line's descent and the next one's ascent.")
      .Property("unitsPerEm", &Font::unitsPerEm, "Font units in one em (the font size).")
      .Method("HasCharacter", &HasCharacter, "(codepoint) The font has a glyph for a Unicode code point.");
  lua::Class<engine::TextAsset, engine::Object>(L, "engine.TextAsset")
      .Property("text", &TextOf, "Its bytes as a string.")
      .Property("bytes", &engine::TextAsset::bytes, "Its bytes.");
  using engine::AudioClip;
  // samples counts one channel: two seconds at 44100 are 88200, and a stereo clip holds twice as
  // many values in all.
  lua::Class<AudioClip, engine::Object>(L, "engine.AudioClip")
      .Property("length", &AudioClip::length, "Seconds.")
      .Property("frequency", &AudioClip::frequency, "Samples a second of each channel.")
      .Property("channels", &AudioClip::channels, "1 mono, 2 stereo.")
      .Property("samples", &AudioClip::samples, "Samples of each channel: its length times its frequency.");
  using engine::AnimationClip;
  lua::Class<AnimationClip, engine::Object>(L, "engine.AnimationClip")
      .Property("length", &AnimationClip::length, "Seconds.")
      .Property("frameRate", &AnimationClip::frameRate, "Samples a second its curves were made at.")
      .Property("isLooping", &AnimationClip::isLooping, "It wraps round when played past its end.");
  // Has no members of its own. A script passes a controller to an Animator or uses it as the base
  // of an override controller.
  lua::Class<engine::AnimatorController, engine::Object>(L, "engine.AnimatorController");
  using engine::AnimatorOverrideController;
  // The name in SetClip is that of the base controller's clip, not of the state that plays it or
  // of the replacement. Clips without a replacement come from the base.
  lua::Class<AnimatorOverrideController, engine::Object>(L, "engine.AnimatorOverrideController")
      .Static("New", &NewOverrideController, "(controller) Overrides clips of a controller.")
      .Property("runtimeAnimatorController", &AnimatorOverrideController::runtimeAnimatorController,
                "The base controller whose states it plays, or nil.")
      .Method("SetClip", &AnimatorOverrideController::SetClip,
              "(name, clip) Replaces the base's clip of that name (nil restores the original).")
      .Method("GetClip", &AnimatorOverrideController::GetClip,
              "(name) The clip that replaces an original clip of that name, or nil.");
}

void RegisterAnimator(lua_State* L) {
  using engine::AnimatorCullingMode;
  lua::Enum<AnimatorCullingMode>(L, "engine.AnimatorCullingMode")
      .Value("AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate,
             "Animates whether seen or not (what every animator does: the mode is only recorded).")
      .Value("CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms,
             "Recorded only: the animator still animates when unseen.")
      .Value("CullCompletely", AnimatorCullingMode::CullCompletely,
             "Recorded only: the animator still animates when unseen.");
  using A = engine::Animator;
  // An integer as first argument of Play or CrossFadeInFixedTime is taken as a hash and a string
  // as a name. currentNormalizedTime goes on counting past 1 in a looping state: 2.25 is a quarter
  // of the way through the third round. To learn whether a state is the current one, compare
  // currentStateHash with StringToHash of its name.
  lua::Class<A, Component>(L, "engine.Animator")
      .Static("StringToHash", &StringToHash, "(name) The hash of a state name.")
      .Property("avatar", &A::avatar, &A::SetAvatar,
                "The avatar object it poses, or nil (kept for scripts; the pose follows the object's children).")
      .Property("speed", &A::speed, &A::SetSpeed, "Multiplies the game time its states advance by (1 as made).")
      .Property("cullingMode", &A::cullingMode, &A::SetCullingMode, "A engine.AnimatorCullingMode value.")
      .Property("controller", &A::controller, &A::SetController,
                "The plain controller whose states it plays, or nil (setting it drops an override controller).")
      .Property("overrideController", &A::overrideController, &A::SetOverrideController,
                "The override controller it plays (its base's states with its clips), or nil.")
      .Property("currentStateHash", &A::currentStateHash, "The hash of the state playing now, 0 when none plays.")
      .Property("currentNormalizedTime", &A::currentNormalizedTime, "Progress through the current state (1 per loop).")
      .Property("lastFadeDuration", &A::lastFadeDuration, "Seconds of the last cross-fade.")
      .Property("currentClip", &A::currentClip, "The clip the current state plays (after overrides), or nil.")
      .Method("Play", &PlayHash, "(stateHash, layer, normalizedTime) Plays a state now.")
      .Method("Play", &PlayName, "(stateName, layer, normalizedTime) The same by the state's name.")
      .Method("CrossFadeInFixedTime", &CrossFadeHash,
              "(stateHash, duration, layer, fixedTime) Cross-fades to a state over seconds.")
      .Method("CrossFadeInFixedTime", &CrossFadeName,
              "(stateName, duration, layer, fixedTime) The same by the state's name.");
}

void RegisterParticleSystem(lua_State* L) {
  using P = engine::ParticleSystem;
  lua::Enum<P::Shape>(L, "engine.ParticleSystemShapeType")
      .Value("Cone", P::Shape::Cone,
             "From a disc of the shape's radius, spreading by its angle around the object's forward.")
      .Value("Sphere", P::Shape::Sphere,
             "Anywhere in a ball of the shape's radius, flying outwards in every direction.");
  // The modules have getters alone, so `ps.main = x` is not possible, but `ps.main.duration = 2`
  // writes into the system, since the getters share the module and don't copy it. This differs
  // from a transform's position, where a read gives a copy. A stopped system may still show
  // particles, so code that waits for an effect to end should test isFinished and not isStopped.
  lua::Class<P, Component>(L, "engine.ParticleSystem")
      .Property("main", &MainOf, "Its main settings.")
      .Property("emission", &ModuleOf<&P::emission>, "Its rate and bursts.")
      .Property("shape", &ModuleOf<&P::shape>, "Where particles are born and which way they go.")
      .Property("overLifetime", &ModuleOf<&P::overLifetime>, "Colour and size over each particle's life.")
      .Property("renderer", &ModuleOf<&P::renderer>, "How its particles are drawn.")
      .Field("randomSeed", &P::randomSeed, "The seed each restart begins from.")
      .Property("isPlaying", &P::isPlaying, "Playing (neither paused nor stopped).")
      .Property("isPaused", &P::isPaused, "Paused.")
      .Property("isStopped", &P::isStopped, "Stopped (its last particles may still be living out).")
      .Property("isFinished", &P::isFinished, "Stopped with no particle left: an effect made of it has ended.")
      .Property("time", &P::time, "Seconds into its current cycle.")
      .Property("particleCount", &P::particleCount, "The particles alive.")
      .Method("Play", &PsPlay,
              "(withChildren) Starts or resumes emitting (and its children's systems when withChildren, the default).")
      .Method("Pause", &PsPause,
              "(withChildren) Pauses it (and its children's systems when withChildren, the default).")
      .Method("Stop", &PsStop, "(withChildren) Ends the emission; the particles live out.")
      .Method("Clear", &PsClear, "(withChildren) Removes every particle.")
      .Method("Emit", &P::Emit, "(count) Emits particles at once.")
      .Method("Simulate", &PsSimulate, "(t, withChildren, restart) Advances it by t seconds.");
  using Main = P::MainModule;
  // The fields are bound straight to the module, so a write stores the value without a check here;
  // the range given for maxParticles is the script's to keep. A gravityModifier of 0.5 pulls with
  // 4.905 units a second squared.
  lua::Class<Main>(L, "engine.ParticleSystem.MainModule", lua::Hidden{})
      .Field("duration", &Main::duration, "Seconds of one cycle of emission.")
      .Field("loop", &Main::loop, "Emits for ever, cycle after cycle.")
      .Field("simulationSpeed", &Main::simulationSpeed, "How fast the system runs (1 as made).")
      .Field("startDelay", &Main::startDelay, "Seconds of a play before the first emission.")
      .Field("startLifetime", &Main::startLifetime, "Seconds each particle lives.")
      .Field("startSpeed", &Main::startSpeed, "World units a second along the shape's direction.")
      .Field("startSize", &Main::startSize, "World units across.")
      .Field("startColor", &Main::startColor, "RGBA 0 to 1.")
      .Field("gravityModifier", &Main::gravityModifier,
             "Gravity on the particles, times 9.81 units a second squared, downwards.")
      .Field("maxParticles", &Main::maxParticles, "The most particles alive at once (1 to 10000).");
  using Burst = P::Burst;
  // Bursts travel as values: SetBurst copies the one it is given into the list, so the script can
  // reuse and change its own afterwards.
  lua::Class<Burst>(L, "engine.ParticleSystem.Burst")
      .Static("New", &NewBurst, "(time, count) A burst of count particles at time seconds into the play.")
      .Field("time", &Burst::time, "Seconds into the play.")
      .Field("count", &Burst::count, "Particles it emits at once.");
  // Published (not hidden like the other modules): it has methods, which the API reference
  // names by the class's path.
  lua::Class<Emission>(L, "engine.ParticleSystem.EmissionModule")
      .Field("enabled", &Emission::enabled, "It emits (rate and bursts).")
      .Field("rateOverTime", &Emission::rateOverTime, "Particles a second.")
      .Property("burstCount", &BurstCount, "How many bursts it has.")
      .Method("GetBurst", &GetBurst, "(index) A copy of a burst (0-based); an error outside the list.")
      .Method("SetBurst", &SetBurst, "(index, burst) Replaces a burst (0-based); an error outside the list.")
      .Method("AddBurst", &AddBurst, "(time, count) Adds a burst.")
      .Method("ClearBursts", &ClearBursts, "Removes every burst.");
  using Shape = P::ShapeModule;
  // The C++ member is called shape, but scripts see it as shapeType, so they write
  // `ps.shape.shapeType`.
  lua::Class<Shape>(L, "engine.ParticleSystem.ShapeModule", lua::Hidden{})
      .Field("shapeType", &Shape::shape, "Cone (from a disc of the radius, around the object's forward) or Sphere.")
      .Field("angle", &Shape::angle, "A cone's spread: degrees from the forward axis at its rim.")
      .Field("radius", &Shape::radius, "The disc's or sphere's radius, in world units.");
  using Life = P::LifetimeModule;
  // The end values are factors and not final values: a startSize of 2 with an endSize of 0.5 ends
  // at size 1. The same goes for the colour, where an endColor of (1, 1, 1, 0) fades out and keeps
  // the hue.
  lua::Class<Life>(L, "engine.ParticleSystem.LifetimeModule", lua::Hidden{})
      .Field("enabled", &Life::enabled, "Colour and size change over each particle's life.")
      .Field("endColor", &Life::endColor,
             "Multiplies the start colour by the end of a life (RGBA 0 to 1; alpha 0 fades out).")
      .Field("endSize", &Life::endSize, "Multiplies the start size by the end of a life.");
  using Look = P::RendererModule;
  // Turning enabled off here hides the particles and leaves the simulation running; the emission
  // module's enabled stops new ones instead.
  lua::Class<Look>(L, "engine.ParticleSystem.RendererModule", lua::Hidden{})
      .Field("enabled", &Look::enabled, "Its particles are drawn (false: simulated only).")
      .Field("texture", &Look::texture, "The particles' texture, or nil for a soft round dot.")
      .Field("additive", &Look::additive, "Glows add up; otherwise alpha blended.");
}

void RegisterAudioSource(lua_State* L) {
  using S = engine::AudioSource;
  // There is no pause: Play begins at the start of the clip, so Stop followed by Play doesn't
  // resume. time can be read but not set.
  lua::Class<S, Component>(L, "engine.AudioSource")
      .Property("clip", &S::clip, &S::SetClip, "The clip it plays, or nil.")
      .Property("loop", &S::loop, &S::SetLoop, "Starts its clip again at the end.")
      .Property("volume", &S::volume, &S::SetVolume, "0 to 1.")
      .Field("playOnAwake", &S::playOnAwake, "Plays when its object becomes active.")
      .Property("isPlaying", &S::isPlaying, "Its clip is playing now.")
      .Property("time", &S::time, "Seconds into the clip.")
      .Method("Play", &S::Play, "Plays its clip from the start.")
      .Method("PlayDelayed", &S::PlayDelayed, "(delay) Plays after seconds.")
      .Method("Stop", &S::Stop, "Stops playing.");
}

void RegisterPlayerPrefs(lua_State* L) {
  using P = engine::PlayerPrefs;
  // The setters are bound to the engine's own functions, while the getters go through the Prefs
  // adapters, which make the default optional. A script should read a key with the same type it
  // was stored with.
  lua::Class<P>(L, "engine.PlayerPrefs")
      .Static("SetInt", &P::SetInt, "(key, value) Stores an integer under a key (kept across runs).")
      .Static("GetInt", &PrefsGetInt, "(key, default) The integer stored under a key, else default (0 when left out).")
      .Static("SetFloat", &P::SetFloat,
              "(key, value) Stores a number under a key (kept in \"prefs.json\" across runs).")
      .Static("GetFloat", &PrefsGetFloat,
              "(key, default) The number stored under a key, else default (0 when left out).")
      .Static("SetString", &P::SetString, "(key, value) Stores a text under a key (kept across runs).")
      .Static("GetString", &PrefsGetString,
              "(key, default) The text stored under a key, else default (empty when left out).")
      .Static("HasKey", &P::HasKey, "(key) A value is stored under the key.")
      .Static("DeleteKey", &P::DeleteKey, "(key) Removes a key.")
      .Static("DeleteAll", &P::DeleteAll, "Removes every key.")
      .Static("Save", &P::Save, "Writes the preferences now (also done at the end of each frame that changed them).");
}

// The engine log as the scripts know it: Log, LogWarning and LogError write its
// information, warning and error lines.
void RegisterDebug(lua_State* L) {
  // Raw functions handle the Lua stack themselves, so their C++ type says nothing about arguments
  // or results. The two strings at the end state them for the API reference, and have to be
  // changed by hand along with the function.
  lua::Class<engine::Log>(L, "engine.Debug")
      .Raw("Log_s", &DebugLog, "Writes its argument to the log as information.", "message: any", "")
      .Raw("LogWarning_s", &DebugLogWarning, "Writes a warning line.", "message: any", "")
      .Raw("LogError_s", &DebugLogError, "Writes an error line.", "message: any", "");
}

void RegisterLayerMask(lua_State* L) {
  using engine::LayerMask;
  // NameToLayer gives -1 for an unknown name, which must be tested before it is used as a shift
  // count. GetMask_s builds a mask from names directly and saves that step.
  lua::Class<LayerMask>(L, "engine.LayerMask")
      .Static("NameToLayer", &LayerMask::NameToLayer, "(name) The layer of a name, -1 without one.")
      .Static("LayerToName", &LayerMask::LayerToName,
              "(layer) A layer's name; empty for an unnamed or out-of-range layer.")
      .Static("SetLayerName", &LayerMask::SetLayerName, "(layer, name) Names a layer.")
      .Raw("GetMask_s", &GetMask, "The mask of the layers of those names.", "...: string", "integer");
}

// Operations a routine (or a script's coroutine) waits for. They are shared values, not
// engine objects: the proxy holds the operation while the script does.
void RegisterAsyncOperations(lua_State* L) {
  using Op = engine::AsyncOperation;
  // The operation classes are registered from the base down: AsyncOperation, AssetOperation, then
  // the two that derive from it. The later ones inherit isDone and progress, so a wait written for
  // the base works for them too.
  lua::Class<Op>(L, "engine.AsyncOperation")
      .Property("isDone", &Op::IsDone, "The work has finished (progress is then 1).")
      .Property("progress", &Op::progress, "0 to 1.")
      .Property("priority", &Op::priority, &Op::SetPriority, "Higher runs sooner among waiting operations.")
      .Property("allowSceneActivation", &Op::allowSceneActivation, &Op::SetAllowSceneActivation,
                "A loaded scene becomes active when done (false holds it back).");
  // isDone says that the work has ended, not that it went well. A script waits for isDone, then
  // tests isSuccess and reads error when that is false.
  lua::Class<engine::AssetOperation, Op>(L, "engine.AssetOperation")
      .Property("isSuccess", &engine::AssetOperation::isSuccess, "Done and it found what it was asked for.")
      .Property("error", &engine::AssetOperation::error, "Why it failed, or empty.");
  lua::Class<engine::AssetRequest, engine::AssetOperation>(L, "engine.AssetRequest")
      .Property("asset", &engine::AssetRequest::asset, "The loaded object, once done.");
  // While allowSceneActivation is false a loaded scene is held back, so a script that sets it has
  // to set it to true again for the scene to become active.
  lua::Class<engine::SceneOperation, engine::AssetOperation>(L, "engine.SceneOperation")
      .Property("scene", &engine::SceneOperation::scene, "The scene it loads.");
}

void RegisterSceneManager(lua_State* L) {
  using engine::LoadSceneMode;
  lua::Enum<LoadSceneMode>(L, "engine.LoadSceneMode")
      .Value("Single", LoadSceneMode::Single,
             "The loaded scenes (but the persistent one) are unloaded; the new one becomes active.")
      .Value("Additive", LoadSceneMode::Additive, "The new scene joins the loaded ones; the active scene stays.");
  using S = engine::SceneManager;
  // UnloadSceneAsync is overloaded in C++, and the two aliases defined further up pick the forms
  // by name and by scene. GetSceneAt counts from 0, so the valid places run to sceneCount - 1.
  lua::Class<S>(L, "engine.SceneManager")
      .Static("LoadSceneAsync", &LoadSceneAsync,
              "(name, mode) Loads a built-in scene (a engine.LoadSceneMode; Single by default).")
      .Static("UnloadSceneAsync", static_cast<UnloadByName>(&S::UnloadSceneAsync),
              "(name) Unloads a scene by path or name at the start of the next frame; the operation (it fails for the "
              "last loaded scene).")
      .Static("UnloadSceneAsync", static_cast<UnloadScene>(&S::UnloadSceneAsync),
              "(scene) The same for a loaded scene.")
      .Static("GetSceneByPath", &S::GetSceneByPath, "(path) A loaded scene by path, or nil.")
      .Static("GetSceneByName", &S::GetSceneByName, "(name) A loaded scene by name, or nil.")
      .Static("GetActiveScene", &S::GetActiveScene, "The scene new objects go into.")
      .Static("SetActiveScene", &S::SetActiveScene,
              "(scene) Makes a loaded scene the active one; false when it is not loaded.")
      .Static("GetSceneAt", &S::GetSceneAt, "(index) A loaded scene by place (0-based), or nil.")
      .StaticProperty("sceneCount", &S::sceneCount, "How many scenes are loaded.");
}

void RegisterResources(lua_State* L) {
  using R = engine::Resources;
  // LoadAsync returns an engine.AssetRequest, whose class RegisterAsyncOperations has registered
  // earlier in the list. Load gives the object itself and may give nil, so its result needs a
  // test.
  lua::Class<R>(L, "engine.Resources")
      .Static("Load", &ResourcesLoad, "(path, type) A built-in resource, or nil.")
      .Static("LoadAsync", &ResourcesLoadAsync, "(path, type) Loads a built-in resource on a later frame.")
      .Static("Exists", &R::Exists, "(path) A resource of that path is in the resources table.")
      .Static("UnloadUnusedAssets", &R::UnloadUnusedAssets, "Releases assets nothing refers to.");
}

void RegisterEventSystem(lua_State* L) {
  using engine::MoveDirection;
  lua::Enum<MoveDirection>(L, "engine.MoveDirection")
      .Value("Left", MoveDirection::Left, "A move to the left.")
      .Value("Up", MoveDirection::Up, "A move up.")
      .Value("Right", MoveDirection::Right, "A move to the right.")
      .Value("Down", MoveDirection::Down, "A move down.")
      .Value("None", MoveDirection::None, "No move.");
  using E = engine::EventSystem;
  // current is static and the rest works on the object it returns:
  // `engine.EventSystem.current:SendMove(direction)`. Assigning currentSelectedGameObject calls
  // SetSelectedGameObject.
  lua::Class<E, Component>(L, "engine.EventSystem")
      .StaticProperty("current", &E::current, "The event system.")
      .Property("currentSelectedGameObject", &E::currentSelectedGameObject, &E::SetSelectedGameObject,
                "The object that has the UI selection, or nil.")
      .Method("SendMove", &E::SendMove, "(direction) Moves the selection.");
  using R = engine::PhysicsRaycaster;
  // eventMask has one bit per layer, like a camera's cullingMask, so values from
  // LayerMask.GetMask_s fit here.
  lua::Class<R, Component>(L, "engine.PhysicsRaycaster")
      .Field("eventMask", &R::eventMask, "The layers its raycasts hit.")
      .Property("eventCamera", &R::eventCamera, "The camera of its object, through which it casts, or nil.");
}

void RegisterUIRectangles(lua_State* L) {
  using engine::RenderMode;
  lua::Enum<RenderMode>(L, "engine.RenderMode")
      .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay, "Drawn over the screen, without a camera.")
      .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera, "Drawn on the screen through its world camera.")
      .Value("WorldSpace", RenderMode::WorldSpace, "Drawn in the scene, through its world camera.");
  using RT = engine::RectTransform;
  // pivot and sizeDelta are the inputs, and rect is what the engine works out from its settings,
  // so it can't be assigned.
  lua::Class<RT, Component>(L, "engine.RectTransform")
      .Field("pivot", &RT::pivot,
             "The point it turns and is placed about, as shares of its size (0.5, 0.5 the middle).")
      .Field("sizeDelta", &RT::sizeDelta, "Its width and height in local units.")
      .Property("rect", &RT::rect, "Its rectangle in its own space.");
  using C = engine::Canvas;
  // worldCamera goes through two adapters because the canvas keeps a weak pointer. It reads back
  // what was set, while GetWorldCamera takes the render mode into account.
  lua::Class<C, Component>(L, "engine.Canvas")
      .Field("renderMode", &C::renderMode, "A engine.RenderMode value.")
      .Property("worldCamera", &CanvasWorldCamera, &SetCanvasWorldCamera,
                "The camera it is seen through in the screen-space-camera and world-space modes, or nil.")
      .Method("GetWorldCamera", &C::GetWorldCamera, "The camera it is seen through whatever its mode, or nil.");
  using U = engine::RectTransformUtility;
  // The first function returns a flag and then the point: `local ok, p = ...`, with p nil when ok
  // is false. The point being on the plane doesn't mean it lies inside the rectangle;
  // RectangleContainsScreenPoint answers that.
  lua::Class<U>(L, "engine.RectTransformUtility")
      .Static("ScreenPointToLocalPointInRectangle", &ScreenPointToLocalPointInRectangle,
              "(rect, screenPoint, camera) Whether the point is on its plane, and where.")
      .Static("RectangleContainsScreenPoint", &U::RectangleContainsScreenPoint,
              "(rect, screenPoint, camera) A screen point (pixels from the bottom left) falls in the rectangle as seen "
              "through the camera (nil for an overlay).")
      .Static("WorldToScreenPoint", &U::WorldToScreenPoint,
              "(camera, point) A world point in screen pixels through the camera (nil: its x and y).");
  // interactable here and raycastTarget on Graphic are separate switches: the first is about
  // reacting to a touch, the second about whether a touch can hit the element.
  lua::Class<engine::Selectable, Component>(L, "engine.Selectable")
      .Field("interactable", &engine::Selectable::interactable, "It reacts to touches.");
  lua::Class<engine::Graphic, Component>(L, "engine.Graphic")
      .Field("raycastTarget", &engine::Graphic::raycastTarget, "UI touches can hit it.");
}

// The immediate-mode GUI: what OnGUI draws (a script's component draws through it too).
void RegisterGUI(lua_State* L) {
  lua::Class<engine::GUIStyle>(L, "engine.GUIStyle")
      .Constructor<>("A style of size 12, black text.")
      .Field("fontSize", &engine::GUIStyle::fontSize, "Pixels.")
      .Field("textColor", &engine::GUIStyle::textColor, "A engine.Color.")
      .Field("background", &engine::GUIStyle::background, "Draws a backing box.");
  // A label lasts for one frame, so a script has to draw it again in each OnGUI. The style can be
  // made once and passed in every time.
  lua::Class<engine::GUI>(L, "engine.GUI")
      .Static("Label", &engine::GUI::Label, "(rect, text, style) Draws a text this frame.");
}

}  // namespace

// Puts the functions of this file and those from NavMeshExports.h and RoutineExports.h into one
// list. A new registration has to be entered here to take effect, after the classes it uses as
// bases.
std::vector<lua::Binding> EngineListBindings() {
  // The keys sort as text, hence the two digits: "engine.9" would come after "engine.10". "08b"
  // fits a late entry between 08 and 09 without renumbering, as the dot in "08." sorts before the
  // letter b.
  return {
      {"engine.01.Object", &RegisterObject},
      {"engine.02.Application", &RegisterApplication},
      {"engine.03.Vector2", &RegisterVector2},
      {"engine.04.WebForm", &RegisterWebForm},
      {"engine.05.Routines", &RegisterRoutines},
      // Values before the classes whose members take and give them.
      {"engine.06.Vector3", &RegisterVector3},
      {"engine.07.Vector4", &RegisterVector4},
      {"engine.08.Quaternion", &RegisterQuaternion},
      {"engine.08b.Matrix4x4", &RegisterMatrix4x4},
      {"engine.09.RectAndColor", &RegisterRectAndColor},
      {"engine.10.Ray", &RegisterRay},
      // Scene objects: the component base first.
      {"engine.11.Component", &RegisterComponent},
      {"engine.12.Transform", &RegisterTransform},
      {"engine.13.GameObject", &RegisterGameObject},
      {"engine.14.Scene", &RegisterScene},
      {"engine.15.Time", &RegisterTime},
      {"engine.16.Screen", &RegisterScreen},
      {"engine.17.Input", &RegisterInput},
      {"engine.18.Colliders", &RegisterColliders},
      {"engine.19.Physics", &RegisterPhysics},
      {"engine.20.Camera", &RegisterCamera},
      {"engine.21.Textures", &RegisterTextures},
      {"engine.22.Shader", &RegisterShader},
      {"engine.23.Material", &RegisterMaterial},
      {"engine.24.Mesh", &RegisterMesh},
      {"engine.25.MeshComponents", &RegisterMeshComponents},
      {"engine.26.Assets", &RegisterReadOnlyAssets},
      {"engine.27.Animator", &RegisterAnimator},
      {"engine.28.ParticleSystem", &RegisterParticleSystem},
      {"engine.29.AudioSource", &RegisterAudioSource},
      {"engine.30.PlayerPrefs", &RegisterPlayerPrefs},
      {"engine.31.Debug", &RegisterDebug},
      {"engine.32.LayerMask", &RegisterLayerMask},
      {"engine.33.AsyncOperations", &RegisterAsyncOperations},
      {"engine.34.SceneManager", &RegisterSceneManager},
      {"engine.35.Resources", &RegisterResources},
      {"engine.36.EventSystem", &RegisterEventSystem},
      {"engine.37.UIRectangles", &RegisterUIRectangles},
      {"engine.38.GUI", &RegisterGUI},
      // Frame waits, Destroy, the navigation mesh and Lua frame routines on components.
      {"engine.39.Waits", &RegisterWaits},
      {"engine.40.ObjectExtension", &RegisterEngineObjectExtension},
      {"engine.41.NavMesh", &RegisterNavMesh},
      {"engine.42.EngineExtension", &RegisterEngineExtension},
  };
}

}  // namespace client
