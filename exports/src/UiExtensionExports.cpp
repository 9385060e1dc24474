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
// The toolkit looks a child up by raw pointer. The reference parameter gives this wrapper an
// object whose address it can take, so the call below gets a real pointer and not null. The
// pointer is used for the length of the call and not kept here.
int GetChildIndex(uitk::GComponent& comp, uitk::GObject& child) { return comp.GetChildIndex(&child); }
// The script's order is child first, then place, the same as the toolkit's. The index goes on
// unchecked and counts from 0, as in GetChildAt: moving a child to the first place is
// SetChildIndex(child, 0), not 1.
void SetChildIndex(uitk::GComponent& comp, uitk::GObject& child, int index) { comp.SetChildIndex(&child, index); }
// Leaving dispose out means false, so a plain RemoveChild(child) takes the child out but keeps it
// usable. The returned shared pointer is what lets the script hold the child and add it somewhere
// else. Changing the default to true would destroy objects that existing scripts expect to reuse.
std::shared_ptr<uitk::GObject> RemoveChild(uitk::GComponent& comp, uitk::GObject& child, std::optional<bool> dispose) {
  return comp.RemoveChild(&child, dispose.value_or(false));
}
// Uses the same default as RemoveChild, so both ways of removing a child treat a missing dispose
// alike. The index is passed on as given. Places count from 0, so with three children the last one
// is at 2.
std::shared_ptr<uitk::GObject> RemoveChildAt(uitk::GComponent& comp, int index, std::optional<bool> dispose) {
  return comp.RemoveChildAt(index, dispose.value_or(false));
}
// Unlike the two removals above, this one returns nothing. A script that wants to reuse a child
// after RemoveChildren() must already hold it before the call. A missing dispose again means that
// the children are removed without being disposed of.
void RemoveChildren(uitk::GComponent& comp, std::optional<bool> dispose) {
  comp.RemoveChildren(dispose.value_or(false));
}
// A missing restraint becomes false here, because Lua does not see a C++ default argument: a
// pointer to the member function alone would carry no default with it.
void Center(uitk::GObject& obj, std::optional<bool> restraint) { obj.Center(restraint.value_or(false)); }
// The -1 stands for no particular touch, which the binding describes as the last one. value_or
// replaces only a missing argument, so a script that passes touch id 0 starts the drag with touch
// 0 and not with the default.
void StartDrag(uitk::GObject& obj, std::optional<int> touchId) { obj.StartDrag(touchId.value_or(-1)); }
// The setter half of the value property on uitk.GComboBox. A property setter takes the object and
// exactly one new value, and this wrapper gives SetValue that shape whatever its own parameter
// list or result is.
void ComboSetValue(uitk::GComboBox& box, const std::string& value) { box.SetValue(value); }
// The url is optional so that the usual call, AddItemFromPool(), needs no argument. A missing url
// reaches the toolkit as an empty string, so both are the same request, the one the binding
// describes as using defaultItem. The item is returned so that the script can fill it in.
std::shared_ptr<uitk::GObject> AddItemFromPool(uitk::GList& list, std::optional<std::string> url) {
  return list.AddItemFromPool(url.value_or(std::string()));
}
// There is no dispose flag, since the item goes to the list's pool and is not destroyed. Scripts
// should let go of the item after this call: a pooled item may be handed out again by
// AddItemFromPool, and changes made through an old reference would then show on the new row.
void RemoveChildToPool(uitk::GList& list, uitk::GObject& child) { list.RemoveChildToPool(&child); }

