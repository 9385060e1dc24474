// AssetManager: the front of the asset system for the boot, the script manager, the UI
// and scene layers and the Lua scripts.
//
// Loading is asynchronous and known by request IDs (1 upward, 0 means none): a load
// call answers an ID at once; when the load has finished its ID goes on the one shared
// finish queue, which callers poll once per frame with GetFinishRequest (an ID that is
// not one's own must be tolerated and dropped); the object is then read with a getter;
// Unload(id) releases the request and with it the hold on its bundle. While a request is
// held, its bundle and the bundles it depends on stay loaded; when the last holder lets
// go, the queue unloads them.
//
//   const int id = AssetManager::Instance().LoadAssetAsync("default.ab", "asset_desc");
//   ...each frame:
//   bool ok = false;
//   if (AssetManager::Instance().GetFinishRequest(ok) == id && ok)
//     desc = AssetManager::Instance().GetAssetDesc("default.ab", "asset_desc");
//   ...later: AssetManager::Instance().Unload(id);
//
// Requests come from a pool made up front; when every request is live a new load is
// refused with an error line and the ID 0. The finish queue, the request table and the
// task queue allocate nothing in the steady state.
//
// The application calls Start once, Update once per frame (one pass of the task queue),
// and Stop at the end, which releases nothing: the manager lives for the whole run.
// Reset starts it over for the next engine of the same process (see there).
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetBundleInfo.h"
#include "assets/AssetLoadRequest.h"
#include "assets/AssetTaskManager.h"
#include "assets/StreamingAssetInfo.h"
#include "base/Singleton.h"
#include "engine/Assets.h"

struct lua_State;

namespace client {

class AssetDesc;
class DownloadService;
// Descriptors of the scene layer, which sits above this one; their getters below are
// templates so that they compile where the types are complete. ShaderDesc lives in this
// folder (assets/ShaderDesc.h); its getter keeps the same form.
class ModelDesc;
class EffectDesc;
class ShaderDesc;

struct AssetManagerOptions {
  std::size_t taskCapacity = AssetTaskManager::kDefaultCapacity;
  std::size_t requestCapacity = 4096;
  // The clock of the queue's budget and of the download wait; empty: steady_clock.
  AssetTaskManager::Clock clock;
};

class AssetManager : public Singleton<AssetManager> {
 public:
  // Public so that tests and tools can make their own; the game uses Instance().
  AssetManager() : AssetManager(AssetManagerOptions{}) {}
  explicit AssetManager(AssetManagerOptions options);
  // Only a test's own manager is ever destroyed: its records go, and the process-wide
  // counters forget what they counted for it.
  ~AssetManager();
  AssetManager(const AssetManager&) = delete;
  AssetManager& operator=(const AssetManager&) = delete;

  // Reads the resource mode ("ResRawMode") and registers the descriptor factory.
  void Start();
  // One pass of the task queue.
  void Update();
  void Stop() {}
  // Starts over, as a fresh process would find the manager: every request, queued task,
  // bundle and streaming record, the dependency table and the download service go, and
  // the running-task limit is the default again. What is loaded goes too: while the
  // engine runs its bundles are unloaded with their objects and the scenes they loaded
  // are unloaded, and a bundle still opening is unloaded by Update once it has opened.
  // (Once the engine has shut down it has unloaded them itself.) IDs keep counting up,
  // so an ID handed out before is never taken for a later request: it is unknown, and
  // Unload ignores it. Call Start again before the next use. Not from inside Update.
  void Reset();

  // Loading and releasing. download asks the update manager to fetch the bundle first
  // when its file list names a newer copy.
  std::int32_t LoadAssetAsync(const std::string& bundleName, const std::string& assetName, bool download = false);
  std::int32_t LoadSceneAsync(const std::string& bundleName, const std::string& assetName, bool download = false);
  // path is relative to the engine's streaming-assets directory.
  std::int32_t LoadStreamingAssetAsync(const std::string& path);
  // The next finished request that is still held, or 0 (success false).
  std::int32_t GetFinishRequest(bool& success);
  // Releases a finished request now, or a running one when it finishes (it then never
  // reaches the finish queue). An ID that is not live is ignored.
  void Unload(std::int32_t reqID);
  void UnloadUnusedAsset();

  std::int32_t GetTaskNum() const { return _assetTaskManager.GetTaskNum(); }
  void SetMaxTaskNum(std::int32_t value);
  std::int32_t GetBundleNum() const;

  // The bundle registry: every name gets one record on first mention, with its
  // dependencies bound from the table at that moment.
  AssetBundleInfo& GetBundleInfo(const std::string& bundleName);
  StreamingAssetInfo& GetStreamingAssetInfo(const std::string& path);
  // The first list registered for a name stays.
  void AddDependency(const std::string& bundleName, std::vector<std::string> depList);
  const std::vector<std::string>* GetDependency(const std::string& bundleName) const;
  // A raw Lua function, called as manager:InitDependency(bundleName, {names...}). Pushes
  // true when a list was registered, false for a wrong argument count or a bundle name
  // that is not a string. Entries that are neither strings nor numbers are skipped with
  // a warning rather than registered as names.
  static int InitDependency(lua_State* L);

