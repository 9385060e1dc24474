/*
 * Puts engine components and the game's own controllers behind calls on a transform, from
 * placement and touches to tweens, audio and map tiles. A typical call looks up one component on
 * the transform's object and does nothing when it is missing; the listener and follow calls that
 * must work on a bare object add it first. Vectors and colours often pass through shared scratch
 * values such as tempVec3, which the next call overwrites, so they carry nothing from one call to
 * another. Tweens hold their transform weakly and end themselves once it is dead.
 */
#include "scene_extensions/TransformExtension.h"

#include <glm/gtc/quaternion.hpp>

#include <utility>

#include "ExtensionSupport.h"
#include "assets/AssetManager.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/UIComponents.h"
#include "input/EventTriggerListener.h"
#include "scene/EffectController.h"
#include "scene/Followers.h"
#include "scene/MaterialController.h"
#include "scene/ModelController.h"
#include "scene/SkeletonAnimation.h"

namespace client {

using extdetail::Find;
using extdetail::FindOrAdd;

namespace {

// shared_from_this hands back a pointer to a base type, hence the cast. The transform must already
// be owned by a shared_ptr, otherwise this throws std::bad_weak_ptr.
std::shared_ptr<engine::Transform> Shared(engine::Transform& t) {
  return std::static_pointer_cast<engine::Transform>(t.shared_from_this());
}

// Takes the result of a Find as it comes, so the removal calls need no test of their own for a
// missing component.
void Destroy(const std::shared_ptr<engine::Object>& obj) {
  if (engine::IsAlive(obj)) engine::Engine::Current().Destroy(obj);
}

// Walks the tree depth first and leaves t itself to the caller. A child without an object is
// skipped together with everything below it.
void SetLayerBelow(engine::Transform& t, std::int32_t layer) {
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    engine::Transform* child = t.GetChild(i);
    if (child == nullptr || child->gameObject() == nullptr) continue;
    child->gameObject()->SetLayer(layer);
    SetLayerBelow(*child, layer);
  }
}

// The scene-pick component of t's object (added when missing), picking through collider
// when it holds none yet: one made before its object had a collider has nothing to switch
// off when it is made untouchable.
std::shared_ptr<EventCollider> PickWith(engine::Transform& t, const std::shared_ptr<engine::Collider>& collider,
                                        TransformExtension::PickCallback callback) {
  auto pick = EventCollider::Get(&t);
  if (!pick) return nullptr;
  // A collider that is still alive is kept: adding a box listener to an object already picked
  // through its sphere changes the callback but not the collider in use.
  if (collider && pick->_collider.expired()) {
    pick->_collider = collider;
    // The pick may have been made untouchable while it had no collider. The new collider has to
    // take on that state, or it would stay enabled against it.
    if (!pick->Touchable()) collider->SetEnabled(false);
  }
  pick->SetClickCallback(std::move(callback));
  return pick;
}

// Raises the centre by the radius so that the sphere stands on the object's origin: r = 0.5 covers
// local y from 0 to 1. A sphere already on the object is resized, not doubled.
std::shared_ptr<engine::SphereCollider> SphereOf(engine::Transform& t, float r) {
  auto sphere = FindOrAdd<engine::SphereCollider>(t);
  if (sphere) {
    sphere->center = glm::vec3(0.0f, r, 0.0f);
    sphere->radius = r;
  }
  return sphere;
}

// Assigns the callback, so a second call replaces the first action instead of adding to it.
void ClickWith(engine::Transform& t, TransformExtension::PosCallback action) {
  if (auto listener = ClickEventTriggerListener::Get(&t)) listener->_onClick = std::move(action);
}

// A tweener of one value of the transform, held weakly: once the transform has died the
// tweener stops instead of writing to it.
template <class Apply>
tween::TweenHandle Drive(engine::Transform& target, tween::Tweener& tw, Apply apply) {
  // The callback captures the weak pointer only; a shared one would keep the transform in memory
  // for as long as the tweener exists.
  std::weak_ptr<engine::Transform> weak = Shared(target);
  tw.SetTarget(&target).OnUpdate([weak, apply](tween::Tweener& self) {
    const auto t = weak.lock();
    // Covers two cases: the transform is gone and lock gives null, or someone still owns it
    // although the engine has destroyed it.
    if (!engine::IsAlive(t.get())) {
      self.Kill();
      return;
    }
    // The value arrives as a vec4 whatever is being tweened: a position uses the first three
    // parts, a single number only x.
    apply(*t, self.value());
  });
  return tw.handle();
}

// Works in local space, and the start is the position at the moment of the call.
tween::TweenHandle MoveTo(engine::Transform& target, const glm::vec3& to, float duration) {
  return Drive(target, tween::Tween::To(target.localPosition(), to, duration),
               [](engine::Transform& t, const glm::vec4& v) { t.SetLocalPosition(glm::vec3(v)); });
}

}  // namespace

