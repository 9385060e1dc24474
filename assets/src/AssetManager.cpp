/*
 * Keeps one record per bundle name and per streaming path, and serves loads on them from a fixed
 * pool of requests. A load finds or makes the record, takes a request, starts it and returns its
 * ID. When the request ends, its callback either frees it, if it was cancelled, or queues the ID,
 * which the caller polls with GetFinishRequest. The request then stays live until Unload gives it
 * back to the pool. Raw mode and dependency lists are read when a bundle's record is made, so
 * Start and AddDependency must come before the first use of that bundle.
 */
#include "assets/AssetManager.h"

#include <lua.hpp>

#include <climits>

#include "assets/AssetDesc.h"
#include "assets/AssetTask.h"
#include "assets/EffectDesc.h"
#include "assets/MaterialDesc.h"
#include "assets/ModelDesc.h"
#include "assets/ShaderDesc.h"
#include "assets/ShaderRuleDesc.h"
#include "config/GameConfig.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace client {

namespace {

AssetTaskManager::Clock OrSteadyClock(AssetTaskManager::Clock clock) {
  if (clock) return clock;
  return [] { return std::chrono::steady_clock::now(); };
}

bool EngineRuns() { return engine::Engine::Exists() && !engine::Engine::Current().IsShutDown(); }

// The ID of the persistent scene tells one engine run from another, so an open left over from an
// earlier engine can be recognised.
std::uint64_t EngineMark() { return engine::Engine::Current().persistentScene().GetInstanceID(); }

}  // namespace

// Members are built in the order of their declaration, so _clock must stay declared before
// _assetTaskManager, and _requestMemory before the map and the queue that take its address.
AssetManager::AssetManager(AssetManagerOptions options)
    : _clock(OrSteadyClock(std::move(options.clock))),
      _assetTaskManager(options.taskCapacity, _clock),
      _requestCapacity(options.requestCapacity),
      _requestStorage(std::make_unique<AssetLoadRequest[]>(options.requestCapacity)),
      _assetRequestMap(&_requestMemory),
      _finishRequestQueue(&_requestMemory) {
  _assetRequestCache.reserve(_requestCapacity);
  // Handed out from the front of the storage first; the order is of no consequence.
  for (std::size_t i = _requestCapacity; i-- > 0;) _assetRequestCache.push_back(&_requestStorage[i]);
  // Live requests never outnumber the pool, so the map does not have to grow later.
  _assetRequestMap.reserve(_requestCapacity);
}

AssetManager::~AssetManager() = default;

// The raw mode read here is copied into each bundle record at creation; a record made earlier
// keeps the value it was given.
void AssetManager::Start() {
  _isResourceMode = GameConfig::GetClientConfigBool("ResRawMode", false);
  // Every descriptor type is known before the first bundle loads: the boot's first
  // bundles already hold a shader and a material descriptor.
  AssetDesc::RegisterFactory();
  ShaderDesc::RegisterFactory();
  MaterialDesc::RegisterFactory();
  ShaderRuleDesc::RegisterFactory();
  ModelDesc::RegisterFactory();  // with AvatarDesc, which model descriptors name
  EffectDesc::RegisterFactory();
}

void AssetManager::Update() {
  if (!_abandonedOpens.empty()) UnloadAbandonedOpens();
  _assetTaskManager.Update();
}

// Returns the manager to its state before Start, except that _assetReqID runs on: an ID kept from
// before the reset can't match a later request.
void AssetManager::Reset() {
  const bool engineRuns = EngineRuns();
  // The queue goes first, then the requests (whose release queues unloads, which go the
  // same way), then the records, which unload what they hold directly.
  _assetTaskManager.Clear();
  while (!_assetRequestMap.empty()) FreeLoadRequest(*_assetRequestMap.begin()->second);
  // FreeLoadRequest leaves IDs in this queue, so they are dropped here in one go.
  _finishRequestQueue.clear();
  _assetTaskManager.Clear();
  if (!engineRuns) _abandonedOpens.clear();
  // An open that a record hands back is kept with the mark of its engine, and Update unloads it
  // once it is done.
  for (auto& [name, info] : _bundleInfoMap)
    if (auto open = info->ReleaseForReset(engineRuns)) _abandonedOpens.push_back({std::move(open), EngineMark()});
  for (auto& [path, info] : _sassetInfoMap) info->Unload();
  // Bundle records point to the records they depend on, so all of them are released before the
  // first is destroyed.
  _bundleInfoMap.clear();
  _sassetInfoMap.clear();
  _dependencyMap.clear();
  _downloadService.reset();
  _isResourceMode = false;
  // The task limit is static and would otherwise carry over into the next start.
  AssetTask::SetMaxTaskNum(AssetTask::kDefaultMaxTaskNum);
}

