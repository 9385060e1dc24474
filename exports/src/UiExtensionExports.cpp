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

// The toolkit's own operations whose C++ form takes what Lua has no form for (a raw
// pointer to a child, a default argument): the same behaviour, with proxies and optionals.
std::shared_ptr<uitk::GObject> GetChildAt(uitk::GComponent& comp, int index) { return comp.GetChildAt(index); }
int GetChildIndex(uitk::GComponent& comp, uitk::GObject& child) { return comp.GetChildIndex(&child); }
void SetChildIndex(uitk::GComponent& comp, uitk::GObject& child, int index) { comp.SetChildIndex(&child, index); }
std::shared_ptr<uitk::GObject> RemoveChild(uitk::GComponent& comp, uitk::GObject& child, std::optional<bool> dispose) {
  return comp.RemoveChild(&child, dispose.value_or(false));
}
std::shared_ptr<uitk::GObject> RemoveChildAt(uitk::GComponent& comp, int index, std::optional<bool> dispose) {
  return comp.RemoveChildAt(index, dispose.value_or(false));
}
void RemoveChildren(uitk::GComponent& comp, std::optional<bool> dispose) {
  comp.RemoveChildren(dispose.value_or(false));
}
void Center(uitk::GObject& obj, std::optional<bool> restraint) { obj.Center(restraint.value_or(false)); }
void StartDrag(uitk::GObject& obj, std::optional<int> touchId) { obj.StartDrag(touchId.value_or(-1)); }
void ComboSetValue(uitk::GComboBox& box, const std::string& value) { box.SetValue(value); }
std::shared_ptr<uitk::GObject> AddItemFromPool(uitk::GList& list, std::optional<std::string> url) {
  return list.AddItemFromPool(url.value_or(std::string()));
}
void RemoveChildToPool(uitk::GList& list, uitk::GObject& child) { list.RemoveChildToPool(&child); }

