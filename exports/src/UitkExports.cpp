// The UI toolkit's own types as the scripts see them. The toolkit's members are bound as
// they are; small adapters only where Lua has no form for the C++ one (default arguments,
// raw pointers, a font the script names by family).
#include "UitkExports.h"

#include <span>
#include <utility>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "luabind/Luabind.h"
#include "uitk/DragDropManager.h"
#include "uitk/Event.h"
#include "uitk/Fonts.h"
#include "uitk/GLoader.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/StageCamera.h"
#include "uitk/Types.h"
#include "uitk/UIPackage.h"
#include "uitk/UIPanel.h"
#include "uitk/UISettings.h"

namespace client {

// ---------------------------------------------------------------------------------------
// Handles

namespace {

// The component while it lives and is not disposed: held for the length of one call, so a
// listener or hook that drops the last other reference cannot free it under the call.
std::shared_ptr<uitk::GComponent> LiveOwner(const std::weak_ptr<uitk::GComponent>& weak) {
  // A handle can outlast its component in two ways: the memory is gone, so lock() gives null, or
  // somebody still holds the component although it has been disposed, so IsAlive() is false. Both
  // end as a null pointer here, which leaves the handles with one test to make.
  auto owner = weak.lock();
  return owner && owner->IsAlive() ? owner : nullptr;
}

}  // namespace

// The handle stores the component and a place in its controller list, not a pointer, so the
// controller is looked up afresh on each call. The strong reference ends when this returns. The
// result is therefore meant for an immediate read, as the getters below do, and must not be stored
// or used across a call that can run script code.
uitk::Controller* ControllerHandle::Resolve() const {
  auto owner = LiveOwner(_owner);
  return owner ? owner->GetControllerAt(_index) : nullptr;
}

// Gives a strong reference, so a script that keeps the result keeps the component's memory too. It
// is nil as soon as the component is disposed, even if other references to it remain.
std::shared_ptr<uitk::GComponent> ControllerHandle::parent() const { return LiveOwner(_owner); }

// A dead handle answers with a neutral value instead of raising an error, and the other getters do
// the same: an empty string, -1, 0, nil or an empty list. A script may thus read a handle at any
// time without checking it first.
std::string ControllerHandle::name() const {
  const uitk::Controller* c = Resolve();
  return c ? c->name() : std::string();
}

// -1 cannot be mistaken for a page, since page indices start at 0.
int ControllerHandle::selectedIndex() const {
  const uitk::Controller* c = Resolve();
  return c ? c->selectedIndex() : -1;
}

void ControllerHandle::SetSelectedIndex(int index) {
  // The owner is kept for the call: the change listeners run script code.
  auto owner = LiveOwner(_owner);
  // Resolve() would not do here, because it gives up its reference on return. A listener that
  // drops the last other reference would then free the controller while SetSelectedIndex is still
  // running on it. With a dead owner the condition yields null and the assignment does nothing.
  if (uitk::Controller* c = owner ? owner->GetControllerAt(_index) : nullptr) c->SetSelectedIndex(index);
}

// Nil has two sources: the component is gone, or the controller itself has no page name to give. A
// script that must tell them apart can look at parent, which is nil in the first case only.
std::optional<std::string> ControllerHandle::selectedPage() const {
  const uitk::Controller* c = Resolve();
  return c ? c->selectedPage() : std::nullopt;
}

// Holds the owner through the call for the same reason as SetSelectedIndex, since a change of page
// by name can reach listeners as well. The name goes to the controller unchecked, and a dead
// handle ignores the call.
void ControllerHandle::SetSelectedPage(const std::string& page) {
  auto owner = LiveOwner(_owner);
  if (uitk::Controller* c = owner ? owner->GetControllerAt(_index) : nullptr) c->SetSelectedPage(page);
}

// -1 covers both a controller with no earlier page and a dead handle.
int ControllerHandle::previousIndex() const {
  const uitk::Controller* c = Resolve();
  return c ? c->previousIndex() : -1;
}

std::optional<std::string> ControllerHandle::previousPage() const {
  const uitk::Controller* c = Resolve();
  return c ? c->previousPage() : std::nullopt;
}

// The 0 of a dead handle agrees with the empty list from pages(), so a loop over either one runs
// no times.
int ControllerHandle::pageCount() const {
  const uitk::Controller* c = Resolve();
  return c ? c->pageCount() : 0;
}

// Returned by value: the list a script receives is a snapshot, which stays readable after the
// component is gone and does not follow later changes.
std::vector<std::string> ControllerHandle::pages() const {
  const uitk::Controller* c = Resolve();
  return c ? c->pages() : std::vector<std::string>{};
}

// For a dead handle the answer is the same -1 that an unknown page name gets, so a caller needs
// one check for both.
int ControllerHandle::GetPageIndex(const std::string& page) const {
  const uitk::Controller* c = Resolve();
  return c ? c->GetPageIndex(page) : -1;
}

// The counterpart of ControllerHandle::Resolve, with the same limit: nothing holds the component
// once this has returned. The getters use it for one quick read; the methods that act on the
// transition go through Lock() instead.
uitk::Transition* TransitionHandle::Resolve() const {
  auto owner = LiveOwner(_owner);
  return owner ? owner->GetTransitionAt(_index) : nullptr;
}

std::shared_ptr<uitk::GComponent> TransitionHandle::owner() const { return LiveOwner(_owner); }

// Pairs the transition with a strong reference to its component, so the raw pointer stays good for
// as long as the caller keeps the Live value. The transition is left null both when the owner is
// dead and when it has nothing at that index, which is why callers test the transition alone.
TransitionHandle::Live TransitionHandle::Lock() const {
  Live live{LiveOwner(_owner), nullptr};
  if (live.owner) live.transition = live.owner->GetTransitionAt(_index);
  return live;
}

std::string TransitionHandle::name() const {
  const uitk::Transition* t = Resolve();
  return t ? t->name() : std::string();
}

// 0 for a dead handle, so a script that waits for this many seconds goes on at once.
float TransitionHandle::totalDuration() const {
  const uitk::Transition* t = Resolve();
  return t ? t->totalDuration() : 0.0f;
}

// Each argument may be left out on its own: Play() runs once with no delay and an empty callback,
// and Play(3) runs three times with no delay. The live value must stay in scope to the end of the
// call, because hooks and completion callbacks are script code that may drop the component.
void TransitionHandle::Play(std::optional<int> times, std::optional<float> delay, std::optional<Callback> onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Play(times.value_or(1), delay.value_or(0.0f), onComplete.value_or(Callback{}));
}

// The form for a script that passes just a function. It fixes the values the longer form falls
// back to, one run and no delay, so both forms start the transition in the same way. The callback
// is taken by value and moved on.
void TransitionHandle::Play(Callback onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Play(1, 0.0f, std::move(onComplete));
}

// The four numbers have no defaults here; only the callback may be left out. For example Play(1,
// 0, 0.5, 2) plays once, without delay, the stretch from 0.5 to 2 seconds. The times are handed on
// as given, with no check against totalDuration.
void TransitionHandle::Play(int times, float delay, float startTime, float endTime,
                            std::optional<Callback> onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Play(times, delay, startTime, endTime, onComplete.value_or(Callback{}));
}

// Takes the same defaults as the forward Play: one run, no delay, no callback. Keeping the two
// alike matters because scripts swap one for the other.
void TransitionHandle::PlayReverse(std::optional<int> times, std::optional<float> delay,
                                   std::optional<Callback> onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->PlayReverse(times.value_or(1), delay.value_or(0.0f), onComplete.value_or(Callback{}));
}

// Same short form as Play(onComplete): one backward run without delay.
void TransitionHandle::PlayReverse(Callback onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->PlayReverse(1, 0.0f, std::move(onComplete));
}

// A bare Stop() means Stop(true, false): the transition goes to its end state and its completion
// callback is not run. To leave the targets where they are and still have the callback, a script
// passes Stop(false, true). The owner is held because that callback may release the component.
void TransitionHandle::Stop(std::optional<bool> setToComplete, std::optional<bool> processCallback) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Stop(setToComplete.value_or(true), processCallback.value_or(false));
}

