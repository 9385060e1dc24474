// AssetBundleInfo: the asset system's record of one bundle, kept for the whole run.
//
// The record knows its load state, how many holders reference it (live requests on it,
// and referenced bundles that list it as a direct dependency), its direct dependencies,
// the opened engine bundle, the objects loaded from it and the operations of the current
// load cycle. A load cycle runs from leaving Unload until coming back to it; the handle,
// the objects and the operations belong to one cycle and go together at the unload.
//
// The record runs no engine work itself: it hands tasks to its asset manager's queue,
// and the tasks call back when their operations are done. Main thread only.
//
// Bundle files are the 8 bytes of ResConfusionStr followed by the engine's bundle; the
// file is opened at the offset of the prefix's length with the engine's checksum test
// off.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetTypes.h"
#include "engine/Object.h"

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class AssetRequest;
}  // namespace engine

namespace client {

class AssetLoadRequest;
class AssetManager;
class AssetOperate;
class AssetTask;
class DownloadBundleOperate;
class LoadAssetOperate;
class LoadBundleOperate;
class LoadSceneOperate;
class UnloadBundleOperate;
class UnloadSceneOperate;

class AssetBundleInfo {
 public:
  static constexpr std::string_view ResConfusionStr = "yivqsqw0";

  AssetBundleInfo(AssetManager& manager, std::string name, bool resourceMode);
  ~AssetBundleInfo();
  AssetBundleInfo(const AssetBundleInfo&) = delete;
  AssetBundleInfo& operator=(const AssetBundleInfo&) = delete;

  const std::string& AssetBundleName() const { return _assetBundleName; }
  AssetState State() const { return _state; }
  const std::shared_ptr<engine::AssetBundle>& AssetBundle() const { return _assetBundle; }
  // True when the bundle may be opened: no download was asked for, none was needed, or
  // the download step has ended (whatever its outcome).
  bool IsNewest() const { return _isNewest; }
  bool IsLoaded() const { return _state == AssetState::Loaded; }
  // Every direct dependency is loaded (their own dependencies are not looked at).
  bool IsDependencyLoaded() const;
  std::int32_t RefCount() const { return _refCount; }
  bool ResourceMode() const { return _resourceMode; }
  const std::vector<AssetBundleInfo*>& DirectDependencies() const { return _dirDepsBundleList; }
  AssetManager& Manager() const { return _manager; }

  // Bundles loaded now, process-wide: completed loads minus unloads.
  static std::int32_t AssetBundleNum() { return sAssetBundleNum; }

  // Binds the direct dependencies once, creating their records depth first.
  void InitDepdency(const std::vector<std::string>* depList);

  // A holder more or one fewer. The first reference holds the direct dependencies; the
  // last one queues this bundle's unload and then lets go of the dependencies.
  void AddRef();
  void DelRef();

  // Queue the loads of the dependency tree (dependencies first), the download when one
  // is asked for and needed, the bundle open, then the asset or scene load.
  void StartLoadAsset(AssetLoadRequest& request, bool download);
  void StartLoadScene(AssetLoadRequest& request, bool download);

  // The operations of the current load cycle: the recorded one, or a new one that is
  // recorded and executed once.
  std::shared_ptr<DownloadBundleOperate> CreateDownloadBundleOperate();
  std::shared_ptr<LoadBundleOperate> CreateLoadBundleOperate();
  // Not recorded: an unload that found the bundle referenced again (or still loading)
  // must not stop a later unload of the same cycle from running.
  std::shared_ptr<UnloadBundleOperate> CreateUnloadBundleOperate();
  std::shared_ptr<LoadAssetOperate> CreateLoadAssetOperate(const std::string& assetName);
  // Keyed per bundle, not per scene name: a bundle carries one scene.
  std::shared_ptr<LoadSceneOperate> CreateLoadSceneOperate(const std::string& assetName);
  std::shared_ptr<UnloadSceneOperate> CreateUnloadSceneOperate(const std::string& assetName);

  // The engine's open of the bundle file, started once per load cycle; none in resource
  // mode.
  std::shared_ptr<engine::AssetBundleCreateRequest> LoadAssetBundleAsync();
  void OnAssetBundleDownloaded();
  // The state becomes Loaded also when the open failed: such a bundle has no handle and
  // simply yields no objects.
  void OnAssetBundleLoaded();

  // The engine's load of one asset, shared by every request for the name in this cycle;
  // none when the bundle has no handle (or, in resource mode, no folder name).
  std::shared_ptr<engine::AssetRequest> LoadAssetAsync(const std::string& assetName);
  void OnAssetObjLoaded(const std::string& assetName);
  bool IsAssetObjLoaded(std::string_view name) const;

  engine::ObjectPtr GetAssetObj(std::string_view name) const;
  template <class T>
  std::shared_ptr<T> GetAssetObjWithType(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(GetAssetObj(name));
  }

  // Unloads when nobody references the bundle and it is loaded; false while it loads.
  bool TryUnload();

  // The folder of a bundle's built-in resources: the name without its last "." and what
  // follows. None for a name with no ".".
  static std::optional<std::string> ResourceFolder(std::string_view bundleName);

 private:
  friend class AssetManager;
  void StartLoadBundle(bool download, std::uint64_t visit);
  // The manager's reset: unloads what this record holds at once, without the queue, and
  // returns an open that is still under way (none when there is none).
  std::shared_ptr<engine::AssetBundleCreateRequest> ReleaseForReset(bool engineRuns);
  // Queues a task, or reports that the queue refused it.
  bool AddTask(std::shared_ptr<AssetTask> task);
  void UnloadSelf();

  AssetManager& _manager;
  std::string _assetBundleName;
  AssetState _state = AssetState::Unload;
  std::int32_t _refCount = 0;
  bool _resourceMode;
  std::vector<AssetBundleInfo*> _dirDepsBundleList;
  std::shared_ptr<engine::AssetBundle> _assetBundle;
  std::map<std::string, engine::ObjectPtr, std::less<>> _assetObjMap;
  std::shared_ptr<engine::AssetBundleCreateRequest> _assetBundleRequest;
  std::map<std::string, std::shared_ptr<engine::AssetRequest>, std::less<>> _assetRequestMap;
  std::map<std::string, std::shared_ptr<AssetOperate>, std::less<>> _assetOperateMap;
  std::map<std::string, std::shared_ptr<AssetOperate>, std::less<>> _assetObjOperateMap;
  bool _isNewest = false;

  // The asset manager's bookkeeping: the last load start that visited this record (so
  // a shared dependency is walked once per start), and whether the dependency graph
  // below it has a cycle (known once, since dependencies are bound at creation).
  std::uint64_t _visit = 0;
  enum class CycleCheck : std::uint8_t { Unknown, None, Cycle } _cycle = CycleCheck::Unknown;

  static inline std::int32_t sAssetBundleNum = 0;
};

}  // namespace client
