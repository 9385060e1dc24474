/*
 * Adds methods to engine classes that the scripts already know, by reopening each class and
 * chaining free functions onto it. A script call such as t:SetPosition(1, 2, 3) goes to a function
 * whose first parameter is the object, followed by the script's arguments. The register functions
 * keep no state of their own: what they add goes into the Lua state they are given. They do not
 * depend on one another, apart from the transform one, which first makes sure of the tween
 * handle's class. The string names are what scripts call, so renaming a C++ function leaves
 * scripts working while changing a string breaks them.
 */
#include "SceneExtensionExports.h"

#include "TweenExports.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "luabind/Luabind.h"
#include "scene_extensions/CameraExtension.h"
#include "scene_extensions/GameObjectExtension.h"
#include "scene_extensions/PhysicsRaycasterExtension.h"
#include "scene_extensions/Texture2DExtension.h"
#include "scene_extensions/TransformExtension.h"
#include "tween/Tween.h"

namespace client {

// The handle class belongs to the tweening list, which runs before these registrations;
// this only makes sure that a state started without that list still has it.
void RegisterTweenerHandle(lua_State* L) { RegisterTweenerClass(L); }

// Registers the tween handle, then adds the transform's operations in one chain. Names with two
// forms are told apart by argument count, not counting the object itself: t:SetLayer(8) reaches
// the function taking (T&, int32), t:SetLayer(8, true) the one with the extra bool. A new form of
// AddChild, SetLayer or SetFollowTarget therefore needs a count not yet taken. SetFollowTarget has
// forms for one and three arguments and none for two, so followRotation and followScale are given
// together.
void RegisterTransformExtension(lua_State* L) {
  // The transform's tweens give scripts a tween.Tweener, so its class has to exist before a script
  // uses such a result. The call is harmless after the tweening list, because RegisterTweenerClass
  // returns at once when the state already knows TweenHandle. It brings in the handle class alone:
  // in a state without the tweening list, tween.Ease and tween.Tween stay absent, and SetEase has
  // to be given a plain integer.
  RegisterTweenerHandle(L);
  using X = TransformExtension;
  using T = engine::Transform;
  using Str = const std::string&;
  using Tr = std::shared_ptr<engine::Transform>;
  // Overloaded functions need the static_cast, since a bare &X::SetLayer would not say which one
  // is meant; the cast must match the whole signature, return type included, or it does not
  // compile. SetFollowTarget takes its target as a shared_ptr, which lets the callee keep a hold
  // on it past the call, while AddChild gets a plain pointer. The entries described as doing
  // nothing stay registered because calling a missing method is an error in Lua. Those that give
  // nil cannot be chained: t:DOMoveUI(1, 2, 3, false):OnComplete(f) raises an error on indexing
  // nil.
  lua::Class<T>(L)
      .Extension("SetGlobalPosition", &X::SetGlobalPosition, "(x, y, z) The world position.")
      .Extension("GetGlobalPosition", &X::GetGlobalPosition, "The world position x, y, z.")
      .Extension("SetPosition", &X::SetPosition, "(x, y, z) The local position.")
      .Extension("GetPosition", &X::GetPosition, "The local position x, y, z.")
      .Extension("SetPositionX", &X::SetPositionX, "(x)")
      .Extension("SetPositionY", &X::SetPositionY, "(y)")
      .Extension("SetPositionZ", &X::SetPositionZ, "(z)")
      .Extension("SetScale", &X::SetScale, "(x, y, z) The local scale.")
      .Extension("GetScale", &X::GetScale, "The local scale x, y, z.")
      .Extension("SetGlobalRotation", &X::SetGlobalRotation, "(x, y, z) The world rotation in Euler degrees.")
      .Extension("GetGlobalRotation", &X::GetGlobalRotation, "The world rotation in Euler degrees.")
      .Extension("SetRotation", &X::SetRotation, "(x, y, z) The local rotation in Euler degrees.")
      .Extension("GetRotation", &X::GetRotation, "The local rotation in Euler degrees.")
      .Extension("SetLookDir", &X::SetLookDir, "(x, y, z) Turns it to look along a direction.")
      .Extension("SetLookAt", &X::SetLookAt, "(x, y, z) Turns it to look at a world point.")
      .Extension("SetVisible", &X::SetVisible, "(visible) Shows or hides its object.")
      .Extension("AddChild", static_cast<bool (*)(T&, T*)>(&X::AddChild),
                 "(obj) Parents another transform under it, keeping the child's local values.")
      .Extension("AddChild", static_cast<bool (*)(T&, T*, Str)>(&X::AddChild),
                 "(obj, name) The same, renaming the child.")
      .Extension("SetLayer", static_cast<std::int32_t (*)(T&, std::int32_t)>(&X::SetLayer),
                 "(layer) Its object's layer; the layer before.")
      .Extension("SetLayer", static_cast<std::int32_t (*)(T&, std::int32_t, bool)>(&X::SetLayer),
                 "(layer, changeChildren) Its layer, and its children's when asked.")
      .Extension("SetPivotX", &X::SetPivotX, "(x) A rectangle transform's pivot across.")
      .Extension("SetPivotY", &X::SetPivotY, "(y)")
      .Extension("SetPivot", &X::SetPivot, "(x, y)")
      .Extension("ResetPRS", &X::ResetPRS, "Local position, rotation and scale back to zero, none and one.")
      .Extension("ClearAllChild", &X::ClearAllChild, "Destroys its children.")
      .Extension("SetTouchEnabled", &X::SetTouchEnabled, "(enabled) Its click listeners react.")
      .Extension("AddSphereClickEventListener", &X::AddSphereClickEventListener,
                 "(radius, action) A sphere collider whose clicks call action(x, y).")
      .Extension("AddBoxClickEventListener", &X::AddBoxClickEventListener,
                 "(action) A box collider whose clicks call action(x, y).")
      .Extension("RemoveColliderClickEventListener", &X::RemoveColliderClickEventListener)
      .Extension("SetTouchable", &X::SetTouchable, "(value) Picking reaches it.")
      .Extension("AddSphereEventListener", &X::AddSphereEventListener,
                 "(radius, callback) A sphere that scene picking hits; callback gets the hit point x, y, z.")
      .Extension("AddBoxEventListener", &X::AddBoxEventListener, "(callback) A box that scene picking hits.")
      .Extension("AddCapsuleEventListener", &X::AddCapsuleEventListener,
                 "(x, y, z, radius, height, callback) A capsule that scene picking hits.")
      .Extension("InvokeEventCallback", &X::InvokeEventCallback, "(x, y, z) Calls its pick callback as a hit would.")
      .Extension("RemoveEventListener", &X::RemoveEventListener, "Removes its pick listener.")
      .Extension("SetBoxColliderCenter", &X::SetBoxColliderCenter, "(x, y, z)")
      .Extension("SetBoxColliderSize", &X::SetBoxColliderSize, "(x, y, z)")
      .Extension("SetCapsuleCollider", &X::SetCapsuleCollider, "(radius, height)")
      .Extension("SetFov", &X::SetFov, "(fov) Its camera's field of view in degrees.")
      .Extension("TransformToCanvasLocalPosition", &X::TransformToCanvasLocalPosition,
                 "(canvas) Its position in a canvas's local space (x, y).")
      .Extension("SetMaterial", &X::SetMaterial, "(material) Its renderers draw with an instance of the material.")
      .Extension("SetMainMaterial", &X::SetMainMaterial, "(material) Its first renderer's material.")
      .Extension("SetSharedMaterial", &X::SetSharedMaterial, "(material) Its renderers share the material.")
      .Extension("SetOcclusion", &X::SetOcclusion, "(isEnable) The occlusion material state.")
      .Extension("SetTransparent", &X::SetTransparent, "(isEnable) The transparent material state.")
      .Extension("SetShadow", &X::SetShadow, "(isEnable) Casts a shadow.")
      .Extension("SetGray", &X::SetGray, "(isEnable) The grey material state.")
      .Extension("SetRimLight", &X::SetRimLight,
                 "(isEnable, r, g, b, a, power) The rim light and its colour (0 to 255).")
      .Extension("RimLightTo", &X::RimLightTo,
                 "(sr, sg, sb, sa, er, eg, eb, ea, power, duration) Tweens the rim light from one colour to another.")
      .Extension("PlayAnimation", &X::PlayAnimation,
                 "(id, speed, duration) Plays an animator state by its hash, cross-fading over duration.")
      .Extension("ReplayAnimation", &X::ReplayAnimation, "(id, speed, duration) Plays it again from the start.")
      .Extension("IsAnimationEnd", &X::IsAnimationEnd, "Its animation has played to its end.")
      .Extension("SetAlwaysAnimate", &X::SetAlwaysAnimate, "(value) Animates when not seen.")
      .Extension("SetAnimatorController", &X::SetAnimatorController, "(controller)")
      .Extension("SetAnimatorEnabled", &X::SetAnimatorEnabled, "(isEnabled)")
      .Extension("PlayEffect", &X::PlayEffect, "(speed) Plays its particle systems.")
      .Extension("PauseEffect", &X::PauseEffect)
      .Extension("ReplayEffect", &X::ReplayEffect, "(speed) Plays them again from the start.")
      .Extension("SetEffectActive", &X::SetEffectActive, "(value)")
      .Extension("DOMove", &X::DOMove, "(x, y, z, duration, snapping) Tweens the local position.")
      .Extension("DOMoveDelta", &X::DOMoveDelta,
                 "(x, y, z, duration, snapping) Tweens the local position by an offset.")
      .Extension("DORotate", &X::DORotate, "(x, y, z, duration) Tweens the local rotation to Euler angles.")
      .Extension("DOLookAt", &X::DOLookAt, "(x, y, z, duration) Tweens the rotation to look at a point.")
      .Extension("KillTweener", &X::KillTweener,
                 "(tweener, complete) Kills a tween; with complete it first jumps to its end.")
      .Extension("DOMoveUI", &X::DOMoveUI,
                 "(x, y, duration, snapping) Accepted for scripts written against it; does nothing (nil).")
      .Extension("DOMoveDeltaUI", &X::DOMoveDeltaUI, "(x, y, duration, snapping) Does nothing (nil).")
      .Extension("DOScaleUI", &X::DOScaleUI, "(x, y, duration, snapping) Does nothing (nil).")
      .Extension("DORotateUI", &X::DORotateUI, "(value, duration) Does nothing (nil).")
      .Extension("DOColor", &X::DOColor, "(r, g, b, duration, snapping) Does nothing (nil).")
      .Extension("DOAlphaF", &X::DOAlphaF, "(a, duration, snapping) Does nothing (nil).")
      .Extension("DOSpriteAnimation", &X::DOSpriteAnimation, "(bundleName, aniName, speed, times) Does nothing (nil).")
      .Extension("EnablePostEffect", &X::EnablePostEffect, "Does nothing (nil), for scripts written against it.")
      .Extension("DisablePostEffect", &X::DisablePostEffect, "Does nothing.")
      .Extension("SetMiniMap", &X::SetMiniMap, "(bundlePath, spriteName) Does nothing (false).")
      .Extension("SetFollowTarget", static_cast<void (*)(T&, Tr)>(&X::SetFollowTarget),
                 "(target) Follows a transform's position.")
      .Extension("SetFollowTarget", static_cast<void (*)(T&, Tr, bool, bool)>(&X::SetFollowTarget),
                 "(target, followRotation, followScale) Follows its position, and its rotation and scale when asked.")
      .Extension("SetFollowEnable", &X::SetFollowEnable, "(enable)")
      .Extension("SetFollowTargetOffset", &X::SetFollowTargetOffset, "(x, y, z) The offset from the followed target.")
      .Extension("SetBillboardCamera", &X::SetBillboardCamera, "(cameraTransform) Its billboard faces that camera.")
      .Extension(
          "PlayAudio", &X::PlayAudio,
          "(bundleName, assetName, delayTime, isLoop) Plays a loaded clip on its audio source after delayTime seconds.")
      .Extension("StopAudio", &X::StopAudio)
      .Extension("GetAudioClipLength", &X::GetAudioClipLength, "Seconds of its clip (0 without one).")
      .Extension("SetAudioVolume", &X::SetAudioVolume, "(volume) 0 to 1.")
      .Extension("SetMapTile", &X::SetMapTile,
                 "(resId, x, y) Its material becomes the map tile's of bundle \"model/map/{resId}/{x}_{y}.ab\".")
      .Extension("PlaySkeletonAnimation", &X::PlaySkeletonAnimation,
                 "(bundlePath, objName, aniName, times) Plays a skeletal animation of a loaded bundle.")
      .Extension("StopSkeletonAnimation", &X::StopSkeletonAnimation)
      .Extension("ClearSkeletonAnimation", &X::ClearSkeletonAnimation, "Removes its skeletal animation.");
}

// Adds the game object's operations, several of which share names with the transform's but differ
// in form. PlaySkeletonAnimation comes here with two, three or four arguments, where the transform
// has the four-argument form alone. SetLayer differs in its result: go:SetLayer(8) returns the
// layer before, while go:SetLayer(8, true) returns nothing, though the transform's version returns
// a number in both forms. Code moved from one kind of object to the other has to allow for this.
void RegisterGameObjectExtension(lua_State* L) {
  using X = GameObjectExtension;
  using G = engine::GameObject;
  using Str = const std::string&;
  // Both SetParent forms take two arguments, so the count cannot separate them as it does for
  // SetLayer and PlaySkeletonAnimation. Only the type of the first argument, a transform or a game
  // object, tells which is meant, and nil has neither type. Keep this in mind before adding
  // another two-argument form or changing the order of these two.
  lua::Class<G>(L)
      .Extension("SetParent", static_cast<void (*)(G&, engine::Transform*, bool)>(&X::SetParent),
                 "(parent, posStay) Parents it under a transform (posStay keeps its world position).")
      .Extension("SetParent", static_cast<void (*)(G&, G*, bool)>(&X::SetParent),
                 "(parentObj, posStay) Parents it under another object.")
      .Extension("Reset", &X::Reset, "Local position, rotation and scale back to zero, none and one.")
      .Extension("SetPosition", &X::SetPosition, "(x, y, z) The local position.")
      .Extension("SetScale", &X::SetScale, "(x, y, z)")
      .Extension("SetRotation", &X::SetRotation, "(x, y, z) Euler degrees.")
      .Extension("SetMaterial", &X::SetMaterial, "(material) Its renderers draw with the material.")
      .Extension("SetLayer", static_cast<std::int32_t (*)(G&, std::int32_t)>(&X::SetLayer),
                 "(layer) Its layer; the layer before.")
      .Extension("SetLayer", static_cast<void (*)(G&, std::int32_t, bool)>(&X::SetLayer), "(layer, changeChildren)")
      .Extension("SetMapTile", &X::SetMapTile, "(resId, x, y) Its material becomes the map tile's.")
      .Extension("PlaySkeletonAnimation", static_cast<void (*)(G&, Str, Str)>(&X::PlaySkeletonAnimation),
                 "(bundlePath, objName) Plays the skeletal animation of a loaded bundle.")
      .Extension("PlaySkeletonAnimation", static_cast<void (*)(G&, Str, Str, Str)>(&X::PlaySkeletonAnimation),
                 "(bundlePath, objName, aniName)")
      .Extension("PlaySkeletonAnimation",
                 static_cast<void (*)(G&, Str, Str, Str, std::int32_t)>(&X::PlaySkeletonAnimation),
                 "(bundlePath, objName, aniName, times)")
      .Extension("StopSkeletonAnimation", &X::StopSkeletonAnimation)
      .Extension("ClearSkeletonAnimation", &X::ClearSkeletonAnimation);
}

// Adds conversions between screen, world and UI space to the camera, along with two settings.
// SetTimeScale is reached through a camera but sets the engine's time scale, so its effect is not
// confined to the camera it is called on. SetTargetTexture does concern the camera itself, and
// passing nil sends its image back to the screen.
void RegisterCameraExtension(lua_State* L) {
  using X = CameraExtension;
  // No name is overloaded here, so the plain function addresses are enough. Giving CameraExtension
  // a second function under one of these names would make its address ambiguous and stop this
  // chain compiling until a cast picks one, as in the transform's chain. The UI operations take
  // the rectangle before the point, as in cam:ScreenToUIPos(rect, 100, 50).
  lua::Class<engine::Camera>(L)
      .Extension("ScreenToWorldPos", &X::ScreenToWorldPos, "(x, y) A screen point on the world's ground plane (x, y).")
      .Extension("WorldToScreenPos", &X::WorldToScreenPos, "(x, y, z) A world point on the screen (x, y).")
      .Extension("ScreenToUIPos", &X::ScreenToUIPos, "(rectTransform, x, y) A screen point in a UI rectangle's space.")
      .Extension("CameraToWorldDir2D", &X::CameraToWorldDir2D,
                 "(x, z) A screen direction as a world direction on the ground.")
      .Extension("IsTouchInsideUI", &X::IsTouchInsideUI,
                 "(rectTransform, x, y) A screen point falls inside a UI rectangle.")
      .Extension("GetSceneUIDistance", &X::GetSceneUIDistance,
                 "(scaleFactor) The distance at which the scene matches the UI's scale.")
      .Extension("ScreenPointToRay", &X::ScreenPointToRay, "(x, y) The ray through a screen point.")
      .Extension("SetTimeScale", &X::SetTimeScale, "(scale) The engine's time scale.")
      .Extension("SetTargetTexture", &X::SetTargetTexture, "(rt) Renders into a render texture (nil: the screen).");
}

// Adds pixel reading to textures. The source is whatever render target is current at the time of
// the call and is not an argument, so a script has to call it while the wanted target is still
// current.
void RegisterTexture2DExtension(lua_State* L) {
  // The first four numbers describe the source rectangle and the last two where it lands.
  // ReadPixels(0, 0, 64, 32, 16, 8) fills columns 16 to 79 and rows 8 to 39 of the texture, which
  // must be at least 80 by 40 to hold it all.
  lua::Class<engine::Texture2D>(L).Extension("ReadPixels", &Texture2DExtension::ReadPixels,
                                             "(x, y, width, height, dstX, dstY) Copies a rectangle of the current "
                                             "render target into the texture at (dstX, dstY).");
}

// Lets scripts limit which layers a physics raycaster can hit. The setting belongs to the
// raycaster it is called on.
void RegisterPhysicsRaycasterExtension(lua_State* L) {
  // The argument is a mask standing for a set of layers, unlike the single layer number that
  // SetLayer takes, so the two values are not interchangeable.
  lua::Class<engine::PhysicsRaycaster>(L).Extension("SetEventMask", &PhysicsRaycasterExtension::SetEventMask,
                                                    "(mask) The layers its raycasts hit.");
}

}  // namespace client