// --- placement

void TransformExtension::SetGlobalPosition(engine::Transform& t, float x, float y, float z) {
  tempVec3 = glm::vec3(x, y, z);
  t.SetPosition(tempVec3);
}
void TransformExtension::GetGlobalPosition(engine::Transform& t, float& x, float& y, float& z) {
  tempVec3 = t.position();
  extdetail::Split(tempVec3, x, y, z);
}
// Position without "Global" in the name means local to the parent, here and in the getters, the
// single-axis setters and the tweens built on MoveTo.
void TransformExtension::SetPosition(engine::Transform& t, float x, float y, float z) {
  tempVec3 = glm::vec3(x, y, z);
  t.SetLocalPosition(tempVec3);
}
void TransformExtension::GetPosition(engine::Transform& t, float& x, float& y, float& z) {
  tempVec3 = t.localPosition();
  extdetail::Split(tempVec3, x, y, z);
}
// Reads the whole local position back first so that the other two axes survive: (1, 2, 3) with val
// 5 becomes (5, 2, 3).
void TransformExtension::SetPositionX(engine::Transform& t, float val) {
  tempVec3 = t.localPosition();
  tempVec3.x = val;
  t.SetLocalPosition(tempVec3);
}
void TransformExtension::SetPositionY(engine::Transform& t, float val) {
  tempVec3 = t.localPosition();
  tempVec3.y = val;
  t.SetLocalPosition(tempVec3);
}
void TransformExtension::SetPositionZ(engine::Transform& t, float val) {
  tempVec3 = t.localPosition();
  tempVec3.z = val;
  t.SetLocalPosition(tempVec3);
}
void TransformExtension::SetScale(engine::Transform& t, float x, float y, float z) {
  tempVec3 = glm::vec3(x, y, z);
  t.SetLocalScale(tempVec3);
}
void TransformExtension::GetScale(engine::Transform& t, float& x, float& y, float& z) {
  tempVec3 = t.localScale();
  extdetail::Split(tempVec3, x, y, z);
}
// Takes degrees, applied about X first, then Y, then Z.
void TransformExtension::SetGlobalRotation(engine::Transform& t, float x, float y, float z) {
  tempVec3 = glm::vec3(x, y, z);
  t.SetRotation(extdetail::QuatFromEuler(tempVec3));
}
// Several triples describe the same rotation, so the angles read back need not be the ones that
// were set: (180, 180, 180) is the same rotation as (0, 0, 0).
void TransformExtension::GetGlobalRotation(engine::Transform& t, float& x, float& y, float& z) {
  tempVec3 = extdetail::EulerFromQuat(t.rotation());
  extdetail::Split(tempVec3, x, y, z);
}
void TransformExtension::SetRotation(engine::Transform& t, float x, float y, float z) {
  tempVec3 = glm::vec3(x, y, z);
  t.SetLocalRotation(extdetail::QuatFromEuler(tempVec3));
}
void TransformExtension::GetRotation(engine::Transform& t, float& x, float& y, float& z) {
  tempVec3 = extdetail::EulerFromQuat(t.localRotation());
  extdetail::Split(tempVec3, x, y, z);
}
// The direction is taken in the parent's space, because the result is stored as the local
// rotation. A zero direction leaves the rotation as it was.
void TransformExtension::SetLookDir(engine::Transform& t, float x, float y, float z) {
  glm::quat q;
  if (extdetail::LookRotation(glm::vec3(x, y, z), glm::vec3(0, 1, 0), q)) t.SetLocalRotation(q);
}
// Takes a world point, unlike SetLookDir, and so sets the world rotation. From (1, 0, 0) the point
// (1, 0, 5) gives the direction (0, 0, 5), which is plain forward. A point equal to the
// transform's own position gives a zero direction and changes nothing.
void TransformExtension::SetLookAt(engine::Transform& t, float x, float y, float z) {
  glm::quat q;
  if (extdetail::LookRotation(glm::vec3(x, y, z) - t.position(), glm::vec3(0, 1, 0), q)) t.SetRotation(q);
}
// Visibility is the active state of the whole object, not a switch on its renderer alone.
void TransformExtension::SetVisible(engine::Transform& t, bool visible) {
  if (engine::GameObject* go = t.gameObject()) go->SetActive(visible);
}
void TransformExtension::ResetPRS(engine::Transform& t) {
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
}