// An entry leaves the list in one of two ways: its engine is no longer the current one, or its
// open is done. Until then it is looked at again on each Update.
void AssetManager::UnloadAbandonedOpens() {
  const std::uint64_t mark = EngineRuns() ? EngineMark() : 0;
  std::erase_if(_abandonedOpens, [mark](const AbandonedOpen& a) {
    // The bundle belonged to another engine, so the entry is dropped without touching the open.
    if (a.engineMark != mark) return true;
    if (!a.open->IsDone()) return false;
    if (const auto& bundle = a.open->assetBundle(); bundle && bundle->IsAlive()) bundle->Unload(true);
    return true;
  });
}

bool AssetManager::AddTask(std::shared_ptr<AssetTask> task) { return _assetTaskManager.AddTask(std::move(task)); }

void AssetManager::SetMaxTaskNum(std::int32_t value) { AssetTask::SetMaxTaskNum(value); }

// The number comes from a static count in AssetBundleInfo, not from the size of this manager's
// map.
std::int32_t AssetManager::GetBundleNum() const { return AssetBundleInfo::AssetBundleNum(); }

// ---------------------------------------------------------------------------------------
// The registry

AssetBundleInfo& AssetManager::GetBundleInfo(const std::string& bundleName) {
  if (auto it = _bundleInfoMap.find(bundleName); it != _bundleInfoMap.end()) return *it->second;
  // The record enters the registry before its dependencies are resolved, so a name that
  // (wrongly) depends on itself finds its own record instead of recursing.
  auto& slot = _bundleInfoMap[bundleName];
  slot = std::make_unique<AssetBundleInfo>(*this, bundleName, _isResourceMode);
  AssetBundleInfo& info = *slot;
  // The list may be null when none was added for the name. Dependencies are bound only here, so a
  // list added later doesn't reach this record.
  info.InitDepdency(GetDependency(bundleName));
  return info;
}

// Makes the record on first use, also when the call comes from a getter and nothing was loaded
// from that path.
StreamingAssetInfo& AssetManager::GetStreamingAssetInfo(const std::string& path) {
  auto& slot = _sassetInfoMap[path];
  if (!slot) slot = std::make_unique<StreamingAssetInfo>(*this, path);
  return *slot;
}

// The first list given for a name stands; a later one for the same name is ignored.
void AssetManager::AddDependency(const std::string& bundleName, std::vector<std::string> depList) {
  _dependencyMap.try_emplace(bundleName, std::move(depList));
}

// Null means that no list was added, which differs from an empty list. The pointer leads into the
// table, so it must not be kept past Reset.
const std::vector<std::string>* AssetManager::GetDependency(const std::string& bundleName) const {
  const auto it = _dependencyMap.find(bundleName);
  return it == _dependencyMap.end() ? nullptr : &it->second;
}