// The controller and transition operations, shared by objects (O = uitk::GObject, through
// GObjectExtension) and components (O = uitk::GComponent, through GComponentExtension).
template <class Ext, class O, class C>
void AddControllerAndTransitionOps(C& cls) {
  using Name = const std::string&;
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
  using O = uitk::GObject;
  using C = uitk::GComponent;
  // The toolkit's own members: lower-case properties for its state and its own operations
  // under names the extension operations do not take (those are registered after, by name,
  // and an own member of the same name would be hidden by them or hide them).
  lua::Class<O, engine::Object>(L, "uitk.GObject")
      .Property("x", &O::x, &O::SetX)
      .Property("y", &O::y, &O::SetY)
      .Property("z", &O::z, &O::SetZ)
      .Property("width", &O::width, &O::SetWidth)
      .Property("height", &O::height, &O::SetHeight)
      .Property("pivotX", &O::pivotX)
      .Property("pivotY", &O::pivotY)
      .Property("rotation", &O::rotation, &O::SetRotation)
      .Property("rotationX", &O::rotationX, &O::SetRotationX)
      .Property("rotationY", &O::rotationY, &O::SetRotationY)
      .Property("scaleX", &O::scaleX, &O::SetScaleX)
      .Property("scaleY", &O::scaleY, &O::SetScaleY)
      .Property("alpha", &O::alpha, &O::SetAlpha)
      .Property("visible", &O::visible, &O::SetVisible)
      .Property("touchable", &O::touchable, &O::SetTouchable)
      .Property("grayed", &O::grayed, &O::SetGrayed)
      .Property("enabled", &O::enabled, &O::SetEnabled)
      .Property("sortingOrder", &O::sortingOrder, &O::SetSortingOrder)
      .Property("text", &O::text, &O::SetText)
      .Property("draggable", &O::draggable, &O::SetDraggable)
      .Property("resourceURL", &O::resourceURL)
      .Property("displayObject", &O::displayObject)
      .Property("parent", &O::GetParent)
      .Property("onStage", &O::onStage)
      .Property("isDisposed", &O::isDisposed)
      .Method("SetXY", &O::SetXY)
      .Method("SetSize", &O::SetSize)
      .Method("SetPivot", &O::SetPivot)
      .Method("SetScale", &O::SetScale)
      .Method("Center", &Center)
      .Method("MakeFullScreen", &O::MakeFullScreen)
      .Method("RemoveFromParent", &O::RemoveFromParent)
      .Method("StartDrag", &StartDrag)
      .Method("StopDrag", &O::StopDrag)
      .Method("Dispose", &O::Dispose);
  lua::Class<C, O>(L, "uitk.GComponent")
      .Method("GetChild", &GetChild)
      .Method("GetChildAt", &GetChildAt)
      .Method("GetChildIndex", &GetChildIndex)
      .Method("SetChildIndex", &SetChildIndex)
      .Method("RemoveChild", &RemoveChild)
      .Method("RemoveChildAt", &RemoveChildAt)
      .Method("RemoveChildren", &RemoveChildren)
      .Property("numChildren", &C::numChildren)
      .Property("numControllers", &C::numControllers)
      .Property("numTransitions", &C::numTransitions)
      .Property("opaque", &C::opaque, &C::SetOpaque);
  lua::Class<uitk::GImage, O>(L, "uitk.GImage")
      .Property("fillAmount", &uitk::GImage::fillAmount)
      .Property("fillOrigin", &uitk::GImage::fillOrigin)
      .Property("fillClockwise", &uitk::GImage::fillClockwise)
      .Method("SetNativeSize", &uitk::GImage::SetNativeSize);
  lua::Class<uitk::GTextField, O>(L, "uitk.GTextField")
      .Property("font", &uitk::GTextField::font, &uitk::GTextField::SetFont)
      .Property("fontSize", &uitk::GTextField::fontSize, &uitk::GTextField::SetFontSize)
      .Property("singleLine", &uitk::GTextField::singleLine, &uitk::GTextField::SetSingleLine);
  lua::Class<uitk::GTextInput, uitk::GTextField>(L, "uitk.GTextInput")
      .Property("promptText", &uitk::GTextInput::promptText, &uitk::GTextInput::SetPromptText)
      .Property("maxLength", &uitk::GTextInput::maxLength, &uitk::GTextInput::SetMaxLength)
      .Property("editable", &uitk::GTextInput::editable, &uitk::GTextInput::SetEditable)
      .Property("displayAsPassword", &uitk::GTextInput::displayAsPassword, &uitk::GTextInput::SetDisplayAsPassword)
      .Property("focused", &uitk::GTextInput::focused);
  lua::Class<uitk::GLoader, O>(L, "uitk.GLoader")
      .Property("url", &uitk::GLoader::url, &uitk::GLoader::SetUrl)
      .Property("autoSize", &uitk::GLoader::autoSize, &uitk::GLoader::SetAutoSize);
  lua::Class<uitk::GGraph, O>(L, "uitk.GGraph").Method("Clear", &uitk::GGraph::Clear);
  lua::Class<uitk::GGroup, O>(L, "uitk.GGroup");
  lua::Class<uitk::GButton, C>(L, "uitk.GButton")
      .Property("selected", &uitk::GButton::selected, &uitk::GButton::SetSelected)
      .Property("title", &uitk::GButton::title, &uitk::GButton::SetTitle)
      .Property("icon", &uitk::GButton::icon, &uitk::GButton::SetIcon)
      .Property("changeStateOnClick", &uitk::GButton::changeStateOnClick, &uitk::GButton::SetChangeStateOnClick)
      .Property("down", &uitk::GButton::down);
  lua::Class<uitk::GProgressBar, C>(L, "uitk.GProgressBar")
      .Property("value", &uitk::GProgressBar::value, &uitk::GProgressBar::SetValue)
      .Property("min", &uitk::GProgressBar::min, &uitk::GProgressBar::SetMin)
      .Property("max", &uitk::GProgressBar::max, &uitk::GProgressBar::SetMax)
      .Property("percent", &uitk::GProgressBar::percent);
  lua::Class<uitk::GSlider, uitk::GProgressBar>(L, "uitk.GSlider")
      .Property("wholeNumbers", &uitk::GSlider::wholeNumbers, &uitk::GSlider::SetWholeNumbers)
      .Property("changeOnClick", &uitk::GSlider::changeOnClick, &uitk::GSlider::SetChangeOnClick);
  lua::Class<uitk::GComboBox, C>(L, "uitk.GComboBox")
      .Property("items", &uitk::GComboBox::items)
      .Property("values", &uitk::GComboBox::values)
      .Property("selectedIndex", &uitk::GComboBox::selectedIndex, &uitk::GComboBox::SetSelectedIndex)
      .Property("value", &uitk::GComboBox::value, &ComboSetValue)
      .Property("visibleItemCount", &uitk::GComboBox::visibleItemCount, &uitk::GComboBox::SetVisibleItemCount);
  lua::Class<uitk::GList, C>(L, "uitk.GList")
      .Property("defaultItem", &uitk::GList::defaultItem, &uitk::GList::SetDefaultItem)
      .Property("lineGap", &uitk::GList::lineGap, &uitk::GList::SetLineGap)
      .Property("columnGap", &uitk::GList::columnGap, &uitk::GList::SetColumnGap)
      .Property("numItems", &uitk::GList::numItems, &uitk::GList::SetNumItems)
      .Property("selectedIndex", &uitk::GList::selectedIndex, &uitk::GList::SetSelectedIndex)
      .Method("AddItemFromPool", &AddItemFromPool)
      .Method("RemoveChildToPool", &RemoveChildToPool)
      .Method("RemoveChildrenToPool", &uitk::GList::RemoveChildrenToPool)
      .Method("GetSelection", &uitk::GList::GetSelection)
      .Method("ClearSelection", &uitk::GList::ClearSelection)
      .Method("RefreshLayout", &uitk::GList::RefreshLayout);
}