// --- hierarchy and layers

bool TransformExtension::AddChild(engine::Transform& t, engine::Transform* obj) {
  if (obj == nullptr) return false;
  obj->SetParent(&t, false);
  return true;
}
// Hangs obj below the descendant that Find returns for name, not below t. When there is no such
// transform the result is false and obj keeps its old parent.
bool TransformExtension::AddChild(engine::Transform& t, engine::Transform* obj, const std::string& name) {
  if (obj == nullptr) return false;
  engine::Transform* parent = t.Find(name);
  if (parent == nullptr) return false;
  obj->SetParent(parent, false);
  return true;
}
std::int32_t TransformExtension::SetLayer(engine::Transform& t, std::int32_t layerName) {
  return SetLayer(t, layerName, false);
}
// Returns the former layer of t alone. With changeChildren the children's former layers are lost:
// if t was on 0 and a child on 5, setting 8 and then restoring 0 the same way leaves both on 0.
std::int32_t TransformExtension::SetLayer(engine::Transform& t, std::int32_t layerName, bool changeChildren) {
  engine::GameObject* go = t.gameObject();
  // The 0 returned here can also be a real former layer, so it does not tell a caller that the
  // object was missing.
  if (go == nullptr) return 0;
  const std::int32_t old = go->layer();
  go->SetLayer(layerName);
  if (changeChildren) SetLayerBelow(t, layerName);
  return old;
}
// Destroys the direct children's objects and leaves t itself alone. The forward index needs the
// child list to keep its length while the loop runs.
void TransformExtension::ClearAllChild(engine::Transform& t) {
  for (std::size_t i = 0; i < t.childCount(); ++i)
    if (engine::Transform* child = t.GetChild(i)) Destroy(child->GetGameObject());
}

// --- UI rectangles

void TransformExtension::SetPivotX(engine::Transform& t, float x) {
  if (auto rect = Find<engine::RectTransform>(t)) rect->pivot.x = x;
}
void TransformExtension::SetPivotY(engine::Transform& t, float y) {
  if (auto rect = Find<engine::RectTransform>(t)) rect->pivot.y = y;
}
void TransformExtension::SetPivot(engine::Transform& t, float x, float y) {
  if (auto rect = Find<engine::RectTransform>(t)) rect->pivot = glm::vec2(x, y);
}
// Goes from world to screen and from there into the canvas's own rectangle. Both steps must use
// the same camera, or the screen point would be read in the wrong projection.
void TransformExtension::TransformToCanvasLocalPosition(engine::Transform& current, engine::Canvas& canvas,
                                                        float& resultX, float& resultY) {
  // Cleared first so that each early return reports (0, 0) and not whatever the caller's variables
  // held. A point that really lies at the rectangle's origin gives the same answer.
  resultX = 0.0f;
  resultY = 0.0f;
  const auto rect = Find<engine::RectTransform>(canvas.gameObject());
  if (!rect) return;
  const engine::Camera* camera = canvas.GetWorldCamera();
  tempVec2 = engine::RectTransformUtility::WorldToScreenPoint(camera, current.position());
  glm::vec2 local(0.0f);
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, tempVec2, camera, local)) return;
  resultX = local.x;
  resultY = local.y;
}

// --- touches

