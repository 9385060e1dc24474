// The UI object classes the scripts hold and the extension operations registered as their
// members. An operation name that several extension classes share (AddChangeListener,
// SetSelectedIndex, GetSelectedIndex) is registered on a kind with each of its forms, so
// that a kind's own form never hides the controller form it inherits: the call picks the
// form by its number of arguments.
#include "UiExtensionExports.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "luabind/Luabind.h"
#include "ui/GComboBoxExtension.h"
#include "ui/GComponentExtension.h"
#include "ui/GImageExtension.h"
#include "ui/GObjectExtension.h"
#include "ui/GSliderExtension.h"
#include "ui/GTextExtension.h"
#include "ui/UIDelegate.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GComponent.h"
#include "uitk/GGraph.h"
#include "uitk/GGroup.h"
#include "uitk/GImage.h"
#include "uitk/GList.h"
#include "uitk/GLoader.h"
#include "uitk/GObject.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"

namespace client {

namespace {

using VoidCb = UIDelegate::VoidDelegate;
using Values = std::vector<GComponentExtension::TransitionValue>;

// A component's first child of that name, or nil.
std::shared_ptr<uitk::GObject> GetChild(uitk::GComponent& comp, const std::string& name) { return comp.GetChild(name); }

// The controller and transition operations, shared by objects (O = uitk::GObject, through
// GObjectExtension) and components (O = uitk::GComponent, through GComponentExtension).
template <class Ext, class O, class C>
void AddControllerAndTransitionOps(C& cls) {
  using Name = const std::string&;
  // Each cast picks one overload, since the address of an overloaded function has no single type;
  // operations without a cast must keep exactly one function in Ext, or this stops compiling. The
  // forms of one name must differ in their number of arguments. PlayTransition has forms with 1,
  // 2, 3, 4 and 6 after the object: obj:PlayTransition("t", fn) has two and reaches the callback
  // form, while obj:PlayTransition("t", 2, 0.5) has three and reaches the one with an integer and
  // a float. A new form with a count already in use could not be told apart.
  cls.Extension("GetSelectedIndex", static_cast<std::int32_t (*)(O&, Name)>(&Ext::GetSelectedIndex))
      .Extension("SetSelectedIndex", static_cast<void (*)(O&, Name, std::int32_t)>(&Ext::SetSelectedIndex))
      .Extension("SetSelectedPage", &Ext::SetSelectedPage)
      .Extension("GetSelectedPage", &Ext::GetSelectedPage)
      .Extension("GetPrevisousIndex", &Ext::GetPrevisousIndex)
      .Extension("GetPrevisousPage", &Ext::GetPrevisousPage)
      .Extension("GetPageCount", &Ext::GetPageCount)
      .Extension("AddChangeListener", static_cast<void (*)(O&, Name, VoidCb)>(&Ext::AddChangeListener))
      .Extension("PlayTransition", static_cast<void (*)(O&, Name)>(&Ext::PlayTransition))
      .Extension("PlayTransition", static_cast<void (*)(O&, Name, VoidCb)>(&Ext::PlayTransition))
      .Extension("PlayTransition", static_cast<void (*)(O&, Name, std::int32_t, float)>(&Ext::PlayTransition))
      .Extension("PlayTransition", static_cast<void (*)(O&, Name, std::int32_t, float, VoidCb)>(&Ext::PlayTransition))
      .Extension("PlayTransition",
                 static_cast<void (*)(O&, Name, std::int32_t, float, float, float, VoidCb)>(&Ext::PlayTransition))
      .Extension("PlayTransitionReverse", static_cast<void (*)(O&, Name)>(&Ext::PlayTransitionReverse))
      .Extension("PlayTransitionReverse", static_cast<void (*)(O&, Name, VoidCb)>(&Ext::PlayTransitionReverse))
      .Extension("PlayTransitionReverse",
                 static_cast<void (*)(O&, Name, std::int32_t, float, VoidCb)>(&Ext::PlayTransitionReverse))
      .Extension("SetTransitionAutoPlay", &Ext::SetTransitionAutoPlay)
      .Extension("StopTransition", static_cast<void (*)(O&, Name)>(&Ext::StopTransition))
      .Extension("StopTransition", static_cast<void (*)(O&, Name, bool, bool)>(&Ext::StopTransition))
      .Extension("SetTransitionPause", &Ext::SetTransitionPause)
      .Extension("IsTransitionPlaying", &Ext::IsTransitionPlaying)
      .Extension("SetTransitionTimeScale", &Ext::SetTransitionTimeScale)
      .Extension("GetTransitionTimeScale", &Ext::GetTransitionTimeScale)
      .Extension("SetTransitionValue", static_cast<void (*)(O&, Name, Name, const Values&)>(&Ext::SetTransitionValue))
      .Extension("SetTransitionHook", &Ext::SetTransitionHook)
      .Extension("SetTransitionTarget", &Ext::SetTransitionTarget);
}

}  // namespace

void RegisterUiObjectClasses(lua_State* L) {
  lua::Class<uitk::GObject, engine::Object>(L, "uitk.GObject");
  lua::Class<uitk::GComponent, uitk::GObject>(L, "uitk.GComponent").Method("GetChild", &GetChild);
  lua::Class<uitk::GImage, uitk::GObject>(L, "uitk.GImage");
  lua::Class<uitk::GTextField, uitk::GObject>(L, "uitk.GTextField");
  lua::Class<uitk::GTextInput, uitk::GTextField>(L, "uitk.GTextInput");
  lua::Class<uitk::GLoader, uitk::GObject>(L, "uitk.GLoader");
  lua::Class<uitk::GGraph, uitk::GObject>(L, "uitk.GGraph");
  lua::Class<uitk::GGroup, uitk::GObject>(L, "uitk.GGroup");
  lua::Class<uitk::GButton, uitk::GComponent>(L, "uitk.GButton");
  lua::Class<uitk::GProgressBar, uitk::GComponent>(L, "uitk.GProgressBar");
  lua::Class<uitk::GSlider, uitk::GProgressBar>(L, "uitk.GSlider");
  lua::Class<uitk::GComboBox, uitk::GComponent>(L, "uitk.GComboBox");
  lua::Class<uitk::GList, uitk::GComponent>(L, "uitk.GList");
}

// What is registered here is inherited by every UI class, including operations that sound specific
// to one kind, such as SetSelected and SetProgress. A kind that registers one of these names
// itself must register the inherited form again, as the combo box does for its shared names.
void RegisterGObjectExtension(lua_State* L) {
  using X = GObjectExtension;
  using O = uitk::GObject;
  // No name is given, so this reopens the class registered as uitk.GObject. It is kept in a
  // variable because both the chain below and AddControllerAndTransitionOps add to it.
  lua::Class<O> cls(L);
  // Of the names in this chain only SetColor has two forms, taking three or four floats:
  // obj:SetColor(1, 0.5, 0) reaches the first, and one more number selects the second.
  cls.Extension("SetPivotX", &X::SetPivotX)
      .Extension("SetPivotY", &X::SetPivotY)
      .Extension("SetPivotAsAnchor", &X::SetPivotAsAnchor)
      .Extension("GetPivot", &X::GetPivot)
      .Extension("GetSize", &X::GetSize)
      .Extension("SetPositionX", &X::SetPositionX)
      .Extension("SetPositionY", &X::SetPositionY)
      .Extension("SetPositionZ", &X::SetPositionZ)
      .Extension("GetPosition", &X::GetPosition)
      .Extension("SetRotation", &X::SetRotation)
      .Extension("SetRotationX", &X::SetRotationX)
      .Extension("SetRotationY", &X::SetRotationY)
      .Extension("GetRotation", &X::GetRotation)
      .Extension("SetScaleX", &X::SetScaleX)
      .Extension("SetScaleY", &X::SetScaleY)
      .Extension("GetScale", &X::GetScale)
      .Extension("SetEnabled", &X::SetEnabled)
      .Extension("IsEnabled", &X::IsEnabled)
      .Extension("SetVisible", &X::SetVisible)
      .Extension("IsVisible", &X::IsVisible)
      .Extension("SetTouchable", &X::SetTouchable)
      .Extension("IsTouchable", &X::IsTouchable)
      .Extension("SetSortingOrder", &X::SetSortingOrder)
      .Extension("GetSortingOrder", &X::GetSortingOrder)
      .Extension("SetAlpha", &X::SetAlpha)
      .Extension("GetAlpha", &X::GetAlpha)
      .Extension("SetGray", &X::SetGray)
      .Extension("IsGray", &X::IsGray)
      .Extension("SetText", &X::SetText)
      .Extension("GetText", &X::GetText)
      .Extension("SetSelected", &X::SetSelected)
      .Extension("IsSelected", &X::IsSelected)
      .Extension("SetColor", static_cast<void (*)(O&, float, float, float)>(&X::SetColor))
      .Extension("SetColor", static_cast<void (*)(O&, float, float, float, float)>(&X::SetColor))
      .Extension("SetUIUrl", &X::SetUIUrl)
      .Extension("AddChild", &X::AddChild)
      .Extension("AddChildAt", &X::AddChildAt)
      .Extension("LocalToGlobal", &X::LocalToGlobal)
      .Extension("GlobalToLocal", &X::GlobalToLocal)
      .Extension("TransformRect", &X::TransformRect)
      .Extension("SetProgress", &X::SetProgress)
      .Extension("GetProgress", &X::GetProgress);
  // These forms take a plain object and serve the kinds that are not components, such as images,
  // loaders and text fields. Components get their own set from RegisterGComponentExtension.
  AddControllerAndTransitionOps<X, O>(cls);
}

// Buttons, lists, combo boxes, progress bars and sliders all derive from uitk.GComponent and so
// inherit what is added here.
void RegisterGComponentExtension(lua_State* L) {
  using X = GComponentExtension;
  using O = uitk::GComponent;
  lua::Class<O> cls(L);
  // Registers the same names as for uitk.GObject, now bound to the functions that take a
  // component. Since both sets come from one template, every argument count offered on an object
  // is offered on a component too, and hiding the inherited names loses no form.
  AddControllerAndTransitionOps<X, O>(cls);
  // Drop and scroll operations exist for components only; a plain object, an image or a text field
  // does not have them.
  cls.Extension("AddDropListener", &X::AddDropListener)
      .Extension("AddScrollListener", &X::AddScrollListener)
      .Extension("AddScrollEndListener", &X::AddScrollEndListener)
      .Extension("GetScrollPos", &X::GetScrollPos)
      .Extension("GetScrollPercent", &X::GetScrollPercent)
      .Extension("SetScrollPosX", &X::SetScrollPosX)
      .Extension("SetScrollPosY", &X::SetScrollPosY)
      .Extension("SetScrollPercentX", &X::SetScrollPercentX)
      .Extension("SetScrollPercentY", &X::SetScrollPercentY)
      .Extension("IsScrollBottomMost", &X::IsScrollBottomMost)
      .Extension("IsScrollRightMost", &X::IsScrollRightMost)
      .Extension("GetScrollCurPage", &X::GetScrollCurPage)
      .Extension("SetScrollCurPageX", &X::SetScrollCurPageX)
      .Extension("SetScrollCurPageY", &X::SetScrollCurPageY)
      .Extension("ScrollTop", &X::ScrollTop)
      .Extension("ScrollBottom", &X::ScrollBottom);
}

// None of these names is used on uitk.GObject, so no inherited form needs repeating. In particular
// SetUrl here and SetUIUrl there are separate operations, and an image has both.
void RegisterGImageExtension(lua_State* L) {
  using X = GImageExtension;
  lua::Class<uitk::GImage>(L)
      .Extension("SetFlipType", &X::SetFlipType)
      .Extension("SetFillMethod", &X::SetFillMethod)
      .Extension("SetFillOrigin", &X::SetFillOrigin)
      .Extension("SetFillClockwise", &X::SetFillClockwise)
      .Extension("SetFillAmount", &X::SetFillAmount)
      .Extension("SetTexture", &X::SetTexture)
      .Extension("SetBlendMode", &X::SetBlendMode)
      .Extension("SetShader", &X::SetShader)
      .Extension("SetSAssetSprite", &X::SetSAssetSprite)
      .Extension("SetBlur", &X::SetBlur)
      .Extension("SetUrl", &X::SetUrl);
}

// Despite its name this extends uitk.GTextInput, not uitk.GTextField: a plain text field gets none
// of these listeners.
void RegisterGTextExtension(lua_State* L) {
  using X = GTextExtension;
  using ObjectForm = void (*)(uitk::GObject&, const std::string&, VoidCb);
  // AddChangeListener is also the inherited controller operation, so both forms are registered:
  // input:AddChangeListener("c", fn), with a name and a callback, reaches the second. That one
  // comes from GObjectExtension because a text input is not a component.
  lua::Class<uitk::GTextInput>(L)
      .Extension("AddChangeListener", &X::AddChangeListener)
      .Extension("AddChangeListener", static_cast<ObjectForm>(&GObjectExtension::AddChangeListener))
      .Extension("AddFocusInListener", &X::AddFocusInListener)
      .Extension("AddFocusOutListener", &X::AddFocusOutListener);
}

// Three names clash with controller operations here: SetSelectedIndex, GetSelectedIndex and
// AddChangeListener. The remaining controller operations, such as GetSelectedPage, are inherited
// untouched.
void RegisterGComboBoxExtension(lua_State* L) {
  using X = GComboBoxExtension;
  using C = GComponentExtension;
  using Name = const std::string&;
  // Each clashing name is followed by its component form, which takes the controller's name first:
  // box:GetSelectedIndex("c") asks a controller, and box:SetSelectedIndex("c", 2) has two
  // arguments and sets one. Without these second entries the combo box's own forms would hide the
  // inherited ones, and its controllers could no longer be reached by these names.
  lua::Class<uitk::GComboBox>(L)
      .Extension("SetItems", &X::SetItems)
      .Extension("SetValues", &X::SetValues)
      .Extension("SetSelectedIndex", &X::SetSelectedIndex)
      .Extension("SetSelectedIndex", static_cast<void (*)(uitk::GComponent&, Name, std::int32_t)>(&C::SetSelectedIndex))
      .Extension("GetSelectedIndex", &X::GetSelectedIndex)
      .Extension("GetSelectedIndex", static_cast<std::int32_t (*)(uitk::GComponent&, Name)>(&C::GetSelectedIndex))
      .Extension("AddChangeListener", &X::AddChangeListener)
      .Extension("AddChangeListener", static_cast<void (*)(uitk::GComponent&, Name, VoidCb)>(&C::AddChangeListener));
}

// Only AddChangeListener is shared with the controller operations, so it is the only name
// registered twice.
void RegisterGSliderExtension(lua_State* L) {
  using X = GSliderExtension;
  using C = GComponentExtension;
  // There is no operation for the lower bound here; scripts set it through the min property
  // inherited from uitk.GProgressBar. The second AddChangeListener is the component form, chosen
  // by slider:AddChangeListener("c", fn).
  lua::Class<uitk::GSlider>(L)
      .Extension("SetValue", &X::SetValue)
      .Extension("SetMaxValue", &X::SetMaxValue)
      .Extension("AddChangeListener", &X::AddChangeListener)
      .Extension("AddChangeListener",
                 static_cast<void (*)(uitk::GComponent&, const std::string&, VoidCb)>(&C::AddChangeListener));
}

}  // namespace client
