// The operations the scripts call on a transform: placement in plain numbers, the
// hierarchy and layers, touch and picking listeners, colliders, materials, animations,
// effects, tweens, followers, audio, map tiles and skeletal animations.
//
// Each operation takes the transform first; the scripts call it on the transform itself
// (t:SetPosition(1, 2, 3)), and out-parameters come back as extra results
// (local x, y, z = t:GetPosition()). An operation that forwards to a component looks it up
// on the transform's object and does nothing without one (a getter then answers none,
// false or 0), unless its comment says that it adds the component.
//
// Angles are Euler angles in degrees, in the engine's order (Transform::SetEulerAngles).
//
// Main thread only: the scratch values below are shared by all calls.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Assets.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "input/ClickEventTriggerListener.h"
#include "input/EventCollider.h"
#include "scene/PostEffector.h"
#include "tween/Tween.h"

namespace client {

class TransformExtension {
 public:
  using PosCallback = ClickEventTriggerListener::EventPosDelegate;
  using PickCallback = EventCollider::EventDelegate;

  // Scratch, reused by every call and never read across calls.
  static inline glm::vec2 tempVec2{0.0f};
  static inline glm::vec3 tempVec3{0.0f};
  static inline std::array<std::uint8_t, 4> tempColor{0, 0, 0, 0};
  static inline glm::vec4 tempColorF{0.0f};

  // --- placement
  static void SetGlobalPosition(engine::Transform& t, float x, float y, float z);
  static void GetGlobalPosition(engine::Transform& t, float& x, float& y, float& z);
  static void SetPosition(engine::Transform& t, float x, float y, float z);
  static void GetPosition(engine::Transform& t, float& x, float& y, float& z);
  static void SetPositionX(engine::Transform& t, float val);
  static void SetPositionY(engine::Transform& t, float val);
  static void SetPositionZ(engine::Transform& t, float val);
  static void SetScale(engine::Transform& t, float x, float y, float z);
  static void GetScale(engine::Transform& t, float& x, float& y, float& z);
  static void SetGlobalRotation(engine::Transform& t, float x, float y, float z);
  static void GetGlobalRotation(engine::Transform& t, float& x, float& y, float& z);
  static void SetRotation(engine::Transform& t, float x, float y, float z);
  static void GetRotation(engine::Transform& t, float& x, float& y, float& z);
  // The local rotation that looks along the direction with the world's up; a zero
  // direction changes nothing.
  static void SetLookDir(engine::Transform& t, float x, float y, float z);
  // Turns the transform to look at the world point; the transform's own position changes
  // nothing.
  static void SetLookAt(engine::Transform& t, float x, float y, float z);
  static void SetVisible(engine::Transform& t, bool visible);
  // Local position and Euler angles zero, local scale one.
  static void ResetPRS(engine::Transform& t);

  // --- hierarchy and layers
  // obj becomes a child of t, not keeping its world position; true (false only for a
  // missing obj).
  static bool AddChild(engine::Transform& t, engine::Transform* obj);
  // obj becomes a child of the descendant at the path below t; false, and obj stays where
  // it was, when no descendant has that path.
  static bool AddChild(engine::Transform& t, engine::Transform* obj, const std::string& name);
  // The layer is a layer number; both give the old layer of t itself.
  static std::int32_t SetLayer(engine::Transform& t, std::int32_t layerName);
  // With changeChildren every descendant too, depth first.
  static std::int32_t SetLayer(engine::Transform& t, std::int32_t layerName, bool changeChildren);
  // Destroys every child object (at the end of the current phase, as Engine::Destroy does).
  static void ClearAllChild(engine::Transform& t);

  // --- UI rectangles: the pivot of the RectTransform on t's object (none: nothing)
  static void SetPivotX(engine::Transform& t, float x);
  static void SetPivotY(engine::Transform& t, float y);
  static void SetPivot(engine::Transform& t, float x, float y);
  // The world position of current as a point of the canvas's rectangle, seen through the
  // canvas's world camera; (0, 0) when the canvas's object has no rectangle or the point
  // does not reach its plane.
  static void TransformToCanvasLocalPosition(engine::Transform& current, engine::Canvas& canvas, float& resultX,
                                             float& resultY);

