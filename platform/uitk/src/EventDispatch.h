// Running listeners: the contexts handed to them and the bubbling walk.
#pragma once

#include <memory>
#include <string_view>

#include "uitk/Event.h"
#include "uitk/GObject.h"

namespace uitk {

struct EventDispatch {
  // The touch being handled; copied into every context.
  static InputEvent current;

  // Runs one list with this sender and initiator. Returns whether the default was prevented.
  static bool Dispatch(EventListener& listener, EventDispatcher* sender, GObject* initiator, std::string_view data = {},
                       const std::shared_ptr<engine::Object>& dataObject = nullptr);
  // From the object up through its parents: each object's built-in behaviour, then its
  // listeners, until the propagation is stopped.
  static bool Bubble(GObject& from, EventType type);
  // One object only: built-in behaviour and listeners.
  static bool Single(GObject& target, EventType type);

 private:
  static EventContext* Acquire();
  static void Release(EventContext* c);
  static void RunDefault(GObject& target, EventType type, EventContext& c);
};

}  // namespace uitk
