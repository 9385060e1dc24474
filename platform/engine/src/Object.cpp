/*
 * Hands out instance ids from an atomic counter starting at 1, and runs an object's destruction
 * hook while it still counts as alive.
 */
#include "engine/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object(std::string name)
    : _name(std::move(name)), _instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() = default;

void Object::MarkDestroyed() {
  if (!_alive) return;
  OnObjectDestroyed();
  _alive = false;
}

}  // namespace engine
