// Events: listener lists, the event context that a listener receives, and the input
// event of a touch.
//
// Every object that sends events (UI objects, controllers, scroll panes, gestures) holds
// one EventListener per kind of event. A list can add a handler, replace all its
// handlers with one (Set) and remove all (Clear). Changes made while the list is being
// called take effect from the next call: a handler that replaces the list's handlers
// does not see the new one run for the same event, and it is never freed while it runs.
//
// Touch events bubble: they run the listeners of the touched object, then of its
// parents, until a listener stops the propagation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace uitk {

class GObject;
class EventListener;

enum class EventType : std::uint8_t {
  Click,
  ClickLink,
  TouchBegin,
  TouchMove,
  TouchEnd,
  DragStart,
  DragMove,
  DragEnd,
  Drop,
  Changed,
  FocusIn,
  FocusOut,
  Scroll,
  ScrollEnd,
  ClickItem,
  AddedToStage,
  RemovedFromStage,
  GestureBegin,
  GestureAction,
  GestureEnd,
  PositionChanged,
  SizeChanged,
};
std::string_view EventTypeName(EventType type);

// The touch that caused an event, in stage coordinates (screen pixels from the top-left
// corner).
struct InputEvent {
  float x = 0.0f;
  float y = 0.0f;
  int touchId = 0;
  bool isDoubleClick = false;
  int clickCount = 0;
};

// Everything that sends events derives from this.
class EventDispatcher {
 public:
  virtual ~EventDispatcher() = default;
  // The listener list of that kind of event, or null when this sender has none.
  virtual EventListener* FindListener(EventType) { return nullptr; }
  // A reference that keeps the sender (and so its listener lists) in memory while its
  // listeners run, even if one of them drops the last other reference.
  virtual std::shared_ptr<void> KeepAlive() { return nullptr; }
};

class EventContext {
 public:
  EventType type() const { return _type; }
  // Whose listener runs now: the touched object first, then each parent in turn.
  EventDispatcher* sender() const { return _sender; }
  // Where the event began: the touched object, or the sender for events that do not bubble.
  GObject* initiator() const { return _initiator; }
  const InputEvent& inputEvent() const { return _input; }
  // The text of the event: the link of a link click, the text of a text input.
  const std::string& data() const { return _data; }
  // The object of the event: what a drop carries, the item of a list click.
  const std::shared_ptr<engine::Object>& dataObject() const { return _dataObject; }

  void StopPropagation() { _stopped = true; }
  bool isPropagationStopped() const { return _stopped; }
  // Cancels what the toolkit would do after the event (a drag start then starts no drag).
  void PreventDefault() { _defaultPrevented = true; }
  bool isDefaultPrevented() const { return _defaultPrevented; }

 private:
  friend class EventListener;
  friend struct EventDispatch;
  EventType _type = EventType::Click;
  EventDispatcher* _sender = nullptr;
  GObject* _initiator = nullptr;
  InputEvent _input;
  std::string _data;
  std::shared_ptr<engine::Object> _dataObject;
  bool _stopped = false;
  bool _defaultPrevented = false;
};

class EventListener {
 public:
  using Callback = std::function<void(EventContext&)>;
  using Callback0 = std::function<void()>;

  EventListener(EventDispatcher* owner, EventType type) : _owner(owner), _type(type) {}
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  EventType type() const { return _type; }

  // Adds a handler; the returned id removes it.
  int Add(Callback cb);
  int Add(Callback0 cb);
  // Replaces every handler with this one.
  void Set(Callback cb);
  void Set(Callback0 cb);
  void Remove(int id);
  void Clear();
  bool isEmpty() const { return _items.empty(); }
  std::size_t count() const { return _items.size(); }

  // Runs the handlers with the owner as sender and initiator; returns whether one of
  // them prevented the default.
  bool Call();
  bool Call(std::string_view data);
  bool Call(const std::shared_ptr<engine::Object>& dataObject);
  // Runs the handlers of the owner (a UI object) and then of its parents.
  bool BubbleCall();

 private:
  friend struct EventDispatch;
  struct Item {
    int id;
    std::shared_ptr<Callback> fn;
  };
  void Run(EventContext& context);

  EventDispatcher* _owner;
  EventType _type;
  std::vector<Item> _items;
  std::uint32_t _generation = 0;
  int _nextId = 1;
};

}  // namespace uitk