void TransformExtension::SetTouchEnabled(engine::Transform& t, bool val) {
  // The four switches are independent, and an object may have several of these components. Only
  // those present now are changed, so a listener added later knows nothing of this call. The scene
  // pick has its own switch, SetTouchable.
  if (auto selectable = Find<engine::Selectable>(t)) selectable->interactable = val;
  if (auto graphic = Find<engine::Graphic>(t)) graphic->raycastTarget = val;
  if (auto click = Find<ClickEventTriggerListener>(t)) click->SetTouchEnabled(val);
  if (auto drag = Find<DragEventTriggerListener>(t)) drag->SetTouchEnabled(val);
}
void TransformExtension::AddSphereClickEventListener(engine::Transform& t, float r, PosCallback action) {
  if (!SphereOf(t, r)) return;
  ClickWith(t, std::move(action));
}
// Unlike the sphere form this sets no dimensions: a box already there keeps its size and centre,
// which SetBoxColliderCenter and SetBoxColliderSize can change.
void TransformExtension::AddBoxClickEventListener(engine::Transform& t, PosCallback action) {
  if (!FindOrAdd<engine::BoxCollider>(t)) return;
  ClickWith(t, std::move(action));
}
// Looks for the base Collider, so one call serves sphere and box listeners alike. Click and pick
// listeners reuse a collider of the right type when they find one, so removing one kind of
// listener can take away the collider the other relies on.
void TransformExtension::RemoveColliderClickEventListener(engine::Transform& t) {
  Destroy(Find<engine::Collider>(t));
  Destroy(Find<ClickEventTriggerListener>(t));
}
// Needs an existing pick component; called before one of the Add...EventListener calls has made
// it, this has no effect.
void TransformExtension::SetTouchable(engine::Transform& t, bool value) {
  if (auto pick = Find<EventCollider>(t)) pick->SetTouchable(value);
}
void TransformExtension::AddSphereEventListener(engine::Transform& t, float r, PickCallback callback) {
  if (auto sphere = SphereOf(t, r)) PickWith(t, sphere, std::move(callback));
}
void TransformExtension::AddBoxEventListener(engine::Transform& t, PickCallback callback) {
  if (auto box = FindOrAdd<engine::BoxCollider>(t)) PickWith(t, box, std::move(callback));
}
// Centre, radius and height are written on each call, also to a capsule that was already there.
// The centre is used as given, without the lift that the sphere form applies.
void TransformExtension::AddCapsuleEventListener(engine::Transform& t, float x, float y, float z, float raduis,
                                                 float height, PickCallback callback) {
  auto capsule = FindOrAdd<engine::CapsuleCollider>(t);
  if (!capsule) return;
  capsule->center = glm::vec3(x, y, z);
  capsule->radius = raduis;
  capsule->height = height;
  PickWith(t, capsule, std::move(callback));
}
// Get adds a missing pick component, so this call can leave one without a collider on the object.
// PickWith supplies the collider when a listener is added later.
void TransformExtension::InvokeEventCallback(engine::Transform& t, float x, float y, float z) {
  if (auto pick = EventCollider::Get(&t)) pick->InvokeCallback(x, y, z);
}
void TransformExtension::RemoveEventListener(engine::Transform& t) {
  Destroy(Find<engine::Collider>(t));
  Destroy(Find<EventCollider>(t));
}
void TransformExtension::SetBoxColliderCenter(engine::Transform& t, float x, float y, float z) {
  if (auto box = Find<engine::BoxCollider>(t)) box->center = glm::vec3(x, y, z);
}
void TransformExtension::SetBoxColliderSize(engine::Transform& t, float x, float y, float z) {
  if (auto box = Find<engine::BoxCollider>(t)) box->size = glm::vec3(x, y, z);
}
// Changes an existing capsule only and leaves its centre where AddCapsuleEventListener put it.
void TransformExtension::SetCapsuleCollider(engine::Transform& t, float radius, float height) {
  if (auto capsule = Find<engine::CapsuleCollider>(t)) {
    capsule->radius = radius;
    capsule->height = height;
  }
}

// --- camera

void TransformExtension::SetFov(engine::Transform& t, float fov) {
  if (auto camera = Find<engine::Camera>(t)) camera->SetFieldOfView(fov);
}

// --- materials

