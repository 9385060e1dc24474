/*
 * Sets a raycaster's event mask from the low 32 bits of a 64-bit number.
 */
#include "scene_extensions/PhysicsRaycasterExtension.h"

namespace client {

// Going through uint32 keeps the bit pattern, so 4294967295 becomes -1, with all 32 bits set.
void PhysicsRaycasterExtension::SetEventMask(engine::PhysicsRaycaster& r, std::int64_t mask) {
  r.eventMask = static_cast<std::int32_t>(static_cast<std::uint32_t>(mask));
}

}  // namespace client
