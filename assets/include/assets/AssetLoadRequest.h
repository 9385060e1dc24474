// AssetLoadRequest: one caller's load of an asset, a scene or a streaming asset, known to
// the caller by its ID. The asset manager owns a fixed pool of them and sets one up
// again for each new request; holding a request holds its bundle (or file) loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "assets/AssetTypes.h"

namespace client {

class AssetBundleInfo;
class StreamingAssetInfo;

class AssetLoadRequest {
 public:
  using FinishCallback = std::function<void(AssetLoadRequest&)>;

  AssetLoadRequest() = default;
  AssetLoadRequest(const AssetLoadRequest&) = delete;
  AssetLoadRequest& operator=(const AssetLoadRequest&) = delete;

  AssetRequestType RequestType() const { return _requestType; }
  std::int32_t RequestID() const { return _requestID; }
  const std::string& AssetName() const { return _assetName; }
  AssetBundleInfo* BundleInfo() const { return _bundleInfo; }
  StreamingAssetInfo* SAssetInfo() const { return _sAssetInfo; }
  bool IsRunning() const { return _isRunning; }
  bool IsSuccess() const { return _isSuccess; }
  bool IsCancel() const { return _isCancel; }

  void SetRequestID(std::int32_t id) { _requestID = id; }
  void SetIsCancel(bool cancel) { _isCancel = cancel; }

  // Each set-up references its record.
  void InitLoadAssetRequest(AssetBundleInfo* bundleInfo, const std::string& assetName, FinishCallback finishCallback);
  void InitLoadSceneRequest(AssetBundleInfo* bundleInfo, const std::string& assetName, FinishCallback finishCallback);
  void InitLoadStreamingAssetRequest(StreamingAssetInfo* info, FinishCallback finishCallback);
  // A request that will never load (refused before any record was referenced): it
  // references nothing and only waits for its unsuccessful finish.
  void InitRefusedRequest(AssetRequestType type, const std::string& assetName, FinishCallback finishCallback);

  // Releases what the set-up referenced: the streaming file's count, or the scene's
  // unload and the bundle's count, or the bundle's count.
  void Reset();
  // The load has finished: the outcome, then the callback.
  void OnLoadFinish(bool isSuccess);

 private:
  void Init(AssetRequestType type, FinishCallback finishCallback);

  AssetRequestType _requestType = AssetRequestType::Asset;
  std::int32_t _requestID = 0;
  std::string _assetName;
  AssetBundleInfo* _bundleInfo = nullptr;
  StreamingAssetInfo* _sAssetInfo = nullptr;
  bool _isRunning = false;
  bool _isSuccess = false;
  bool _isCancel = false;
  FinishCallback _callback;
};

}  // namespace client