void TransformExtension::SetMaterial(engine::Transform& t, std::shared_ptr<engine::Material> material) {
  // The renderer gets its own copy, so changes made through it do not reach other users of the
  // material. A null or dead material clears the renderer's material.
  if (auto renderer = Find<engine::MeshRenderer>(t))
    renderer->SetSharedMaterial(engine::IsAlive(material.get()) ? material->Copy() : nullptr);
}
// From here to RimLightTo the work belongs to the MaterialController, and an object without one is
// left unchanged. SetMaterial above bypasses it and writes to the renderer.
void TransformExtension::SetMainMaterial(engine::Transform& t, std::shared_ptr<engine::Material> material) {
  if (auto mc = Find<MaterialController>(t)) mc->SetMainMaterial(std::move(material));
}
void TransformExtension::SetSharedMaterial(engine::Transform& t, std::shared_ptr<engine::Material> material) {
  if (auto mc = Find<MaterialController>(t)) mc->SetSharedMaterial(std::move(material));
}
void TransformExtension::SetOcclusion(engine::Transform& t, bool isEnable) {
  if (auto mc = Find<MaterialController>(t)) mc->SetOcclusion(isEnable);
}
void TransformExtension::SetTransparent(engine::Transform& t, bool isEnable) {
  if (auto mc = Find<MaterialController>(t)) mc->SetTransparent(isEnable);
}
void TransformExtension::SetShadow(engine::Transform& t, bool isEnable) {
  if (auto mc = Find<MaterialController>(t)) mc->SetShadow(isEnable);
}
void TransformExtension::SetGray(engine::Transform& t, bool isEnable) {
  if (auto mc = Find<MaterialController>(t)) mc->SetGray(isEnable);
}
void TransformExtension::SetRimLight(engine::Transform& t, bool isEnable, std::uint8_t r, std::uint8_t g,
                                     std::uint8_t b, std::uint8_t a, float power) {
  auto mc = Find<MaterialController>(t);
  if (!mc) return;
  tempColor = {r, g, b, a};
  // Scales bytes from 0..255 to 0..1, so (255, 51, 0, 255) becomes (1, 0.2, 0, 1). The division
  // has to be done on floats; on the bytes it would give 0 for anything below 255.
  tempColorF = glm::vec4(tempColor[0], tempColor[1], tempColor[2], tempColor[3]) / 255.0f;
  mc->SetRimLight(isEnable, tempColorF, power);
}
void TransformExtension::RimLightTo(engine::Transform& t, std::uint8_t sr, std::uint8_t sg, std::uint8_t sb,
                                    std::uint8_t sa, std::uint8_t dr, std::uint8_t dg, std::uint8_t db,
                                    std::uint8_t da, float power, float dur) {
  // The bytes go on unscaled here, unlike in SetRimLight.
  if (auto mc = Find<MaterialController>(t)) mc->RimLightTo(sr, sg, sb, sa, dr, dg, db, da, power, dur);
}

// --- animations and effects

void TransformExtension::PlayAnimation(engine::Transform& t, std::uint32_t id, float speed, float duration) {
  if (auto model = Find<ModelController>(t)) model->PlayAnimation(id, speed, duration);
}
void TransformExtension::ReplayAnimation(engine::Transform& t, std::uint32_t id, float speed, float duration) {
  if (auto model = Find<ModelController>(t)) model->ReplayAnimation(id, speed, duration);
}
// An object without a model counts as finished, so a caller waiting for the end does not wait for
// an animation that cannot play.
bool TransformExtension::IsAnimationEnd(engine::Transform& t) {
  const auto model = Find<ModelController>(t);
  return model ? model->IsAnimationEnd() : true;
}
void TransformExtension::SetAlwaysAnimate(engine::Transform& t, bool value) {
  if (auto model = Find<ModelController>(t)) model->SetAlwaysAnimate(value);
}
void TransformExtension::SetAnimatorController(engine::Transform& t,
                                               std::shared_ptr<engine::AnimatorController> controller) {
  if (auto model = Find<ModelController>(t)) model->SetAnimatorController(std::move(controller));
}
void TransformExtension::SetAnimatorEnabled(engine::Transform& t, bool isEnabled) {
  if (auto model = Find<ModelController>(t)) model->SetAnimatorEnabled(isEnabled);
}
void TransformExtension::PlayEffect(engine::Transform& t, float speed) {
  if (auto effect = Find<EffectController>(t)) effect->PlayParticle(speed);
}
void TransformExtension::PauseEffect(engine::Transform& t) {
  if (auto effect = Find<EffectController>(t)) effect->PauseParticle();
}
void TransformExtension::ReplayEffect(engine::Transform& t, float speed) {
  if (auto effect = Find<EffectController>(t)) effect->ReplayParticle(speed);
}
void TransformExtension::SetEffectActive(engine::Transform& t, bool value) {
  if (auto effect = Find<EffectController>(t)) effect->SetActive(value);
}

// --- tweens