// Returns true when the request must fail. The answer is kept in _cycle, so the graph below a
// record is searched once. For A -> B, C and B -> C, the search finishes C, then B, and on meeting
// C again from A skips it as explored.
bool AssetManager::RefuseCycle(AssetBundleInfo& root, std::int32_t requestID) {
  using Check = AssetBundleInfo::CycleCheck;
  if (root._cycle != Check::Unknown) {
    if (root._cycle == Check::None) return false;
  } else {
    // Depth first without recursion; the path from the root is the stack itself. The
    // graph below a record is fixed once the record exists (dependencies are bound at
    // creation), so what is learnt here holds for the rest of the run.
    struct Frame {
      AssetBundleInfo* info;
      // Index of the dependency to visit next when the search comes back to this record.
      std::size_t next;
    };
    std::vector<Frame> path{{&root, 0}};
    std::vector<AssetBundleInfo*> done;
    // A missing key is a record not met yet, true is one on the current path, and false is one
    // fully explored.
    std::unordered_map<AssetBundleInfo*, bool> onPath{{&root, true}};
    std::string cycle;
    while (!path.empty() && cycle.empty()) {
      Frame& top = path.back();
      const auto& deps = top.info->DirectDependencies();
      if (top.next == deps.size()) {
        onPath[top.info] = false;
        done.push_back(top.info);
        path.pop_back();
        continue;
      }
      // The index moves on before the push below, which may reallocate path and leave top
      // dangling.
      AssetBundleInfo* dep = deps[top.next++];
      // An earlier search cleared everything below this record, so there is no need to go down
      // again.
      if (dep->_cycle == Check::None) continue;
      auto [it, fresh] = onPath.try_emplace(dep, true);
      if (!fresh && !it->second) continue;  // explored already, no cycle below it
      if (!fresh) {
        // dep is on the path: the cycle runs from it down to here and back.
        std::size_t from = 0;
        while (path[from].info != dep) ++from;
        // The root may only lead to the cycle without being in it: for X -> A -> B -> A the text
        // is "A -> B -> A", without X.
        for (std::size_t i = from; i < path.size(); ++i) cycle += path[i].info->AssetBundleName() + " -> ";
        cycle += dep->AssetBundleName();
        break;
      }
      path.push_back({dep, 0});
    }
    if (cycle.empty()) {
      for (AssetBundleInfo* info : done) info->_cycle = Check::None;
      return false;
    }
    // Only the root is marked; the other records on the way get their own search when a request
    // names them.
    root._cycle = Check::Cycle;
    engine::Log::Error("AssetManager: the dependencies of {} form a cycle: {}", root.AssetBundleName(), cycle);
  }
  // Reached for a remembered cycle too, so each refused request is logged while the path itself is
  // logged once.
  engine::Log::Error("AssetManager: request {} on {} fails: its dependencies form a cycle", requestID,
                     root.AssetBundleName());
  return true;
}

// Takes exactly three arguments, of which the second is the bundle name and the third the list;
// the first is not looked at. Gives Lua false for a wrong count or name. A third argument that is
// not a table counts as an empty list and still gives true.
int AssetManager::InitDependency(lua_State* L) {
  // Lua raises its errors with a longjmp, which would skip the destructors of C++
  // objects. So the first half only calls Lua and owns nothing: it copies the names into
  // a fresh Lua table (false for an entry that is not a name). The second half only
  // reads that table with calls that cannot raise, and builds the C++ list.
  if (lua_gettop(L) != 3) {
    lua_pushboolean(L, 0);
    return 1;
  }
  if (lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER) {
    engine::Log::Error("AssetManager.InitDependency: the bundle name is a {}, not a string", luaL_typename(L, 2));
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_tostring(L, -1);  // a number becomes its text on this copy only
  lua_newtable(L);      // 5: the names
  lua_Integer count = 0;
  if (lua_istable(L, 3)) {
    // lua_next promises no order, so the names may come out in another order than the script wrote
    // them. A table {"a", 7, true} yields "a", "7" and false.
    lua_pushnil(L);
    while (lua_next(L, 3) != 0) {
      const int type = lua_type(L, -1);
      if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        // Converting a copy, never the value in place, keeps lua_next's key untouched.
        lua_pushvalue(L, -1);
        lua_tostring(L, -1);
      } else {
        lua_pushboolean(L, 0);
      }
      // lua_rawseti pops the copy and lua_pop the value, which leaves the key on top for the next
      // lua_next.
      lua_rawseti(L, 5, ++count);
      lua_pop(L, 1);
    }
  }
  InitDependencyFromStack(L, 4, 5, count);
  lua_pushboolean(L, 1);
  return 1;
}

