/*
 * Holds the toolkit's shared state and turns queued input into UI events. Ctx creates or replaces
 * the one current Context, while LiveCtx just looks it up. Injected touches and text wait in a
 * queue that a frame hook drains in the engine's input phase. Each touch gets a slot at its press,
 * is hit-tested against the roots from the top-most down, and is passed on as bubbling events,
 * monitor calls, gestures, drags, scrolling and clicks. Moves and releases without an earlier
 * press are dropped. Slots refer to objects weakly, since handlers may destroy them between
 * events.
 */
#include "uitk/Stage.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <climits>

#include "Context.h"
#include "EventDispatch.h"
#include "StageInput.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "uitk/RootView.h"
#include "uitk/GTextField.h"
#include "uitk/StageDraw.h"
#include "uitk/UIPanel.h"

namespace uitk {
namespace detail {
namespace {

std::unique_ptr<Context> g_ctx;
// Grows with each context, so the number captured by an older hook cannot match a newer state.
std::uint64_t g_generation = 0;

// Marks the toolkit's state stale when its stage object goes, which happens when the
// engine shuts down: the next use then starts afresh in whatever engine runs then.
class StageDriver final : public engine::Component {
 public:
  const char* TypeName() const override { return "StageDriver"; }
  void OnDestroy() override {
    // The comparison keeps the driver of an already replaced stage object from marking the new
    // state stale.
    if (g_ctx && g_ctx->stageObject.get() == gameObject()) g_ctx->stale = true;
  }
};

// These are reserved sizes, not limits: the vectors grow beyond them when needed.
constexpr std::size_t kMonitorCapacity = 8;
constexpr std::size_t kGestureCapacity = 16;
constexpr std::size_t kPopupCapacity = 8;

}  // namespace

// Runs before g_ctx is assigned, so nothing called from here may use Ctx(): it would find no state
// and start building another one.
Context::Context() {
  stageObject = engine::GameObject::Create("Stage");
  engine::Engine::Current().DontDestroyOnLoad(*stageObject);
  stageObject->AddComponent<StageDriver>();
  // The hook finds the state it serves by generation rather than by pointer: a state
  // replaced while its engine runs on (its stage object was destroyed) leaves a hook that
  // does nothing, never one that reaches freed memory. One number is kept by std::function
  // without allocating.
  generation = ++g_generation;
  hookId = engine::Engine::Current().AddFrameHook(engine::FramePhase::Input, [gen = generation] {
    if (g_ctx && !g_ctx->stale && g_ctx->generation == gen) StageInput::ProcessQueue(*g_ctx);
  });
  // The inject functions refuse entries at this size, so their push_back does not move the queue
  // while ProcessQueue walks it.
  queue.reserve(Stage::kQueueCapacity);
  for (auto& t : touches) t.monitors.reserve(kMonitorCapacity);
  gestures.reserve(kGestureCapacity);
  popups.reserve(kPopupCapacity);
  justClosed.reserve(kPopupCapacity);
  roots.reserve(16);
  drawSource = std::make_shared<StageDrawSource>();
}

Context::~Context() {
  // Not stale means the engine that made this state still runs: its hook can go.
  const bool engineOk = !stale && engine::Engine::Exists();
  if (engineOk) engine::Engine::Current().RemoveFrameHook(hookId);
  // Without an engine (the process is ending) there is nothing to tell: the objects are
  // let go of, not disposed, so no listener runs while statics are going.
  if (engine::Engine::Exists()) {
    if (root) root->Dispose();
    if (auto agent = dragDrop.dragAgentShared()) agent->Dispose();
    for (auto& p : packages) p->ReleaseResources();
  }
  packages.clear();
  // A stale state has lost its stage object already. When Ctx or Reset tears a state down, g_ctx
  // is empty by now, so StageDriver::OnDestroy marks nothing.
  if (engineOk && stageObject && stageObject->IsAlive()) engine::Engine::Current().DestroyImmediate(stageObject);
}

// Creates the state on first use and replaces it when it is stale or its stage object is dead. The
// reference holds until the next replacement, so it should be fetched anew rather than stored.
Context& Ctx() {
  if (!g_ctx || g_ctx->stale || !g_ctx->stageObject->IsAlive()) {
    // The old state goes first, while no state is current, so its teardown makes none.
    auto old = std::move(g_ctx);
    old.reset();
    g_ctx = std::make_unique<Context>();
  }
  return *g_ctx;
}

// For queries and teardown, which must not bring a state into being; callers have to handle null.
Context* LiveCtx() {
  if (!g_ctx || g_ctx->stale) return nullptr;
  return g_ctx.get();
}

void RegisterRoot(const std::shared_ptr<GComponent>& root, int sortingOrder) {
  Context& c = Ctx();
  // The weak pointer tells whether the root still exists, the raw one identifies its entry, and
  // the rising sequence number settles equal sorting orders.
  c.roots.push_back({root, root.get(), sortingOrder, c.nextRootSeq++});
  c.rootsDirty = true;
}

void UnregisterRoot(const GComponent* root) {
  if (Context* c = LiveCtx()) std::erase_if(c->roots, [&](const RootEntry& e) { return e.raw == root; });
}

void SetRootOrder(const GComponent* root, int sortingOrder, bool apply) {
  Context* c = LiveCtx();
  if (c == nullptr) return;
  for (auto& e : c->roots)
    if (e.raw == root) e.sortingOrder = sortingOrder;
  c->rootsDirty = true;
  if (apply) SortRoots(*c);
}

// Roots registered in turn with orders 0, 10, 0 end up as second, third, first. Sequence numbers
// differ, so the result does not depend on std::sort being unstable.
void SortRoots(Context& c) {
  std::erase_if(c.roots, [](const RootEntry& e) { return e.root.expired(); });
  // Top-most first: the higher sorting order, then the later registration.
  std::sort(c.roots.begin(), c.roots.end(), [](const RootEntry& a, const RootEntry& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.seq > b.seq;
  });
  c.rootsDirty = false;
}

void ApplyRootScale(Context& c) {
  if (!c.root) return;
  const float f = c.root->contentScaleFactor();
  for (auto& e : c.roots) {
    auto r = e.root.lock();
    // The root view has set its own scale and size before this is called.
    if (!r || r.get() == c.root.get()) continue;
    r->SetScale(f, f);
    r->SetSize(c.root->width(), c.root->height());
  }
}

}  // namespace detail

using detail::Context;
using detail::Ctx;
using detail::LiveCtx;
using detail::QueuedTouch;
using detail::TouchState;

// ---------------------------------------------------------------------------------------
// Stage facade

void Stage::InjectTouch(int touchId, float x, float y, TouchPhase phase) {
  // Handlers do not run here but when the queue is drained. Entries added by a handler during that
  // pass count towards the capacity too, as the queue is emptied at its end.
  Context& c = Ctx();
  if (c.queue.size() >= kQueueCapacity) {
    engine::Log::Warning("Stage: {} touch events wait already; this one is dropped", kQueueCapacity);
    return;
  }
  c.queue.push_back({touchId, x, y, phase, false, 0, 0});
}

void Stage::InjectText(std::string_view text) {
  Context& c = Ctx();
  if (c.queue.size() >= kQueueCapacity) {
    engine::Log::Warning("Stage: {} input events wait already; the typed text is dropped", kQueueCapacity);
    return;
  }
  // Text goes into one shared buffer and the entry keeps its range, which keeps typing in order
  // with touches. Typing "ab" and then "cde" gives the ranges 0 to 2 and 2 to 5. Offsets stay
  // valid when the buffer grows; pointers would not.
  const auto begin = static_cast<std::uint32_t>(c.typed.size());
  c.typed.append(text);
  c.queue.push_back({0, 0.0f, 0.0f, TouchPhase::Down, true, begin, static_cast<std::uint32_t>(c.typed.size())});
}

GObject* Stage::HitTest(glm::vec2 stagePoint) { return StageInput::HitTest(Ctx(), stagePoint); }

// The object found by the latest press; HandleMove and HandleUp leave it unchanged.
GObject* Stage::touchTarget() {
  Context* c = LiveCtx();
  if (c == nullptr) return nullptr;
  auto t = c->lastHit.lock();
  return t && t->IsAlive() ? t.get() : nullptr;
}

glm::vec2 Stage::touchPosition(int touchId) {
  Context* c = LiveCtx();
  if (c == nullptr) return glm::vec2(0.0f);
  // A negative id means the slot used last. That slot keeps its position after the release,
  // whereas a specific id is found just while its touch is down.
  if (touchId < 0) return c->lastTouch >= 0 ? c->touches[static_cast<std::size_t>(c->lastTouch)].pos : glm::vec2(0.0f);
  const TouchState* t = StageInput::FindTouch(*c, touchId);
  return t != nullptr ? t->pos : glm::vec2(0.0f);
}

int Stage::touchCount() {
  Context* c = LiveCtx();
  if (c == nullptr) return 0;
  return static_cast<int>(std::count_if(c->touches.begin(), c->touches.end(), [](const TouchState& t) { return t.active; }));
}

// Works for a touch that is down, and lasts until its release clears the list. Adding the same
// target again changes nothing.
void Stage::AddTouchMonitor(int touchId, GObject* target) {
  Context* c = LiveCtx();
  if (c == nullptr || target == nullptr) return;
  TouchState* t = StageInput::FindTouch(*c, touchId);
  if (t == nullptr) return;
  for (const auto& m : t->monitors)
    if (m.lock().get() == target) return;
  t->monitors.push_back(target->SharedThis());
}

void Stage::RemoveTouchMonitor(GObject* target) {
  Context* c = LiveCtx();
  if (c == nullptr) return;
  for (auto& t : c->touches)
    std::erase_if(t.monitors, [&](const std::weak_ptr<GObject>& m) { return m.expired() || m.lock().get() == target; });
}

GObject* Stage::focus() {
  Context* c = LiveCtx();
  if (c == nullptr) return nullptr;
  auto f = c->focus.lock();
  return f && f->IsAlive() ? f.get() : nullptr;
}

void Stage::SetFocus(GObject* object) { StageInput::SetFocus(Ctx(), object); }

void Stage::SetSoundPlayer(SoundPlayer player) { Ctx().soundPlayer = std::move(player); }
float Stage::soundVolume() { return Ctx().soundVolume; }
void Stage::SetSoundVolume(float volume) { Ctx().soundVolume = std::clamp(volume, 0.0f, 1.0f); }

// A custom player receives any living object as the clip; without one, just an engine AudioClip is
// played. The volumes multiply: 0.5 with a scale of 0.5 plays at 0.25.
void Stage::PlayOneShotSound(const std::shared_ptr<engine::Object>& clip, float volumeScale) {
  if (!engine::IsAlive(clip)) return;
  Context& c = Ctx();
  if (c.soundPlayer) {
    c.soundPlayer(clip, c.soundVolume * volumeScale);
    return;
  }
  auto audio = std::dynamic_pointer_cast<engine::AudioClip>(clip);
  if (audio && engine::Engine::Exists()) engine::Engine::Current().audio().PlayClip(audio, c.soundVolume * volumeScale);
}

std::shared_ptr<engine::GameObject> Stage::gameObject() { return Ctx().stageObject; }

// The state is detached before it is destroyed, so teardown code that asks LiveCtx gets null. The
// next call to Ctx builds a new one.
void Stage::Reset() {
  auto old = std::move(detail::g_ctx);
  old.reset();
}

// ---------------------------------------------------------------------------------------
// Touch handling

TouchState* StageInput::FindTouch(Context& c, int touchId) {
  // Released slots keep their id for double clicks, so the id alone does not identify a touch that
  // is down.
  for (auto& t : c.touches)
    if (t.active && t.id == touchId) return &t;
  return nullptr;
}

GObject* StageInput::HitTest(Context& c, glm::vec2 p) {
  if (c.rootsDirty) detail::SortRoots(c);
  for (const auto& e : c.roots) {
    // Must come before the raw pointer is used, which dangles once the root has gone.
    if (e.root.expired()) continue;
    GComponent* r = e.raw;
    if (r->kind() == ObjectKind::Container) {
      // The cast relies on a root of kind Container being a PanelContainer. Disabled panels and
      // those not drawn as a screen overlay let the point through to the roots below.
      const auto* pc = static_cast<const PanelContainer*>(r);
      if (!pc->IsActive() || pc->renderMode() != RenderMode::ScreenSpaceOverlay) continue;
    }
    if (GObject* hit = r->HitTest(p)) return hit;
  }
  return nullptr;
}

void StageInput::ProcessQueue(Context& c) {
  // Handlers may inject more touches: those are handled in the same pass.
  for (std::size_t i = 0; i < c.queue.size(); ++i) {
    // A copy, so the entry does not depend on the queue while handlers add to it.
    const QueuedTouch q = c.queue[i];
    if (q.isText) {
      // The focus is read when the entry's turn comes, so text queued after a press goes to the
      // input that press focused.
      if (auto f = c.focus.lock(); f && f->IsAlive())
        if (auto* input = f->As<GTextInput>())
          input->TypeText(std::string_view(c.typed).substr(q.textBegin, q.textEnd - q.textBegin));
      // A handler may have brought the engine down. The remaining entries are then left alone, and
      // the next Ctx call replaces this state.
      if (c.stale) return;
      continue;
    }
    switch (q.phase) {
      case TouchPhase::Down: HandleDown(c, q); break;
      case TouchPhase::Move: HandleMove(c, q); break;
      case TouchPhase::Up: HandleUp(c, q); break;
    }
    if (c.stale) return;
  }
  // Both are emptied together, because the queued ranges point into the typed text.
  c.queue.clear();
  c.typed.clear();
}

namespace {

InputEvent MakeInput(int id, glm::vec2 p) {
  InputEvent e;
  e.x = p.x;
  e.y = p.y;
  e.touchId = id;
  return e;
}

// Brings the deeper object up to the other's level, then climbs both in step. Objects under
// different roots reach null together, so the result is null and HandleUp sends no click.
GObject* LowestCommonAncestor(GObject* a, GObject* b) {
  auto depth = [](const GObject* o) {
    int d = 0;
    for (; o != nullptr; o = o->parent()) ++d;
    return d;
  };
  int da = depth(a), db = depth(b);
  for (; da > db; --da) a = a->parent();
  for (; db > da; --db) b = b->parent();
  while (a != b) {
    a = a->parent();
    b = b->parent();
  }
  return a;
}

// The point in the coordinates the object's position is given in.
glm::vec2 ParentSpace(const GObject& obj, glm::vec2 stagePoint) {
  const GComponent* p = obj.parent();
  if (p == nullptr) return stagePoint;
  // Child positions count from the parent's content, which may be shifted against the parent
  // itself.
  return p->GlobalToLocal(stagePoint) - p->ContentOffset();
}

}  // namespace

// A press inside any open popup keeps them all open; one outside, or on nothing, closes them all.
// The justClosed list is emptied first, so it describes the latest press alone.
void StageInput::ClosePopupsOutside(Context& c, GObject* hit) {
  c.justClosed.clear();
  if (c.popups.empty()) return;
  for (const auto& w : c.popups)
    if (auto p = w.lock(); p && hit != nullptr && hit->IsDescendantOf(p.get())) return;
  for (const auto& w : c.popups)
    if (auto p = w.lock()) {
      c.justClosed.push_back(p);
      p->RemoveFromParent();
    }
  c.popups.clear();
}

// The new focus is stored before the callbacks run, so they already see it. The old input hears of
// its loss before the new one hears of its gain, and focusing the same object again calls neither.
void StageInput::SetFocus(Context& c, GObject* obj) {
  auto old = c.focus.lock();
  if (old.get() == obj) return;
  if (obj != nullptr)
    c.focus = obj->SharedThis();
  else
    c.focus.reset();
  if (old && old->IsAlive())
    if (auto* in = old->As<GTextInput>()) in->onFocusOut.Call(in->text());
  if (obj != nullptr)
    if (auto* in = obj->As<GTextInput>()) in->onFocusIn.Call(in->text());
}

void StageInput::HandleDown(Context& c, const QueuedTouch& q) {
  if (FindTouch(c, q.id) != nullptr) {
    engine::Log::Warning("Stage: touch {} went down twice; the second press is ignored", q.id);
    return;
  }
  // The slot that held this touch id keeps its click history for double clicks.
  TouchState* t = nullptr;
  for (auto& s : c.touches)
    if (!s.active && s.id == q.id) t = &s;
  // Any other free slot belonged to a different touch id, so its click history is wiped; otherwise
  // a first tap could count as a double click.
  if (t == nullptr)
    for (auto& s : c.touches)
      if (!s.active) {
        t = &s;
        t->lastClickTime = -1.0f;
        t->clickCount = 0;
        break;
      }
  if (t == nullptr) {
    engine::Log::Warning("Stage: more than {} touches are down; touch {} is ignored", Stage::kMaxTouches, q.id);
    return;
  }
  const glm::vec2 p(q.x, q.y);
  t->id = q.id;
  t->active = true;
  t->pos = t->downPos = p;
  t->downTime = engine::Time::unscaledTime();  // the UI answers while the game is paused
  t->clickCancelled = t->dragChecked = t->captured = false;
  t->dragObject.reset();
  t->scrollOwner.reset();
  t->monitors.clear();
  c.lastTouch = static_cast<int>(t - c.touches.data());
  // Valid while this event is being handled; StartObjectDrag uses it when the caller names no
  // touch. It goes back to -1 at the end.
  c.currentTouchId = q.id;
  EventDispatch::current = MakeInput(q.id, p);

  GObject* hit = HitTest(c, p);
  // Keeps the hit object in memory while the handlers below run, even if one of them disposes it.
  const GObjectPtr hitPtr = hit != nullptr ? hit->SharedThis() : nullptr;
  t->downTarget = hitPtr;
  c.lastHit = hitPtr;

  // Comes after the hit test, so a press outside the popups closes them and still acts on the
  // object it hit.
  ClosePopupsOutside(c, hit);

  GObject* input = nullptr;
  // The nearest editable input at or above the hit object takes the focus; a press anywhere else
  // clears it.
  for (GObject* o = hit; o != nullptr; o = o->parent())
    if (auto* in = o->As<GTextInput>(); in != nullptr && in->editable()) {
      input = in;
      break;
    }
  SetFocus(c, input);

  for (GObject* o = hit; o != nullptr && hitPtr->IsAlive(); o = o->parent())
    for (std::size_t i = 0; i < o->gestures().size(); ++i) o->gestures()[i]->TouchBegin(q.id, p);

  if (hitPtr && hitPtr->IsAlive()) EventDispatch::Bubble(*hitPtr, EventType::TouchBegin);
  c.currentTouchId = -1;
}

void StageInput::DispatchToMonitors(TouchState& t, GObject* hit, EventType type) {
  // Indexing with the size read afresh lets a monitor register another one during the call; the
  // newcomer is served in the same pass.
  for (std::size_t i = 0; i < t.monitors.size(); ++i) {
    auto m = t.monitors[i].lock();
    if (!m || !m->IsAlive()) continue;
    if (hit != nullptr && hit->IsDescendantOf(m.get())) continue;  // it had the event by bubbling
    EventDispatch::Single(*m, type);
  }
}

void StageInput::CheckDragStart(Context& c, TouchState& t) {
  // The choice between dragging and scrolling is made once per press, and not at all when the
  // touch is captured or already drags something.
  if (t.dragChecked || t.captured || !t.dragObject.expired()) return;
  // The distance must exceed the setting: with a sensitivity of 10, a move by (6, 8) has length 10
  // and starts nothing yet.
  if (glm::length(t.pos - t.downPos) <= c.config.touchDragSensitivity) return;
  t.dragChecked = true;
  t.clickCancelled = true;
  auto down = t.downTarget.lock();
  // Climbs from the object pressed, not the one now under the touch. The nearest draggable or
  // scrollable one wins, so a draggable item inside a scrolling list is dragged. If its listener
  // prevents the drag, no ancestor is tried.
  for (GObject* o = down.get(); o != nullptr && o->IsAlive(); o = o->parent()) {
    if (o->draggable()) {
      const GObjectPtr keep = o->SharedThis();
      const bool prevented = EventDispatch::Single(*o, EventType::DragStart);
      // A listener may have started another drag on this touch (a drag-and-drop).
      if (!prevented && keep->IsAlive() && t.dragObject.expired()) BeginObjectDrag(t, *keep, t.downPos);
      return;
    }
    if (auto* comp = dynamic_cast<GComponent*>(o); comp != nullptr && comp->scrollPane() != nullptr && comp->scrollPane()->CanScroll()) {
      t.scrollOwner = std::static_pointer_cast<GComponent>(comp->shared_from_this());
      t.lastScrollPoint = t.downPos;  // the threshold's distance scrolls too
      comp->scrollPane()->BeginDrag();
      return;
    }
  }
}

// grabbedAt: where the object was taken; it follows the touch from there.
void StageInput::BeginObjectDrag(TouchState& t, GObject& obj, glm::vec2 grabbedAt) {
  t.dragObject = obj.SharedThis();
  t.dragChecked = true;
  t.clickCancelled = true;
  // An object at (100, 50) grabbed at (110, 60) gets the offset (-10, -10), so a touch at (200,
  // 100) puts it at (190, 90).
  t.dragOffset = obj.xy() - ParentSpace(obj, grabbedAt);
}

void StageInput::MoveDraggedObject(TouchState& t, GObject& obj) {
  glm::vec2 xy = ParentSpace(obj, t.pos) + t.dragOffset;
  if (const auto& bounds = obj.dragBounds()) {
    const GComponent* root = obj.stageRoot();
    const GComponent* parent = obj.parent();
    Rect r = *bounds;
    // Drag bounds are given in the stage root's coordinates, while the position is relative to the
    // parent, so they are converted unless the parent is that root.
    if (root != nullptr && parent != nullptr && parent != root) {
      r = root->TransformRect(*bounds, parent);
      r.x -= parent->ContentOffset().x;
      r.y -= parent->ContentOffset().y;
    }
    // With the pivot as anchor, xy marks the pivot; the limits apply to the top left corner, so
    // the anchor is taken off and added back.
    const glm::vec2 anchor = obj.pivotAsAnchor() ? glm::vec2(obj.pivotX() * obj.width(), obj.pivotY() * obj.height()) : glm::vec2(0.0f);
    glm::vec2 topLeft = xy - anchor;
    // With bounds from 0 to 300 and a width of 100, x stays within 0 and 200. The outer max wins
    // when the object is wider than the bounds, which pins its left edge.
    topLeft.x = std::max(r.x, std::min(topLeft.x, r.xMax() - obj.width()));
    topLeft.y = std::max(r.y, std::min(topLeft.y, r.yMax() - obj.height()));
    xy = topLeft + anchor;
  }
  obj.SetXY(xy.x, xy.y);
  EventDispatch::Single(obj, EventType::DragMove);
}

void StageInput::HandleMove(Context& c, const QueuedTouch& q) {
  TouchState* t = FindTouch(c, q.id);
  if (t == nullptr) return;  // no press: a hover, which touches do not have
  const glm::vec2 p(q.x, q.y);
  t->pos = p;
  c.lastTouch = static_cast<int>(t - c.touches.data());
  c.currentTouchId = q.id;
  EventDispatch::current = MakeInput(q.id, p);
  // Once set this lasts for the whole press: moving back to the starting point does not bring the
  // click back.
  if (glm::length(p - t->downPos) > c.config.clickDragSensitivity) t->clickCancelled = true;

  // Runs before the drag and scroll steps below, so a drag or scroll that starts on this move
  // takes effect at once.
  CheckDragStart(c, *t);

  GObject* hit = HitTest(c, p);
  const GObjectPtr hitPtr = hit != nullptr ? hit->SharedThis() : nullptr;
  if (hitPtr) EventDispatch::Bubble(*hitPtr, EventType::TouchMove);
  DispatchToMonitors(*t, hitPtr.get(), EventType::TouchMove);

  // Goes backwards and checks the index again, because a gesture may remove itself or others while
  // it is being called.
  for (std::size_t i = c.gestures.size(); i-- > 0;)
    if (i < c.gestures.size()) c.gestures[i]->TouchMove(q.id, p);

  if (auto obj = t->dragObject.lock(); obj && obj->IsAlive()) MoveDraggedObject(*t, *obj);
  if (auto owner = t->scrollOwner.lock(); owner && owner->IsAlive() && owner->scrollPane() != nullptr) {
    // Both points are converted, so the pane scrolls in its own units: at a scale of 1.5, 30 stage
    // pixels become 20.
    const glm::vec2 a = owner->GlobalToLocal(t->lastScrollPoint);
    const glm::vec2 b = owner->GlobalToLocal(p);
    t->lastScrollPoint = p;
    owner->scrollPane()->DragBy(b - a);
  }
  c.currentTouchId = -1;
}

void StageInput::HandleUp(Context& c, const QueuedTouch& q) {
  TouchState* t = FindTouch(c, q.id);
  if (t == nullptr) return;
  const glm::vec2 p(q.x, q.y);
  t->pos = p;
  c.lastTouch = static_cast<int>(t - c.touches.data());
  c.currentTouchId = q.id;
  EventDispatch::current = MakeInput(q.id, p);

  // Checked again because a release can arrive far from the press without any move in between.
  if (glm::length(p - t->downPos) > c.config.clickDragSensitivity) t->clickCancelled = true;

  GObject* hit = HitTest(c, p);
  const GObjectPtr hitPtr = hit != nullptr ? hit->SharedThis() : nullptr;
  if (hitPtr) EventDispatch::Bubble(*hitPtr, EventType::TouchEnd);
  DispatchToMonitors(*t, hitPtr.get(), EventType::TouchEnd);

  for (std::size_t i = c.gestures.size(); i-- > 0;)
    if (i < c.gestures.size()) c.gestures[i]->TouchEnd(q.id, p);

  const auto down = t->downTarget.lock();
  // The click follows TouchEnd, whose handlers may have destroyed either object. Press and release
  // may hit different objects; their nearest common ancestor is then clicked.
  if (!t->clickCancelled && down && down->IsAlive() && hitPtr && hitPtr->IsAlive()) {
    if (GObject* target = LowestCommonAncestor(down.get(), hitPtr.get())) {
      const float now = engine::Time::unscaledTime();
      // A double click needs a count of exactly 1 before it, so three quick taps in one spot count
      // 1, 2, 1.
      const bool isDouble = t->clickCount == 1 && now - t->lastClickTime <= c.config.doubleClickTime &&
                            glm::length(p - t->lastClickPos) <= c.config.clickDragSensitivity;
      t->clickCount = isDouble ? 2 : 1;
      t->lastClickTime = now;
      t->lastClickPos = p;
      EventDispatch::current.isDoubleClick = isDouble;
      EventDispatch::current.clickCount = t->clickCount;
      EventDispatch::Bubble(*target, EventType::Click);
    }
  }

  if (auto obj = t->dragObject.lock(); obj && obj->IsAlive()) {
    // Cleared before the callbacks, so IsDragging is already false in them. For the drag agent the
    // drop is handled before DragEnd is sent.
    t->dragObject.reset();
    if (obj == c.dragDrop.dragAgentShared()) c.dragDrop.HandleDrop(p);
    EventDispatch::Single(*obj, EventType::DragEnd);
  }
  if (auto owner = t->scrollOwner.lock(); owner && owner->IsAlive() && owner->scrollPane() != nullptr) owner->scrollPane()->EndDrag();

  // The slot is released last, so the handlers above can still look up the touch. Its id and click
  // history stay for the next press.
  t->active = false;
  t->downTarget.reset();
  t->dragObject.reset();
  t->scrollOwner.reset();
  t->monitors.clear();
  c.currentTouchId = -1;
}

void StageInput::StartObjectDrag(GObject& obj, int touchId) {
  Context& c = Ctx();
  TouchState* t = nullptr;
  // Prefers the touch asked for, or with a negative id the one being handled; if that finds
  // nothing, the first touch that is down is used.
  if (touchId >= 0)
    t = FindTouch(c, touchId);
  else if (c.currentTouchId >= 0)
    t = FindTouch(c, c.currentTouchId);
  if (t == nullptr)
    for (auto& s : c.touches)
      if (s.active) {
        t = &s;
        break;
      }
  if (t == nullptr) {
    engine::Log::Warning("StartDrag of {}: no touch is down", obj.GetName());
    return;
  }
  // Detaches the object from any other touch, so that two fingers cannot pull it at once. It is
  // then held at the touch's present position and does not jump.
  StopObjectDrag(obj);
  BeginObjectDrag(*t, obj, t->pos);
}

// Sends no DragEnd: the release finds no dragged object to report.
void StageInput::StopObjectDrag(GObject& obj) {
  Context* c = LiveCtx();
  if (c == nullptr) return;
  for (auto& t : c->touches)
    if (t.dragObject.lock().get() == &obj) t.dragObject.reset();
}

bool StageInput::IsDragging(const GObject& obj) {
  Context* c = LiveCtx();
  if (c == nullptr) return false;
  for (const auto& t : c->touches)
    if (t.active && t.dragObject.lock().get() == &obj) return true;
  return false;
}

// Keeps CheckDragStart from starting a drag or a scroll for the rest of this press; the next press
// resets it.
void StageInput::CaptureTouch(int touchId) {
  if (Context* c = LiveCtx())
    if (TouchState* t = FindTouch(*c, touchId)) t->captured = true;
}

// Helps a button that toggles a popup: the press has closed the popup before the click arrives,
// and this tells the handler not to open it again.
bool StageInput::JustClosedPopup(const GObject* popup) {
  Context* c = LiveCtx();
  if (c == nullptr) return false;
  for (const auto& w : c->justClosed)
    if (w.lock().get() == popup) return true;
  return false;
}

// Clears the focus without calling onFocusOut. The press target and scroll owner stay in the
// slots, as their users check IsAlive first.
void StageInput::ForgetObject(Context& c, GObject& obj) {
  for (auto& t : c.touches) {
    if (t.dragObject.lock().get() == &obj) t.dragObject.reset();
    std::erase_if(t.monitors, [&](const std::weak_ptr<GObject>& m) { return m.lock().get() == &obj; });
  }
  if (c.focus.lock().get() == &obj) c.focus.reset();
  std::erase_if(c.popups, [&](const std::weak_ptr<GObject>& p) { return p.expired() || p.lock().get() == &obj; });
}

}  // namespace uitk