// A dead handle counts as not playing, so a script that polls this until the transition has ended
// also stops when the component is disposed.
bool TransitionHandle::playing() const {
  const uitk::Transition* t = Resolve();
  return t != nullptr && t->playing();
}

// False does not by itself mean that the transition is running: it is also the answer of a dead
// handle. Read it together with playing, which stays true during a pause.
bool TransitionHandle::paused() const {
  const uitk::Transition* t = Resolve();
  return t != nullptr && t->paused();
}

void TransitionHandle::SetPaused(bool paused) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->SetPaused(paused);
}

// A dead handle gives 0, not the designed speed of 1, so code that saves the scale to restore it
// later should take the value while the component lives.
float TransitionHandle::timeScale() const {
  const uitk::Transition* t = Resolve();
  return t ? t->timeScale() : 0.0f;
}

void TransitionHandle::SetTimeScale(float scale) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->SetTimeScale(scale);
}

bool TransitionHandle::autoPlay() const {
  const uitk::Transition* t = Resolve();
  return t != nullptr && t->autoPlay();
}

// The times and delay are passed on even when value is false, as 1 and 0 if the script left them
// out. They are extra arguments that a plain property assignment could not carry, hence a method
// beside the read-only autoPlay property.
void TransitionHandle::SetAutoPlay(bool value, std::optional<int> times, std::optional<float> delay) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->SetAutoPlay(value, times.value_or(1), delay.value_or(0.0f));
}

// The span is a view of the caller's vector and ends with this call, so whatever the transition
// keeps it has to copy. How many numbers are needed depends on the item's action, for example two
// for XY and four for Color; the count is not checked here.
bool TransitionHandle::SetValue(const std::string& label, const std::vector<float>& values) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetValue(label, std::span<const float>(values));
}

// As with the other label setters, false can mean a dead handle as well as a label that was not
// found, so a script should not read it as proof of a misspelt label.
bool TransitionHandle::SetVisibleValue(const std::string& label, bool value) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetVisibleValue(label, value);
}

bool TransitionHandle::SetTextValue(const std::string& label, const std::string& text) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetTextValue(label, text);
}

// The hook is stored by the transition and runs later, when playback reaches the label. The
// playing methods hold the component through their own call because such a hook may release it.
bool TransitionHandle::SetHook(const std::string& label, Callback hook) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetHook(label, std::move(hook));
}

// The target is handed on as it arrives, a nil from the script included, so the meaning of an
// empty target is decided by the transition and not here.
bool TransitionHandle::SetTarget(const std::string& label, const std::shared_ptr<uitk::GObject>& target) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetTarget(label, target);
}

// ---------------------------------------------------------------------------------------
// Adapters