// The controller and transition operations, shared by objects (O = uitk::GObject, through
// GObjectExtension) and components (O = uitk::GComponent, through GComponentExtension).
template <class Ext, class O, class C>
void AddControllerAndTransitionOps(C& cls) {
  using Name = const std::string&;
  // The casts choose one overload each, because the bare name of an overloaded function has no
  // single type. Names passed without a cast must stay free of overloads in both Ext classes.
  // Forms sharing a Lua name are told apart by argument count, so the counts must differ:
  // PlayTransition takes 1, 2, 3, 4 or 6 arguments after the object, PlayTransitionReverse 1, 2 or
  // 4, and StopTransition 1 or 3. A new form with a count already in use, such as (name, times),
  // could not be told from (name, onComplete).
  cls.Extension("GetSelectedIndex", static_cast<std::int32_t (*)(O&, Name)>(&Ext::GetSelectedIndex),
                "(controller) The selected page index of its controller of that name (-1 without one).")
      .Extension("SetSelectedIndex", static_cast<void (*)(O&, Name, std::int32_t)>(&Ext::SetSelectedIndex),
                 "(controller, index) Selects a page of its controller of that name.")
      .Extension("SetSelectedPage", &Ext::SetSelectedPage, "(controller, page) Selects a page by name.")
      .Extension("GetSelectedPage", &Ext::GetSelectedPage, "(controller) The selected page's name, or nil.")
      .Extension("GetPrevisousIndex", &Ext::GetPrevisousIndex, "(controller) The page index selected before.")
      .Extension("GetPrevisousPage", &Ext::GetPrevisousPage, "(controller) The page name selected before, or nil.")
      .Extension("GetPageCount", &Ext::GetPageCount, "(controller) The number of pages.")
      .Extension("AddChangeListener", static_cast<void (*)(O&, Name, VoidCb)>(&Ext::AddChangeListener),
                 "(controller, callback) Called when the controller's page changes.")
      .Extension("PlayTransition", static_cast<void (*)(O&, Name)>(&Ext::PlayTransition),
                 "(name) Plays its transition of that name once.")
      .Extension("PlayTransition", static_cast<void (*)(O&, Name, VoidCb)>(&Ext::PlayTransition),
                 "(name, onComplete) Plays it, then calls onComplete.")
      .Extension("PlayTransition", static_cast<void (*)(O&, Name, std::int32_t, float)>(&Ext::PlayTransition),
                 "(name, times, delay) Plays it times times (-1 for ever) after delay seconds.")
      .Extension("PlayTransition", static_cast<void (*)(O&, Name, std::int32_t, float, VoidCb)>(&Ext::PlayTransition),
                 "(name, times, delay, onComplete)")
      .Extension("PlayTransition",
                 static_cast<void (*)(O&, Name, std::int32_t, float, float, float, VoidCb)>(&Ext::PlayTransition),
                 "(name, times, delay, startTime, endTime, onComplete) Plays a part of it.")
      .Extension("PlayTransitionReverse", static_cast<void (*)(O&, Name)>(&Ext::PlayTransitionReverse),
                 "(name) Plays it backwards.")
      .Extension("PlayTransitionReverse", static_cast<void (*)(O&, Name, VoidCb)>(&Ext::PlayTransitionReverse),
                 "(name, onComplete)")
      .Extension("PlayTransitionReverse",
                 static_cast<void (*)(O&, Name, std::int32_t, float, VoidCb)>(&Ext::PlayTransitionReverse),
                 "(name, times, delay, onComplete)")
      .Extension("SetTransitionAutoPlay", &Ext::SetTransitionAutoPlay,
                 "(name, autoPlay, times, delay) Plays it whenever the object comes on the stage.")
      .Extension("StopTransition", static_cast<void (*)(O&, Name)>(&Ext::StopTransition),
                 "(name) Stops it where it is.")
      .Extension("StopTransition", static_cast<void (*)(O&, Name, bool, bool)>(&Ext::StopTransition),
                 "(name, setToComplete, processCallback) Stops it, optionally at its end and with its completion.")
      .Extension("SetTransitionPause", &Ext::SetTransitionPause, "(name, paused)")
      .Extension("IsTransitionPlaying", &Ext::IsTransitionPlaying, "(name)")
      .Extension("SetTransitionTimeScale", &Ext::SetTransitionTimeScale, "(name, scale)")
      .Extension("GetTransitionTimeScale", &Ext::GetTransitionTimeScale, "(name)")
      .Extension("SetTransitionValue", static_cast<void (*)(O&, Name, Name, const Values&)>(&Ext::SetTransitionValue),
                 "(name, label, values) Changes the values of its item of that label.")
      .Extension("SetTransitionHook", &Ext::SetTransitionHook,
                 "(name, label, callback) Called when it reaches that label.")
      .Extension("SetTransitionTarget", &Ext::SetTransitionTarget,
                 "(name, label, target) Plays the item of that label on another object.");
}

}  // namespace