  // --- touches: click listeners and scene picking
  // The selectable's interactable, the graphic's raycast target and the click and drag
  // listeners' touch switch, each when present.
  static void SetTouchEnabled(engine::Transform& t, bool val);
  // A sphere collider (added when missing) with centre (0, r, 0) and radius r; the click
  // listener (added when missing) takes action as its click handler.
  static void AddSphereClickEventListener(engine::Transform& t, float r, PosCallback action);
  // A box collider (added when missing, its size kept); the click listener as above.
  static void AddBoxClickEventListener(engine::Transform& t, PosCallback action);
  // Destroys the object's first collider and its click listener.
  static void RemoveColliderClickEventListener(engine::Transform& t);
  // The scene-pick component's touchable flag.
  static void SetTouchable(engine::Transform& t, bool value);
  // Colliders as above; the scene-pick component (added when missing) takes callback.
  static void AddSphereEventListener(engine::Transform& t, float r, PickCallback callback);
  static void AddBoxEventListener(engine::Transform& t, PickCallback callback);
  // A capsule collider (added when missing) with that centre, radius and height.
  static void AddCapsuleEventListener(engine::Transform& t, float x, float y, float z, float raduis, float height,
                                      PickCallback callback);
  // The scene-pick component (added when missing) calls its callback with the point.
  static void InvokeEventCallback(engine::Transform& t, float x, float y, float z);
  // Destroys the object's first collider and its scene-pick component.
  static void RemoveEventListener(engine::Transform& t);
  // On an existing box or capsule collider.
  static void SetBoxColliderCenter(engine::Transform& t, float x, float y, float z);
  static void SetBoxColliderSize(engine::Transform& t, float x, float y, float z);
  static void SetCapsuleCollider(engine::Transform& t, float radius, float height);

  // --- camera
  static void SetFov(engine::Transform& t, float fov);

  // --- materials
  // The renderer's own material: a copy of material, so that later changes to it reach no
  // other renderer.
  static void SetMaterial(engine::Transform& t, std::shared_ptr<engine::Material> material);
  // Forwarded to the material controller.
  static void SetMainMaterial(engine::Transform& t, std::shared_ptr<engine::Material> material);
  static void SetSharedMaterial(engine::Transform& t, std::shared_ptr<engine::Material> material);
  static void SetOcclusion(engine::Transform& t, bool isEnable);
  static void SetTransparent(engine::Transform& t, bool isEnable);
  static void SetShadow(engine::Transform& t, bool isEnable);
  static void SetGray(engine::Transform& t, bool isEnable);
  // The colour in bytes, handed on as floats (each byte / 255).
  static void SetRimLight(engine::Transform& t, bool isEnable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          std::uint8_t a, float power);
  static void RimLightTo(engine::Transform& t, std::uint8_t sr, std::uint8_t sg, std::uint8_t sb, std::uint8_t sa,
                         std::uint8_t dr, std::uint8_t dg, std::uint8_t db, std::uint8_t da, float power, float dur);

  // --- animations and effects: the model controller and the effect controller
  static void PlayAnimation(engine::Transform& t, std::uint32_t id, float speed, float duration);
  static void ReplayAnimation(engine::Transform& t, std::uint32_t id, float speed, float duration);
  // True without a model controller: nothing is playing that could still be going.
  static bool IsAnimationEnd(engine::Transform& t);
  static void SetAlwaysAnimate(engine::Transform& t, bool value);
  static void SetAnimatorController(engine::Transform& t, std::shared_ptr<engine::AnimatorController> controller);
  static void SetAnimatorEnabled(engine::Transform& t, bool isEnabled);
  static void PlayEffect(engine::Transform& t, float speed);
  static void PauseEffect(engine::Transform& t);
  static void ReplayEffect(engine::Transform& t, float speed);
  static void SetEffectActive(engine::Transform& t, bool value);

