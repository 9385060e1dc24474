#include "ui/GTextExtension.h"

#include <utility>

namespace client {

namespace {

// The handler lives in the input's own listener list, so the input outlives every call.
void Replace(uitk::EventListener& list, uitk::GTextInput& input, UIDelegate::StringDelegate callback) {
  if (!callback) {
    list.Clear();
    return;
  }
  list.Set(uitk::EventListener::Callback0([&input, cb = std::move(callback)] { cb(input.text()); }));
}

}  // namespace

void GTextExtension::AddChangeListener(uitk::GTextInput& input, UIDelegate::StringDelegate callback) {
  Replace(input.onChanged, input, std::move(callback));
}

void GTextExtension::AddFocusInListener(uitk::GTextInput& input, UIDelegate::StringDelegate callback) {
  Replace(input.onFocusIn, input, std::move(callback));
}

void GTextExtension::AddFocusOutListener(uitk::GTextInput& input, UIDelegate::StringDelegate callback) {
  Replace(input.onFocusOut, input, std::move(callback));
}

}  // namespace client
