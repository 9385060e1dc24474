/*
 * Finds the controller, transition or scroll pane that a script call is about and forwards the
 * call to it; drop handling works on the component itself. The lookup is repeated on every call
 * and no pointer is kept, so there is no state here to go stale. When the lookup finds nothing, a
 * setter returns quietly and a getter gives a fixed default. Listener operations end in Replace,
 * which leaves an event list with one handler or none. SetTransitionValue is the one operation
 * that inspects its data, choosing a transition setter by the type and number of the script's
 * values.
 */
#include "ui/GComponentExtension.h"

#include <utility>

#include "engine/Log.h"
#include "uitk/Controller.h"
#include "uitk/ScrollPane.h"
#include "uitk/Transition.h"

namespace client {

namespace {

// Replaces every handler of the list with the callback; an empty callback (nil from a
// script) leaves the list empty rather than holding a handler that cannot be called.
template <class F>
void Replace(uitk::EventListener& list, F handler, bool hasCallback) {
  // The flag comes separately because the handler arrives already wrapped: a wrapper around an
  // empty callback is itself a filled object, so testing it would not show that nil was passed.
  if (hasCallback)
    list.Set(std::move(handler));
  else
    list.Clear();
}

}  // namespace

// --- controllers

std::int32_t GComponentExtension::GetSelectedIndex(uitk::GComponent& comp, const std::string& name) {
  const uitk::Controller* c = comp.GetController(name);
  // -1 rather than 0, so that a missing controller does not read as one standing on index 0.
  return c != nullptr ? c->selectedIndex() : -1;
}

void GComponentExtension::SetSelectedIndex(uitk::GComponent& comp, const std::string& name, std::int32_t index) {
  // The index goes on unchecked; any range rule is the controller's own.
  if (uitk::Controller* c = comp.GetController(name)) c->SetSelectedIndex(index);
}

void GComponentExtension::SetSelectedPage(uitk::GComponent& comp, const std::string& name, const std::string& page) {
  if (uitk::Controller* c = comp.GetController(name)) c->SetSelectedPage(page);
}

std::optional<std::string> GComponentExtension::GetSelectedPage(uitk::GComponent& comp, const std::string& name) {
  const uitk::Controller* c = comp.GetController(name);
  // An empty result has two possible sources, a missing controller or a selectedPage that is
  // itself empty, and the caller cannot tell them apart.
  return c != nullptr ? c->selectedPage() : std::nullopt;
}

std::int32_t GComponentExtension::GetPrevisousIndex(uitk::GComponent& comp, const std::string& name) {
  const uitk::Controller* c = comp.GetController(name);
  return c != nullptr ? c->previousIndex() : -1;
}

std::optional<std::string> GComponentExtension::GetPrevisousPage(uitk::GComponent& comp, const std::string& name) {
  const uitk::Controller* c = comp.GetController(name);
  return c != nullptr ? c->previousPage() : std::nullopt;
}

std::int32_t GComponentExtension::GetPageCount(uitk::GComponent& comp, const std::string& name) {
  const uitk::Controller* c = comp.GetController(name);
  // With 0 for a missing controller, a script loop over the pages simply runs no rounds.
  return c != nullptr ? c->pageCount() : 0;
}

void GComponentExtension::AddChangeListener(uitk::GComponent& comp, const std::string& name,
                                            UIDelegate::VoidDelegate callback) {
  uitk::Controller* c = comp.GetController(name);
  // The callback is dropped here, not kept for later, so the controller must exist before a
  // listener is added.
  if (c == nullptr) return;
  // Read before the move below: a moved-from std::function has an unspecified state, and testing
  // it inside the same argument list would depend on evaluation order.
  const bool has = static_cast<bool>(callback);
  Replace(c->onChanged, uitk::EventListener::Callback0(std::move(callback)), has);
}

// --- transitions

void GComponentExtension::PlayTransition(uitk::GComponent& comp, const std::string& name) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->Play();
}

void GComponentExtension::PlayTransition(uitk::GComponent& comp, const std::string& name,
                                         UIDelegate::VoidDelegate onComplete) {
  // Giving a callback without counts means one play and no delay. If the name finds no transition,
  // onComplete is dropped uncalled, so a script must not rely on it to continue; the same holds
  // for the other forms that take one.
  if (uitk::Transition* t = comp.GetTransition(name)) t->Play(1, 0.0f, std::move(onComplete));
}

void GComponentExtension::PlayTransition(uitk::GComponent& comp, const std::string& name, std::int32_t times,
                                         float delay) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->Play(times, delay);
}

void GComponentExtension::PlayTransition(uitk::GComponent& comp, const std::string& name, std::int32_t times,
                                         float delay, UIDelegate::VoidDelegate onComplete) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->Play(times, delay, std::move(onComplete));
}

void GComponentExtension::PlayTransition(uitk::GComponent& comp, const std::string& name, std::int32_t times,
                                         float delay, float startTime, float endTime,
                                         UIDelegate::VoidDelegate onComplete) {
  // Start and end times are passed on as given; nothing here compares them.
  if (uitk::Transition* t = comp.GetTransition(name)) t->Play(times, delay, startTime, endTime, std::move(onComplete));
}

