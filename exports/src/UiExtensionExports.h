// The UI objects as the scripts hold them, and the UI extension operations as their
// members (obj:SetText("..."), comp:GetSelectedIndex("tabs")).
//
// The UI object classes live under the global table "uitk". Their own members are the
// toolkit's state as lower-case properties (obj.x, obj.visible, comp.numChildren) and the
// operations the extensions do not cover (SetSize, Center, GetChildAt, list pools); the
// rest of what they offer the scripts is the extension operations. Controllers and
// transitions are reached by name through the extension operations or as the weak handles
// of UitkExports.h, never as the toolkit's own objects: they die with their component, and
// a script holding one would hold a pointer into a disposed component. The delegate kinds of
// UIDelegate need no registration of their own: a Lua function passed where one is expected
// becomes the callback through the binding layer's bridges.
//
// Order: RegisterUiObjectClasses after the engine list's Object (the classes' base), then
// the extension functions, GObject's first (the kinds inherit its members).
#pragma once

struct lua_State;

namespace client {

// uitk.GObject and its kinds: GComponent, GImage, GTextField, GTextInput, GLoader, GGraph,
// GGroup, GButton, GProgressBar, GSlider, GComboBox, GList. Registering again reopens them.
void RegisterUiObjectClasses(lua_State* L);

// Each adds one extension class's operations to the class it extends.
void RegisterGObjectExtension(lua_State* L);
void RegisterGComponentExtension(lua_State* L);
void RegisterGImageExtension(lua_State* L);
void RegisterGTextExtension(lua_State* L);
void RegisterGComboBoxExtension(lua_State* L);
void RegisterGSliderExtension(lua_State* L);

}  // namespace client