void AssetManager::InitDependencyFromStack(lua_State* L, int nameIndex, int listIndex, long long count) {
  std::size_t length = 0;
  const char* text = lua_tolstring(L, nameIndex, &length);  // a string already: no conversion, no error
  // Built with the length, so a name holding a zero byte is not cut short.
  std::string bundleName(text, length);
  std::vector<std::string> depList;
  depList.reserve(static_cast<std::size_t>(count));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, listIndex, i);
    if (lua_type(L, -1) == LUA_TSTRING) {
      text = lua_tolstring(L, -1, &length);
      depList.emplace_back(text, length);
    } else {
      engine::Log::Warning("AssetManager.InitDependency: entry {} of the list of {} is not a name; it is left out", i,
                           bundleName);
    }
    // One pop per round keeps the stack level however long the list is.
    lua_pop(L, 1);
  }
  Instance().AddDependency(bundleName, std::move(depList));
}

// ---------------------------------------------------------------------------------------
// Requests

AssetLoadRequest::FinishCallback AssetManager::FinishCallback() {
  // One pointer: small enough for std::function to keep without allocating.
  return [this](AssetLoadRequest& request) { OnRequestFinish(request); };
}

// Returns null when the pool is empty or the IDs have run out, and the load functions turn that
// into 0.
AssetLoadRequest* AssetManager::CreateLoadRequest() {
  if (_assetRequestCache.empty()) {
    engine::Log::Error("AssetManager: all {} requests are live; the load is refused", _requestCapacity);
    return nullptr;
  }
  // IDs are never reused, and the test comes before the increment because signed overflow is
  // undefined.
  if (_assetReqID == INT32_MAX) {
    engine::Log::Error("AssetManager: request IDs are used up; the load is refused");
    return nullptr;
  }
  AssetLoadRequest* request = _assetRequestCache.back();
  _assetRequestCache.pop_back();
  request->SetRequestID(++_assetReqID);
  _assetRequestMap.emplace(request->RequestID(), request);
  return request;
}

// The map entry is erased while the request still carries its ID. The ID may remain in the finish
// queue, where GetFinishRequest skips it.
void AssetManager::FreeLoadRequest(AssetLoadRequest& request) {
  _assetRequestMap.erase(request.RequestID());
  request.Reset();
  _assetRequestCache.push_back(&request);
}

// A request cancelled while running could not be freed by Unload, so that happens here and its ID
// is never reported.
void AssetManager::OnRequestFinish(AssetLoadRequest& request) {
  if (request.IsCancel())
    FreeLoadRequest(request);
  else
    PushFinished(request.RequestID());
}

void AssetManager::PushFinished(std::int32_t id) {
  // Released IDs pile up if nobody polls. With a capacity of 100, the push that finds 200 entries
  // first throws out those no longer live.
  if (_finishRequestQueue.size() >= 2 * _requestCapacity) {
    // Only live requests are worth keeping, and there are at most _requestCapacity.
    std::erase_if(_finishRequestQueue, [this](std::int32_t queued) { return !_assetRequestMap.contains(queued); });
  }
  _finishRequestQueue.push_back(id);
}

std::int32_t AssetManager::LoadAssetAsync(const std::string& bundleName, const std::string& assetName, bool download) {
  AssetBundleInfo& info = GetBundleInfo(bundleName);
  AssetLoadRequest* request = CreateLoadRequest();
  if (request == nullptr) return 0;
  const std::int32_t id = request->RequestID();
  // A cycle still yields a valid ID: the request fails at once and is reported through the finish
  // queue like any other failure, so the caller must release it too.
  if (RefuseCycle(info, id)) {
    request->InitRefusedRequest(AssetRequestType::Asset, assetName, FinishCallback());
    request->OnLoadFinish(false);
    return id;
  }
  // The request must have its record and callback before the start, since its end is reported
  // through them.
  request->InitLoadAssetRequest(&info, assetName, FinishCallback());
  info.StartLoadAsset(*request, download);
  return id;
}

std::int32_t AssetManager::LoadSceneAsync(const std::string& bundleName, const std::string& assetName, bool download) {
  AssetBundleInfo& info = GetBundleInfo(bundleName);
  AssetLoadRequest* request = CreateLoadRequest();
  if (request == nullptr) return 0;
  const std::int32_t id = request->RequestID();
  if (RefuseCycle(info, id)) {
    request->InitRefusedRequest(AssetRequestType::Scene, assetName, FinishCallback());
    request->OnLoadFinish(false);
    return id;
  }
  request->InitLoadSceneRequest(&info, assetName, FinishCallback());
  info.StartLoadScene(*request, download);
  return id;
}