// Gives the classes their Lua names and bases, so it has to run before the extension functions
// further down, which open the same classes without either. A base is registered before the
// classes that name it: engine.Object must already be in the state, then come GObject, GComponent
// and the kinds, with GTextField ahead of GTextInput and GProgressBar ahead of GSlider. Keep that
// order when adding a class. A property given only a getter is read-only to scripts: pivotX can be
// read, but is changed through SetPivot or the SetPivotX extension.
void RegisterUiObjectClasses(lua_State* L) {
  using O = uitk::GObject;
  using C = uitk::GComponent;
  // The toolkit's own members: lower-case properties for its state and its own operations
  // under names the extension operations do not take (those are registered after, by name,
  // and an own member of the same name would be hidden by them or hide them).
  lua::Class<O, engine::Object>(L, "uitk.GObject",
                                "A UI object: position, size, look, input and the UI extension operations.")
      .Property("x", &O::x, &O::SetX, "Position from the parent's left, in pixels.")
      .Property("y", &O::y, &O::SetY, "Position from the parent's top, in pixels.")
      .Property("z", &O::z, &O::SetZ, "Depth offset.")
      .Property("width", &O::width, &O::SetWidth, "Width in pixels.")
      .Property("height", &O::height, &O::SetHeight, "Height in pixels.")
      .Property("pivotX", &O::pivotX, "The pivot, 0 to 1 across.")
      .Property("pivotY", &O::pivotY, "The pivot, 0 to 1 down.")
      .Property("rotation", &O::rotation, &O::SetRotation, "Rotation in degrees.")
      .Property("rotationX", &O::rotationX, &O::SetRotationX, "Rotation about the horizontal axis, in degrees.")
      .Property("rotationY", &O::rotationY, &O::SetRotationY, "Rotation about the vertical axis, in degrees.")
      .Property("scaleX", &O::scaleX, &O::SetScaleX, "Horizontal scale.")
      .Property("scaleY", &O::scaleY, &O::SetScaleY, "Vertical scale.")
      .Property("alpha", &O::alpha, &O::SetAlpha, "Opacity, 0 to 1.")
      .Property("visible", &O::visible, &O::SetVisible, "Shown.")
      .Property("touchable", &O::touchable, &O::SetTouchable, "Takes touches.")
      .Property("grayed", &O::grayed, &O::SetGrayed, "Drawn grey.")
      .Property("enabled", &O::enabled, &O::SetEnabled, "Takes input (false also greys a button).")
      .Property("sortingOrder", &O::sortingOrder, &O::SetSortingOrder, "Draw order among its siblings (higher on top).")
      .Property("text", &O::text, &O::SetText, "Its text (a text field's, a button's title).")
      .Property("draggable", &O::draggable, &O::SetDraggable, "Can be dragged by a touch.")
      .Property("resourceURL", &O::resourceURL, "The \"uitk://package/item\" URL it was made from.")
      .Property("displayObject", &O::displayObject, "The scene object that shows it.")
      .Property("parent", &O::GetParent, "Its parent component, or nil.")
      .Property("onStage", &O::onStage, "Is on the stage (under the root view).")
      .Property("isDisposed", &O::isDisposed, "Has been disposed.")
      .Method("SetXY", &O::SetXY, "(x, y) Moves it.")
      .Method("SetSize", &O::SetSize, "(width, height) Resizes it.")
      .Method("SetPivot", &O::SetPivot,
              "(x, y, asAnchor) Sets the pivot (0 to 1); as an anchor the position is the pivot's.")
      .Method("SetScale", &O::SetScale, "(sx, sy) Scales it.")
      .Method("Center", &Center, "(restraint) Centres it in its parent.")
      .Method("MakeFullScreen", &O::MakeFullScreen, "Sizes it to the root view.")
      .Method("RemoveFromParent", &O::RemoveFromParent, "Takes it out of its parent.")
      .Method("StartDrag", &StartDrag, "(touchId) Starts dragging it with a touch (the last one by default).")
      .Method("StopDrag", &O::StopDrag, "Ends a drag.")
      .Method("Dispose", &O::Dispose, "Destroys it and its children; its proxy goes dead.");
  // The child operations go through the wrappers at the top, which turn proxies into pointers and
  // fill in missing arguments. The three counts have no setter, since they follow from what the
  // component contains. With numChildren at 3, valid places are 0 to 2, so a script loop runs to
  // numChildren - 1.
  lua::Class<C, O>(L, "uitk.GComponent", "A UI object with children, controllers, transitions and scrolling.")
      .Method("GetChild", &GetChild, "(name) Its child of that name, or nil.")
      .Method("GetChildAt", &GetChildAt, "(index) Its child at a place (0-based), or nil.")
      .Method("GetChildIndex", &GetChildIndex, "(child) Its place, -1 when not a child.")
      .Method("SetChildIndex", &SetChildIndex, "(child, index) Moves a child to a place.")
      .Method("RemoveChild", &RemoveChild, "(child, dispose) Removes a child (and disposes of it when asked).")
      .Method("RemoveChildAt", &RemoveChildAt, "(index, dispose)")
      .Method("RemoveChildren", &RemoveChildren, "(dispose) Removes every child.")
      .Property("numChildren", &C::numChildren)
      .Property("numControllers", &C::numControllers)
      .Property("numTransitions", &C::numTransitions)
      .Property("opaque", &C::opaque, &C::SetOpaque, "Touches on its empty area hit it.");
  // The fill properties are read-only here. Scripts change them with SetFillAmount, SetFillOrigin
  // and SetFillClockwise from RegisterGImageExtension, so a picture whose extension has not been
  // registered can be inspected but not refilled.
  lua::Class<uitk::GImage, O>(L, "uitk.GImage", "A picture.")
      .Property("fillAmount", &uitk::GImage::fillAmount, "How much of it shows, 0 to 1.")
      .Property("fillOrigin", &uitk::GImage::fillOrigin, "Where the fill starts.")
      .Property("fillClockwise", &uitk::GImage::fillClockwise, "A radial fill goes clockwise.")
      .Method("SetNativeSize", &uitk::GImage::SetNativeSize, "Sizes it to its texture.");
  // The content is not repeated here: it is the text property inherited from uitk.GObject. Only
  // what a plain object lacks is added, and GTextInput below inherits these members too.
  lua::Class<uitk::GTextField, O>(L, "uitk.GTextField", "A text.")
      .Property("font", &uitk::GTextField::font, &uitk::GTextField::SetFont, "The font family.")
      .Property("fontSize", &uitk::GTextField::fontSize, &uitk::GTextField::SetFontSize, "Pixels.")
      .Property("singleLine", &uitk::GTextField::singleLine, &uitk::GTextField::SetSingleLine, "Does not wrap.");
  // Derives from GTextField and not from GObject directly, so font, fontSize and singleLine work
  // on an input as well. focused has no setter. Scripts learn of a change of focus through the
  // focus listeners that RegisterGTextExtension adds to this class.
  lua::Class<uitk::GTextInput, uitk::GTextField>(L, "uitk.GTextInput", "An editable text.")
      .Property("promptText", &uitk::GTextInput::promptText, &uitk::GTextInput::SetPromptText,
                "Shown while it is empty.")
      .Property("maxLength", &uitk::GTextInput::maxLength, &uitk::GTextInput::SetMaxLength,
                "Characters at most (0: no limit).")
      .Property("editable", &uitk::GTextInput::editable, &uitk::GTextInput::SetEditable)
      .Property("displayAsPassword", &uitk::GTextInput::displayAsPassword, &uitk::GTextInput::SetDisplayAsPassword,
                "Shows dots.")
      .Property("focused", &uitk::GTextInput::focused, "Has the keyboard focus.");
  // url is the property form of choosing the content. The SetUIUrl extension on uitk.GObject does
  // this for a loader too, which helps a script that holds the loader only as a plain object.
  lua::Class<uitk::GLoader, O>(L, "uitk.GLoader", "Shows a sprite or a texture given at run time.")
      .Property("url", &uitk::GLoader::url, &uitk::GLoader::SetUrl, "What it shows: a \"uitk://package/item\" sprite.")
      .Property("autoSize", &uitk::GLoader::autoSize, &uitk::GLoader::SetAutoSize, "Sizes itself to what it shows.");
  // Clear is the one member of its own. Tinting a graph goes through SetColor, registered on
  // uitk.GObject by RegisterGObjectExtension.
  lua::Class<uitk::GGraph, O>(L, "uitk.GGraph", "A drawn shape.")
      .Method("Clear", &uitk::GGraph::Clear, "Draws nothing.");
  // Has no members of its own, but registering it gives groups their own class name in Lua along
  // with everything from uitk.GObject. Its base is GObject and not GComponent, so child operations
  // such as GetChildAt are not offered on a group.
  lua::Class<uitk::GGroup, O>(L, "uitk.GGroup", "Groups objects for layout and visibility.");
  // A button is a component, so its parts can be reached with GetChild and it has controllers and
  // transitions. down is read-only because it reports the press and does not cause it. selected
  // has extension counterparts on uitk.GObject, SetSelected and IsSelected.
  lua::Class<uitk::GButton, C>(L, "uitk.GButton", "A button (common, check or radio).")
      .Property("selected", &uitk::GButton::selected, &uitk::GButton::SetSelected, "A check or radio button's state.")
      .Property("title", &uitk::GButton::title, &uitk::GButton::SetTitle)
      .Property("icon", &uitk::GButton::icon, &uitk::GButton::SetIcon, "The icon's URL.")
      .Property("changeStateOnClick", &uitk::GButton::changeStateOnClick, &uitk::GButton::SetChangeStateOnClick,
                "A click toggles it.")
      .Property("down", &uitk::GButton::down, "Pressed now.");
  // percent is worked out from the other three and so has no setter. It is a fraction, not a
  // number up to 100: with min 20, max 120 and value 45 it is (45 - 20) / (120 - 20) = 0.25.
  lua::Class<uitk::GProgressBar, C>(L, "uitk.GProgressBar", "A progress bar.")
      .Property("value", &uitk::GProgressBar::value, &uitk::GProgressBar::SetValue)
      .Property("min", &uitk::GProgressBar::min, &uitk::GProgressBar::SetMin)
      .Property("max", &uitk::GProgressBar::max, &uitk::GProgressBar::SetMax)
      .Property("percent", &uitk::GProgressBar::percent, "(value - min) / (max - min).");
  // value, min, max and percent come from GProgressBar, which is why that class has to be
  // registered first. Only what concerns the grip is added here. RegisterGSliderExtension later
  // adds the method forms and the change listener.
  lua::Class<uitk::GSlider, uitk::GProgressBar>(L, "uitk.GSlider", "A progress bar with a grip the player drags.")
      .Property("wholeNumbers", &uitk::GSlider::wholeNumbers, &uitk::GSlider::SetWholeNumbers,
                "Values snap to integers.")
      .Property("changeOnClick", &uitk::GSlider::changeOnClick, &uitk::GSlider::SetChangeOnClick,
                "A click on the bar moves the grip.");
  // items and values are read-only properties, and scripts replace the lists with SetItems and
  // SetValues from RegisterGComboBoxExtension. selectedIndex means a row of the drop-down, while
  // the controller operations a box inherits use an index for a page. The lower-case name keeps
  // the property apart from the SetSelectedIndex and GetSelectedIndex extensions.
  lua::Class<uitk::GComboBox, C>(L, "uitk.GComboBox", "A drop-down list.")
      .Property("items", &uitk::GComboBox::items, "The texts shown.")
      .Property("values", &uitk::GComboBox::values, "The values behind them.")
      .Property("selectedIndex", &uitk::GComboBox::selectedIndex, &uitk::GComboBox::SetSelectedIndex, "-1 for none.")
      .Property("value", &uitk::GComboBox::value, &ComboSetValue, "The selected value.")
      .Property("visibleItemCount", &uitk::GComboBox::visibleItemCount, &uitk::GComboBox::SetVisibleItemCount,
                "Rows its drop-down shows.");
  // A list is a component, so its items are also its children, and numChildren and GetChildAt
  // apply to it. Assigning numItems is a command and not just a stored number: going from 3 to 5
  // adds two items, and going from 5 to 1 removes four. selectedIndex gives a single index, so use
  // GetSelection where several items can be selected.
  lua::Class<uitk::GList, C>(L, "uitk.GList", "A list of pooled items.")
      .Property("defaultItem", &uitk::GList::defaultItem, &uitk::GList::SetDefaultItem,
                "The URL of the items AddItemFromPool makes.")
      .Property("lineGap", &uitk::GList::lineGap, &uitk::GList::SetLineGap, "Pixels between rows.")
      .Property("columnGap", &uitk::GList::columnGap, &uitk::GList::SetColumnGap, "Pixels between columns.")
      .Property("numItems", &uitk::GList::numItems, &uitk::GList::SetNumItems,
                "Setting it adds or removes pooled items.")
      .Property("selectedIndex", &uitk::GList::selectedIndex, &uitk::GList::SetSelectedIndex, "-1 for none.")
      .Method("AddItemFromPool", &AddItemFromPool, "(url) Adds an item (defaultItem without a URL).")
      .Method("RemoveChildToPool", &RemoveChildToPool, "(child) Removes an item into the pool.")
      .Method("RemoveChildrenToPool", &uitk::GList::RemoveChildrenToPool, "Removes every item into the pool.")
      .Method("GetSelection", &uitk::GList::GetSelection, "The selected indices.")
      .Method("ClearSelection", &uitk::GList::ClearSelection)
      .Method("RefreshLayout", &uitk::GList::RefreshLayout, "Lays the items out again.");
}