  // --- tweens, with the tweening library's defaults. The tweener is registered under the
  // transform (Tween::Kill(&t) ends it), and one whose transform has died stops.
  // snapping is accepted and not used.
  static tween::TweenHandle DOMove(engine::Transform& target, float x, float y, float z, float duration,
                                   bool snapping);
  // To the local position at the call plus (x, y, z).
  static tween::TweenHandle DOMoveDelta(engine::Transform& target, float x, float y, float z, float duration,
                                        bool snapping);
  // The local rotation to those Euler angles, the shortest way.
  static tween::TweenHandle DORotate(engine::Transform& target, float x, float y, float z, float duration);
  // The world rotation to look at the point (world up), the shortest way.
  static tween::TweenHandle DOLookAt(engine::Transform& target, float x, float y, float z, float duration);
  // Kills the tween; with is_complate it first jumps to its end.
  static void KillTweener(engine::Transform& t, tween::TweenHandle tweener, bool is_complate);

  // --- offered and doing nothing: the scripts are written against them, and they are
  // fixed to answer none (false for SetMiniMap) and change nothing.
  static std::optional<tween::TweenHandle> DOMoveUI(engine::Transform& t, float x, float y, float duration,
                                                    bool snapping);
  static std::optional<tween::TweenHandle> DOMoveDeltaUI(engine::Transform& t, float x, float y, float duration,
                                                         bool snapping);
  static std::optional<tween::TweenHandle> DOScaleUI(engine::Transform& t, float x, float y, float duration,
                                                     bool snapping);
  static std::optional<tween::TweenHandle> DORotateUI(engine::Transform& t, float val, float duration);
  static std::optional<tween::TweenHandle> DOColor(engine::Transform& t, float r, float g, float b, float duration,
                                                   bool snapping);
  static std::optional<tween::TweenHandle> DOAlphaF(engine::Transform& t, float a, float duration, bool snapping);
  static std::optional<tween::TweenHandle> DOSpriteAnimation(engine::Transform& t, const std::string& bundleName,
                                                             const std::string& aniName,
                                                             std::optional<float> speed = std::nullopt,
                                                             std::optional<std::int32_t> times = std::nullopt);
  static std::shared_ptr<PostEffector> EnablePostEffect(engine::Transform& t);
  static void DisablePostEffect(engine::Transform& t);
  static bool SetMiniMap(engine::Transform& t, const std::string& bundlePath, const std::string& spriteName);

  // --- followers
  // As the next form with both flags false.
  static void SetFollowTarget(engine::Transform& t, std::shared_ptr<engine::Transform> targeTransform);
  // The follow component (added when missing) takes the target and both flags.
  static void SetFollowTarget(engine::Transform& t, std::shared_ptr<engine::Transform> targeTransform,
                              bool followRotation, bool followScale);
  // The follow component (added when missing) is switched on or off.
  static void SetFollowEnable(engine::Transform& t, bool enable);
  // On an existing follow component.
  static void SetFollowTargetOffset(engine::Transform& t, float x, float y, float z);
  // On an existing billboard.
  static void SetBillboardCamera(engine::Transform& t, std::shared_ptr<engine::Transform> cameraTransform);

  // --- audio: the object's audio source
  // The clip from the asset manager (its bundle must be loaded); when there is one it is
  // set, looped or not, and played after delayTime seconds.
  static void PlayAudio(engine::Transform& t, const std::string& bundleName, const std::string& assetName,
                        float delayTime, bool isLoop);
  static void StopAudio(engine::Transform& t);
  // Seconds; 0 without a source or clip.
  static float GetAudioClipLength(engine::Transform& t);
  static void SetAudioVolume(engine::Transform& t, float volume);

  // --- map tiles: on an object with a renderer, its own material becomes the "material"
  // asset of the bundle "model/map/{resId}/{x}_{y}.ab", or none when that bundle is not
  // loaded.
  static void SetMapTile(engine::Transform& t, std::int32_t resId, std::int32_t x, std::int32_t y);

  // --- skeletal animations (the component is added when missing for Play)
  static void PlaySkeletonAnimation(engine::Transform& t, const std::string& bundlePath, const std::string& objName,
                                    std::optional<std::string> animName = std::nullopt,
                                    std::optional<std::int32_t> playTimes = std::nullopt);
  static void StopSkeletonAnimation(engine::Transform& t);
  static void ClearSkeletonAnimation(engine::Transform& t);
};

}  // namespace client
