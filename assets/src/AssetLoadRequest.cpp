/*
 * Carries one load from set-up until its slot is given back. The InitLoad methods take a reference
 * on their target, OnLoadFinish records the result and calls back, and Reset gives the reference
 * up again. That reference keeps the bundle or streaming asset counted as in use while the request
 * holds it.
 */
#include "assets/AssetLoadRequest.h"

#include "assets/AssetBundleInfo.h"
#include "assets/AssetManager.h"
#include "assets/AssetTask.h"
#include "assets/StreamingAssetInfo.h"
#include "engine/Log.h"

namespace client {

// Slots are reused, so the state of the previous load is overwritten here. Both targets start
// null, which lets Reset skip the release for a request that took no reference.
void AssetLoadRequest::Init(AssetRequestType type, FinishCallback finishCallback) {
  _requestType = type;
  _callback = std::move(finishCallback);
  _isCancel = false;
  _isRunning = true;
  _isSuccess = false;
  _bundleInfo = nullptr;
  _sAssetInfo = nullptr;
}

void AssetLoadRequest::InitLoadAssetRequest(AssetBundleInfo* bundleInfo, const std::string& assetName,
                                            FinishCallback finishCallback) {
  Init(AssetRequestType::Asset, std::move(finishCallback));
  _bundleInfo = bundleInfo;
  _assetName = assetName;
  _bundleInfo->AddRef();
}

void AssetLoadRequest::InitLoadSceneRequest(AssetBundleInfo* bundleInfo, const std::string& assetName,
                                            FinishCallback finishCallback) {
  Init(AssetRequestType::Scene, std::move(finishCallback));
  _bundleInfo = bundleInfo;
  _assetName = assetName;
  _bundleInfo->AddRef();
}

void AssetLoadRequest::InitLoadStreamingAssetRequest(StreamingAssetInfo* info, FinishCallback finishCallback) {
  Init(AssetRequestType::StreamingAsset, std::move(finishCallback));
  _sAssetInfo = info;
  _sAssetInfo->AddRef();
}

// Sets no target and takes no reference: such a request exists to report its failure through the
// callback.
void AssetLoadRequest::InitRefusedRequest(AssetRequestType type, const std::string& assetName,
                                          FinishCallback finishCallback) {
  Init(type, std::move(finishCallback));
  _assetName = assetName;
}

// The type picks which reference to give back. Clearing the pointer keeps a second Reset from
// releasing it twice.
void AssetLoadRequest::Reset() {
  switch (_requestType) {
    case AssetRequestType::StreamingAsset:
      if (_sAssetInfo) _sAssetInfo->DelRef();
      _sAssetInfo = nullptr;
      break;
    case AssetRequestType::Scene:
      if (_bundleInfo) {
        // The scene goes before its bundle: the unload is queued ahead of the bundle's.
        if (!_bundleInfo->Manager().AddTask(std::make_shared<UnloadSceneTask>(_bundleInfo, _assetName)))
          engine::Log::Error("AssetLoadRequest: the queue refused the unload of the scene of {}",
                             _bundleInfo->AssetBundleName());
        _bundleInfo->DelRef();
      }
      _bundleInfo = nullptr;
      break;
    case AssetRequestType::Asset:
      if (_bundleInfo) _bundleInfo->DelRef();
      _bundleInfo = nullptr;
      break;
  }
  _callback = nullptr;
}

void AssetLoadRequest::OnLoadFinish(bool isSuccess) {
  // Both flags settle before the callback runs, since the callback can return this slot to the
  // pool.
  _isRunning = false;
  _isSuccess = isSuccess;
  // The callback may free this request, which clears _callback: call a copy taken out
  // of the request rather than the member being cleared.
  if (FinishCallback callback = std::move(_callback)) {
    // A moved-from std::function holds an unspecified value, so it is emptied explicitly.
    _callback = nullptr;
    callback(*this);
  }
}

}  // namespace client
