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
  auto owner = weak.lock();
  return owner && owner->IsAlive() ? owner : nullptr;
}

}  // namespace

uitk::Controller* ControllerHandle::Resolve() const {
  auto owner = LiveOwner(_owner);
  return owner ? owner->GetControllerAt(_index) : nullptr;
}

std::shared_ptr<uitk::GComponent> ControllerHandle::parent() const { return LiveOwner(_owner); }

std::string ControllerHandle::name() const {
  const uitk::Controller* c = Resolve();
  return c ? c->name() : std::string();
}

int ControllerHandle::selectedIndex() const {
  const uitk::Controller* c = Resolve();
  return c ? c->selectedIndex() : -1;
}

void ControllerHandle::SetSelectedIndex(int index) {
  // The owner is kept for the call: the change listeners run script code.
  auto owner = LiveOwner(_owner);
  if (uitk::Controller* c = owner ? owner->GetControllerAt(_index) : nullptr) c->SetSelectedIndex(index);
}

std::optional<std::string> ControllerHandle::selectedPage() const {
  const uitk::Controller* c = Resolve();
  return c ? c->selectedPage() : std::nullopt;
}

void ControllerHandle::SetSelectedPage(const std::string& page) {
  auto owner = LiveOwner(_owner);
  if (uitk::Controller* c = owner ? owner->GetControllerAt(_index) : nullptr) c->SetSelectedPage(page);
}

int ControllerHandle::previousIndex() const {
  const uitk::Controller* c = Resolve();
  return c ? c->previousIndex() : -1;
}

std::optional<std::string> ControllerHandle::previousPage() const {
  const uitk::Controller* c = Resolve();
  return c ? c->previousPage() : std::nullopt;
}

int ControllerHandle::pageCount() const {
  const uitk::Controller* c = Resolve();
  return c ? c->pageCount() : 0;
}

std::vector<std::string> ControllerHandle::pages() const {
  const uitk::Controller* c = Resolve();
  return c ? c->pages() : std::vector<std::string>{};
}

int ControllerHandle::GetPageIndex(const std::string& page) const {
  const uitk::Controller* c = Resolve();
  return c ? c->GetPageIndex(page) : -1;
}

uitk::Transition* TransitionHandle::Resolve() const {
  auto owner = LiveOwner(_owner);
  return owner ? owner->GetTransitionAt(_index) : nullptr;
}

std::shared_ptr<uitk::GComponent> TransitionHandle::owner() const { return LiveOwner(_owner); }

TransitionHandle::Live TransitionHandle::Lock() const {
  Live live{LiveOwner(_owner), nullptr};
  if (live.owner) live.transition = live.owner->GetTransitionAt(_index);
  return live;
}

std::string TransitionHandle::name() const {
  const uitk::Transition* t = Resolve();
  return t ? t->name() : std::string();
}

float TransitionHandle::totalDuration() const {
  const uitk::Transition* t = Resolve();
  return t ? t->totalDuration() : 0.0f;
}

void TransitionHandle::Play(std::optional<int> times, std::optional<float> delay, std::optional<Callback> onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Play(times.value_or(1), delay.value_or(0.0f), onComplete.value_or(Callback{}));
}

void TransitionHandle::Play(Callback onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Play(1, 0.0f, std::move(onComplete));
}

void TransitionHandle::Play(int times, float delay, float startTime, float endTime,
                            std::optional<Callback> onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Play(times, delay, startTime, endTime, onComplete.value_or(Callback{}));
}

void TransitionHandle::PlayReverse(std::optional<int> times, std::optional<float> delay,
                                   std::optional<Callback> onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->PlayReverse(times.value_or(1), delay.value_or(0.0f), onComplete.value_or(Callback{}));
}

void TransitionHandle::PlayReverse(Callback onComplete) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->PlayReverse(1, 0.0f, std::move(onComplete));
}

void TransitionHandle::Stop(std::optional<bool> setToComplete, std::optional<bool> processCallback) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->Stop(setToComplete.value_or(true), processCallback.value_or(false));
}

bool TransitionHandle::playing() const {
  const uitk::Transition* t = Resolve();
  return t != nullptr && t->playing();
}

bool TransitionHandle::paused() const {
  const uitk::Transition* t = Resolve();
  return t != nullptr && t->paused();
}

void TransitionHandle::SetPaused(bool paused) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->SetPaused(paused);
}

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

