// The operation the scripts call on a physics raycaster: its event layer mask from an
// integer bit mask (raycaster:SetEventMask(mask)).
#pragma once

#include <cstdint>

#include "engine/EventSystem.h"

namespace client {

class PhysicsRaycasterExtension {
 public:
  // Bit n set: objects on layer n take pointer events through this raycaster. Only the
  // low 32 bits count, so a script's mask with layer 31 set (1 << 31, beyond a 32-bit
  // signed integer in Lua) is taken as it is meant.
  static void SetEventMask(engine::PhysicsRaycaster& r, std::int64_t mask);
};

}  // namespace client
