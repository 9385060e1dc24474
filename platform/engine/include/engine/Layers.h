// Layers by name: 32 layers, the first few named by the engine, the rest by the game.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  // The layer's index, or -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  // The layer's name; empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names a layer (the game's layers 8 to 31, or renames a built-in one).
  static bool SetLayerName(int layer, std::string name);
  // The bit mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