// There is no cycle check here, because a streaming record is a single file without dependencies.
std::int32_t AssetManager::LoadStreamingAssetAsync(const std::string& path) {
  StreamingAssetInfo& info = GetStreamingAssetInfo(path);
  AssetLoadRequest* request = CreateLoadRequest();
  if (request == nullptr) return 0;
  const std::int32_t id = request->RequestID();
  request->InitLoadStreamingAssetRequest(&info, FinishCallback());
  info.StartLoadStreamingAsset(*request);
  return id;
}

// Hands out one ID per call, each in the order it was queued, and 0 when none is left. IDs
// released since they were queued are skipped. The request itself stays live until Unload.
std::int32_t AssetManager::GetFinishRequest(bool& success) {
  while (!_finishRequestQueue.empty()) {
    const std::int32_t id = _finishRequestQueue.front();
    _finishRequestQueue.pop_front();
    if (const auto it = _assetRequestMap.find(id); it != _assetRequestMap.end()) {
      success = it->second->IsSuccess();
      return id;
    }
  }
  success = false;
  return 0;
}

// Does nothing for an ID that is unknown or already released. A running request is only marked,
// and OnRequestFinish frees it when it ends.
void AssetManager::Unload(std::int32_t reqID) {
  const auto it = _assetRequestMap.find(reqID);
  if (it == _assetRequestMap.end()) return;
  AssetLoadRequest& request = *it->second;
  request.SetIsCancel(true);
  if (!request.IsRunning()) FreeLoadRequest(request);
}

// The release goes through the task queue and so happens on a later update; a refusal is logged
// but not returned.
void AssetManager::UnloadUnusedAsset() {
  if (!AddTask(std::make_shared<UnloadUnuseAssetTask>()))
    engine::Log::Error("AssetManager: the queue refused the release of unused assets");
}

// ---------------------------------------------------------------------------------------
// Getters

engine::ObjectPtr AssetManager::GetAssetObj(const std::string& bundleName, const std::string& assetName) {
  return GetBundleInfo(bundleName).GetAssetObj(assetName);
}

// This and the typed getters below differ only in the type they ask for.
std::shared_ptr<engine::Texture2D> AssetManager::GetTexture2D(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::Texture2D>(b, a);
}
std::shared_ptr<engine::Material> AssetManager::GetMaterial(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::Material>(b, a);
}
std::shared_ptr<engine::GameObjectTemplate> AssetManager::GetGameObject(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::GameObjectTemplate>(b, a);
}
std::shared_ptr<engine::Font> AssetManager::GetFont(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::Font>(b, a);
}
std::shared_ptr<engine::Mesh> AssetManager::GetMesh(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::Mesh>(b, a);
}
std::shared_ptr<engine::TextAsset> AssetManager::GetTextAsset(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::TextAsset>(b, a);
}
std::shared_ptr<engine::NavMeshData> AssetManager::GetNavMeshData(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::NavMeshData>(b, a);
}
std::shared_ptr<engine::AudioClip> AssetManager::GetAudioClip(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<engine::AudioClip>(b, a);
}
std::shared_ptr<engine::AnimatorController> AssetManager::GetAnimatorController(const std::string& b,
                                                                                const std::string& a) {
  return GetAssetObjWithType<engine::AnimatorController>(b, a);
}
std::shared_ptr<AssetDesc> AssetManager::GetAssetDesc(const std::string& b, const std::string& a) {
  return GetAssetObjWithType<AssetDesc>(b, a);
}

// Returns a copy of the record's cached text, so the result outlives the record.
std::optional<std::string> AssetManager::GetSAssetText(const std::string& path) {
  return GetStreamingAssetInfo(path).GetText();
}

std::shared_ptr<engine::Texture2D> AssetManager::GetSAssetTexture(const std::string& path) {
  return GetStreamingAssetInfo(path).GetTexture();
}

}  // namespace client