tween::TweenHandle TransformExtension::DOMove(engine::Transform& target, float x, float y, float z, float duration,
                                              bool /*snapping*/) {
  return MoveTo(target, glm::vec3(x, y, z), duration);
}
// The goal is fixed when the call is made. From x = 1 a delta of 2 heads for 3; a second such call
// made when x has reached 2 heads for 4, not 5, and nothing here stops the first tween.
tween::TweenHandle TransformExtension::DOMoveDelta(engine::Transform& target, float x, float y, float z,
                                                   float duration, bool /*snapping*/) {
  return MoveTo(target, target.localPosition() + glm::vec3(x, y, z), duration);
}
// Tweens a fraction from 0 to 1 and blends the two rotations with it, instead of moving the three
// angles separately. slerp takes the shorter way round: from 0 to 270 about Y it turns 90
// backwards, and a full 360 does not turn at all.
tween::TweenHandle TransformExtension::DORotate(engine::Transform& target, float x, float y, float z,
                                                float duration) {
  const glm::quat from = target.localRotation();
  const glm::quat to = extdetail::QuatFromEuler(glm::vec3(x, y, z));
  return Drive(target, tween::Tween::To(0.0f, 1.0f, duration), [from, to](engine::Transform& t, const glm::vec4& v) {
    t.SetLocalRotation(glm::slerp(from, to, v.x));
  });
}
// Works on the world rotation, and the direction is worked out once, so the goal does not follow
// if the transform moves during the tween.
tween::TweenHandle TransformExtension::DOLookAt(engine::Transform& target, float x, float y, float z,
                                                float duration) {
  const glm::quat from = target.rotation();
  // Starting from the current rotation matters because LookRotation leaves its result untouched
  // for a zero direction. The tween then runs from the rotation to itself and holds it.
  glm::quat to = from;
  extdetail::LookRotation(glm::vec3(x, y, z) - target.position(), glm::vec3(0, 1, 0), to);
  return Drive(target, tween::Tween::To(0.0f, 1.0f, duration), [from, to](engine::Transform& t, const glm::vec4& v) {
    t.SetRotation(glm::slerp(from, to, v.x));
  });
}
// Acts on the handle alone. The transform is not compared with the tween's target, so the handle
// decides what is stopped.
void TransformExtension::KillTweener(engine::Transform& /*t*/, tween::TweenHandle tweener, bool is_complate) {
  tweener.Kill(is_complate);
}

// --- offered and doing nothing (see the header)

std::optional<tween::TweenHandle> TransformExtension::DOMoveUI(engine::Transform&, float, float, float, bool) {
  // An empty result, here and in the tween calls that follow, means no tween was started, so there
  // is no handle to pass to KillTweener.
  return std::nullopt;
}
std::optional<tween::TweenHandle> TransformExtension::DOMoveDeltaUI(engine::Transform&, float, float, float, bool) {
  return std::nullopt;
}
std::optional<tween::TweenHandle> TransformExtension::DOScaleUI(engine::Transform&, float, float, float, bool) {
  return std::nullopt;
}
std::optional<tween::TweenHandle> TransformExtension::DORotateUI(engine::Transform&, float, float) {
  return std::nullopt;
}
std::optional<tween::TweenHandle> TransformExtension::DOColor(engine::Transform&, float, float, float, float, bool) {
  return std::nullopt;
}
std::optional<tween::TweenHandle> TransformExtension::DOAlphaF(engine::Transform&, float, float, bool) {
  return std::nullopt;
}
std::optional<tween::TweenHandle> TransformExtension::DOSpriteAnimation(engine::Transform&, const std::string&,
                                                                        const std::string&, std::optional<float>,
                                                                        std::optional<std::int32_t>) {
  return std::nullopt;
}
std::shared_ptr<PostEffector> TransformExtension::EnablePostEffect(engine::Transform&) { return nullptr; }
void TransformExtension::DisablePostEffect(engine::Transform&) {}
bool TransformExtension::SetMiniMap(engine::Transform&, const std::string&, const std::string&) { return false; }

// --- followers

