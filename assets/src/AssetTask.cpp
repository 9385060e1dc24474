/*
 * Defines the life of a queued task: PreCheck at the head of the queue, OnStart, OnUpdate until it
 * gives true, OnEnd to report, and OnReset to let go of records and operations. AssetTask::Update
 * drives these steps and counts running tasks in a static counter shared by all task types. The
 * concrete tasks create their operation through a record, poll it, and tell the record or the
 * request when it is done.
 */
#include "assets/AssetTask.h"

#include "assets/AssetBundleInfo.h"
#include "assets/AssetLoadRequest.h"
#include "assets/AssetManager.h"
#include "assets/AssetOperate.h"
#include "assets/StreamingAssetInfo.h"
#include "engine/Log.h"

namespace client {

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// Returns true once, when the task has finished and can be dropped. Starting returns false, so a
// task needs at least two calls: one to start and a later one to end.
bool AssetTask::Update() {
  if (_running) {
    if (!OnUpdate()) return false;
    _running = false;
    // The running slot is given back before OnEnd, so the finished task no longer counts against
    // the limit while its end is handled.
    --sCurTaskNum;
    OnEnd();
    return true;
  }
  // The limit is tested first, so OnStart has no effects while there is no room. With a limit of 2
  // and two tasks running, a third waits untouched. An OnStart that gives false takes no slot and
  // is tried again on the next call.
  if (sCurTaskNum < sMaxTaskNum && OnStart()) {
    _running = true;
    ++sCurTaskNum;
  }
  return false;
}

void AssetTask::SetMaxTaskNum(std::int32_t value) {
  if (value < 1) {
    engine::Log::Warning("AssetTask: a running limit of {} would stop every load; the limit stays {}", value,
                         sMaxTaskNum);
    return;
  }
  sMaxTaskNum = value;
}

// Gives back the slot of a task removed before its end. Without this the shared count would stay
// too high and fewer tasks could start from then on.
void AssetTask::Abandon() {
  if (!_running) return;
  _running = false;
  --sCurTaskNum;
}

// ---------------------------------------------------------------------------------------

bool DownloadBundleTask::OnStart() {
  _operate = _bundleInfo->CreateDownloadBundleOperate();
  // Taken from the clock of the manager, the same one OnUpdate measures against.
  _watch = _bundleInfo->Manager().Now();
  return true;
}

bool DownloadBundleTask::OnUpdate() {
  // A download that never reports must not hold the bundle back for good: after the
  // wait the bundle opens from whatever file is there.
  return _operate->IsDone() || _bundleInfo->Manager().Now() - _watch > kTimeout;
}

void DownloadBundleTask::OnEnd() { _bundleInfo->OnAssetBundleDownloaded(); }

void DownloadBundleTask::OnReset() {
  _bundleInfo = nullptr;
  _operate.reset();
}

bool LoadBundleTask::OnStart() {
  // Stays queued, without using a running slot, until the record says its file is the newest.
  if (!_bundleInfo->IsNewest()) return false;
  _operate = _bundleInfo->CreateLoadBundleOperate();
  return true;
}

bool LoadBundleTask::OnUpdate() { return _operate->IsDone(); }

void LoadBundleTask::OnEnd() { _bundleInfo->OnAssetBundleLoaded(); }

void LoadBundleTask::OnReset() {
  _bundleInfo = nullptr;
  _operate.reset();
}

// Runs when the task is at the head of the queue. Nothing ahead of it can still load the bundle or
// its dependencies, so waiting would block the queue; the request is finished through OnEnd
// instead. Further back, OnStart gives false for the same condition and the task waits.
bool LoadAssetTask::PreCheck() {
  if (_bundleInfo->IsLoaded() && _bundleInfo->IsDependencyLoaded()) return true;
  const std::string& assetName = _request->AssetName();
  engine::Log::Info("[LoadAssetTask:PreCheck Fail] {} {} {} {} {}", _bundleInfo->AssetBundleName(), assetName,
                    TrueFalse(_bundleInfo->IsLoaded()), TrueFalse(_bundleInfo->IsDependencyLoaded()),
                    TrueFalse(_bundleInfo->IsAssetObjLoaded(assetName)));
  OnEnd();
  return false;
}

bool LoadAssetTask::OnStart() {
  if (!_bundleInfo->IsLoaded() || !_bundleInfo->IsDependencyLoaded()) return false;
  _operate = _bundleInfo->CreateLoadAssetOperate(_request->AssetName());
  return true;
}

bool LoadAssetTask::OnUpdate() { return !_operate || _operate->IsDone(); }

void LoadAssetTask::OnEnd() {
  // The request may be freed by its own finish (a cancelled one), so read what is
  // needed of it first.
  const std::string assetName = _request->AssetName();
  _bundleInfo->OnAssetObjLoaded(assetName);
  // The record takes in the loaded object first, and its answer decides the result, not the
  // operation, which may be missing after a failed PreCheck.
  _request->OnLoadFinish(_bundleInfo->IsAssetObjLoaded(assetName));
}

// The request is not touched here, only forgotten: its slot may already be back in the pool.
void LoadAssetTask::OnReset() {
  _bundleInfo = nullptr;
  _request = nullptr;
  _operate.reset();
}

// Waits for the bundle and its dependencies, since the scene is taken from the open bundle.
bool LoadSceneTask::OnStart() {
  if (!_bundleInfo->IsLoaded() || !_bundleInfo->IsDependencyLoaded()) return false;
  _operate = _bundleInfo->CreateLoadSceneOperate(_request->AssetName());
  return true;
}

bool LoadSceneTask::OnUpdate() { return !_operate || _operate->IsDone(); }

// A missing operation counts as done in OnUpdate and as a failure here.
void LoadSceneTask::OnEnd() { _request->OnLoadFinish(_operate && _operate->IsSuccess()); }

void LoadSceneTask::OnReset() {
  _bundleInfo = nullptr;
  _request = nullptr;
  _operate.reset();
}

bool LoadStreamingAssetTask::OnStart() {
  _operate = _streamingAssetInfo->CreateLoadStreamingAssetOperate();
  return true;
}

bool LoadStreamingAssetTask::OnUpdate() { return _operate->IsDone(); }

void LoadStreamingAssetTask::OnEnd() {
  // The record is told first, so it is up to date when the callback of the request runs.
  _streamingAssetInfo->OnLoadFinish();
  _reqeust->OnLoadFinish(_operate->IsSuccess());
}

void LoadStreamingAssetTask::OnReset() {
  _streamingAssetInfo = nullptr;
  _reqeust = nullptr;
  _operate.reset();
}

bool UnloadBundleTask::OnStart() {
  _operate = _bundleInfo->CreateUnloadBundleOperate();
  return true;
}

void UnloadBundleTask::OnReset() {
  _bundleInfo = nullptr;
  _operate.reset();
}

bool UnloadSceneTask::OnStart() {
  // Works from its own copy of the name, because the request that queued it is reset right
  // afterwards.
  _operate = _bundleInfo->CreateUnloadSceneOperate(_assetName);
  return true;
}

bool UnloadSceneTask::OnUpdate() { return !_operate || _operate->IsDone(); }

void UnloadSceneTask::OnReset() {
  _bundleInfo = nullptr;
  _assetName.clear();
  _operate.reset();
}

bool UnloadStreamingAssetTask::OnStart() {
  _operate = _streamingAssetInfo->CreateUnloadStreamingAssetOperate();
  return true;
}

void UnloadStreamingAssetTask::OnReset() {
  _streamingAssetInfo = nullptr;
  _operate.reset();
}

bool UnloadUnuseAssetTask::OnStart() {
  // This release concerns no single record, so the task builds and starts the operation itself.
  _operate = std::make_shared<UnloadUnusedAssetOperate>();
  _operate->Execute();
  return true;
}

bool UnloadUnuseAssetTask::OnUpdate() { return !_operate || _operate->IsDone(); }

void UnloadUnuseAssetTask::OnReset() { _operate.reset(); }

}  // namespace client