  // Synchronous getters: the cached object of that name and type, or none. They create
  // the bundle's record when needed and never start a load.
  engine::ObjectPtr GetAssetObj(const std::string& bundleName, const std::string& assetName);
  template <class T>
  std::shared_ptr<T> GetAssetObjWithType(const std::string& bundleName, const std::string& assetName) {
    return GetBundleInfo(bundleName).GetAssetObjWithType<T>(assetName);
  }
  std::shared_ptr<engine::Texture2D> GetTexture2D(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<engine::Material> GetMaterial(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<engine::GameObjectTemplate> GetGameObject(const std::string& bundleName,
                                                            const std::string& assetName);
  std::shared_ptr<engine::Font> GetFont(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<engine::Mesh> GetMesh(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<engine::TextAsset> GetTextAsset(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<engine::NavMeshData> GetNavMeshData(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<engine::AnimatorController> GetAnimatorController(const std::string& bundleName,
                                                                    const std::string& assetName);
  std::shared_ptr<AssetDesc> GetAssetDesc(const std::string& bundleName, const std::string& assetName);
  template <class Desc = ModelDesc>
  std::shared_ptr<Desc> GetModelDesc(const std::string& bundleName, const std::string& assetName) {
    return GetAssetObjWithType<Desc>(bundleName, assetName);
  }
  template <class Desc = EffectDesc>
  std::shared_ptr<Desc> GetParticleDesc(const std::string& bundleName, const std::string& assetName) {
    return GetAssetObjWithType<Desc>(bundleName, assetName);
  }
  template <class Desc = ShaderDesc>
  std::shared_ptr<Desc> GetShaderDesc(const std::string& bundleName, const std::string& assetName) {
    return GetAssetObjWithType<Desc>(bundleName, assetName);
  }
  // The streaming file's text or texture, or none; never starts a read.
  std::optional<std::string> GetSAssetText(const std::string& path);
  std::shared_ptr<engine::Texture2D> GetSAssetTexture(const std::string& path);

  // For the records: queue a task (false when the queue refused it).
  bool AddTask(std::shared_ptr<AssetTask> task);

  // The update manager's side of on-demand downloads; null: nothing needs downloading.
  void SetDownloadService(std::shared_ptr<DownloadService> service) { _downloadService = std::move(service); }
  const std::shared_ptr<DownloadService>& GetDownloadService() const { return _downloadService; }
  // The clock the queue and the download wait read.
  std::chrono::steady_clock::time_point Now() const { return _clock(); }

  bool IsResourceMode() const { return _isResourceMode; }
  // Requests live now, and the most the pool holds. For tests and tools.
  std::size_t LiveRequestCount() const { return _assetRequestMap.size(); }
  std::size_t RequestCapacity() const { return _requestCapacity; }
  const AssetTaskManager& TaskManager() const { return _assetTaskManager; }

 private:
  friend class AssetBundleInfo;
  // A number for each load start, so that a dependency shared along several paths is
  // walked once per start.
  std::uint64_t NextLoadVisit() { return ++_loadVisit; }
  AssetLoadRequest* CreateLoadRequest();
  void FreeLoadRequest(AssetLoadRequest& request);
  void OnRequestFinish(AssetLoadRequest& request);
  AssetLoadRequest::FinishCallback FinishCallback();
  // Whether a load on the record would walk a dependency cycle; logs the cycle.
  bool RefuseCycle(AssetBundleInfo& info, std::int32_t requestID);
  // The second half of InitDependency: reads the copied names, which cannot raise.
  static void InitDependencyFromStack(lua_State* L, int nameIndex, int listIndex, long long count);
  // The finish queue may only hold IDs of requests finished since the last poll; when
  // nobody polls it drops IDs released meanwhile rather than grow.
  void PushFinished(std::int32_t id);

  AssetTaskManager::Clock _clock;
  bool _isResourceMode = false;
  std::unordered_map<std::string, std::unique_ptr<AssetBundleInfo>> _bundleInfoMap;
  std::unordered_map<std::string, std::unique_ptr<StreamingAssetInfo>> _sassetInfoMap;
  // After the records, so that the queued tasks (which point at records and requests)
  // go first when a test's manager is torn down.
  AssetTaskManager _assetTaskManager;
  std::int32_t _assetReqID = 0;

  // The request pool: made up front, never grown.
  std::size_t _requestCapacity;
  std::unique_ptr<AssetLoadRequest[]> _requestStorage;
  std::vector<AssetLoadRequest*> _assetRequestCache;
  // The nodes of the request table and the blocks of the finish queue are recycled by
  // this pool, so that issuing and releasing requests allocates nothing once warm.
  std::pmr::unsynchronized_pool_resource _requestMemory;
  std::pmr::unordered_map<std::int32_t, AssetLoadRequest*> _assetRequestMap;
  std::pmr::deque<std::int32_t> _finishRequestQueue;

  std::unordered_map<std::string, std::vector<std::string>> _dependencyMap;
  std::shared_ptr<DownloadService> _downloadService;
  std::uint64_t _loadVisit = 0;
  // Bundle opens under way when the manager was reset: nobody holds them, so each is
  // unloaded once it has opened rather than stay loaded in the engine for good.
  // Known by the engine they run in (the instance ID of its persistent scene, never
  // reused): those of an engine that has gone never finish and are dropped.
  struct AbandonedOpen {
    std::shared_ptr<engine::AssetBundleCreateRequest> open;
    std::uint64_t engineMark = 0;
  };
  std::vector<AbandonedOpen> _abandonedOpens;
  void UnloadAbandonedOpens();
};

}  // namespace client
