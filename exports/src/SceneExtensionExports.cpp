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

void RegisterTransformExtension(lua_State* L) {
  RegisterTweenerHandle(L);
  using X = TransformExtension;
  using T = engine::Transform;
  using Str = const std::string&;
  using Tr = std::shared_ptr<engine::Transform>;
  lua::Class<T>(L)
      .Extension("SetGlobalPosition", &X::SetGlobalPosition)
      .Extension("GetGlobalPosition", &X::GetGlobalPosition)
      .Extension("SetPosition", &X::SetPosition)
      .Extension("GetPosition", &X::GetPosition)
      .Extension("SetPositionX", &X::SetPositionX)
      .Extension("SetPositionY", &X::SetPositionY)
      .Extension("SetPositionZ", &X::SetPositionZ)
      .Extension("SetScale", &X::SetScale)
      .Extension("GetScale", &X::GetScale)
      .Extension("SetGlobalRotation", &X::SetGlobalRotation)
      .Extension("GetGlobalRotation", &X::GetGlobalRotation)
      .Extension("SetRotation", &X::SetRotation)
      .Extension("GetRotation", &X::GetRotation)
      .Extension("SetLookDir", &X::SetLookDir)
      .Extension("SetLookAt", &X::SetLookAt)
      .Extension("SetVisible", &X::SetVisible)
      .Extension("AddChild", static_cast<bool (*)(T&, T*)>(&X::AddChild))
      .Extension("AddChild", static_cast<bool (*)(T&, T*, Str)>(&X::AddChild))
      .Extension("SetLayer", static_cast<std::int32_t (*)(T&, std::int32_t)>(&X::SetLayer))
      .Extension("SetLayer", static_cast<std::int32_t (*)(T&, std::int32_t, bool)>(&X::SetLayer))
      .Extension("SetPivotX", &X::SetPivotX)
      .Extension("SetPivotY", &X::SetPivotY)
      .Extension("SetPivot", &X::SetPivot)
      .Extension("ResetPRS", &X::ResetPRS)
      .Extension("ClearAllChild", &X::ClearAllChild)
      .Extension("SetTouchEnabled", &X::SetTouchEnabled)
      .Extension("AddSphereClickEventListener", &X::AddSphereClickEventListener)
      .Extension("AddBoxClickEventListener", &X::AddBoxClickEventListener)
      .Extension("RemoveColliderClickEventListener", &X::RemoveColliderClickEventListener)
      .Extension("SetTouchable", &X::SetTouchable)
      .Extension("AddSphereEventListener", &X::AddSphereEventListener)
      .Extension("AddBoxEventListener", &X::AddBoxEventListener)
      .Extension("AddCapsuleEventListener", &X::AddCapsuleEventListener)
      .Extension("InvokeEventCallback", &X::InvokeEventCallback)
      .Extension("RemoveEventListener", &X::RemoveEventListener)
      .Extension("SetBoxColliderCenter", &X::SetBoxColliderCenter)
      .Extension("SetBoxColliderSize", &X::SetBoxColliderSize)
      .Extension("SetCapsuleCollider", &X::SetCapsuleCollider)
      .Extension("SetFov", &X::SetFov)
      .Extension("TransformToCanvasLocalPosition", &X::TransformToCanvasLocalPosition)
      .Extension("SetMaterial", &X::SetMaterial)
      .Extension("SetMainMaterial", &X::SetMainMaterial)
      .Extension("SetSharedMaterial", &X::SetSharedMaterial)
      .Extension("SetOcclusion", &X::SetOcclusion)
      .Extension("SetTransparent", &X::SetTransparent)
      .Extension("SetShadow", &X::SetShadow)
      .Extension("SetGray", &X::SetGray)
      .Extension("SetRimLight", &X::SetRimLight)
      .Extension("RimLightTo", &X::RimLightTo)
      .Extension("PlayAnimation", &X::PlayAnimation)
      .Extension("ReplayAnimation", &X::ReplayAnimation)
      .Extension("IsAnimationEnd", &X::IsAnimationEnd)
      .Extension("SetAlwaysAnimate", &X::SetAlwaysAnimate)
      .Extension("SetAnimatorController", &X::SetAnimatorController)
      .Extension("SetAnimatorEnabled", &X::SetAnimatorEnabled)
      .Extension("PlayEffect", &X::PlayEffect)
      .Extension("PauseEffect", &X::PauseEffect)
      .Extension("ReplayEffect", &X::ReplayEffect)
      .Extension("SetEffectActive", &X::SetEffectActive)
      .Extension("DOMove", &X::DOMove)
      .Extension("DOMoveDelta", &X::DOMoveDelta)
      .Extension("DORotate", &X::DORotate)
      .Extension("DOLookAt", &X::DOLookAt)
      .Extension("KillTweener", &X::KillTweener)
      .Extension("DOMoveUI", &X::DOMoveUI)
      .Extension("DOMoveDeltaUI", &X::DOMoveDeltaUI)
      .Extension("DOScaleUI", &X::DOScaleUI)
      .Extension("DORotateUI", &X::DORotateUI)
      .Extension("DOColor", &X::DOColor)
      .Extension("DOAlphaF", &X::DOAlphaF)
      .Extension("DOSpriteAnimation", &X::DOSpriteAnimation)
      .Extension("EnablePostEffect", &X::EnablePostEffect)
      .Extension("DisablePostEffect", &X::DisablePostEffect)
      .Extension("SetMiniMap", &X::SetMiniMap)
      .Extension("SetFollowTarget", static_cast<void (*)(T&, Tr)>(&X::SetFollowTarget))
      .Extension("SetFollowTarget", static_cast<void (*)(T&, Tr, bool, bool)>(&X::SetFollowTarget))
      .Extension("SetFollowEnable", &X::SetFollowEnable)
      .Extension("SetFollowTargetOffset", &X::SetFollowTargetOffset)
      .Extension("SetBillboardCamera", &X::SetBillboardCamera)
      .Extension("PlayAudio", &X::PlayAudio)
      .Extension("StopAudio", &X::StopAudio)
      .Extension("GetAudioClipLength", &X::GetAudioClipLength)
      .Extension("SetAudioVolume", &X::SetAudioVolume)
      .Extension("SetMapTile", &X::SetMapTile)
      .Extension("PlaySkeletonAnimation", &X::PlaySkeletonAnimation)
      .Extension("StopSkeletonAnimation", &X::StopSkeletonAnimation)
      .Extension("ClearSkeletonAnimation", &X::ClearSkeletonAnimation);
}