void GComponentExtension::PlayTransitionReverse(uitk::GComponent& comp, const std::string& name) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->PlayReverse();
}

void GComponentExtension::PlayTransitionReverse(uitk::GComponent& comp, const std::string& name,
                                                UIDelegate::VoidDelegate onComplete) {
  // Uses the same fixed pair as the forward form: one play, zero delay.
  if (uitk::Transition* t = comp.GetTransition(name)) t->PlayReverse(1, 0.0f, std::move(onComplete));
}

void GComponentExtension::PlayTransitionReverse(uitk::GComponent& comp, const std::string& name, std::int32_t times,
                                                float delay, UIDelegate::VoidDelegate onComplete) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->PlayReverse(times, delay, std::move(onComplete));
}

void GComponentExtension::SetTransitionAutoPlay(uitk::GComponent& comp, const std::string& name, bool autoPlay,
                                                std::int32_t times, float delay) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->SetAutoPlay(autoPlay, times, delay);
}

void GComponentExtension::StopTransition(uitk::GComponent& comp, const std::string& name) {
  // Without arguments the transition's own defaults decide about the end state and the callback;
  // the longer form below states both.
  if (uitk::Transition* t = comp.GetTransition(name)) t->Stop();
}

void GComponentExtension::StopTransition(uitk::GComponent& comp, const std::string& name, bool setToComplete,
                                         bool processCallback) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->Stop(setToComplete, processCallback);
}

void GComponentExtension::SetTransitionPause(uitk::GComponent& comp, const std::string& name, bool paused) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->SetPaused(paused);
}

bool GComponentExtension::IsTransitionPlaying(uitk::GComponent& comp, const std::string& name) {
  const uitk::Transition* t = comp.GetTransition(name);
  // The null test must stay on the left, as it guards the call. A missing transition therefore
  // looks the same as one that is not playing.
  return t != nullptr && t->playing();
}

void GComponentExtension::SetTransitionTimeScale(uitk::GComponent& comp, const std::string& name, float scale) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->SetTimeScale(scale);
}

float GComponentExtension::GetTransitionTimeScale(uitk::GComponent& comp, const std::string& name) {
  const uitk::Transition* t = comp.GetTransition(name);
  // A missing transition gives 0, not 1, so a script that scales the value it read and writes it
  // back should know that the name exists.
  return t != nullptr ? t->timeScale() : 0.0f;
}

// Sorts the values by count and type: {true} sets visibility, {"Go"} sets text, and {10, 20}
// becomes a span of two floats. A mixed list such as {10, "Go"}, or a flag among several values,
// is refused whole with a warning, leaving the transition untouched.
void GComponentExtension::SetTransitionValue(uitk::GComponent& comp, const std::string& name, const std::string& label,
                                             const std::vector<TransitionValue>& values) {
  uitk::Transition* t = comp.GetTransition(name);
  if (t == nullptr) return;
  // The size test comes first because values[0] on an empty list would be undefined behaviour.
  if (values.size() == 1 && std::holds_alternative<bool>(values[0])) {
    t->SetVisibleValue(label, std::get<bool>(values[0]));
    return;
  }
  if (values.size() == 1 && std::holds_alternative<std::string>(values[0])) {
    t->SetTextValue(label, std::get<std::string>(values[0]));
    return;
  }
  // The numbers of one item: at most a start and an end of four components each.
  constexpr std::size_t kMaxNumbers = 8;
  // Left uninitialised on purpose of no reader: just the first n entries are written, and just
  // those are handed on.
  float numbers[kMaxNumbers];
  std::size_t n = 0;
  for (const TransitionValue& v : values) {
    // The full check runs before the write. Eight numbers pass; at a ninth, n is already 8, so
    // numbers[8] is never touched. Resetting n to 0 discards what was gathered, so no shortened
    // list gets through.
    if (!std::holds_alternative<double>(v) || n == kMaxNumbers) {
      n = 0;
      break;
    }
    // Narrowing from double loses precision beyond 24 significant bits: 16777217 arrives as
    // 16777216.
    numbers[n++] = static_cast<float>(std::get<double>(v));
  }
  // An empty list also ends here, since the loop never ran and n is still 0.
  if (n == 0) {
    engine::Log::Warning(
        "SetTransitionValue: {} / {}: the values are neither numbers (at most {}), one flag nor one text", name, label,
        kMaxNumbers);
    return;
  }
  // The span views the local array, which dies when this call returns, so whatever must last
  // longer has to be copied by the receiver.
  t->SetValue(label, std::span<const float>(numbers, n));
}

void GComponentExtension::SetTransitionHook(uitk::GComponent& comp, const std::string& name, const std::string& label,
                                            UIDelegate::VoidDelegate hook) {
  // Unlike the listener operations, an empty hook is not turned into a clear here; it is passed on
  // as it is.
  if (uitk::Transition* t = comp.GetTransition(name)) t->SetHook(label, std::move(hook));
}