void TransitionHandle::SetAutoPlay(bool value, std::optional<int> times, std::optional<float> delay) {
  const Live live = Lock();
  if (live.transition == nullptr) return;
  live.transition->SetAutoPlay(value, times.value_or(1), delay.value_or(0.0f));
}

bool TransitionHandle::SetValue(const std::string& label, const std::vector<float>& values) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetValue(label, std::span<const float>(values));
}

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

bool TransitionHandle::SetHook(const std::string& label, Callback hook) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetHook(label, std::move(hook));
}

bool TransitionHandle::SetTarget(const std::string& label, const std::shared_ptr<uitk::GObject>& target) {
  const Live live = Lock();
  if (live.transition == nullptr) return false;
  return live.transition->SetTarget(label, target);
}

// ---------------------------------------------------------------------------------------
// Adapters

namespace {

std::shared_ptr<uitk::GComponent> SharedComponent(uitk::GComponent& comp) {
  return std::static_pointer_cast<uitk::GComponent>(comp.SharedThis());
}

// The lookups: nil when the component has no such controller or transition.
std::optional<ControllerHandle> GetController(uitk::GComponent& comp, const std::string& name) {
  for (int i = 0; i < comp.numControllers(); ++i)
    if (comp.GetControllerAt(i)->name() == name) return ControllerHandle(SharedComponent(comp), i);
  return std::nullopt;
}
std::optional<ControllerHandle> GetControllerAt(uitk::GComponent& comp, int index) {
  if (comp.GetControllerAt(index) == nullptr) return std::nullopt;
  return ControllerHandle(SharedComponent(comp), index);
}
std::optional<TransitionHandle> GetTransition(uitk::GComponent& comp, const std::string& name) {
  for (int i = 0; i < comp.numTransitions(); ++i)
    if (comp.GetTransitionAt(i)->name() == name) return TransitionHandle(SharedComponent(comp), i);
  return std::nullopt;
}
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
  if (uitk::UIPackage::GetByName(pkg.name()).get() != &pkg) {
    engine::Log::Error("UIPackage: package '{}' has been removed; cannot create '{}'", pkg.name(), component);
    return {};
  }
  return {pkg.CreateObject(component)};
}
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
  if (family.empty()) throw lua::ArgumentError(1, "a font family name expected, got an empty string");
  if (!engine::IsAlive(nativeFont)) throw lua::ArgumentError(2, "a live font object expected");
  uitk::FontManager::RegisterFont(std::make_shared<uitk::DynamicFont>(family, nativeFont), alias.value_or(""));
}
void UnregisterFont(const std::string& name) { uitk::FontManager::UnregisterFont(name); }
bool HasFont(const std::string& name) { return uitk::FontManager::HasFont(name); }

glm::vec2 TouchPosition(std::optional<int> touchId) { return uitk::Stage::touchPosition(touchId.value_or(-1)); }
std::shared_ptr<uitk::GObject> TouchTarget() {
  uitk::GObject* o = uitk::Stage::touchTarget();
  return o ? o->SharedThis() : nullptr;
}
std::shared_ptr<uitk::GObject> Focus() {
  uitk::GObject* o = uitk::Stage::focus();
  return o ? o->SharedThis() : nullptr;
}
bool IsTouchOnUI() { return uitk::Stage::isTouchOnUI(); }

void SetContentScaleByDesign(uitk::RootView& root, int designWidth, int designHeight,
                             std::optional<uitk::ScreenMatchMode> mode) {
  root.SetContentScaleFactor(designWidth, designHeight, mode.value_or(uitk::ScreenMatchMode::MatchWidthOrHeight));
}
void SetContentScaleConstant(uitk::RootView& root, float factor) { root.SetContentScaleFactor(factor); }
// Argument 2 is the first after the root itself.
void ShowPopup(uitk::RootView& root, const std::shared_ptr<uitk::GObject>& popup,
               std::optional<std::shared_ptr<uitk::GObject>> target) {
  if (!popup) throw lua::ArgumentError(2, "a UI object expected, got nil");
  root.ShowPopup(popup, target.value_or(nullptr).get());
}
void HidePopup(uitk::RootView& root, std::optional<std::shared_ptr<uitk::GObject>> popup) {
  root.HidePopup(popup.value_or(nullptr).get());
}

uitk::PanelContainer& PanelContainerOf(uitk::UIPanel& panel) { return panel.container(); }

