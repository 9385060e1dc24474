// The scene extension operations as members of the engine classes they extend
// (t:SetPosition(1, 2, 3), go:SetParent(p, true), cam:WorldToScreenPos(x, y, z)), and the
// tween handle that the transform's tweens return.
//
// Out-parameters come back as extra results; operations of one name are told apart by
// their number of arguments (AddChild, SetLayer, SetFollowTarget, PlaySkeletonAnimation).
// Callbacks are the listeners' delegate types: a Lua function given for one becomes the
// callback through the binding layer's bridges.
//
// Order: after the engine list (engine.Transform, engine.GameObject, engine.Camera,
// engine.Texture2D and engine.PhysicsRaycaster must be registered: these reopen them).
// tween.Tweener belongs to the tweening list (TweenExports.h); RegisterTransformExtension
// only makes sure that a state without that list has it.
#pragma once

struct lua_State;

namespace client {

// tween.Tweener: the handle of a running tween (IsActive, Kill([complete])). Registering
// again reopens it.
void RegisterTweenerHandle(lua_State* L);

void RegisterTransformExtension(lua_State* L);
void RegisterGameObjectExtension(lua_State* L);
void RegisterCameraExtension(lua_State* L);
void RegisterTexture2DExtension(lua_State* L);
void RegisterPhysicsRaycasterExtension(lua_State* L);

}  // namespace client