void GComponentExtension::SetTransitionTarget(uitk::GComponent& comp, const std::string& name, const std::string& label,
                                              const std::shared_ptr<uitk::GObject>& target) {
  if (uitk::Transition* t = comp.GetTransition(name)) t->SetTarget(label, target);
}

// --- drop and scrolling

void GComponentExtension::AddDropListener(uitk::GComponent& comp, UIDelegate::PosDelegate callback) {
  const bool has = static_cast<bool>(callback);
  // A lambda is used instead of Callback0 because the callback needs the drop position, taken from
  // the event at the time it fires. The lambda owns the moved callback, so it stays valid after
  // this call returns.
  Replace(comp.onDrop, uitk::EventListener::Callback([cb = std::move(callback)](uitk::EventContext& e) {
            cb(e.inputEvent().x, e.inputEvent().y);
          }),
          has);
}

void GComponentExtension::AddScrollListener(uitk::GComponent& comp, UIDelegate::VoidDelegate callback) {
  uitk::ScrollPane* pane = comp.scrollPane();
  // A component without a scroll pane has no list to attach to, so the callback is discarded.
  if (pane == nullptr) return;
  const bool has = static_cast<bool>(callback);
  Replace(pane->onScroll, uitk::EventListener::Callback0(std::move(callback)), has);
}

void GComponentExtension::AddScrollEndListener(uitk::GComponent& comp, UIDelegate::VoidDelegate callback) {
  uitk::ScrollPane* pane = comp.scrollPane();
  if (pane == nullptr) return;
  const bool has = static_cast<bool>(callback);
  // Scroll and scroll-end are separate lists; replacing or clearing one leaves the other's handler
  // in place.
  Replace(pane->onScrollEnd, uitk::EventListener::Callback0(std::move(callback)), has);
}

void GComponentExtension::GetScrollPos(uitk::GComponent& comp, float& x, float& y) {
  const uitk::ScrollPane* pane = comp.scrollPane();
  // Both outputs are written on either path, so the caller never reads old values; without a pane
  // they give 0, 0, which a real pane can also report.
  x = pane != nullptr ? pane->posX() : 0.0f;
  y = pane != nullptr ? pane->posY() : 0.0f;
}

void GComponentExtension::GetScrollPercent(uitk::GComponent& comp, float& x, float& y) {
  const uitk::ScrollPane* pane = comp.scrollPane();
  x = pane != nullptr ? pane->percX() : 0.0f;
  y = pane != nullptr ? pane->percY() : 0.0f;
}

void GComponentExtension::SetScrollPosX(uitk::GComponent& comp, float value, bool withAnim) {
  // Each axis has its own setter, so a script can move one without first reading the other.
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->SetPosX(value, withAnim);
}

void GComponentExtension::SetScrollPosY(uitk::GComponent& comp, float value, bool withAnim) {
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->SetPosY(value, withAnim);
}

void GComponentExtension::SetScrollPercentX(uitk::GComponent& comp, float value, bool withAnim) {
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->SetPercX(value, withAnim);
}

void GComponentExtension::SetScrollPercentY(uitk::GComponent& comp, float value, bool withAnim) {
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->SetPercY(value, withAnim);
}

bool GComponentExtension::IsScrollBottomMost(uitk::GComponent& comp) {
  const uitk::ScrollPane* pane = comp.scrollPane();
  // False without a pane, so a script that loads more at the bottom is not triggered by a
  // component that cannot scroll.
  return pane != nullptr && pane->isBottomMost();
}

bool GComponentExtension::IsScrollRightMost(uitk::GComponent& comp) {
  const uitk::ScrollPane* pane = comp.scrollPane();
  return pane != nullptr && pane->isRightMost();
}

void GComponentExtension::GetScrollCurPage(uitk::GComponent& comp, std::int32_t& x, std::int32_t& y) {
  const uitk::ScrollPane* pane = comp.scrollPane();
  // Page 0 is also the answer without a pane, so it does not prove that paging exists.
  x = pane != nullptr ? pane->currentPageX() : 0;
  y = pane != nullptr ? pane->currentPageY() : 0;
}

void GComponentExtension::SetScrollCurPageX(uitk::GComponent& comp, std::int32_t value, bool withAnim) {
  // The page number is not clamped here; it reaches the pane as the script gave it.
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->SetCurrentPageX(value, withAnim);
}

void GComponentExtension::SetScrollCurPageY(uitk::GComponent& comp, std::int32_t value, bool withAnim) {
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->SetCurrentPageY(value, withAnim);
}

void GComponentExtension::ScrollTop(uitk::GComponent& comp, bool withAnim) {
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->ScrollTop(withAnim);
}

void GComponentExtension::ScrollBottom(uitk::GComponent& comp, bool withAnim) {
  // Without a pane this does nothing, so scripts may call it without asking first whether the
  // component scrolls.
  if (uitk::ScrollPane* pane = comp.scrollPane()) pane->ScrollBottom(withAnim);
}

}  // namespace client
