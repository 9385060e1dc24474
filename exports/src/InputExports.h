// The input classes as the scripts see them: the three pointer-event listeners, the picking
// camera, and the listener operations of UI objects (obj:AddClickListener(fn)).
//
// The delegate kinds (EventVoidDelegate, EventPosDelegate, EventIntDelegate,
// EventStringDelegate of the listeners, EventDelegate of EventCollider) are std::function
// types: a Lua function passed where one is expected becomes the callback through the
// binding layer's bridges, so they need no registration of their own.
//
// Order: after the engine list's Object (the components' base); the UI operations after
// RegisterUiObjectClasses (they are members of uitk.GObject).
#pragma once

struct lua_State;

namespace client {

void RegisterClickEventTriggerListener(lua_State* L);
void RegisterDragEventTriggerListener(lua_State* L);
void RegisterEventTriggerListener(lua_State* L);
void RegisterEventCamera(lua_State* L);
// Adds the listener operations to uitk.GObject (which must be registered already).
void RegisterGObjectListenerExtension(lua_State* L);

}  // namespace client
