// The callback kinds that the scripts hand to the UI extension operations. Each is a plain
// std::function, so a Lua function stands in for one through the binding layer's bridges.
// An empty callback (a script passing nil) is never called: the operations that take one
// then clear the handlers they would have replaced.
#pragma once

#include <functional>
#include <string>

namespace client {

struct UIDelegate {
  using VoidDelegate = std::function<void()>;
  using PosDelegate = std::function<void(float x, float y)>;
  // The spelling is the scripts' own.
  using ClickDelegete = std::function<void(float x, float y, bool isDouble)>;
  using StringDelegate = std::function<void(const std::string& s)>;
  using FloatDelegate = std::function<void(float value)>;
};

}  // namespace client
