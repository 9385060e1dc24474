// The engine's own component types that scene-object templates may name.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/Assets.h"

namespace engine::detail {

// Adds the factories of the engine's component types to the registry's map (made once,
// when the registry is first used).
void AddEngineComponentTypes(std::map<std::string, ComponentFactory, std::less<>>& map);

}  // namespace engine::detail