// Adds to the root UI class, so each kind derived from it inherits these operations. That is why
// some that suit only certain kinds, such as SetSelected, SetProgress and AddChild, sit here: a
// script can call them on an object it holds as a plain uitk.GObject, without knowing its exact
// class.
void RegisterGObjectExtension(lua_State* L) {
  using X = GObjectExtension;
  using O = uitk::GObject;
  // With no name or base given, this opens the class that RegisterUiObjectClasses has registered
  // and adds to it. It is a named variable because AddControllerAndTransitionOps takes a non-const
  // reference, to which a temporary could not bind.
  lua::Class<O> cls(L);
  // These method names differ from the lower-case properties, so SetAlpha and alpha exist side by
  // side. Setters mostly take one axis, while GetPivot, GetSize, GetPosition and GetScale give the
  // axes together. SetColor is the one name here with two forms, hence its casts: three numbers
  // leave out the alpha and four include it.
  cls.Extension("SetPivotX", &X::SetPivotX, "(x) The pivot across, 0 to 1.")
      .Extension("SetPivotY", &X::SetPivotY, "(y) The pivot down, 0 to 1.")
      .Extension("SetPivotAsAnchor", &X::SetPivotAsAnchor, "(asAnchor) Whether the position is the pivot's.")
      .Extension("GetPivot", &X::GetPivot, "Its pivot (x, y).")
      .Extension("GetSize", &X::GetSize, "Its width and height.")
      .Extension("SetPositionX", &X::SetPositionX, "(x)")
      .Extension("SetPositionY", &X::SetPositionY, "(y)")
      .Extension("SetPositionZ", &X::SetPositionZ, "(z)")
      .Extension("GetPosition", &X::GetPosition, "Its x, y and z.")
      .Extension("SetRotation", &X::SetRotation, "(degrees)")
      .Extension("SetRotationX", &X::SetRotationX, "(degrees)")
      .Extension("SetRotationY", &X::SetRotationY, "(degrees)")
      .Extension("GetRotation", &X::GetRotation, "Its rotation in degrees.")
      .Extension("SetScaleX", &X::SetScaleX, "(scale)")
      .Extension("SetScaleY", &X::SetScaleY, "(scale)")
      .Extension("GetScale", &X::GetScale, "Its horizontal and vertical scale.")
      .Extension("SetEnabled", &X::SetEnabled, "(enabled)")
      .Extension("IsEnabled", &X::IsEnabled, "Takes input.")
      .Extension("SetVisible", &X::SetVisible, "(visible)")
      .Extension("IsVisible", &X::IsVisible, "Shown.")
      .Extension("SetTouchable", &X::SetTouchable, "(touchable)")
      .Extension("IsTouchable", &X::IsTouchable, "Takes touches.")
      .Extension("SetSortingOrder", &X::SetSortingOrder, "(order)")
      .Extension("GetSortingOrder", &X::GetSortingOrder, "Its draw order.")
      .Extension("SetAlpha", &X::SetAlpha, "(alpha) Opacity, 0 to 1.")
      .Extension("GetAlpha", &X::GetAlpha, "Its opacity.")
      .Extension("SetGray", &X::SetGray, "(gray)")
      .Extension("IsGray", &X::IsGray, "Drawn grey.")
      .Extension("SetText", &X::SetText, "(text) Sets its text.")
      .Extension("GetText", &X::GetText, "Its text.")
      .Extension("SetSelected", &X::SetSelected, "(selected) Selects a button.")
      .Extension("IsSelected", &X::IsSelected, "A selected button.")
      .Extension("SetColor", static_cast<void (*)(O&, float, float, float)>(&X::SetColor),
                 "(r, g, b) Tints an image, a text or a graph (0 to 1).")
      .Extension("SetColor", static_cast<void (*)(O&, float, float, float, float)>(&X::SetColor),
                 "(r, g, b, a) Tints it with an alpha.")
      .Extension("SetUIUrl", &X::SetUIUrl, "(url) What a loader (or a button's icon) shows.")
      .Extension("AddChild", &X::AddChild, "(child) Adds a child to a component.")
      .Extension("AddChildAt", &X::AddChildAt, "(child, index) Adds a child at a place.")
      .Extension("LocalToGlobal", &X::LocalToGlobal, "(x, y) A point of its own in stage pixels.")
      .Extension("GlobalToLocal", &X::GlobalToLocal, "(x, y) A stage point in its own pixels.")
      .Extension("TransformRect", &X::TransformRect,
                 "(x, y, width, height, target) A rectangle of its own in the target's space.")
      .Extension("SetProgress", &X::SetProgress, "(value) A progress bar's or slider's value.")
      .Extension("GetProgress", &X::GetProgress, "A progress bar's or slider's value.");
  // Gives plain objects the controller and transition names through GObjectExtension, whose
  // functions take a GObject&. Kinds that are not components, such as images and texts, have these
  // forms and no others, apart from the ones GTextInput adds again for itself.
  AddControllerAndTransitionOps<X, O>(cls);
}

