/*
 * Gives the scripts one flat set of calls on any toolkit object, whatever its kind. Plain
 * properties go straight to the object. Calls that need a certain kind ask obj.As for it first: on
 * another kind a setter does nothing and a getter returns a neutral value such as false, 0, -1 or
 * none, without a log line. The page and transition calls are forwarded to GComponentExtension,
 * under the alias GCX, which does the work. Results of several numbers come back through reference
 * parameters, some by way of the shared _vec2, _vec3 and _rect, which are overwritten by the next
 * call that uses them.
 */
#include "ui/GObjectExtension.h"

#include <utility>

#include "uitk/GButton.h"
#include "uitk/GComponent.h"
#include "uitk/GLoader.h"
#include "uitk/GProgressBar.h"

namespace client {

using GCX = GComponentExtension;

// --- plain properties

void GObjectExtension::SetPivotX(uitk::GObject& obj, float value) { obj.SetPivotX(value); }
void GObjectExtension::SetPivotY(uitk::GObject& obj, float value) { obj.SetPivotY(value); }
void GObjectExtension::SetPivotAsAnchor(uitk::GObject& obj, bool value) { obj.SetPivotAsAnchor(value); }
// Both references are outputs only: what the caller had in them is overwritten, not read.
void GObjectExtension::GetPivot(uitk::GObject& obj, float& x, float& y) {
  x = obj.pivotX();
  y = obj.pivotY();
}
void GObjectExtension::GetSize(uitk::GObject& obj, float& width, float& height) {
  width = obj.width();
  height = obj.height();
}
void GObjectExtension::SetPositionX(uitk::GObject& obj, float value) { obj.SetX(value); }
void GObjectExtension::SetPositionY(uitk::GObject& obj, float value) { obj.SetY(value); }
void GObjectExtension::SetPositionZ(uitk::GObject& obj, float value) { obj.SetZ(value); }
void GObjectExtension::GetPosition(uitk::GObject& obj, float& x, float& y, float& z) {
  // All three coordinates are gathered before the first output is written. _vec3 is scratch space,
  // and nothing here reads it once the call is over.
  _vec3 = {obj.x(), obj.y(), obj.z()};
  x = _vec3.x;
  y = _vec3.y;
  z = _vec3.z;
}
void GObjectExtension::SetRotation(uitk::GObject& obj, float value) { obj.SetRotation(value); }
void GObjectExtension::SetRotationX(uitk::GObject& obj, float value) { obj.SetRotationX(value); }
void GObjectExtension::SetRotationY(uitk::GObject& obj, float value) { obj.SetRotationY(value); }
float GObjectExtension::GetRotation(uitk::GObject& obj) { return obj.rotation(); }
void GObjectExtension::SetScaleX(uitk::GObject& obj, float value) { obj.SetScaleX(value); }
void GObjectExtension::SetScaleY(uitk::GObject& obj, float value) { obj.SetScaleY(value); }
void GObjectExtension::GetScale(uitk::GObject& obj, float& x, float& y) {
  x = obj.scaleX();
  y = obj.scaleY();
}
void GObjectExtension::SetEnabled(uitk::GObject& obj, bool value) { obj.SetEnabled(value); }
bool GObjectExtension::IsEnabled(uitk::GObject& obj) { return obj.enabled(); }
void GObjectExtension::SetVisible(uitk::GObject& obj, bool value) { obj.SetVisible(value); }
bool GObjectExtension::IsVisible(uitk::GObject& obj) { return obj.visible(); }
void GObjectExtension::SetTouchable(uitk::GObject& obj, bool value) { obj.SetTouchable(value); }
bool GObjectExtension::IsTouchable(uitk::GObject& obj) { return obj.touchable(); }
void GObjectExtension::SetSortingOrder(uitk::GObject& obj, std::int32_t value) { obj.SetSortingOrder(value); }
std::int32_t GObjectExtension::GetSortingOrder(uitk::GObject& obj) { return obj.sortingOrder(); }
void GObjectExtension::SetAlpha(uitk::GObject& obj, float value) { obj.SetAlpha(value); }
float GObjectExtension::GetAlpha(uitk::GObject& obj) { return obj.alpha(); }
void GObjectExtension::SetGray(uitk::GObject& obj, bool value) { obj.SetGrayed(value); }
bool GObjectExtension::IsGray(uitk::GObject& obj) { return obj.grayed(); }
void GObjectExtension::SetText(uitk::GObject& obj, const std::string& text) { obj.SetText(text); }
std::string GObjectExtension::GetText(uitk::GObject& obj) { return obj.text(); }

// --- by kind

void GObjectExtension::SetSelected(uitk::GObject& obj, bool value) {
  // As gives null when obj is no button, and the value is then dropped.
  if (auto* button = obj.As<uitk::GButton>()) button->SetSelected(value);
}

bool GObjectExtension::IsSelected(uitk::GObject& obj) {
  auto* button = obj.As<uitk::GButton>();
  // False covers both a button that is not selected and an object that is no button. The null test
  // has to come first, since && then skips the call on a null button.
  return button != nullptr && button->selected();
}

void GObjectExtension::SetColor(uitk::GObject& obj, float r, float g, float b) {
  _color.r = r;
  _color.g = g;
  _color.b = b;
  if (obj.HasColor()) obj.SetColor(_color);
}

void GObjectExtension::SetColor(uitk::GObject& obj, float r, float g, float b, float a) {
  _color = {r, g, b, a};
  // An object without a colour is left alone; the test keeps SetColor from reaching kinds that
  // have nothing to tint.
  if (obj.HasColor()) obj.SetColor(_color);
}

void GObjectExtension::SetUIUrl(uitk::GObject& obj, const std::string& url) {
  if (auto* loader = obj.As<uitk::GLoader>()) loader->SetUrl(url);
}

void GObjectExtension::AddChild(uitk::GObject& obj, const std::shared_ptr<uitk::GObject>& child) {
  // When obj cannot hold children, child is not touched and stays where it was.
  if (auto* comp = obj.As<uitk::GComponent>()) comp->AddChild(child);
}

void GObjectExtension::AddChildAt(uitk::GObject& obj, const std::shared_ptr<uitk::GObject>& child, std::int32_t index) {
  // The index is handed on unchecked, so its valid range is whatever the component's own
  // AddChildAt accepts.
  if (auto* comp = obj.As<uitk::GComponent>()) comp->AddChildAt(child, index);
}

void GObjectExtension::LocalToGlobal(uitk::GObject& obj, float lx, float ly, float& gx, float& gy) {
  // The point is taken in obj's own space. The inputs are copies and the whole result sits in
  // _vec2 before an output is written, so a caller may pass the same variables for input and
  // output.
  _vec2 = obj.LocalToGlobal({lx, ly});
  gx = _vec2.x;
  gy = _vec2.y;
}

void GObjectExtension::GlobalToLocal(uitk::GObject& obj, float gx, float gy, float& lx, float& ly) {
  // The way back from LocalToGlobal, through the same _vec2: the result must be copied out before
  // another conversion runs.
  _vec2 = obj.GlobalToLocal({gx, gy});
  lx = _vec2.x;
  ly = _vec2.y;
}

void GObjectExtension::TransformRect(uitk::GObject& obj, float ix, float iy, float iw, float ih,
                                     uitk::GObject* targetSpace, float& ox, float& oy, float& ow, float& oh) {
  // The input rectangle is in obj's space and the output in that of targetSpace. The pointer is
  // passed on as it is, null included, so the toolkit decides what null stands for.
  _rect = obj.TransformRect(uitk::Rect{ix, iy, iw, ih}, targetSpace);
  ox = _rect.x;
  oy = _rect.y;
  ow = _rect.width;
  oh = _rect.height;
}

void GObjectExtension::SetProgress(uitk::GObject& obj, float value) {
  // The value is in the bar's own units, not a fraction: nothing is scaled or clamped on the way.
  if (auto* bar = obj.As<uitk::GProgressBar>()) bar->SetValue(value);
}

float GObjectExtension::GetProgress(uitk::GObject& obj) {
  auto* bar = obj.As<uitk::GProgressBar>();
  // A result of 0 does not tell a bar standing at 0 from an object that is no bar.
  return bar != nullptr ? static_cast<float>(bar->value()) : 0.0f;
}

// --- the component operations, for objects that may be components

std::int32_t GObjectExtension::GetSelectedIndex(uitk::GObject& obj, const std::string& name) {
  auto* comp = obj.As<uitk::GComponent>();
  // The answer -1 cannot be a real index, so a caller can tell "no component" from the first page,
  // which is 0.
  return comp != nullptr ? GCX::GetSelectedIndex(*comp, name) : -1;
}
void GObjectExtension::SetSelectedIndex(uitk::GObject& obj, const std::string& name, std::int32_t index) {
  // The index goes on unchecked; GCX deals with the name and the range.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetSelectedIndex(*comp, name, index);
}
void GObjectExtension::SetSelectedPage(uitk::GObject& obj, const std::string& name, const std::string& page) {
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetSelectedPage(*comp, name, page);
}
std::optional<std::string> GObjectExtension::GetSelectedPage(uitk::GObject& obj, const std::string& name) {
  auto* comp = obj.As<uitk::GComponent>();
  // None, rather than an empty string, marks an object that is no component, so a page whose name
  // is empty stays distinct from it.
  return comp != nullptr ? GCX::GetSelectedPage(*comp, name) : std::nullopt;
}
std::int32_t GObjectExtension::GetPrevisousIndex(uitk::GObject& obj, const std::string& name) {
  auto* comp = obj.As<uitk::GComponent>();
  // Follows GetSelectedIndex: -1 when obj is no component, otherwise the answer of GCX unchanged.
  return comp != nullptr ? GCX::GetPrevisousIndex(*comp, name) : -1;
}
std::optional<std::string> GObjectExtension::GetPrevisousPage(uitk::GObject& obj, const std::string& name) {
  auto* comp = obj.As<uitk::GComponent>();
  return comp != nullptr ? GCX::GetPrevisousPage(*comp, name) : std::nullopt;
}
std::int32_t GObjectExtension::GetPageCount(uitk::GObject& obj, const std::string& name) {
  auto* comp = obj.As<uitk::GComponent>();
  // With 0 for an object that is no component, a loop from 0 up to the count simply does not run.
  return comp != nullptr ? GCX::GetPageCount(*comp, name) : 0;
}
void GObjectExtension::AddChangeListener(uitk::GObject& obj, const std::string& name,
                                         UIDelegate::VoidDelegate callback) {
  // The callback is moved on, not copied. When obj is no component it is neither stored nor
  // called, and goes away with this call.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::AddChangeListener(*comp, name, std::move(callback));
}
void GObjectExtension::PlayTransition(uitk::GObject& obj, const std::string& name) {
  // Each PlayTransition overload calls the GCX overload with the same parameters, so the defaults
  // for what is left out, such as times and delay, are set there and not here.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::PlayTransition(*comp, name);
}
void GObjectExtension::PlayTransition(uitk::GObject& obj, const std::string& name,
                                      UIDelegate::VoidDelegate onComplete) {
  // On an object that is no component onComplete is never called. A caller that waits for it to go
  // on must know beforehand that obj is a component.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::PlayTransition(*comp, name, std::move(onComplete));
}
void GObjectExtension::PlayTransition(uitk::GObject& obj, const std::string& name, std::int32_t times, float delay) {
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::PlayTransition(*comp, name, times, delay);
}
void GObjectExtension::PlayTransition(uitk::GObject& obj, const std::string& name, std::int32_t times, float delay,
                                      UIDelegate::VoidDelegate onComplete) {
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::PlayTransition(*comp, name, times, delay, std::move(onComplete));
}
void GObjectExtension::PlayTransition(uitk::GObject& obj, const std::string& name, std::int32_t times, float delay,
                                      float startTime, float endTime, UIDelegate::VoidDelegate onComplete) {
  // startTime and endTime are passed on in the order given, with no check that the first is the
  // smaller.
  if (auto* comp = obj.As<uitk::GComponent>())
    GCX::PlayTransition(*comp, name, times, delay, startTime, endTime, std::move(onComplete));
}
void GObjectExtension::PlayTransitionReverse(uitk::GObject& obj, const std::string& name) {
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::PlayTransitionReverse(*comp, name);
}
void GObjectExtension::PlayTransitionReverse(uitk::GObject& obj, const std::string& name,
                                             UIDelegate::VoidDelegate onComplete) {
  // As with PlayTransition, onComplete is dropped uncalled when obj is no component.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::PlayTransitionReverse(*comp, name, std::move(onComplete));
}
void GObjectExtension::PlayTransitionReverse(uitk::GObject& obj, const std::string& name, std::int32_t times,
                                             float delay, UIDelegate::VoidDelegate onComplete) {
  if (auto* comp = obj.As<uitk::GComponent>())
    GCX::PlayTransitionReverse(*comp, name, times, delay, std::move(onComplete));
}
void GObjectExtension::SetTransitionAutoPlay(uitk::GObject& obj, const std::string& name, bool autoPlay,
                                             std::int32_t times, float delay) {
  // times and delay are passed on even when autoPlay is false; whether they count then is up to
  // GCX.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetTransitionAutoPlay(*comp, name, autoPlay, times, delay);
}
void GObjectExtension::StopTransition(uitk::GObject& obj, const std::string& name) {
  // The short form leaves the choice of end state and callback to GCX; use the overload below to
  // make it explicit.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::StopTransition(*comp, name);
}
void GObjectExtension::StopTransition(uitk::GObject& obj, const std::string& name, bool setToComplete,
                                      bool processCallback) {
  // Two neighbouring bools: a swapped pair still compiles, so keep the order setToComplete, then
  // processCallback.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::StopTransition(*comp, name, setToComplete, processCallback);
}
void GObjectExtension::SetTransitionPause(uitk::GObject& obj, const std::string& name, bool paused) {
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetTransitionPause(*comp, name, paused);
}
bool GObjectExtension::IsTransitionPlaying(uitk::GObject& obj, const std::string& name) {
  auto* comp = obj.As<uitk::GComponent>();
  // False also when obj is no component, so a loop that waits for the end of a transition stops at
  // once on such an object.
  return comp != nullptr && GCX::IsTransitionPlaying(*comp, name);
}
void GObjectExtension::SetTransitionTimeScale(uitk::GObject& obj, const std::string& name, float scale) {
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetTransitionTimeScale(*comp, name, scale);
}
float GObjectExtension::GetTransitionTimeScale(uitk::GObject& obj, const std::string& name) {
  auto* comp = obj.As<uitk::GComponent>();
  // The 0 for an object that is no component is a placeholder and not a speed; writing it back
  // with SetTransitionTimeScale does nothing there, since the setter ignores that object too.
  return comp != nullptr ? GCX::GetTransitionTimeScale(*comp, name) : 0.0f;
}
void GObjectExtension::SetTransitionValue(uitk::GObject& obj, const std::string& name, const std::string& label,
                                          const std::vector<GComponentExtension::TransitionValue>& values) {
  // The list is passed by reference; label picks the place within the transition called name, and
  // both strings are resolved by GCX.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetTransitionValue(*comp, name, label, values);
}
void GObjectExtension::SetTransitionHook(uitk::GObject& obj, const std::string& name, const std::string& label,
                                         UIDelegate::VoidDelegate hook) {
  // The hook is moved into GCX, so the caller's own copy, if it kept one, is independent of the
  // stored one.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetTransitionHook(*comp, name, label, std::move(hook));
}
void GObjectExtension::SetTransitionTarget(uitk::GObject& obj, const std::string& name, const std::string& label,
                                           const std::shared_ptr<uitk::GObject>& target) {
  // The target goes on as a shared pointer without a null check here, so a null reaches GCX.
  if (auto* comp = obj.As<uitk::GComponent>()) GCX::SetTransitionTarget(*comp, name, label, target);
}

}  // namespace client
