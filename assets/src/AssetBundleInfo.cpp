/*
 * Carries one bundle's record through its load cycle: reference counts go up and down the
 * dependency graph, starts and last releases become queued tasks, and operations and engine
 * requests are kept by key so that repeated calls share them. A start queues dependencies first,
 * then an optional download, the open, and the asset or scene task. The open's result is stored by
 * OnAssetBundleLoaded, which LoadAssetAsync relies on outside resource mode. Unloading clears the
 * kept requests and operations, so the next cycle starts afresh. In resource mode no bundle file
 * is opened and assets come from built-in resources.
 */
#include "assets/AssetBundleInfo.h"

#include "assets/AssetLoadRequest.h"
#include "assets/AssetManager.h"
#include "assets/AssetOperate.h"
#include "assets/AssetTask.h"
#include "assets/DownloadService.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "update/AssetPathCache.h"

namespace client {

namespace {

// The recorded operation under the key, or a new one recorded and executed once.
template <class Op, class Map, class... Args>
std::shared_ptr<Op> FindOrCreate(Map& map, std::string_view key, Args&&... args) {
  // The cast is unchecked, so within one map a key must stay tied to a single operation type. A
  // recorded operation comes back without being executed again.
  if (auto it = map.find(key); it != map.end()) return std::static_pointer_cast<Op>(it->second);
  auto op = std::make_shared<Op>(std::forward<Args>(args)...);
  map.emplace(std::string(key), op);
  op->Execute();
  return op;
}

}  // namespace

AssetBundleInfo::AssetBundleInfo(AssetManager& manager, std::string name, bool resourceMode)
    : _manager(manager), _assetBundleName(std::move(name)), _resourceMode(resourceMode) {}

AssetBundleInfo::~AssetBundleInfo() {
  // Only a test's own manager is torn down; what it had loaded stops counting.
  if (_state == AssetState::Loaded) --sAssetBundleNum;
}

// Looks at direct dependencies only and is true when there are none. A dependency whose file
// failed to open counts as loaded too, because OnAssetBundleLoaded sets Loaded either way.
bool AssetBundleInfo::IsDependencyLoaded() const {
  for (const AssetBundleInfo* dep : _dirDepsBundleList)
    if (!dep->IsLoaded()) return false;
  return true;
}

// Null means no dependencies. Names are appended without a duplicate check, so this belongs once
// per record; the pointers do not own the records, which must stay at their addresses.
void AssetBundleInfo::InitDepdency(const std::vector<std::string>* depList) {
  if (depList == nullptr) return;
  for (const std::string& name : *depList) _dirDepsBundleList.push_back(&_manager.GetBundleInfo(name));
}

void AssetBundleInfo::AddRef() {
  // Only the step from 0 to 1 reaches the dependencies: three requests on this bundle give it a
  // count of 3 but add just 1 to each dependency. DelRef mirrors this on the step from 1 to 0.
  if (_refCount++ != 0) return;
  for (AssetBundleInfo* dep : _dirDepsBundleList) dep->AddRef();
}

void AssetBundleInfo::DelRef() {
  if (_refCount-- != 1) return;
  // The unload is only queued, so a new reference can arrive before it runs; TryUnload checks the
  // count again for that reason.
  AddTask(std::make_shared<UnloadBundleTask>(this));
  for (AssetBundleInfo* dep : _dirDepsBundleList) dep->DelRef();
}

bool AssetBundleInfo::AddTask(std::shared_ptr<AssetTask> task) {
  if (_manager.AddTask(std::move(task))) return true;
  engine::Log::Error("AssetBundleInfo: the queue refused a task of {}", _assetBundleName);
  return false;
}

void AssetBundleInfo::StartLoadBundle(bool download, std::uint64_t visit) {
  // A dependency shared along several paths is walked once per start; a second walk
  // would find it started anyway, but on a lattice of shared dependencies the walks
  // would multiply.
  if (_visit == visit) return;
  _visit = visit;
  // Dependencies go first so that their tasks enter the queue ahead of this bundle's. The visit
  // mark is already set, so a dependency cycle ends here as well.
  for (AssetBundleInfo* dep : _dirDepsBundleList) dep->StartLoadBundle(download, visit);
  if (_state != AssetState::Unload) return;
  // Set before queuing, so a later start returns above instead of queuing a second open, and
  // TryUnload refuses until the open has ended.
  _state = AssetState::Loading;

  if (download) {
    const auto& service = _manager.GetDownloadService();
    const bool needed = service && service->NeedDownload(_assetBundleName);
    _isNewest = !needed;
    // Without the download the bundle must still open: from the file at hand.
    if (needed && !AddTask(std::make_shared<DownloadBundleTask>(this))) _isNewest = true;
  } else {
    _isNewest = true;
  }
  // A load that never got queued must not leave the record Loading for good, or every
  // later request would wait on an open that never comes.
  if (!AddTask(std::make_shared<LoadBundleTask>(this))) _state = AssetState::Unload;
}

void AssetBundleInfo::StartLoadAsset(AssetLoadRequest& request, bool download) {
  StartLoadBundle(download, _manager.NextLoadVisit());
  // The asset task is queued behind the bundle's own tasks. If it is refused, the request is
  // finished as failed at once, since no task would ever finish it.
  if (!AddTask(std::make_shared<LoadAssetTask>(this, &request))) request.OnLoadFinish(false);
}

void AssetBundleInfo::StartLoadScene(AssetLoadRequest& request, bool download) {
  StartLoadBundle(download, _manager.NextLoadVisit());
  if (!AddTask(std::make_shared<LoadSceneTask>(this, &request))) request.OnLoadFinish(false);
}

std::shared_ptr<DownloadBundleOperate> AssetBundleInfo::CreateDownloadBundleOperate() {
  return FindOrCreate<DownloadBundleOperate>(_assetOperateMap, DownloadBundleOperate::ID, this,
                                             _manager.GetDownloadService());
}

std::shared_ptr<LoadBundleOperate> AssetBundleInfo::CreateLoadBundleOperate() {
  return FindOrCreate<LoadBundleOperate>(_assetOperateMap, LoadBundleOperate::ID, this, _resourceMode);
}

std::shared_ptr<UnloadBundleOperate> AssetBundleInfo::CreateUnloadBundleOperate() {
  // Made anew each time: a recorded unload that found the bundle referenced again would be
  // returned later without executing, and the bundle would stay loaded.
  auto op = std::make_shared<UnloadBundleOperate>(this);
  op->Execute();
  return op;
}

std::shared_ptr<LoadAssetOperate> AssetBundleInfo::CreateLoadAssetOperate(const std::string& assetName) {
  return FindOrCreate<LoadAssetOperate>(_assetObjOperateMap, assetName, this, assetName);
}

std::shared_ptr<LoadSceneOperate> AssetBundleInfo::CreateLoadSceneOperate(const std::string& assetName) {
  return FindOrCreate<LoadSceneOperate>(_assetOperateMap, LoadSceneOperate::ID, this, assetName, _resourceMode);
}

std::shared_ptr<UnloadSceneOperate> AssetBundleInfo::CreateUnloadSceneOperate(const std::string& assetName) {
  return FindOrCreate<UnloadSceneOperate>(_assetOperateMap, UnloadSceneOperate::ID, this, assetName, _resourceMode);
}

std::shared_ptr<engine::AssetBundleCreateRequest> AssetBundleInfo::LoadAssetBundleAsync() {
  if (_resourceMode) return nullptr;
  // One open per load cycle; the request is kept until UnloadSelf or ReleaseForReset drops it.
  if (_assetBundleRequest) return _assetBundleRequest;
  const std::string path = AssetPathCache::Instance().GetBundlePath(_assetBundleName);
  _assetBundleRequest = engine::AssetBundle::LoadFromFileAsync(path, 0, ResConfusionStr.size());
  return _assetBundleRequest;
}

void AssetBundleInfo::OnAssetBundleDownloaded() { _isNewest = true; }

void AssetBundleInfo::OnAssetBundleLoaded() {
  _state = AssetState::Loaded;
  // Counts failed opens and resource-mode records as well, matching the decrements, which test
  // only for the Loaded state.
  ++sAssetBundleNum;
  if (!_assetBundle && _assetBundleRequest) {
    _assetBundle = _assetBundleRequest->assetBundle();
    if (!_assetBundle)
      engine::Log::Warning("AssetBundleInfo: {} did not open ({}); its loads will fail", _assetBundleName,
                           _assetBundleRequest->error());
  }
}

std::shared_ptr<engine::AssetRequest> AssetBundleInfo::LoadAssetAsync(const std::string& assetName) {
  if (auto it = _assetRequestMap.find(assetName); it != _assetRequestMap.end()) return it->second;
  std::shared_ptr<engine::AssetRequest> op;
  if (_resourceMode) {
    const auto folder = ResourceFolder(_assetBundleName);
    if (!folder) {
      engine::Log::Error("AssetBundleInfo: {} has no \".\", so it names no folder of built-in resources",
                         _assetBundleName);
      // Nothing is recorded on this path or when the bundle is absent, so a later call tries
      // again.
      return nullptr;
    }
    // For example, bundle "ui/icons.ab" with asset "star" asks for "ui/icons/star".
    op = engine::Resources::LoadAsync(*folder + "/" + assetName);
  } else {
    if (!_assetBundle) return nullptr;
    op = _assetBundle->LoadAssetAsync(assetName);
  }
  _assetRequestMap.emplace(assetName, op);
  return op;
}

void AssetBundleInfo::OnAssetObjLoaded(const std::string& assetName) {
  if (_assetObjMap.contains(assetName)) return;
  const auto it = _assetRequestMap.find(assetName);
  if (it == _assetRequestMap.end() || !it->second) return;
  // A request that yields no object leaves no entry, so IsAssetObjLoaded stays false for a failed
  // asset.
  if (engine::ObjectPtr obj = it->second->asset()) _assetObjMap.emplace(assetName, std::move(obj));
}

bool AssetBundleInfo::IsAssetObjLoaded(std::string_view name) const { return _assetObjMap.contains(name); }

engine::ObjectPtr AssetBundleInfo::GetAssetObj(std::string_view name) const {
  const auto it = _assetObjMap.find(name);
  return it == _assetObjMap.end() ? nullptr : it->second;
}

// True means nothing remains to be done, which includes a bundle that is referenced again and
// therefore kept. False means an open is still under way and the unload has to be tried later.
bool AssetBundleInfo::TryUnload() {
  if (_refCount > 0) return true;
  switch (_state) {
    case AssetState::Unload:
      return true;
    case AssetState::Loaded:
      UnloadSelf();
      return true;
    case AssetState::Loading:
      return false;
  }
  return false;
}

// Drops the record's state directly, without DelRef, so no unload tasks are queued and
// dependencies keep their counts until they are reset themselves. An open still running is
// returned, because the record forgets it here and the caller holds what is needed to deal with
// its bundle.
std::shared_ptr<engine::AssetBundleCreateRequest> AssetBundleInfo::ReleaseForReset(bool engineRuns) {
  std::shared_ptr<engine::AssetBundleCreateRequest> pending;
  std::shared_ptr<engine::AssetBundle> bundle = _assetBundle;
  if (engineRuns) {
    if (const auto it = _assetOperateMap.find(LoadSceneOperate::ID); it != _assetOperateMap.end()) {
      const auto& scene = static_cast<const LoadSceneOperate&>(*it->second);
      // The scene's unload is requested before its bundle is unloaded below.
      if (scene.IsSuccess()) engine::SceneManager::UnloadSceneAsync(scene.ScenePath());
    }
    if (!bundle && _assetBundleRequest) {
      if (_assetBundleRequest->IsDone())
        bundle = _assetBundleRequest->assetBundle();
      else
        pending = _assetBundleRequest;
    }
    if (bundle && bundle->IsAlive()) bundle->Unload(true);
  }
  if (_state == AssetState::Loaded) --sAssetBundleNum;
  _state = AssetState::Unload;
  _refCount = 0;
  _assetBundle.reset();
  _assetBundleRequest.reset();
  _assetObjMap.clear();
  _assetRequestMap.clear();
  _assetOperateMap.clear();
  _assetObjOperateMap.clear();
  return pending;
}

void AssetBundleInfo::UnloadSelf() {
  if (_state != AssetState::Loaded) engine::Log::Error("Invalid Unload Bundle {}", _assetBundleName);
  if (_assetBundle) {
    // A bundle of an engine that has shut down was unloaded with it.
    if (_assetBundle->IsAlive()) _assetBundle->Unload(true);
    _assetBundle.reset();
  }
  _state = AssetState::Unload;
  _assetBundleRequest.reset();
  _assetObjMap.clear();
  _assetRequestMap.clear();
  // Left in place, these operations would be handed out by FindOrCreate in the next cycle and
  // never executed again.
  _assetOperateMap.clear();
  _assetObjOperateMap.clear();
  --sAssetBundleNum;
}

std::optional<std::string> AssetBundleInfo::ResourceFolder(std::string_view bundleName) {
  // Cuts at the last dot: "a.b.ab" gives "a.b", and a name without a dot gives none.
  const std::size_t dot = bundleName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return std::string(bundleName.substr(0, dot));
}

}  // namespace client