void RegisterGObjectExtension(lua_State* L) {
  using X = GObjectExtension;
  using O = uitk::GObject;
  lua::Class<O> cls(L);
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
  AddControllerAndTransitionOps<X, O>(cls);
}

void RegisterGComponentExtension(lua_State* L) {
  using X = GComponentExtension;
  using O = uitk::GComponent;
  lua::Class<O> cls(L);
  AddControllerAndTransitionOps<X, O>(cls);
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

void RegisterGTextExtension(lua_State* L) {
  using X = GTextExtension;
  using ObjectForm = void (*)(uitk::GObject&, const std::string&, VoidCb);
  lua::Class<uitk::GTextInput>(L)
      .Extension("AddChangeListener", &X::AddChangeListener)
      .Extension("AddChangeListener", static_cast<ObjectForm>(&GObjectExtension::AddChangeListener))
      .Extension("AddFocusInListener", &X::AddFocusInListener)
      .Extension("AddFocusOutListener", &X::AddFocusOutListener);
}

void RegisterGComboBoxExtension(lua_State* L) {
  using X = GComboBoxExtension;
  using C = GComponentExtension;
  using Name = const std::string&;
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

void RegisterGSliderExtension(lua_State* L) {
  using X = GSliderExtension;
  using C = GComponentExtension;
  lua::Class<uitk::GSlider>(L)
      .Extension("SetValue", &X::SetValue)
      .Extension("SetMaxValue", &X::SetMaxValue)
      .Extension("AddChangeListener", &X::AddChangeListener)
      .Extension("AddChangeListener",
                 static_cast<void (*)(uitk::GComponent&, const std::string&, VoidCb)>(&C::AddChangeListener));
}

}  // namespace client
