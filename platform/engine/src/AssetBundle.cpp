/*
 * Forwards every bundle call to the asset system of the current engine, which opens files, loads
 * assets and keeps the list of bundles. A bundle object itself holds a name and a shared source
 * state. Its queries read the table in that state, but only while the state is marked as loaded;
 * otherwise they answer false or empty and leave the table pointer alone.
 */
#include "engine/AssetBundle.h"

#include "AssetSystem.h"
#include "engine/Engine.h"

namespace engine {
namespace {
// Looked up again on every call, so nothing here holds on to one engine's asset system.
AssetSystem& System() { return Engine::Current().assets(); }
}  // namespace

ThreadPriority BackgroundLoading::priority() { return System().priority; }
void BackgroundLoading::SetPriority(ThreadPriority priority) { System().priority = priority; }

AssetBundle::AssetBundle(std::string name, std::shared_ptr<AssetSourceState> source)
    : Object(std::move(name)), _source(std::move(source)) {}
AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string path, std::uint32_t crc,
                                                                         std::uint64_t offset) {
  return System().OpenAsync(std::move(path), crc, offset);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::uint32_t crc, std::uint64_t offset,
                                                       std::string* error) {
  // The system writes its reason into a local, since callers may pass no error string. The text is
  // moved out only on failure, so a successful open leaves *error as it was.
  std::string why;
  auto bundle = System().Open(path, crc, offset, why);
  if (!bundle && error != nullptr) *error = std::move(why);
  return bundle;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() { return System().bundles(); }

std::shared_ptr<AssetBundle> AssetBundle::Find(std::string_view name) { return System().FindBundle(name); }

bool AssetBundle::Contains(std::string_view assetName) const {
  // The order matters: the loaded flag is tested first because the table is dereferenced right
  // after it.
  return _source->loaded && _source->table->FindAsset(assetName) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (!_source->loaded) return names;
  for (const auto& e : _source->table->assets) names.push_back(e.name);
  return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> paths;
  if (!_source->loaded) return paths;
  for (const auto& e : _source->table->scenes) paths.push_back(e.name);
  return paths;
}

std::vector<std::string> AssetBundle::GetDependencies() const {
  return _source->loaded ? _source->table->dependencies : std::vector<std::string>{};
}

bool AssetBundle::isStreamedSceneAssetBundle() const {
  // A bundle with two scenes and one asset is not a scene bundle, and neither is one with no
  // entries at all.
  return _source->loaded && _source->table->assets.empty() && !_source->table->scenes.empty();
}

std::shared_ptr<AssetRequest> AssetBundle::LoadAssetAsync(std::string_view name, std::string_view type) {
  return System().LoadAsync(_source, name, type);
}

ObjectPtr AssetBundle::LoadAsset(std::string_view name, std::string_view type, std::string* error) {
  std::string why;
  // A null object is the only sign of failure here; the reason is passed on just as in
  // LoadFromFile.
  ObjectPtr o = System().Load(_source, name, type, why);
  if (!o && error != nullptr) *error = std::move(why);
  return o;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) { System().Unload(*this, unloadAllLoadedObjects); }

}  // namespace engine