void RegisterGameObjectExtension(lua_State* L) {
  using X = GameObjectExtension;
  using G = engine::GameObject;
  using Str = const std::string&;
  lua::Class<G>(L)
      .Extension("SetParent", static_cast<void (*)(G&, engine::Transform*, bool)>(&X::SetParent))
      .Extension("SetParent", static_cast<void (*)(G&, G*, bool)>(&X::SetParent))
      .Extension("Reset", &X::Reset)
      .Extension("SetPosition", &X::SetPosition)
      .Extension("SetScale", &X::SetScale)
      .Extension("SetRotation", &X::SetRotation)
      .Extension("SetMaterial", &X::SetMaterial)
      .Extension("SetLayer", static_cast<std::int32_t (*)(G&, std::int32_t)>(&X::SetLayer))
      .Extension("SetLayer", static_cast<void (*)(G&, std::int32_t, bool)>(&X::SetLayer))
      .Extension("SetMapTile", &X::SetMapTile)
      .Extension("PlaySkeletonAnimation", static_cast<void (*)(G&, Str, Str)>(&X::PlaySkeletonAnimation))
      .Extension("PlaySkeletonAnimation", static_cast<void (*)(G&, Str, Str, Str)>(&X::PlaySkeletonAnimation))
      .Extension("PlaySkeletonAnimation",
                 static_cast<void (*)(G&, Str, Str, Str, std::int32_t)>(&X::PlaySkeletonAnimation))
      .Extension("StopSkeletonAnimation", &X::StopSkeletonAnimation)
      .Extension("ClearSkeletonAnimation", &X::ClearSkeletonAnimation);
}

void RegisterCameraExtension(lua_State* L) {
  using X = CameraExtension;
  lua::Class<engine::Camera>(L)
      .Extension("ScreenToWorldPos", &X::ScreenToWorldPos)
      .Extension("WorldToScreenPos", &X::WorldToScreenPos)
      .Extension("ScreenToUIPos", &X::ScreenToUIPos)
      .Extension("CameraToWorldDir2D", &X::CameraToWorldDir2D)
      .Extension("IsTouchInsideUI", &X::IsTouchInsideUI)
      .Extension("GetSceneUIDistance", &X::GetSceneUIDistance)
      .Extension("ScreenPointToRay", &X::ScreenPointToRay)
      .Extension("SetTimeScale", &X::SetTimeScale)
      .Extension("SetTargetTexture", &X::SetTargetTexture);
}

void RegisterTexture2DExtension(lua_State* L) {
  lua::Class<engine::Texture2D>(L).Extension("ReadPixels", &Texture2DExtension::ReadPixels);
}

void RegisterPhysicsRaycasterExtension(lua_State* L) {
  lua::Class<engine::PhysicsRaycaster>(L).Extension("SetEventMask", &PhysicsRaycasterExtension::SetEventMask);
}

}  // namespace client