// Adds the operations that need a real component. Controllers and transitions are registered here
// a second time, now bound to GComponentExtension, so a call on a component goes straight to the
// functions that take a GComponent&.
void RegisterGComponentExtension(lua_State* L) {
  using X = GComponentExtension;
  using O = uitk::GComponent;
  // Opens the existing uitk.GComponent class. As in RegisterGObjectExtension, it is kept in a
  // variable so that the shared template and the chain after it add to the same class.
  lua::Class<O> cls(L);
  // The whole set is registered again, not just a few names, because a form on a class hides the
  // inherited forms of that name. If only PlayTransition(name) were added here, a component would
  // lose the forms with a callback, times and delay that it has from uitk.GObject.
  AddControllerAndTransitionOps<X, O>(cls);
  // The scroll getters return both axes at once, but the setters take one each, so restoring a
  // position read with GetScrollPos needs both SetScrollPosX and SetScrollPosY. The percent
  // functions work in fractions despite their name: half way is 0.5, not 50.
  cls.Extension("AddDropListener", &X::AddDropListener, "(callback) Called with x, y when something is dropped on it.")
      .Extension("AddScrollListener", &X::AddScrollListener, "(callback) Called as it scrolls.")
      .Extension("AddScrollEndListener", &X::AddScrollEndListener, "(callback) Called when a scroll ends.")
      .Extension("GetScrollPos", &X::GetScrollPos, "Its scroll position in pixels (x, y).")
      .Extension("GetScrollPercent", &X::GetScrollPercent, "Its scroll position as fractions (x, y).")
      .Extension("SetScrollPosX", &X::SetScrollPosX, "(x, animated)")
      .Extension("SetScrollPosY", &X::SetScrollPosY, "(y, animated)")
      .Extension("SetScrollPercentX", &X::SetScrollPercentX, "(fraction, animated)")
      .Extension("SetScrollPercentY", &X::SetScrollPercentY, "(fraction, animated)")
      .Extension("IsScrollBottomMost", &X::IsScrollBottomMost, "Scrolled to the bottom.")
      .Extension("IsScrollRightMost", &X::IsScrollRightMost, "Scrolled to the right end.")
      .Extension("GetScrollCurPage", &X::GetScrollCurPage, "Its current page (x, y).")
      .Extension("SetScrollCurPageX", &X::SetScrollCurPageX, "(page, animated)")
      .Extension("SetScrollCurPageY", &X::SetScrollCurPageY, "(page, animated)")
      .Extension("ScrollTop", &X::ScrollTop, "(animated)")
      .Extension("ScrollBottom", &X::ScrollBottom, "(animated)");
}

