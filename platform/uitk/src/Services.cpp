// Fonts, settings, shader lookup, drag and drop, long-press gestures.
#include <glm/geometric.hpp>

#include <climits>

#include "Context.h"
#include "EventDispatch.h"
#include "StageInput.h"
#include "engine/Log.h"
#include "uitk/GComponent.h"

namespace uitk {

// ---------------------------------------------------------------------------------------
// Fonts

void FontManager::RegisterFont(std::shared_ptr<BaseFont> font, std::string_view alias) {
  if (!font) return;
  // The key is built before the font is moved into the map, as it may come from font->name().
  // Registering a key again replaces the earlier font.
  std::string key(alias.empty() ? std::string_view(font->name()) : alias);
  detail::Ctx().fonts[std::move(key)] = std::move(font);
}

void FontManager::UnregisterFont(std::string_view name) {
  auto& fonts = detail::Ctx().fonts;
  if (auto it = fonts.find(name); it != fonts.end()) fonts.erase(it);
}

// An unknown name falls back to the configured default font, and to null if that is not registered
// either. HasFont tells whether the name itself is known.
std::shared_ptr<BaseFont> FontManager::GetFont(std::string_view name) {
  detail::Context& c = detail::Ctx();
  if (auto it = c.fonts.find(name); it != c.fonts.end()) return it->second;
  if (auto it = c.fonts.find(c.config.defaultFont); it != c.fonts.end()) return it->second;
  return nullptr;
}

bool FontManager::HasFont(std::string_view name) { return detail::Ctx().fonts.contains(name); }

void FontManager::Clear() { detail::Ctx().fonts.clear(); }

// ---------------------------------------------------------------------------------------
// Settings and shaders

UISettings& UISettings::Get() { return detail::Ctx().config; }

void ShaderLookup::SetHook(Hook hook) { detail::Ctx().shaderHook = std::move(hook); }

// Null when no hook is set, or when the hook itself finds nothing.
std::shared_ptr<engine::Object> ShaderLookup::GetShader(const std::string& name) {
  const auto& hook = detail::Ctx().shaderHook;
  return hook ? hook(name) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Drag and drop

DragDropManager& DragDropManager::inst() { return detail::Ctx().dragDrop; }

// One agent is reused from drag to drag and replaced once it is no longer alive.
GLoader& DragDropManager::dragAgent() {
  if (!_agent || !_agent->IsAlive()) {
    _agent = std::make_shared<GLoader>();
    _agent->SetName("DragAgent");
    _agent->SetTouchable(false);  // the drop is found under it
    _agent->SetDraggable(true);
    _agent->SetAutoSize(true);
    // A centred pivot used as the anchor puts the icon's middle, not its corner, on the touch.
    _agent->SetPivot(0.5f, 0.5f, true);
    _agent->SetSortingOrder(INT_MAX);
  }
  return *_agent;
}

// Whether a drag runs is read from the agent having a parent, so taking the agent off its parent
// is what ends it.
bool DragDropManager::dragging() const { return _agent && _agent->IsAlive() && _agent->parent() != nullptr; }

void DragDropManager::StartDrag(GObject* source, const std::string& icon, std::shared_ptr<engine::Object> sourceData, int touchId) {
  if (dragging()) return;  // one drag and drop at a time
  GLoader& agent = dragAgent();
  agent.SetUrl(icon);
  _source = source != nullptr ? source->SharedThis() : nullptr;
  _data = std::move(sourceData);
  RootView& root = RootView::inst();
  // The agent is parented and placed before its drag starts, because StageInput::BeginObjectDrag
  // takes the grab offset from the object's position in its parent.
  root.AddChild(_agent);
  const glm::vec2 p = root.GlobalToLocal(Stage::touchPosition(touchId));
  agent.SetXY(p.x, p.y);
  agent.StartDrag(touchId);
}

// Ends the drag without telling a drop target. The agent leaves the touch first, so the later
// release does not find it as the dragged object.
void DragDropManager::Cancel() {
  if (!dragging()) return;
  _agent->StopDrag();
  _agent->RemoveFromParent();
  _source.reset();
  _data.reset();
}

// HandleUp calls this when the dragged object is the agent. The agent is removed and the payload
// moved out before listeners run, so an onDrop listener already sees dragging() as false and can
// start another drag.
void DragDropManager::HandleDrop(glm::vec2 stagePoint) {
  if (!dragging()) return;
  _agent->RemoveFromParent();
  const std::shared_ptr<engine::Object> data = std::move(_data);
  _data.reset();
  _source.reset();
  GObject* hit = Stage::HitTest(stagePoint);
  // The drop goes to the nearest object, from the hit upwards, that is a component with an onDrop
  // listener. Ancestors beyond it are not told, and without one the payload is let go.
  for (GObject* o = hit; o != nullptr; o = o->parent())
    if (auto* comp = dynamic_cast<GComponent*>(o); comp != nullptr && !comp->onDrop.isEmpty()) {
      // Holds the component through the dispatch, since its listener may remove it.
      const GObjectPtr keep = comp->SharedThis();
      EventDispatch::Dispatch(comp->onDrop, comp, comp, {}, data);
      return;
    }
}

// ---------------------------------------------------------------------------------------
// Long press

LongPressGesture::LongPressGesture(GObject& host) : _host(host.SharedThis()) { host.AddGesture(this); }

// The timer's callbacks and the context's gesture list both hold a bare pointer to this object, so
// both have to be cleared before it goes.
LongPressGesture::~LongPressGesture() {
  _timer.Kill(false);
  if (detail::Context* c = detail::LiveCtx()) std::erase(c->gestures, this);
  if (auto h = _host.lock()) h->RemoveGesture(this);
}

EventListener* LongPressGesture::FindListener(EventType type) {
  switch (type) {
    case EventType::GestureBegin: return &onBegin;
    case EventType::GestureAction: return &onAction;
    case EventType::GestureEnd: return &onEnd;
    default: return nullptr;
  }
}

// Disabling in the middle of a recognised press still sends onEnd, so listeners see the press
// closed.
void LongPressGesture::SetEnabled(bool v) {
  _enabled = v;
  if (!v) Cancel(true);
}

// Ends a running press silently. _disposed is set first, so a second call on the way returns at
// once.
void LongPressGesture::Dispose() {
  if (_disposed) return;
  _disposed = true;
  Cancel(false);
  if (auto h = _host.lock()) h->RemoveGesture(this);
  _host.reset();
  onBegin.Clear();
  onAction.Clear();
  onEnd.Clear();
}

// The host reference is dropped before Cancel, and no onEnd is sent because there is no host left
// to send it for.
void LongPressGesture::HostGone() {
  _host.reset();
  Cancel(false);
}

// A _touchId of -1 means idle, so a second finger is ignored while one is watched. After `trigger`
// onBegin fires; unless `once` is set, onAction then repeats at `interval` until Cancel.
void LongPressGesture::TouchBegin(int touchId, glm::vec2 p) {
  if (!_enabled || _disposed || _touchId != -1 || _host.expired()) return;
  _touchId = touchId;
  _downPoint = _point = p;
  _began = false;
  // While listed here the gesture gets moves and releases from StageInput even when the touch has
  // left the host.
  if (detail::Context* c = detail::LiveCtx()) c->gestures.push_back(this);
  tween::Tweener& t = tween::Tween::DelayedCall(trigger).SetTarget(this);
  t.OnComplete([this](tween::Tweener&) {
    // An onBegin listener may drop the last reference to the gesture, and the lines after Fire
    // still read its fields.
    const auto keep = KeepAlive();
    _began = true;
    Fire(onBegin, _touchId);
    // The listener may also have cancelled or disposed the gesture. Starting the repeating timer
    // then would leave it running with no touch to end it.
    if (once || _touchId == -1 || _disposed) return;
    tween::Tweener& a = tween::Tween::DelayedCall(interval).SetRepeat(-1).SetTarget(this);
    a.OnRepeat([this](tween::Tweener&) { Fire(onAction, _touchId); });
    _timer = a.handle();
  });
  _timer = t.handle();
}

void LongPressGesture::TouchMove(int touchId, glm::vec2 p) {
  if (touchId != _touchId) return;
  _point = p;
  // Measured from the press point, not from the last move. With a radius of 50, a shift of (30,
  // 40) is exactly 50 long and still holds.
  if (glm::length(p - _downPoint) > holdRangeRadius) Cancel(true);
}

void LongPressGesture::TouchEnd(int touchId, glm::vec2 p) {
  if (touchId != _touchId) return;
  _point = p;
  Cancel(true);
}

// The state is copied and reset before onEnd fires, so a listener that cancels again finds nothing
// begun and onEnd is not sent twice.
void LongPressGesture::Cancel(bool sendEnd) {
  _timer.Kill(false);
  _timer = {};
  const bool began = _began;
  const int touchId = _touchId;
  _began = false;
  _touchId = -1;
  if (detail::Context* c = detail::LiveCtx()) std::erase(c->gestures, this);
  if (sendEnd && began) Fire(onEnd, touchId);
}

void LongPressGesture::Fire(EventListener& listener, int touchId) {
  // Timer events come from the update phase, where no touch is being handled: they carry
  // the watched touch's last position.
  const InputEvent saved = EventDispatch::current;
  EventDispatch::current = InputEvent{_point.x, _point.y, touchId, false, 0};
  // The temporary from lock() lives until Dispatch returns, which holds the host while listeners
  // run.
  EventDispatch::Dispatch(listener, this, _host.lock().get());
  EventDispatch::current = saved;
}

}  // namespace uitk
