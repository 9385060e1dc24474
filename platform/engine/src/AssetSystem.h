// The engine's side of bundles, built-in resources and scene loads: the table of loaded
// bundles, the caches of loaded assets, and the loader thread. Main thread, except what
// LoaderThread.h says runs on the loader thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AssetSource.h"
#include "AssetTable.h"
#include "LoaderThread.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/SceneManager.h"

namespace engine {

class Engine;
class Scene;
struct LoadPlan;

// One loaded bundle, or the built-in resources.
struct AssetSourceState {
  std::string name;  // the bundle's name; empty for the resources
  bool isResources = false;
  std::shared_ptr<const AssetTable> table;
  std::shared_ptr<AssetSource> source;  // reset when the bundle is unloaded
  bool loaded = true;
  // The engine's cache of what was loaded from it, by entry name.
  std::map<std::string, ObjectPtr, std::less<>> assets;

  // "bundle/asset", or "Resources/asset", for messages.
  std::string Label(std::string_view entry) const;
};

class AssetSystem {
 public:
  explicit AssetSystem(Engine& engine);
  ~AssetSystem();
  AssetSystem(const AssetSystem&) = delete;
  AssetSystem& operator=(const AssetSystem&) = delete;

  // The frame loop's hand-over, at the start of every frame.
  void FrameStart();
  // Stops the loader thread and destroys every loaded asset and bundle.
  void Shutdown();
  bool WaitIdle(double timeoutSeconds);

  ThreadPriority priority = ThreadPriority::BelowNormal;

  // Bundles.
  std::shared_ptr<AssetBundleCreateRequest> OpenAsync(std::string path, std::uint32_t crc, std::uint64_t offset);
  std::shared_ptr<AssetBundle> Open(const std::string& path, std::uint32_t crc, std::uint64_t offset,
                                    std::string& error);
  // Registers a bundle that has just been opened; nullptr and error when its name is taken.
  std::shared_ptr<AssetBundle> Register(std::shared_ptr<AssetSource> source, std::shared_ptr<const AssetTable> table,
                                        std::string& error);
  std::shared_ptr<AssetBundle> FindBundle(std::string_view name) const;
  const std::vector<std::shared_ptr<AssetBundle>>& bundles() const { return _bundles; }
  void Unload(AssetBundle& bundle, bool unloadAllLoadedObjects);

  // Assets of a bundle or of the resources.
  std::shared_ptr<AssetRequest> LoadAsync(const std::shared_ptr<AssetSourceState>& from, std::string_view name,
                                          std::string_view type);
  ObjectPtr Load(const std::shared_ptr<AssetSourceState>& from, std::string_view name, std::string_view type,
                 std::string& error);
  // The built-in resources, read from resources.json on first use.
  const std::shared_ptr<AssetSourceState>& resources();

  // Scenes.
  std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view pathOrName, LoadSceneMode mode);
  std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::shared_ptr<Scene>& scene, std::string notFound);

  std::shared_ptr<AssetOperation> UnloadUnusedAssets();

  // For the jobs (main thread).
  bool BuildPlan(LoadPlan& plan, std::string& error);
  void ReleaseUnused();
  Engine& engine() { return _engine; }

 private:
  bool Plan(const std::shared_ptr<AssetSourceState>& from, const AssetEntry& entry, LoadPlan& plan, std::string& error);
  std::shared_ptr<AssetSourceState> SourceOfRef(const std::shared_ptr<AssetSourceState>& from,
                                                const AssetRef& ref) const;

  Engine& _engine;
  LoaderThread _loader;
  std::vector<std::shared_ptr<AssetBundle>> _bundles;  // loaded, in the order they were opened
  std::shared_ptr<AssetSourceState> _resources;
  std::string _resourcesError;  // why resources.json could not be read
  // Objects of bundles unloaded without their objects: still the engine's until nobody
  // references them (UnloadUnusedAssets).
  std::vector<ObjectPtr> _orphans;
  bool _shutDown = false;
};

// Decodes every entry of a plan that is not loaded yet. Any thread.
void DecodePlan(LoadPlan& plan, AsyncOperation* progress, std::string& error);

// Scene objects of a template node at the root of a scene (Assets.cpp).
std::shared_ptr<GameObject> InstantiateInto(const TemplateNode& node, Scene* scene, const std::string& origin);

}  // namespace engine
