// What the listeners share: calling a handler that may replace itself.
#pragma once

namespace client::detail {

// Calls a handler through a copy, so a handler that replaces itself (a script setting the
// field again from inside it) is not destroyed while it runs. A bridge to a Lua function
// holds one shared reference, which a std::function keeps without allocating.
template <class F, class... A>
void Fire(const F& handler, A... args) {
  if (!handler) return;
  F copy = handler;
  copy(args...);
}

}  // namespace client::detail