// None of these names is also registered on uitk.GObject, so nothing inherited is hidden and no
// controller form has to be repeated, unlike in the text, combo box and slider functions below. A
// new operation here that reuses an inherited name would need the inherited forms beside it.
void RegisterGImageExtension(lua_State* L) {
  using X = GImageExtension;
  // There are several sources for the picture, each with its own kind of argument: SetTexture
  // takes a texture object, SetUrl the URL of a package sprite, and SetSAssetSprite a path. The
  // last depends on an earlier step: the script must have had that path read by
  // AssetManager.LoadStreamingAssetAsync before it asks for the picture.
  lua::Class<uitk::GImage>(L)
      .Extension("SetFlipType", &X::SetFlipType, "(flip) A uitk.FlipType value.")
      .Extension("SetFillMethod", &X::SetFillMethod, "(method) A uitk.FillMethod value.")
      .Extension("SetFillOrigin", &X::SetFillOrigin, "(origin)")
      .Extension("SetFillClockwise", &X::SetFillClockwise, "(clockwise)")
      .Extension("SetFillAmount", &X::SetFillAmount, "(amount) 0 to 1.")
      .Extension("SetTexture", &X::SetTexture, "(texture) Shows an engine texture whole.")
      .Extension("SetBlendMode", &X::SetBlendMode, "(mode) A uitk.BlendMode value.")
      .Extension("SetShader", &X::SetShader, "(shader) Draws it with a shader.")
      .Extension("SetSAssetSprite", &X::SetSAssetSprite,
                 "(path) Shows a packaged picture read by AssetManager.LoadStreamingAssetAsync.")
      .Extension("SetBlur", &X::SetBlur, "(size) Blurs it (0: no blur).")
      .Extension("SetUrl", &X::SetUrl, "(url) Shows a sprite of a package by URL.");
}