namespace {

// SharedThis() yields a pointer to the base GObject. The static cast back is sound because the
// argument is already a GComponent, and the result shares ownership with the existing references
// instead of starting a second count.
std::shared_ptr<uitk::GComponent> SharedComponent(uitk::GComponent& comp) {
  return std::static_pointer_cast<uitk::GComponent>(comp.SharedThis());
}

// The lookups: nil when the component has no such controller or transition.
std::optional<ControllerHandle> GetController(uitk::GComponent& comp, const std::string& name) {
  // The name is used for this search alone; the handle remembers the index. With controllers
  // "tabs" and "state", asking for "state" matches at i = 1, and the handle later calls
  // GetControllerAt(1). If two controllers share a name, the first one wins. Code that reorders or
  // removes controllers would make existing handles point at a different one.
  for (int i = 0; i < comp.numControllers(); ++i)
    if (comp.GetControllerAt(i)->name() == name) return ControllerHandle(SharedComponent(comp), i);
  return std::nullopt;
}
// Checks the index before making the handle, so a script gets nil at once instead of a handle that
// looks valid but resolves to nothing.
std::optional<ControllerHandle> GetControllerAt(uitk::GComponent& comp, int index) {
  if (comp.GetControllerAt(index) == nullptr) return std::nullopt;
  return ControllerHandle(SharedComponent(comp), index);
}
// Searches like GetController: exact name, first match, and a handle that remembers the place and
// not the name.
std::optional<TransitionHandle> GetTransition(uitk::GComponent& comp, const std::string& name) {
  for (int i = 0; i < comp.numTransitions(); ++i)
    if (comp.GetTransitionAt(i)->name() == name) return TransitionHandle(SharedComponent(comp), i);
  return std::nullopt;
}
// The null test covers an index without a transition, and the handle is made only after it has
// passed.
std::optional<TransitionHandle> GetTransitionAt(uitk::GComponent& comp, int index) {
  if (comp.GetTransitionAt(index) == nullptr) return std::nullopt;
  return TransitionHandle(SharedComponent(comp), index);
}

// The objects a script makes are the script's until something else takes them (a parent,
// a panel): the proxy owns them, as it owns what a constructor makes. Held weakly, as
// other results are, a new object would be freed before the script could add it anywhere.
//
// A package object a script kept after the package was removed still has its description
// but no longer its atlases: it makes nothing rather than objects showing released
// textures.
lua::Owned<uitk::GObject> PackageCreateObject(uitk::UIPackage& pkg, const std::string& component) {
  // Compares identity and not just the name. If package "Shop" is removed and another is added as
  // "Shop", GetByName finds the new one, its address differs from that of the kept package, and
  // the old one is refused. When the name is no longer registered at all, GetByName gives null and
  // the comparison fails in the same way.
  if (uitk::UIPackage::GetByName(pkg.name()).get() != &pkg) {
    engine::Log::Error("UIPackage: package '{}' has been removed; cannot create '{}'", pkg.name(), component);
    return {};
  }
  // The braces build the Owned result, which makes the script's proxy the owner of the new object.
  // Returning the bare shared pointer instead would have it held weakly and lost before use.
  return {pkg.CreateObject(component)};
}
// Finds the package by name on each call, so the identity check of PackageCreateObject has no
// counterpart here: there is no kept package that could be out of date. The result is owned by the
// script for the same reason as there.
lua::Owned<uitk::GObject> CreateObject(const std::string& package, const std::string& component) {
  return {uitk::UIPackage::CreateObject(package, component)};
}
lua::Owned<uitk::GObject> CreateObjectFromURL(const std::string& url) {
  return {uitk::UIPackage::CreateObjectFromURL(url)};
}
std::string GetItemURL(const std::string& package, const std::string& item) {
  return uitk::UIPackage::GetItemURL(package, item);
}
std::shared_ptr<uitk::UIPackage> GetByName(const std::string& name) { return uitk::UIPackage::GetByName(name); }

// The settings belong to the running engine's toolkit, which a new engine replaces: the
// scripts reach them through static properties and never hold the settings themselves.
std::string DefaultFont() { return uitk::UISettings::Get().defaultFont; }
void SetDefaultFont(const std::string& v) { uitk::UISettings::Get().defaultFont = v; }
float ClickDragSensitivity() { return uitk::UISettings::Get().clickDragSensitivity; }
void SetClickDragSensitivity(float v) { uitk::UISettings::Get().clickDragSensitivity = v; }
float TouchDragSensitivity() { return uitk::UISettings::Get().touchDragSensitivity; }
void SetTouchDragSensitivity(float v) { uitk::UISettings::Get().touchDragSensitivity = v; }
float DoubleClickTime() { return uitk::UISettings::Get().doubleClickTime; }
void SetDoubleClickTime(float v) { uitk::UISettings::Get().doubleClickTime = v; }

// A dynamic font around an engine font object (AssetManager.GetFont gives one), under its
// family name or an alias.
void RegisterFont(const std::string& family, const std::shared_ptr<engine::Object>& nativeFont,
                  std::optional<std::string> alias) {
  // Both checks come before anything is made, so a refused call leaves the registered fonts as
  // they were. The number in each error is the argument's position as the script counts it; here
  // the family is 1 because a static function has no object in front.
  if (family.empty()) throw lua::ArgumentError(1, "a font family name expected, got an empty string");
  // A script can still hold a font object that the engine has already destroyed. It is turned away
  // here, at the call that passed it, instead of failing later when a text is drawn with it.
  if (!engine::IsAlive(nativeFont)) throw lua::ArgumentError(2, "a live font object expected");
  // Without an alias the font manager receives an empty string in its place. The wrapper made here
  // is shared, so the manager can keep it after this function has returned.
  uitk::FontManager::RegisterFont(std::make_shared<uitk::DynamicFont>(family, nativeFont), alias.value_or(""));
}
void UnregisterFont(const std::string& name) { uitk::FontManager::UnregisterFont(name); }
bool HasFont(const std::string& name) { return uitk::FontManager::HasFont(name); }

// A left-out touchId becomes -1, which asks the stage for the last touch. StartDrag uses the same
// -1 when no touch is named.
glm::vec2 TouchPosition(std::optional<int> touchId) { return uitk::Stage::touchPosition(touchId.value_or(-1)); }
// The stage gives a raw pointer, which is turned into a shared one before it goes to Lua. The null
// test has to come first, since SharedThis() needs an object to be called on; with nothing under
// the touch the script gets nil.
std::shared_ptr<uitk::GObject> TouchTarget() {
  uitk::GObject* o = uitk::Stage::touchTarget();
  return o ? o->SharedThis() : nullptr;
}
// Same conversion as TouchTarget, with nil when no object has the keyboard focus.
std::shared_ptr<uitk::GObject> Focus() {
  uitk::GObject* o = uitk::Stage::focus();
  return o ? o->SharedThis() : nullptr;
}
bool IsTouchOnUI() { return uitk::Stage::isTouchOnUI(); }

// A separate adapter because the mode may be left out, in which case MatchWidthOrHeight applies.
// Scripts see it under the same name as the one-number form below, SetContentScaleFactor.
void SetContentScaleByDesign(uitk::RootView& root, int designWidth, int designHeight,
                             std::optional<uitk::ScreenMatchMode> mode) {
  root.SetContentScaleFactor(designWidth, designHeight, mode.value_or(uitk::ScreenMatchMode::MatchWidthOrHeight));
}
void SetContentScaleConstant(uitk::RootView& root, float factor) { root.SetContentScaleFactor(factor); }
// Argument 2 is the first after the root itself.
void ShowPopup(uitk::RootView& root, const std::shared_ptr<uitk::GObject>& popup,
               std::optional<std::shared_ptr<uitk::GObject>> target) {
  // Stops a nil popup here with an error that names the argument, before ShowPopup is given an
  // empty pointer.
  if (!popup) throw lua::ArgumentError(2, "a UI object expected, got nil");
  // A left-out target and an explicit nil both end as a null pointer, which shows the popup
  // without an object to sit beside. The raw pointer is good for the length of the call because
  // the argument still holds the object.
  root.ShowPopup(popup, target.value_or(nullptr).get());
}
void HidePopup(uitk::RootView& root, std::optional<std::shared_ptr<uitk::GObject>> popup) {
  // Null has a meaning of its own here: it hides every popup. A script that passes a variable
  // which happens to be nil therefore closes them all, unlike ShowPopup, where nil is an error.
  root.HidePopup(popup.value_or(nullptr).get());
}

uitk::PanelContainer& PanelContainerOf(uitk::UIPanel& panel) { return panel.container(); }

std::shared_ptr<uitk::GLoader> DragAgent() {
  // Called for its effect, and the result is dropped: it makes the agent if there is none yet. The
  // next line then returns the shared pointer. Without this step, a script that reads dragAgent
  // before the first drag could get nil.
  uitk::DragDropManager::inst().dragAgent();  // made on first use
  return uitk::DragDropManager::inst().dragAgentShared();
}
bool Dragging() { return uitk::DragDropManager::inst().dragging(); }
void StartDrag(const std::shared_ptr<uitk::GObject>& source, const std::string& icon,
               std::optional<std::shared_ptr<engine::Object>> data, std::optional<int> touchId) {
  // The source is argument 1 here, while ShowPopup counts its popup as 2, because StartDrag is
  // registered as a static function and has no object before its arguments.
  if (!source) throw lua::ArgumentError(1, "a UI object expected, got nil");
  // Data left out goes on as an empty pointer and a missing touchId as -1. The data has to be an
  // engine object; a plain Lua table or number does not fit the parameter's type.
  uitk::DragDropManager::inst().StartDrag(source.get(), icon, data.value_or(nullptr), touchId.value_or(-1));
}
void CancelDrag() { uitk::DragDropManager::inst().Cancel(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Registration

void RegisterUitkEnums(lua_State* L) {
  using namespace uitk;
  // Each Value ties a script name to a C++ enumerator, so the number follows the C++ enum if that
  // is reordered. The list itself does not: a new enumerator has to be added here by hand before
  // scripts can name it. The last string is help text.
  lua::Enum<ObjectKind>(L, "uitk.ObjectKind")
      .Value("Object", ObjectKind::Object, "A plain object (uitk.GObject).")
      .Value("Image", ObjectKind::Image, "A picture (uitk.GImage).")
      .Value("Text", ObjectKind::Text, "A text (uitk.GTextField).")
      .Value("TextInput", ObjectKind::TextInput, "An editable text (uitk.GTextInput).")
      .Value("Graph", ObjectKind::Graph, "A shape (uitk.GGraph).")
      .Value("Loader", ObjectKind::Loader, "A loader (uitk.GLoader).")
      .Value("Group", ObjectKind::Group, "A group (uitk.GGroup).")
      .Value("Component", ObjectKind::Component, "A component (uitk.GComponent).")
      .Value("Button", ObjectKind::Button, "A button (uitk.GButton).")
      .Value("ProgressBar", ObjectKind::ProgressBar, "A progress bar (uitk.GProgressBar).")
      .Value("Slider", ObjectKind::Slider, "A slider (uitk.GSlider).")
      .Value("ComboBox", ObjectKind::ComboBox, "A drop-down list (uitk.GComboBox).")
      .Value("List", ObjectKind::List, "A list (uitk.GList).")
      .Value("Root", ObjectKind::Root, "The root view (uitk.RootView).")
      .Value("Container", ObjectKind::Container, "A panel's container (uitk.PanelContainer).");
  lua::Enum<FlipType>(L, "uitk.FlipType")
      .Value("None", FlipType::None, "As drawn.")
      .Value("Horizontal", FlipType::Horizontal, "Mirrored left to right.")
      .Value("Vertical", FlipType::Vertical, "Mirrored top to bottom.")
      .Value("Both", FlipType::Both, "Mirrored both ways.");
  lua::Enum<FillMethod>(L, "uitk.FillMethod")
      .Value("None", FillMethod::None, "No fill: the whole picture shows.")
      .Value("Horizontal", FillMethod::Horizontal, "Fills across.")
      .Value("Vertical", FillMethod::Vertical, "Fills down or up.")
      .Value("Radial90", FillMethod::Radial90, "Fills a quarter turn about a corner.")
      .Value("Radial180", FillMethod::Radial180, "Fills a half turn about an edge's middle.")
      .Value("Radial360", FillMethod::Radial360, "Fills a full turn about the centre.");
  // The modes described as drawn like Normal are registered all the same, so scripts can set and
  // compare them. Choosing one changes the value that is stored, not the picture.
  lua::Enum<BlendMode>(L, "uitk.BlendMode")
      .Value("Normal", BlendMode::Normal, "Alpha blended over what is below.")
      .Value("None", BlendMode::None, "Drawn as Normal by this toolkit.")
      .Value("Add", BlendMode::Add, "Adds its colour to what is below (glows).")
      .Value("Multiply", BlendMode::Multiply, "Multiplies what is below by its colour (darkens).")
      .Value("Screen", BlendMode::Screen, "Lightens what is below by its colour.")
      .Value("Erase", BlendMode::Erase, "Drawn as Normal by this toolkit.")
      .Value("Mask", BlendMode::Mask, "Drawn as Normal by this toolkit.")
      .Value("Below", BlendMode::Below, "Drawn as Normal by this toolkit.")
      .Value("Off", BlendMode::Off, "Replaces what is below, without blending.")
      .Value("UIModel", BlendMode::UIModel, "Drawn as Normal by this toolkit.")
      .Value("Custom2", BlendMode::Custom2, "Drawn as Normal by this toolkit.")
      .Value("Custom3", BlendMode::Custom3, "Drawn as Normal by this toolkit.");
  lua::Enum<AlignType>(L, "uitk.AlignType")
      .Value("Left", AlignType::Left, "Against the left edge.")
      .Value("Center", AlignType::Center, "In the middle across.")
      .Value("Right", AlignType::Right, "Against the right edge.");
  lua::Enum<VertAlignType>(L, "uitk.VertAlignType")
      .Value("Top", VertAlignType::Top, "Against the top edge.")
      .Value("Middle", VertAlignType::Middle, "In the middle down.")
      .Value("Bottom", VertAlignType::Bottom, "Against the bottom edge.");
  lua::Enum<OverflowType>(L, "uitk.OverflowType")
      .Value("Visible", OverflowType::Visible, "Children show beyond its bounds.")
      .Value("Hidden", OverflowType::Hidden, "Children are clipped to its bounds.")
      .Value("Scroll", OverflowType::Scroll, "Children are clipped and scroll (it has a scroll pane).");
  lua::Enum<ScrollType>(L, "uitk.ScrollType")
      .Value("Horizontal", ScrollType::Horizontal, "Scrolls across only.")
      .Value("Vertical", ScrollType::Vertical, "Scrolls down only.")
      .Value("Both", ScrollType::Both, "Scrolls both ways.");
  lua::Enum<ButtonMode>(L, "uitk.ButtonMode")
      .Value("Common", ButtonMode::Common, "A push button.")
      .Value("Check", ButtonMode::Check, "Toggles its selected state on each click.")
      .Value("Radio", ButtonMode::Radio, "Selected by a click; a click does not deselect it.");
  // With a value of 30, a maximum of 120 and a range that starts at 0, the titles show 25 percent,
  // 30/120, 30 and 120 in the order listed.
  lua::Enum<ProgressTitleType>(L, "uitk.ProgressTitleType")
      .Value("Percent", ProgressTitleType::Percent, "The title shows the percent.")
      .Value("ValueAndMax", ProgressTitleType::ValueAndMax, "The title shows value/max.")
      .Value("Value", ProgressTitleType::Value, "The title shows the value.")
      .Value("Max", ProgressTitleType::Max, "The title shows the maximum.");
  // The two flow layouts differ in which direction fills first. With room for three items a line,
  // FlowHorizontal puts items 1 to 3 in the top row and 4 to 6 below, while FlowVertical puts 1 to
  // 3 down the first column and 4 to 6 down the next.
  lua::Enum<ListLayoutType>(L, "uitk.ListLayoutType")
      .Value("SingleColumn", ListLayoutType::SingleColumn, "One item a row.")
      .Value("SingleRow", ListLayoutType::SingleRow, "One row of items.")
      .Value("FlowHorizontal", ListLayoutType::FlowHorizontal, "Rows filled left to right, then down.")
      .Value("FlowVertical", ListLayoutType::FlowVertical, "Columns filled top to bottom, then across.");
  lua::Enum<ListSelectionMode>(L, "uitk.ListSelectionMode")
      .Value("Single", ListSelectionMode::Single, "A click selects one item.")
      .Value("Multiple", ListSelectionMode::Multiple, "A click toggles an item, several may be selected.")
      .Value("None", ListSelectionMode::None, "Clicks select nothing.");
  // For a 100 by 50 picture in a 200 by 200 loader, Scale takes the smaller of the ratios 2 and 4
  // and shows it at 200 by 100. ScaleFree uses each ratio on its own axis and fills 200 by 200,
  // which distorts the picture.
  lua::Enum<LoaderFillType>(L, "uitk.LoaderFillType")
      .Value("None", LoaderFillType::None, "At its own size.")
      .Value("Scale", LoaderFillType::Scale, "Scaled to fit, keeping its proportions.")
      .Value("ScaleMatchHeight", LoaderFillType::ScaleMatchHeight, "Scaled to the loader's height.")
      .Value("ScaleMatchWidth", LoaderFillType::ScaleMatchWidth, "Scaled to the loader's width.")
      .Value("ScaleFree", LoaderFillType::ScaleFree, "Stretched to the loader's size.");
  lua::Enum<GraphShape>(L, "uitk.GraphShape")
      .Value("Empty", GraphShape::Empty, "Draws nothing.")
      .Value("Rect", GraphShape::Rect, "A rectangle of its size.")
      .Value("Ellipse", GraphShape::Ellipse, "An ellipse in its size.");
  // For a design of 1000 by 500 on a screen of 2000 by 800, the width ratio is 2 and the height
  // ratio 1.6. MatchWidthOrHeight and MatchHeight give 1.6, so the whole design fits; MatchWidth
  // gives 2, and the design's height of 500 then needs 1000 pixels, more than the screen has.
  lua::Enum<ScreenMatchMode>(L, "uitk.ScreenMatchMode")
      .Value("MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight,
             "Scales by the smaller of the width and height ratios.")
      .Value("MatchWidth", ScreenMatchMode::MatchWidth, "Scales by the width ratio.")
      .Value("MatchHeight", ScreenMatchMode::MatchHeight, "Scales by the height ratio.");
  // The numbers in these descriptions are typed by hand, while the registered values come from the
  // enumerators. If the C++ enum is renumbered, the texts have to be changed with it.
  lua::Enum<FitScreen>(L, "uitk.FitScreen")
      .Value("None", FitScreen::None, "The component keeps its size (0).")
      .Value("FitSize", FitScreen::FitSize, "Sized to the screen (1).")
      .Value("FitWidthAndSetMiddle", FitScreen::FitWidthAndSetMiddle,
             "Fits the screen's width, centred vertically (2).")
      .Value("FitHeightAndSetCenter", FitScreen::FitHeightAndSetCenter,
             "Fits the screen's height, centred horizontally (3).");
  lua::Enum<RenderMode>(L, "uitk.RenderMode")
      .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay, "Drawn over the screen by the stage camera.")
      .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera, "Drawn on the screen through a camera.")
      .Value("WorldSpace", RenderMode::WorldSpace, "Drawn in the scene at its object's place.");
  lua::Enum<TouchPhase>(L, "uitk.TouchPhase")
      .Value("Down", TouchPhase::Down, "A touch starts.")
      .Value("Move", TouchPhase::Move, "A touch moves.")
      .Value("Up", TouchPhase::Up, "A touch ends.");
  // The names in brackets tell what SetValue expects in its list for an item of that action: x
  // then y for XY, or r, g, b, a for Color. Visible and Text items have setters of their own on
  // the transition handle, SetVisibleValue and SetTextValue.
  lua::Enum<TransitionAction>(L, "uitk.TransitionAction")
      .Value("XY", TransitionAction::XY, "Moves the target (x, y).")
      .Value("Size", TransitionAction::Size, "Sizes it (width, height).")
      .Value("Scale", TransitionAction::Scale, "Scales it (x, y).")
      .Value("Pivot", TransitionAction::Pivot, "Moves its pivot (x, y).")
      .Value("Alpha", TransitionAction::Alpha, "Fades it.")
      .Value("Rotation", TransitionAction::Rotation, "Turns it (degrees).")
      .Value("Color", TransitionAction::Color, "Tints it (r, g, b, a).")
      .Value("Visible", TransitionAction::Visible, "Shows or hides it.")
      .Value("Text", TransitionAction::Text, "Sets its text.");
  lua::Enum<PackageItemType>(L, "uitk.PackageItemType")
      .Value("Component", PackageItemType::Component, "A designed component.")
      .Value("Image", PackageItemType::Image, "A sprite.");
  // The kinds of events the toolkit sends. Scripts receive no event objects (their
  // listeners take plain numbers); the names are there for code that compares kinds.
  lua::Enum<EventType>(L, "uitk.EventType")
      .Value("Click", EventType::Click, "A tap or click on the object.")
      .Value("ClickLink", EventType::ClickLink, "A click on a link of a text (data: the link).")
      .Value("TouchBegin", EventType::TouchBegin, "A touch starts on it.")
      .Value("TouchMove", EventType::TouchMove, "A touch on it moves.")
      .Value("TouchEnd", EventType::TouchEnd, "A touch on it ends.")
      .Value("DragStart", EventType::DragStart, "A drag of it starts.")
      .Value("DragMove", EventType::DragMove, "It is dragged.")
      .Value("DragEnd", EventType::DragEnd, "A drag of it ends.")
      .Value("Drop", EventType::Drop, "Something is dropped on it (dataObject: what).")
      .Value("Changed", EventType::Changed, "Its value or selection changed.")
      .Value("FocusIn", EventType::FocusIn, "It gains the keyboard focus.")
      .Value("FocusOut", EventType::FocusOut, "It loses the keyboard focus.")
      .Value("Scroll", EventType::Scroll, "Its content scrolls.")
      .Value("ScrollEnd", EventType::ScrollEnd, "A scroll settles.")
      .Value("ClickItem", EventType::ClickItem, "An item of a list is clicked (dataObject: the item).")
      .Value("AddedToStage", EventType::AddedToStage, "It comes on the stage.")
      .Value("RemovedFromStage", EventType::RemovedFromStage, "It leaves the stage.")
      .Value("GestureBegin", EventType::GestureBegin, "A long press begins.")
      .Value("GestureAction", EventType::GestureAction, "A long press goes on (every interval).")
      .Value("GestureEnd", EventType::GestureEnd, "A long press ends.")
      .Value("PositionChanged", EventType::PositionChanged, "It moved.")
      .Value("SizeChanged", EventType::SizeChanged, "It was resized.");
}

// CreateObject is registered twice. The static form takes a package name and a component name; the
// method takes the component alone and goes through PackageCreateObject, which refuses a package
// that has been removed. Both hand ownership of the new object to the script.
void RegisterUitkPackages(lua_State* L) {
  using P = uitk::UIPackage;
  // A package a script holds is shared with the toolkit; after its removal it stays
  // readable and makes nothing.
  lua::Class<P>(L, "uitk.UIPackage", "A package of designed components and sprites.")
      .Static("GetByName", &GetByName, "(name) An added package, or nil.")
      .Static("GetPackageNames", &P::GetPackageNames, "The names of the added packages.")
      .Static("CreateObject", &CreateObject,
              "(packageName, componentName) A new object of a component of an added package, or nil (with a log line).")
      .Static("CreateObjectFromURL", &CreateObjectFromURL,
              "(url) A new object from a \"uitk://package/item\" URL, or nil.")
      .Static("GetItemURL", &GetItemURL, "(packageName, itemName) The item's URL.")
      .Property("name", &P::name, "The name it was added under.")
      .Method("GetComponentNames", &P::GetComponentNames, "The names of its components.")
      .Method("CreateObject", &PackageCreateObject,
              "(componentName) A new object of a component of this package, or nil.");
}

void RegisterUitkSettings(lua_State* L) {
  // Registers static properties alone, with no instance for a script to get hold of. Each read or
  // write goes through UISettings::Get() at that moment, so a reference kept in C++ across an
  // engine change must not replace these small functions.
  lua::Class<uitk::UISettings>(L, "uitk.UISettings", "The toolkit's settings.")
      .StaticProperty("defaultFont", &DefaultFont, &SetDefaultFont, "The font family texts fall back to.")
      .StaticProperty("clickDragSensitivity", &ClickDragSensitivity, &SetClickDragSensitivity,
                      "Pixels a mouse moves before a press becomes a drag.")
      .StaticProperty("touchDragSensitivity", &TouchDragSensitivity, &SetTouchDragSensitivity,
                      "Pixels a touch moves before a press becomes a drag.")
      .StaticProperty("doubleClickTime", &DoubleClickTime, &SetDoubleClickTime,
                      "Seconds within which a second click is a double click.");
  // Scripts use the font manager through static functions by name and never receive the font
  // wrapper itself. A family registered here can then be given to UISettings.defaultFont by that
  // same name.
  lua::Class<uitk::FontManager>(L, "uitk.FontManager", "Font families by name.")
      .Static("RegisterFont", &RegisterFont,
              "(family, font, alias) Registers an engine font under a family name (and an alias).")
      .Static("UnregisterFont", &UnregisterFont,
              "(name) Forgets a family name (texts using it fall back to the default font).")
      .Static("HasFont", &HasFont, "(name) A family of that name is registered.");
}

void RegisterUitkStage(lua_State* L) {
  using S = uitk::Stage;
  // Members that already suit Lua, such as touchCount, are bound directly; those with a default
  // argument or a raw pointer go through the adapters above. touchPosition takes an argument and
  // so is called as a function, while the others are read as properties. Of these, soundVolume is
  // the one a script can also set.
  lua::Class<S>(L, "uitk.Stage", "The stage: touches and focus.")
      .Static("touchPosition", &TouchPosition,
              "(touchId) Where a touch is, in stage pixels (the last touch by default).")
      .StaticProperty("touchCount", &S::touchCount, "Touches down now.")
      .StaticProperty("isTouchOnUI", &IsTouchOnUI, "The touch is over a UI object.")
      .StaticProperty("touchTarget", &TouchTarget, "The object under the touch, or nil.")
      .StaticProperty("focus", &Focus, "The object with the keyboard focus, or nil.")
      .StaticProperty("soundVolume", &S::soundVolume, &S::SetSoundVolume, "The volume of UI sounds, 0 to 1.");

  using R = uitk::RootView;
  // SetContentScaleFactor is registered twice under one name: a width and height, with or without
  // a mode, belong to the design form, and a single number to the constant form. GComponent is
  // named as the base, so the root offers a component's members as well as those listed here.
  lua::Class<R, uitk::GComponent>(L, "uitk.RootView", "The root of the UI, scaled to the screen.")
      .StaticProperty("inst", &R::instShared, "The one root view.")
      .Property("contentScaleFactor", &R::contentScaleFactor, "How much the UI is scaled for this screen.")
      .Method("SetContentScaleFactor", &SetContentScaleByDesign,
              "(designWidth, designHeight, mode) Scales the UI from a design resolution by a uitk.ScreenMatchMode.")
      .Method("SetContentScaleFactor", &SetContentScaleConstant, "(factor) A constant scale.")
      .Method("ApplyContentScaleFactor", &R::ApplyContentScaleFactor, "Applies the scale after a screen change.")
      .Method("ShowPopup", &ShowPopup, "(popup, target) Shows a popup (beside target when given).")
      .Method("HidePopup", &HidePopup, "(popup) Hides a popup, or every popup.")
      .Property("hasAnyPopup", &R::hasAnyPopup, "A popup is shown.");

  using Panel = uitk::UIPanel;
  // sortingOrder has no setter as a property because a change also carries the apply argument, so
  // it goes through SetSortingOrder. The ui property has nothing to show until the component has
  // been made, which CreateUI does on demand; set packageName and componentName before calling it.
  lua::Class<Panel, engine::Component>(L, "uitk.UIPanel", "A component hosting a UI component on a scene object.")
      .Property("packageName", &Panel::packageName, &Panel::SetPackageName, "The package of its component.")
      .Property("componentName", &Panel::componentName, &Panel::SetComponentName, "The component it shows.")
      .Property("fitScreen", &Panel::fitScreen, &Panel::SetFitScreen, "A uitk.FitScreen value.")
      .Property("ui", &Panel::ui, "Its component, once made.")
      .Property("container", &PanelContainerOf, "The container it draws in.")
      .Property("sortingOrder", &Panel::sortingOrder, "Its draw order among panels (higher on top).")
      .Method("SetSortingOrder", &Panel::SetSortingOrder, "(order, apply) Its draw order among panels.")
      .Method("CreateUI", &Panel::CreateUI, "Makes its component now.");
  using C = uitk::PanelContainer;
  // Its panel property leads back to the UIPanel whose container property leads here, so a script
  // can go either way between the two.
  lua::Class<C, uitk::GComponent>(L, "uitk.PanelContainer", "The container a panel draws its component in.")
      .Property("renderMode", &C::renderMode, &C::SetRenderMode, "A uitk.RenderMode value.")
      .Property("batching", &C::batching, &C::SetBatching, "Draws in batches.")
      .Property("panel", &C::panel, "Its panel.");

  using Cam = uitk::StageCamera;
  // main can be nil, so a script that needs the camera calls Ensure first and reads main
  // afterwards.
  lua::Class<Cam, engine::Component>(L, "uitk.StageCamera", "The camera that draws the UI.")
      .Static("Ensure", &Cam::Ensure, "Makes the stage camera when there is none.")
      .StaticProperty("main", &Cam::main, "The stage camera, or nil.")
      .Property("cachedCamera", &Cam::cachedCamera, "Its engine camera.")
      .Property("constantSize", &Cam::constantSize, &Cam::SetConstantSize,
                "Keeps UI sizes in pixels whatever the camera.")
      .Property("unitsPerPixel", &Cam::unitsPerPixel, &Cam::SetUnitsPerPixel, "World units per UI pixel.");

  // In C++ this is one shared instance reached through inst(). The adapters hide that, and scripts
  // call it as static members without an object.
  lua::Class<uitk::DragDropManager>(L, "uitk.DragDropManager", "Drag and drop with a drag agent.")
      .StaticProperty("dragAgent", &DragAgent, "The loader that carries what is dragged.")
      .StaticProperty("dragging", &Dragging, "A drag and drop is under way.")
      .Static("StartDrag", &StartDrag,
              "(source, icon, data, touchId) Starts dragging an icon for a source, with data for the drop.")
      .Static("Cancel", &CancelDrag, "Ends the drag without a drop.");
}

void RegisterUitkControllers(lua_State* L) {
  using CH = ControllerHandle;
  // Assigning selectedIndex or selectedPage is not a plain store: change listeners may run script
  // code before the assignment returns. The other properties are read-only. All of them go through
  // the handle, so they keep answering after the component has gone.
  lua::Class<CH>(L, "uitk.Controller", "A controller of a component (pages that gears follow), by handle.")
      .Property("name", &CH::name, "Its name in the component (empty once gone).")
      .Property("parent", &CH::parent, "Its component, or nil once gone.")
      .Property("selectedIndex", &CH::selectedIndex, &CH::SetSelectedIndex, "The selected page (-1 once gone).")
      .Property("selectedPage", &CH::selectedPage, &CH::SetSelectedPage, "The selected page's name, or nil.")
      .Property("previousIndex", &CH::previousIndex, "The page selected before the current one (-1 for none).")
      .Property("previousPage", &CH::previousPage, "The name of the page selected before, or nil.")
      .Property("pageCount", &CH::pageCount, "The number of its pages (0 once gone).")
      .Property("pages", &CH::pages, "The page names.")
      .Method("GetPageIndex", &CH::GetPageIndex, "(page) The index of a page name, or -1.")
      .Method("IsValid", &CH::IsValid, "Its component still lives.");

  using TH = TransitionHandle;
  using Cb = TH::Callback;
  using Play3 = void (TH::*)(std::optional<int>, std::optional<float>, std::optional<Cb>);
  using Play1 = void (TH::*)(Cb);
  using Play5 = void (TH::*)(int, float, float, float, std::optional<Cb>);
  // Play names three overloads and PlayReverse two, so each cast picks the one to register; the
  // bare address would be ambiguous. PlayReverse has the same two short signatures as Play and
  // reuses their aliases. A changed parameter list in the handle class must be matched in these
  // aliases, or the casts no longer compile.
  lua::Class<TH>(L, "uitk.Transition", "A transition of a component, by handle.")
      .Property("name", &TH::name, "Its name in the component (empty once gone).")
      .Property("owner", &TH::owner, "Its component, or nil once gone.")
      .Property("totalDuration", &TH::totalDuration, "Seconds.")
      .Property("playing", &TH::playing, "It is playing (also while paused).")
      .Property("paused", &TH::paused, &TH::SetPaused, "Held where it is while playing.")
      .Property("timeScale", &TH::timeScale, &TH::SetTimeScale, "How fast it plays (1 as designed).")
      .Property("autoPlay", &TH::autoPlay, "Plays when its component comes on the stage.")
      .Method("Play", static_cast<Play3>(&TH::Play),
              "(times, delay, onComplete) Plays it times times (-1 for ever) after delay seconds.")
      .Method("Play", static_cast<Play1>(&TH::Play), "(onComplete) Plays it once.")
      .Method("Play", static_cast<Play5>(&TH::Play),
              "(times, delay, startTime, endTime, onComplete) Plays a part of it.")
      .Method("PlayReverse", static_cast<Play3>(&TH::PlayReverse), "(times, delay, onComplete) Plays it backwards.")
      .Method("PlayReverse", static_cast<Play1>(&TH::PlayReverse),
              "(onComplete) Plays it backwards once, then calls onComplete.")
      .Method("Stop", &TH::Stop,
              "(setToComplete, processCallback) Stops it, optionally at its end and with its completion.")
      .Method("SetAutoPlay", &TH::SetAutoPlay,
              "(value, times, delay) Plays it times times (-1 for ever) after delay seconds whenever its component "
              "comes on the stage (value false stops that).")
      .Method("SetValue", &TH::SetValue, "(label, values) The values of its item of that label; false without one.")
      .Method("SetVisibleValue", &TH::SetVisibleValue,
              "(label, value) Whether its Visible item of that label shows the target; false without one.")
      .Method("SetTextValue", &TH::SetTextValue,
              "(label, text) The text its Text item of that label sets; false without one.")
      .Method("SetHook", &TH::SetHook, "(label, hook) Called when it reaches that label.")
      .Method("SetTarget", &TH::SetTarget, "(label, target) Plays the item of that label on another object.")
      .Method("IsValid", &TH::IsValid, "Its component still lives.");

  // Opened without a name or description, since this adds members to uitk.GComponent, which is
  // named where the UI object classes are registered. The four lookups return handles or nil,
  // never the toolkit's own controller or transition pointers.
  lua::Class<uitk::GComponent>(L)
      .Method("GetController", &GetController, "(name) Its controller of that name, or nil.")
      .Method("GetControllerAt", &GetControllerAt, "(index) Its controller at a place (0-based), or nil.")
      .Method("GetTransition", &GetTransition, "(name) Its transition of that name, or nil.")
      .Method("GetTransitionAt", &GetTransitionAt, "(index) Its transition at a place, or nil.");
}

// Calling this registers nothing: it returns names with function pointers, and the classes appear
// once the caller runs those functions on a Lua state.
std::vector<lua::Binding> UitkBindings() {
  // The enums head the list, ahead of the groups whose properties carry their values, such as
  // UIPanel.fitScreen and PanelContainer.renderMode. The last number in each name runs from 1 to 6
  // in list order, so a new group should keep name and place in step.
  return {
      {"custom.00.9.0.1.UitkEnums", &RegisterUitkEnums},         {"custom.00.9.0.2.UIPackage", &RegisterUitkPackages},
      {"custom.00.9.0.3.UISettings", &RegisterUitkSettings},     {"custom.00.9.0.4.Stage", &RegisterUitkStage},
      {"custom.00.9.0.5.Controllers", &RegisterUitkControllers}, {"custom.00.9.0.6.UitkTypes", &RegisterUitkTypes},
  };
}

}  // namespace client
