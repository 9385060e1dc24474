/*
 * Keeps lists of listeners and runs them. A list is called alone through Dispatch, or as part of a
 * walk from an object up through its parents in Bubble, which also runs each object's built-in
 * behaviour. Both borrow a context with Acquire and must give it back with Release in reverse
 * order, because a depth counter is the only record of which contexts are in use. The contexts and
 * the current input are static and have no lock, so events must be dispatched from one thread.
 */
#include <array>

#include "EventDispatch.h"
#include "engine/Log.h"
#include "uitk/GComponent.h"

namespace uitk {

std::string_view EventTypeName(EventType type) {
  switch (type) {
    case EventType::Click: return "onClick";
    case EventType::ClickLink: return "onClickLink";
    case EventType::TouchBegin: return "onTouchBegin";
    case EventType::TouchMove: return "onTouchMove";
    case EventType::TouchEnd: return "onTouchEnd";
    case EventType::DragStart: return "onDragStart";
    case EventType::DragMove: return "onDragMove";
    case EventType::DragEnd: return "onDragEnd";
    case EventType::Drop: return "onDrop";
    case EventType::Changed: return "onChanged";
    case EventType::FocusIn: return "onFocusIn";
    case EventType::FocusOut: return "onFocusOut";
    case EventType::Scroll: return "onScroll";
    case EventType::ScrollEnd: return "onScrollEnd";
    case EventType::ClickItem: return "onClickItem";
    case EventType::AddedToStage: return "onAddedToStage";
    case EventType::RemovedFromStage: return "onRemovedFromStage";
    case EventType::GestureBegin: return "onBegin";
    case EventType::GestureAction: return "onAction";
    case EventType::GestureEnd: return "onEnd";
    case EventType::PositionChanged: return "onPositionChanged";
    case EventType::SizeChanged: return "onSizeChanged";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------
// EventListener

int EventListener::Add(Callback cb) {
  // A result of 0 tells the caller that nothing was added.
  if (!cb) return 0;
  const int id = _nextId++;
  // The callback sits behind a shared pointer so that Run can hold it while the list is being
  // cleared.
  _items.push_back({id, std::make_shared<Callback>(std::move(cb))});
  return id;
}

int EventListener::Add(Callback0 cb) {
  // Tested before wrapping, because the lambda around an empty callback would itself count as set.
  if (!cb) return 0;
  return Add(Callback([fn = std::move(cb)](EventContext&) { fn(); }));
}

// Setting an empty callback just leaves the list empty, since Add ignores it.
void EventListener::Set(Callback cb) {
  Clear();
  Add(std::move(cb));
}

void EventListener::Set(Callback0 cb) {
  Clear();
  Add(std::move(cb));
}

void EventListener::Remove(int id) {
  for (auto it = _items.begin(); it != _items.end(); ++it)
    if (it->id == id) {
      _items.erase(it);
      // Ends a walk in progress in Run. Add leaves the generation alone, so adding a listener from
      // inside a listener does not end the walk.
      ++_generation;
      return;
    }
}

void EventListener::Clear() {
  if (_items.empty()) return;
  _items.clear();
  ++_generation;
}

void EventListener::Run(EventContext& context) {
  // A change of the list during the walk ends it: the handlers that were removed must not
  // run, and the one running now stays alive through the local reference.
  const std::uint32_t generation = _generation;
  // Taken once, so a listener added during the walk waits for the next event: with 2 listeners, a
  // third added by the first does not run this time.
  const std::size_t n = _items.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (_generation != generation || i >= _items.size()) break;
    const std::shared_ptr<Callback> fn = _items[i].fn;
    (*fn)(context);
  }
}

// Most lists are empty most of the time (a position change calls one on every move): they
// cost nothing then.
bool EventListener::Call() {
  if (_items.empty()) return false;
  return EventDispatch::Dispatch(*this, _owner, dynamic_cast<GObject*>(_owner));
}
bool EventListener::Call(std::string_view data) {
  if (_items.empty()) return false;
  return EventDispatch::Dispatch(*this, _owner, dynamic_cast<GObject*>(_owner), data);
}
bool EventListener::Call(const std::shared_ptr<engine::Object>& dataObject) {
  if (_items.empty()) return false;
  return EventDispatch::Dispatch(*this, _owner, dynamic_cast<GObject*>(_owner), {}, dataObject);
}
// An owner that is not a GObject has no parents to climb, so its own list is called. For a GObject
// an empty list is no reason to stop here: a parent may be listening, and the built-in behaviour
// runs in any case.
bool EventListener::BubbleCall() {
  auto* obj = dynamic_cast<GObject*>(_owner);
  if (obj == nullptr) return Call();
  return EventDispatch::Bubble(*obj, _type);
}

// ---------------------------------------------------------------------------------------
// Dispatch

InputEvent EventDispatch::current;

namespace {
// Listeners may dispatch other events: each nesting level has its own context, made up
// front, so dispatching never allocates.
constexpr std::size_t kMaxDepth = 16;
std::array<EventContext, kMaxDepth> g_contexts;
// The number of contexts in use, which is also the index of the next free one.
std::size_t g_depth = 0;
}  // namespace

EventContext* EventDispatch::Acquire() {
  // Indexes 0 to 15 can be in use at once. The callers answer a null context with false, so a
  // dropped event counts as not prevented.
  if (g_depth >= kMaxDepth) {
    engine::Log::Error("UI events nest deeper than {} levels; the event is dropped", kMaxDepth);
    return nullptr;
  }
  EventContext* c = &g_contexts[g_depth++];
  // Contexts are reused, so what the last event left is reset here; the type, sender and initiator
  // are filled in by the caller.
  c->_input = current;
  c->_stopped = false;
  c->_defaultPrevented = false;
  c->_data.clear();
  c->_dataObject.reset();
  return c;
}

// Clears the references at once, so an idle context neither keeps a data object alive nor points
// at a dead sender.
void EventDispatch::Release(EventContext* c) {
  c->_dataObject.reset();
  c->_sender = nullptr;
  c->_initiator = nullptr;
  --g_depth;
}

bool EventDispatch::Dispatch(EventListener& listener, EventDispatcher* sender, GObject* initiator, std::string_view data,
                             const std::shared_ptr<engine::Object>& dataObject) {
  if (listener._items.empty()) return false;
  // A listener may drop the last outside reference to the sender, and with it the list that is
  // being run.
  const std::shared_ptr<void> keep = sender != nullptr ? sender->KeepAlive() : nullptr;
  EventContext* c = Acquire();
  if (c == nullptr) return false;
  c->_type = listener._type;
  c->_sender = sender;
  c->_initiator = initiator;
  c->_data.assign(data);
  c->_dataObject = dataObject;
  listener.Run(*c);
  const bool prevented = c->_defaultPrevented;
  Release(c);
  return prevented;
}

void EventDispatch::RunDefault(GObject& target, EventType type, EventContext& c) {
  switch (type) {
    case EventType::TouchBegin: target.OnTouchBeginDefault(c); break;
    case EventType::TouchMove: target.OnTouchMoveDefault(c); break;
    case EventType::TouchEnd: target.OnTouchEndDefault(c); break;
    case EventType::Click: target.OnClickDefault(c); break;
    default: break;
  }
}

bool EventDispatch::Bubble(GObject& from, EventType type) {
  EventContext* c = Acquire();
  if (c == nullptr) return false;
  c->_type = type;
  c->_initiator = &from;
  GObjectPtr cur = from.SharedThis();
  while (cur && cur->IsAlive()) {
    c->_sender = cur.get();
    RunDefault(*cur, type, *c);
    // The built-in behaviour runs first, so if it stops the propagation, this object's own
    // listeners are skipped along with the parents.
    if (EventListener* l = cur->FindListener(type); l != nullptr && !c->_stopped) l->Run(*c);
    if (c->_stopped) break;
    // The parent is read after the handlers have run, so an object that was moved meanwhile leads
    // to its new parent, and one that was removed ends the walk.
    cur = cur->GetParent();
  }
  const bool prevented = c->_defaultPrevented;
  Release(c);
  return prevented;
}

bool EventDispatch::Single(GObject& target, EventType type) {
  EventContext* c = Acquire();
  if (c == nullptr) return false;
  const GObjectPtr keep = target.SharedThis();
  c->_type = type;
  c->_initiator = &target;
  c->_sender = &target;
  RunDefault(target, type, *c);
  // The built-in behaviour may have destroyed the target, in which case its listeners stay silent;
  // the reference above keeps this test valid.
  if (EventListener* l = target.FindListener(type); l != nullptr && target.IsAlive()) l->Run(*c);
  const bool prevented = c->_defaultPrevented;
  Release(c);
  return prevented;
}

}  // namespace uitk