std::shared_ptr<uitk::GLoader> DragAgent() {
  uitk::DragDropManager::inst().dragAgent();  // made on first use
  return uitk::DragDropManager::inst().dragAgentShared();
}
bool Dragging() { return uitk::DragDropManager::inst().dragging(); }
void StartDrag(const std::shared_ptr<uitk::GObject>& source, const std::string& icon,
               std::optional<std::shared_ptr<engine::Object>> data, std::optional<int> touchId) {
  if (!source) throw lua::ArgumentError(1, "a UI object expected, got nil");
  uitk::DragDropManager::inst().StartDrag(source.get(), icon, data.value_or(nullptr), touchId.value_or(-1));
}
void CancelDrag() { uitk::DragDropManager::inst().Cancel(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Registration

void RegisterUitkEnums(lua_State* L) {
  using namespace uitk;
  lua::Enum<ObjectKind>(L, "uitk.ObjectKind")
      .Value("Object", ObjectKind::Object)
      .Value("Image", ObjectKind::Image)
      .Value("Text", ObjectKind::Text)
      .Value("TextInput", ObjectKind::TextInput)
      .Value("Graph", ObjectKind::Graph)
      .Value("Loader", ObjectKind::Loader)
      .Value("Group", ObjectKind::Group)
      .Value("Component", ObjectKind::Component)
      .Value("Button", ObjectKind::Button)
      .Value("ProgressBar", ObjectKind::ProgressBar)
      .Value("Slider", ObjectKind::Slider)
      .Value("ComboBox", ObjectKind::ComboBox)
      .Value("List", ObjectKind::List)
      .Value("Root", ObjectKind::Root)
      .Value("Container", ObjectKind::Container);
  lua::Enum<FlipType>(L, "uitk.FlipType")
      .Value("None", FlipType::None)
      .Value("Horizontal", FlipType::Horizontal)
      .Value("Vertical", FlipType::Vertical)
      .Value("Both", FlipType::Both);
  lua::Enum<FillMethod>(L, "uitk.FillMethod")
      .Value("None", FillMethod::None)
      .Value("Horizontal", FillMethod::Horizontal)
      .Value("Vertical", FillMethod::Vertical)
      .Value("Radial90", FillMethod::Radial90)
      .Value("Radial180", FillMethod::Radial180)
      .Value("Radial360", FillMethod::Radial360);
  lua::Enum<BlendMode>(L, "uitk.BlendMode")
      .Value("Normal", BlendMode::Normal)
      .Value("None", BlendMode::None)
      .Value("Add", BlendMode::Add)
      .Value("Multiply", BlendMode::Multiply)
      .Value("Screen", BlendMode::Screen)
      .Value("Erase", BlendMode::Erase)
      .Value("Mask", BlendMode::Mask)
      .Value("Below", BlendMode::Below)
      .Value("Off", BlendMode::Off)
      .Value("UIModel", BlendMode::UIModel)
      .Value("Custom2", BlendMode::Custom2)
      .Value("Custom3", BlendMode::Custom3);
  lua::Enum<AlignType>(L, "uitk.AlignType")
      .Value("Left", AlignType::Left)
      .Value("Center", AlignType::Center)
      .Value("Right", AlignType::Right);
  lua::Enum<VertAlignType>(L, "uitk.VertAlignType")
      .Value("Top", VertAlignType::Top)
      .Value("Middle", VertAlignType::Middle)
      .Value("Bottom", VertAlignType::Bottom);
  lua::Enum<OverflowType>(L, "uitk.OverflowType")
      .Value("Visible", OverflowType::Visible)
      .Value("Hidden", OverflowType::Hidden)
      .Value("Scroll", OverflowType::Scroll);
  lua::Enum<ScrollType>(L, "uitk.ScrollType")
      .Value("Horizontal", ScrollType::Horizontal)
      .Value("Vertical", ScrollType::Vertical)
      .Value("Both", ScrollType::Both);
  lua::Enum<ButtonMode>(L, "uitk.ButtonMode")
      .Value("Common", ButtonMode::Common)
      .Value("Check", ButtonMode::Check)
      .Value("Radio", ButtonMode::Radio);
  lua::Enum<ProgressTitleType>(L, "uitk.ProgressTitleType")
      .Value("Percent", ProgressTitleType::Percent)
      .Value("ValueAndMax", ProgressTitleType::ValueAndMax)
      .Value("Value", ProgressTitleType::Value)
      .Value("Max", ProgressTitleType::Max);
  lua::Enum<ListLayoutType>(L, "uitk.ListLayoutType")
      .Value("SingleColumn", ListLayoutType::SingleColumn)
      .Value("SingleRow", ListLayoutType::SingleRow)
      .Value("FlowHorizontal", ListLayoutType::FlowHorizontal)
      .Value("FlowVertical", ListLayoutType::FlowVertical);
  lua::Enum<ListSelectionMode>(L, "uitk.ListSelectionMode")
      .Value("Single", ListSelectionMode::Single)
      .Value("Multiple", ListSelectionMode::Multiple)
      .Value("None", ListSelectionMode::None);
  lua::Enum<LoaderFillType>(L, "uitk.LoaderFillType")
      .Value("None", LoaderFillType::None)
      .Value("Scale", LoaderFillType::Scale)
      .Value("ScaleMatchHeight", LoaderFillType::ScaleMatchHeight)
      .Value("ScaleMatchWidth", LoaderFillType::ScaleMatchWidth)
      .Value("ScaleFree", LoaderFillType::ScaleFree);
  lua::Enum<GraphShape>(L, "uitk.GraphShape")
      .Value("Empty", GraphShape::Empty)
      .Value("Rect", GraphShape::Rect)
      .Value("Ellipse", GraphShape::Ellipse);
  lua::Enum<ScreenMatchMode>(L, "uitk.ScreenMatchMode")
      .Value("MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight)
      .Value("MatchWidth", ScreenMatchMode::MatchWidth)
      .Value("MatchHeight", ScreenMatchMode::MatchHeight);
  lua::Enum<FitScreen>(L, "uitk.FitScreen")
      .Value("None", FitScreen::None)
      .Value("FitSize", FitScreen::FitSize)
      .Value("FitWidthAndSetMiddle", FitScreen::FitWidthAndSetMiddle)
      .Value("FitHeightAndSetCenter", FitScreen::FitHeightAndSetCenter);
  lua::Enum<RenderMode>(L, "uitk.RenderMode")
      .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
      .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
      .Value("WorldSpace", RenderMode::WorldSpace);
  lua::Enum<TouchPhase>(L, "uitk.TouchPhase")
      .Value("Down", TouchPhase::Down)
      .Value("Move", TouchPhase::Move)
      .Value("Up", TouchPhase::Up);
  lua::Enum<TransitionAction>(L, "uitk.TransitionAction")
      .Value("XY", TransitionAction::XY)
      .Value("Size", TransitionAction::Size)
      .Value("Scale", TransitionAction::Scale)
      .Value("Pivot", TransitionAction::Pivot)
      .Value("Alpha", TransitionAction::Alpha)
      .Value("Rotation", TransitionAction::Rotation)
      .Value("Color", TransitionAction::Color)
      .Value("Visible", TransitionAction::Visible)
      .Value("Text", TransitionAction::Text);
  lua::Enum<PackageItemType>(L, "uitk.PackageItemType")
      .Value("Component", PackageItemType::Component)
      .Value("Image", PackageItemType::Image);
  // The kinds of events the toolkit sends. Scripts receive no event objects (their
  // listeners take plain numbers); the names are there for code that compares kinds.
  lua::Enum<EventType>(L, "uitk.EventType")
      .Value("Click", EventType::Click)
      .Value("ClickLink", EventType::ClickLink)
      .Value("TouchBegin", EventType::TouchBegin)
      .Value("TouchMove", EventType::TouchMove)
      .Value("TouchEnd", EventType::TouchEnd)
      .Value("DragStart", EventType::DragStart)
      .Value("DragMove", EventType::DragMove)
      .Value("DragEnd", EventType::DragEnd)
      .Value("Drop", EventType::Drop)
      .Value("Changed", EventType::Changed)
      .Value("FocusIn", EventType::FocusIn)
      .Value("FocusOut", EventType::FocusOut)
      .Value("Scroll", EventType::Scroll)
      .Value("ScrollEnd", EventType::ScrollEnd)
      .Value("ClickItem", EventType::ClickItem)
      .Value("AddedToStage", EventType::AddedToStage)
      .Value("RemovedFromStage", EventType::RemovedFromStage)
      .Value("GestureBegin", EventType::GestureBegin)
      .Value("GestureAction", EventType::GestureAction)
      .Value("GestureEnd", EventType::GestureEnd)
      .Value("PositionChanged", EventType::PositionChanged)
      .Value("SizeChanged", EventType::SizeChanged);
}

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
      .Property("name", &P::name)
      .Method("GetComponentNames", &P::GetComponentNames, "The names of its components.")
      .Method("CreateObject", &PackageCreateObject,
              "(componentName) A new object of a component of this package, or nil.");
}

void RegisterUitkSettings(lua_State* L) {
  lua::Class<uitk::UISettings>(L, "uitk.UISettings", "The toolkit's settings.")
      .StaticProperty("defaultFont", &DefaultFont, &SetDefaultFont, "The font family texts fall back to.")
      .StaticProperty("clickDragSensitivity", &ClickDragSensitivity, &SetClickDragSensitivity,
                      "Pixels a mouse moves before a press becomes a drag.")
      .StaticProperty("touchDragSensitivity", &TouchDragSensitivity, &SetTouchDragSensitivity,
                      "Pixels a touch moves before a press becomes a drag.")
      .StaticProperty("doubleClickTime", &DoubleClickTime, &SetDoubleClickTime,
                      "Seconds within which a second click is a double click.");
  lua::Class<uitk::FontManager>(L, "uitk.FontManager", "Font families by name.")
      .Static("RegisterFont", &RegisterFont,
              "(family, font, alias) Registers an engine font under a family name (and an alias).")
      .Static("UnregisterFont", &UnregisterFont, "(name)")
      .Static("HasFont", &HasFont, "(name) A family of that name is registered.");
}

void RegisterUitkStage(lua_State* L) {
  using S = uitk::Stage;
  lua::Class<S>(L, "uitk.Stage", "The stage: touches and focus.")
      .Static("touchPosition", &TouchPosition,
              "(touchId) Where a touch is, in stage pixels (the last touch by default).")
      .StaticProperty("touchCount", &S::touchCount, "Touches down now.")
      .StaticProperty("isTouchOnUI", &IsTouchOnUI, "The touch is over a UI object.")
      .StaticProperty("touchTarget", &TouchTarget, "The object under the touch, or nil.")
      .StaticProperty("focus", &Focus, "The object with the keyboard focus, or nil.")
      .StaticProperty("soundVolume", &S::soundVolume, &S::SetSoundVolume, "The volume of UI sounds, 0 to 1.");

  using R = uitk::RootView;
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
  lua::Class<Panel, engine::Component>(L, "uitk.UIPanel", "A component hosting a UI component on a scene object.")
      .Property("packageName", &Panel::packageName, &Panel::SetPackageName, "The package of its component.")
      .Property("componentName", &Panel::componentName, &Panel::SetComponentName, "The component it shows.")
      .Property("fitScreen", &Panel::fitScreen, &Panel::SetFitScreen, "A uitk.FitScreen value.")
      .Property("ui", &Panel::ui, "Its component, once made.")
      .Property("container", &PanelContainerOf, "The container it draws in.")
      .Property("sortingOrder", &Panel::sortingOrder)
      .Method("SetSortingOrder", &Panel::SetSortingOrder, "(order, apply) Its draw order among panels.")
      .Method("CreateUI", &Panel::CreateUI, "Makes its component now.");
  using C = uitk::PanelContainer;
  lua::Class<C, uitk::GComponent>(L, "uitk.PanelContainer", "The container a panel draws its component in.")
      .Property("renderMode", &C::renderMode, &C::SetRenderMode, "A uitk.RenderMode value.")
      .Property("batching", &C::batching, &C::SetBatching, "Draws in batches.")
      .Property("panel", &C::panel, "Its panel.");

  using Cam = uitk::StageCamera;
  lua::Class<Cam, engine::Component>(L, "uitk.StageCamera", "The camera that draws the UI.")
      .Static("Ensure", &Cam::Ensure, "Makes the stage camera when there is none.")
      .StaticProperty("main", &Cam::main, "The stage camera, or nil.")
      .Property("cachedCamera", &Cam::cachedCamera, "Its engine camera.")
      .Property("constantSize", &Cam::constantSize, &Cam::SetConstantSize,
                "Keeps UI sizes in pixels whatever the camera.")
      .Property("unitsPerPixel", &Cam::unitsPerPixel, &Cam::SetUnitsPerPixel, "World units per UI pixel.");

  lua::Class<uitk::DragDropManager>(L, "uitk.DragDropManager", "Drag and drop with a drag agent.")
      .StaticProperty("dragAgent", &DragAgent, "The loader that carries what is dragged.")
      .StaticProperty("dragging", &Dragging, "A drag and drop is under way.")
      .Static("StartDrag", &StartDrag,
              "(source, icon, data, touchId) Starts dragging an icon for a source, with data for the drop.")
      .Static("Cancel", &CancelDrag, "Ends the drag without a drop.");
}

void RegisterUitkControllers(lua_State* L) {
  using CH = ControllerHandle;
  lua::Class<CH>(L, "uitk.Controller", "A controller of a component (pages that gears follow), by handle.")
      .Property("name", &CH::name)
      .Property("parent", &CH::parent, "Its component, or nil once gone.")
      .Property("selectedIndex", &CH::selectedIndex, &CH::SetSelectedIndex, "The selected page (-1 once gone).")
      .Property("selectedPage", &CH::selectedPage, &CH::SetSelectedPage, "The selected page's name, or nil.")
      .Property("previousIndex", &CH::previousIndex)
      .Property("previousPage", &CH::previousPage)
      .Property("pageCount", &CH::pageCount)
      .Property("pages", &CH::pages, "The page names.")
      .Method("GetPageIndex", &CH::GetPageIndex, "(page) The index of a page name, or -1.")
      .Method("IsValid", &CH::IsValid, "Its component still lives.");

  using TH = TransitionHandle;
  using Cb = TH::Callback;
  using Play3 = void (TH::*)(std::optional<int>, std::optional<float>, std::optional<Cb>);
  using Play1 = void (TH::*)(Cb);
  using Play5 = void (TH::*)(int, float, float, float, std::optional<Cb>);
  lua::Class<TH>(L, "uitk.Transition", "A transition of a component, by handle.")
      .Property("name", &TH::name)
      .Property("owner", &TH::owner, "Its component, or nil once gone.")
      .Property("totalDuration", &TH::totalDuration, "Seconds.")
      .Property("playing", &TH::playing)
      .Property("paused", &TH::paused, &TH::SetPaused)
      .Property("timeScale", &TH::timeScale, &TH::SetTimeScale)
      .Property("autoPlay", &TH::autoPlay, "Plays when its component comes on the stage.")
      .Method("Play", static_cast<Play3>(&TH::Play),
              "(times, delay, onComplete) Plays it times times (-1 for ever) after delay seconds.")
      .Method("Play", static_cast<Play1>(&TH::Play), "(onComplete) Plays it once.")
      .Method("Play", static_cast<Play5>(&TH::Play),
              "(times, delay, startTime, endTime, onComplete) Plays a part of it.")
      .Method("PlayReverse", static_cast<Play3>(&TH::PlayReverse), "(times, delay, onComplete) Plays it backwards.")
      .Method("PlayReverse", static_cast<Play1>(&TH::PlayReverse), "(onComplete)")
      .Method("Stop", &TH::Stop,
              "(setToComplete, processCallback) Stops it, optionally at its end and with its completion.")
      .Method("SetAutoPlay", &TH::SetAutoPlay, "(value, times, delay)")
      .Method("SetValue", &TH::SetValue, "(label, values) The values of its item of that label; false without one.")
      .Method("SetVisibleValue", &TH::SetVisibleValue, "(label, value)")
      .Method("SetTextValue", &TH::SetTextValue, "(label, text)")
      .Method("SetHook", &TH::SetHook, "(label, hook) Called when it reaches that label.")
      .Method("SetTarget", &TH::SetTarget, "(label, target) Plays the item of that label on another object.")
      .Method("IsValid", &TH::IsValid, "Its component still lives.");

  lua::Class<uitk::GComponent>(L)
      .Method("GetController", &GetController, "(name) Its controller of that name, or nil.")
      .Method("GetControllerAt", &GetControllerAt, "(index) Its controller at a place (0-based), or nil.")
      .Method("GetTransition", &GetTransition, "(name) Its transition of that name, or nil.")
      .Method("GetTransitionAt", &GetTransitionAt, "(index) Its transition at a place, or nil.");
}

std::vector<lua::Binding> UitkBindings() {
  return {
      {"custom.00.9.0.1.UitkEnums", &RegisterUitkEnums},         {"custom.00.9.0.2.UIPackage", &RegisterUitkPackages},
      {"custom.00.9.0.3.UISettings", &RegisterUitkSettings},     {"custom.00.9.0.4.Stage", &RegisterUitkStage},
      {"custom.00.9.0.5.Controllers", &RegisterUitkControllers}, {"custom.00.9.0.6.UitkTypes", &RegisterUitkTypes},
  };
}

}  // namespace client
