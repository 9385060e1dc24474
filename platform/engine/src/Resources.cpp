/*
 * Forwards calls to the current engine's asset system, loading and looking up paths in its
 * resources(), and keeps no state of its own.
 */
#include "engine/Resources.h"

#include "AssetSystem.h"
#include "engine/Engine.h"

namespace engine {
namespace {
AssetSystem& System() { return Engine::Current().assets(); }
}  // namespace

ObjectPtr Resources::Load(std::string_view path, std::string_view type, std::string* error) {
  std::string why;
  ObjectPtr o = System().Load(System().resources(), path, type, why);
  // Written only on failure; after a success the caller's string keeps its old content.
  if (!o && error != nullptr) *error = std::move(why);
  return o;
}

std::shared_ptr<AssetRequest> Resources::LoadAsync(std::string_view path, std::string_view type) {
  return System().LoadAsync(System().resources(), path, type);
}

bool Resources::Exists(std::string_view path) { return System().resources()->table->FindAsset(path) != nullptr; }

std::shared_ptr<AssetOperation> Resources::UnloadUnusedAssets() { return System().UnloadUnusedAssets(); }

}  // namespace engine