void TransformExtension::SetFollowTarget(engine::Transform& t, std::shared_ptr<engine::Transform> targeTransform) {
  // Also turns rotation and scale following off when an earlier call had turned them on.
  SetFollowTarget(t, std::move(targeTransform), false, false);
}
void TransformExtension::SetFollowTarget(engine::Transform& t, std::shared_ptr<engine::Transform> targeTransform,
                                         bool followRotation, bool followScale) {
  // An existing follower is reused and given the new target, so calling again retargets it and
  // does not add a second one.
  auto follow = FindOrAdd<FollowTarget>(t);
  if (!follow) return;
  follow->SetTarget(targeTransform);
  follow->_followRotation = followRotation;
  follow->_followScale = followScale;
}
// Adds the follower even when disabling, so following can be switched off before a target is set;
// SetFollowTarget does not write _enable itself.
void TransformExtension::SetFollowEnable(engine::Transform& t, bool enable) {
  if (auto follow = FindOrAdd<FollowTarget>(t)) follow->_enable = enable;
}
// Does not add the follower, so the offset has to be set after SetFollowTarget or SetFollowEnable;
// before that the call is lost.
void TransformExtension::SetFollowTargetOffset(engine::Transform& t, float x, float y, float z) {
  if (auto follow = Find<FollowTarget>(t)) follow->SetOffset(x, y, z);
}
void TransformExtension::SetBillboardCamera(engine::Transform& t, std::shared_ptr<engine::Transform> cameraTransform) {
  if (auto billboard = Find<Billboard>(t)) billboard->SetCamera(cameraTransform);
}

// --- audio

void TransformExtension::PlayAudio(engine::Transform& t, const std::string& bundleName, const std::string& assetName,
                                   float delayTime, bool isLoop) {
  auto source = Find<engine::AudioSource>(t);
  if (!source) return;
  auto clip = AssetManager::Instance().GetAudioClip(bundleName, assetName);
  // Leaves before the source is touched, so a missing clip does not interrupt what is already set
  // up on it.
  if (!clip) return;
  // Clip and loop flag are set before the start, so the delayed playback begins with both in
  // place.
  source->SetClip(std::move(clip));
  source->SetLoop(isLoop);
  source->PlayDelayed(delayTime);
}
void TransformExtension::StopAudio(engine::Transform& t) {
  if (auto source = Find<engine::AudioSource>(t)) {
    source->Stop();
    // Dropping the clip releases this source's hold on it, and GetAudioClipLength gives 0 from
    // then on.
    source->SetClip(nullptr);
  }
}
// Gives 0 for a missing source as well as for a missing or dead clip.
float TransformExtension::GetAudioClipLength(engine::Transform& t) {
  const auto source = Find<engine::AudioSource>(t);
  if (!source) return 0.0f;
  const auto clip = source->clip();
  return engine::IsAlive(clip.get()) ? clip->length() : 0.0f;
}
void TransformExtension::SetAudioVolume(engine::Transform& t, float volume) {
  if (auto source = Find<engine::AudioSource>(t)) source->SetVolume(volume);
}

// --- map tiles

void TransformExtension::SetMapTile(engine::Transform& t, std::int32_t resId, std::int32_t x, std::int32_t y) {
  // Only the renderer is required, not a material on it: a tile whose bundle was missing
  // is left without one, and must still take its material once the bundle is there.
  auto renderer = Find<engine::MeshRenderer>(t);
  if (!renderer) return;
  // Each tile has its own bundle: resId 12 with x 3 and y 4 gives "model/map/12/3_4.ab".
  const std::string bundle =
      "model/map/" + std::to_string(resId) + "/" + std::to_string(x) + "_" + std::to_string(y) + ".ab";
  const auto material = AssetManager::Instance().GetMaterial(bundle, "material");
  // The tile gets its own copy of the loaded material. When none could be loaded the old one is
  // cleared, so a reused tile does not go on showing its previous place.
  renderer->SetSharedMaterial(engine::IsAlive(material.get()) ? material->Copy() : nullptr);
}

// --- skeletal animations

void TransformExtension::PlaySkeletonAnimation(engine::Transform& t, const std::string& bundlePath,
                                               const std::string& objName, std::optional<std::string> animName,
                                               std::optional<std::int32_t> playTimes) {
  // Both optional values go on as they are, so leaving them out is settled by the free function.
  // The prefix keeps the call from finding this member again.
  if (engine::GameObject* go = t.gameObject(); engine::IsAlive(go))
    client::PlaySkeletonAnimation(*go, bundlePath, objName, animName, playTimes);
}
void TransformExtension::StopSkeletonAnimation(engine::Transform& t) {
  if (engine::GameObject* go = t.gameObject(); engine::IsAlive(go)) client::StopSkeletonAnimation(*go);
}
void TransformExtension::ClearSkeletonAnimation(engine::Transform& t) {
  if (engine::GameObject* go = t.gameObject(); engine::IsAlive(go)) client::ClearSkeletonAnimation(*go);
}

}  // namespace client