// The controller form is taken from GObjectExtension, while the combo box and slider take theirs
// from GComponentExtension. The reason is the base: a text input derives from GTextField and
// GObject, not from GComponent, so it cannot be passed to a function that takes a GComponent&.
void RegisterGTextExtension(lua_State* L) {
  using X = GTextExtension;
  using ObjectForm = void (*)(uitk::GObject&, const std::string&, VoidCb);
  // AddChangeListener(fn) has one argument and listens to the text, while AddChangeListener("tab",
  // fn) has two and listens to the controller named tab. Without the second registration, the text
  // form would hide the inherited one and the two-argument call would find no match. The focus
  // listeners share their names with nothing inherited, so they need one form each.
  lua::Class<uitk::GTextInput>(L)
      .Extension("AddChangeListener", &X::AddChangeListener, "(callback) Called with the text when it changes.")
      .Extension("AddChangeListener", static_cast<ObjectForm>(&GObjectExtension::AddChangeListener),
                 "(controller, callback) Called when a controller of it changes page.")
      .Extension("AddFocusInListener", &X::AddFocusInListener,
                 "(callback) Called with the text when it gains the focus.")
      .Extension("AddFocusOutListener", &X::AddFocusOutListener,
                 "(callback) Called with the text when it loses the focus.");
}

