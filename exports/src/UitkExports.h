// The UI toolkit's own types beside its object kinds: enumerations, packages, settings and
// fonts, the stage and the root view, panels, and its controllers and transitions.
//
// Controllers and transitions live inside their component and the toolkit hands them out
// as raw pointers, so the scripts never get one: they get a handle (the component held
// weakly and the controller's or transition's place in it) that finds the real one at each
// call. Once the component is gone or disposed a handle does nothing and reads its
// defaults (-1, nil, 0, false), like the by-name operations on a component of the wrong
// kind.
//
// Events, gestures, scroll panes and package items are registered by RegisterUitkTypes,
// each behind a handle that cannot outlive what it names.
//
// Not registered, on purpose:
//  - adding packages (the toolkit needs a resource loader, which only the UI manager has)
//    and removing them (UIManager.AddUIPackage/RemoveUIPackage count them; a removal
//    behind the manager's back would leave it counting a package that is gone);
//  - the toolkit's plumbing: listener lists and senders (EventListener, EventDispatcher:
//    scripts reach them through On/Off), drawing (StageDraw, StageDrawSource,
//    ShaderLookup, GameObjectWrapper), transition items and parsed package data;
//  - tweens: the toolkit has none of its own, it runs on the tweening library.
//
// Order: after RegisterUiObjectClasses (uitk.GComponent is the base of the root view and
// of panel containers, and gets the controller and transition lookups) and after the
// engine list (engine components, the 2D vector).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "luabind/Registration.h"
#include "uitk/Controller.h"
#include "uitk/GComponent.h"
#include "uitk/Transition.h"

struct lua_State;

namespace client {

// A controller as a script holds it. Controllers are only ever appended to a component, so
// the index stays right for as long as the component lives.
class ControllerHandle {
 public:
  ControllerHandle(const std::shared_ptr<uitk::GComponent>& owner, int index) : _owner(owner), _index(index) {}

  // The controller, or null once its component is gone or disposed.
  uitk::Controller* Resolve() const;
  bool IsValid() const { return Resolve() != nullptr; }
  // The component, while it lives.
  std::shared_ptr<uitk::GComponent> parent() const;

  std::string name() const;
  int selectedIndex() const;
  void SetSelectedIndex(int index);
  std::optional<std::string> selectedPage() const;
  void SetSelectedPage(const std::string& page);
  int previousIndex() const;
  std::optional<std::string> previousPage() const;
  int pageCount() const;
  std::vector<std::string> pages() const;
  int GetPageIndex(const std::string& page) const;

 private:
  std::weak_ptr<uitk::GComponent> _owner;
  int _index;
};

// A transition as a script holds it; transitions are only ever appended, as controllers.
class TransitionHandle {
 public:
  using Callback = uitk::Transition::Callback;

  TransitionHandle(const std::shared_ptr<uitk::GComponent>& owner, int index) : _owner(owner), _index(index) {}

  uitk::Transition* Resolve() const;
  bool IsValid() const { return Resolve() != nullptr; }
  std::shared_ptr<uitk::GComponent> owner() const;

  std::string name() const;
  float totalDuration() const;
  void Play(std::optional<int> times, std::optional<float> delay, std::optional<Callback> onComplete);
  void Play(Callback onComplete);
  void Play(int times, float delay, float startTime, float endTime, std::optional<Callback> onComplete);
  void PlayReverse(std::optional<int> times, std::optional<float> delay, std::optional<Callback> onComplete);
  void PlayReverse(Callback onComplete);
  void Stop(std::optional<bool> setToComplete, std::optional<bool> processCallback);
  bool playing() const;
  bool paused() const;
  void SetPaused(bool paused);
  float timeScale() const;
  void SetTimeScale(float scale);
  bool autoPlay() const;
  void SetAutoPlay(bool value, std::optional<int> times, std::optional<float> delay);
  bool SetValue(const std::string& label, const std::vector<float>& values);
  bool SetVisibleValue(const std::string& label, bool value);
  bool SetTextValue(const std::string& label, const std::string& text);
  bool SetHook(const std::string& label, Callback hook);
  bool SetTarget(const std::string& label, const std::shared_ptr<uitk::GObject>& target);

 private:
  // The transition with its owner held for the call: a completion, a hook or a stop that
  // completes runs script code, which may drop the last other reference to the owner.
  struct Live {
    std::shared_ptr<uitk::GComponent> owner;
    uitk::Transition* transition;
  };
  Live Lock() const;

  std::weak_ptr<uitk::GComponent> _owner;
  int _index;
};

// The enumerations under "uitk." (uitk.ButtonMode.Check ...).
void RegisterUitkEnums(lua_State* L);
// uitk.UIPackage: the added packages, objects made from them, item URLs.
void RegisterUitkPackages(lua_State* L);
// uitk.UISettings (static properties) and uitk.FontManager.
void RegisterUitkSettings(lua_State* L);
// uitk.Stage, uitk.RootView, uitk.UIPanel, uitk.PanelContainer, uitk.StageCamera,
// uitk.DragDropManager.
void RegisterUitkStage(lua_State* L);
// uitk.Controller and uitk.Transition (the handles), and the lookups that hand them out as
// members of uitk.GComponent: GetController(name), GetControllerAt(i), GetTransition(name),
// GetTransitionAt(i) (nil when there is none).
void RegisterUitkControllers(lua_State* L);

// The rest of the toolkit's public types (UitkTypesExports.cpp): uitk.Rect, uitk.UITexture,
// the filters, fonts, package items, scroll panes, long-press gestures, uitk.EventContext
// and uitk.InputEvent with the On/Off listeners of UI objects, and the enumerations
// AutoSizeType, ReleaseMode and ResourceType.
void RegisterUitkTypes(lua_State* L);

// The functions above, keyed to run after the UI object classes and their extensions
// ("custom.00.9.0.N.Name": after "custom.00.8...", before the scene extensions).
std::vector<lua::Binding> UitkBindings();

}  // namespace client
