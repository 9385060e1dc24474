/*
 * Translates between layer numbers and names, using the name table in the current engine's state.
 */
#include "engine/Layers.h"

#include "EngineState.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() { return Engine::Current().state().layerNames; }
}  // namespace

// The lowest layer wins when two share a name. An empty name is refused because it would match a
// layer without one.
int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return false;
  Names()[layer] = std::move(name);
  return true;
}

// Unknown names add no bit; names on layers 0 and 3 give 1 | 8 = 9.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

}  // namespace engine