// Three names mean one thing for the box's rows and another for its controllers, so each is
// registered in both forms. The casts name GComponent& because the functions belong to
// GComponentExtension; a combo box can be passed to them since it derives from GComponent.
void RegisterGComboBoxExtension(lua_State* L) {
  using X = GComboBoxExtension;
  using C = GComponentExtension;
  using Name = const std::string&;
  // The argument count separates the forms. SetSelectedIndex(2) selects the third row, as rows
  // count from 0, while SetSelectedIndex("state", 2) selects a page of the controller named state.
  // GetSelectedIndex() reads the row and GetSelectedIndex("state") the page. A result of -1
  // therefore has two meanings: no row selected in the first case, no such controller in the
  // second. Keep each pair together when editing, since dropping the controller form would leave
  // it hidden by the row form.
  lua::Class<uitk::GComboBox>(L)
      .Extension("SetItems", &X::SetItems, "(items) The texts.")
      .Extension("SetValues", &X::SetValues, "(values) The values.")
      .Extension("SetSelectedIndex", &X::SetSelectedIndex, "(index) Selects a row.")
      .Extension("SetSelectedIndex", static_cast<void (*)(uitk::GComponent&, Name, std::int32_t)>(&C::SetSelectedIndex),
                 "(controller, index) Selects a page of a controller of it.")
      .Extension("GetSelectedIndex", &X::GetSelectedIndex, "The selected row, -1 for none.")
      .Extension("GetSelectedIndex", static_cast<std::int32_t (*)(uitk::GComponent&, Name)>(&C::GetSelectedIndex),
                 "(controller) The selected page of a controller of it.")
      .Extension("AddChangeListener", &X::AddChangeListener, "(callback) Called when the selection changes.")
      .Extension("AddChangeListener", static_cast<void (*)(uitk::GComponent&, Name, VoidCb)>(&C::AddChangeListener),
                 "(controller, callback) Called when a controller of it changes page.");
}

// Of the names added here, only AddChangeListener is also a controller operation, so it alone
// needs a second form. The inherited SetSelectedIndex and GetSelectedIndex stay visible on a
// slider without being repeated.
void RegisterGSliderExtension(lua_State* L) {
  using X = GSliderExtension;
  using C = GComponentExtension;
  // The one-argument listener receives the slider's value, while the two-argument one concerns a
  // controller's page and is the same function that uitk.GComponent uses. There is no method here
  // for the lower limit, which scripts set through the min property inherited from
  // uitk.GProgressBar.
  lua::Class<uitk::GSlider>(L)
      .Extension("SetValue", &X::SetValue, "(value)")
      .Extension("SetMaxValue", &X::SetMaxValue, "(max)")
      .Extension("AddChangeListener", &X::AddChangeListener, "(callback) Called with the value when it changes.")
      .Extension("AddChangeListener",
                 static_cast<void (*)(uitk::GComponent&, const std::string&, VoidCb)>(&C::AddChangeListener),
                 "(controller, callback) Called when a controller of it changes page.");
}

}  // namespace client
