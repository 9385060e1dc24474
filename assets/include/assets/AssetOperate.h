// Operations: each wraps one piece of engine work of the asset system (a download, a
// bundle open, an asset or scene load, an unload, a release of unused assets).
//
// A task (AssetTask.h) gets its operation from the bundle record, which keeps the
// operations of the current load cycle by ID, so that every task and request of one
// bundle shares one engine call: one open per bundle, one load per asset name. Executing
// an operation starts the work; IsDone is polled once per frame by the task.
//
// Operations hold plain pointers to their records: records live as long as the asset
// manager, operations only for one load cycle. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AssetBundleCreateRequest;
class AssetOperation;
class AssetRequest;
class SceneOperation;
class Texture2D;
class WebRequest;
}  // namespace engine

namespace client {

class AssetBundleInfo;
class DownloadService;
class StreamingAssetInfo;

class AssetOperate {
 public:
  AssetOperate() = default;
  virtual ~AssetOperate() = default;
  AssetOperate(const AssetOperate&) = delete;
  AssetOperate& operator=(const AssetOperate&) = delete;

  virtual void Execute() = 0;
  virtual bool IsDone() const = 0;
};

// Waits for the update manager to finish fetching the bundle.
class DownloadBundleOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__download_bundle__";

  // service may be null (no update manager): the operation is then done at once.
  DownloadBundleOperate(AssetBundleInfo* bundleInfo, std::shared_ptr<DownloadService> service);
  // Takes its listener back. The listener outlives the wait on purpose (a late finish
  // report is expected), but never the operation it points at.
  ~DownloadBundleOperate() override;

  void Execute() override;
  bool IsDone() const override { return _isDone; }
  // The file-finish listener: a report for this bundle (successful or not) ends the wait.
  void OnDownloadFinish(const std::string& bundleName, const std::string& url, bool isSuccess);
  bool IsListening() const { return _listening; }

 private:
  void StopListening();

  AssetBundleInfo* _bundleInfo;
  bool _isDone = false;
  std::shared_ptr<DownloadService> _service;
  bool _listening = false;
};

// Opens the bundle file (nothing in resource mode).
class LoadBundleOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__load_bundle__";
  LoadBundleOperate(AssetBundleInfo* bundleInfo, bool resourceMode);
  ~LoadBundleOperate() override;
  void Execute() override;
  bool IsDone() const override;

 private:
  AssetBundleInfo* _bundleInfo;
  bool _resourceMode;
  std::shared_ptr<engine::AssetBundleCreateRequest> _asyncOperation;
};

// Loads one asset of the bundle (or of the built-in resources in resource mode).
class LoadAssetOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__load_asset__";
  LoadAssetOperate(AssetBundleInfo* bundleInfo, std::string assetName);
  ~LoadAssetOperate() override;
  void Execute() override;
  bool IsDone() const override;

 private:
  AssetBundleInfo* _bundleInfo;
  std::string _assetName;
  std::shared_ptr<engine::AssetRequest> _asyncOperate;
};

// Loads the bundle's scene additively. A bundle carries one scene: the first it lists.
class LoadSceneOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__load_scene__";
  LoadSceneOperate(AssetBundleInfo* bundleInfo, std::string assetName, bool resourceMode);
  ~LoadSceneOperate() override;
  void Execute() override;
  bool IsDone() const override;
  // Whether the scene the operation loaded is loaded now.
  bool IsSuccess() const;
  const std::string& ScenePath() const { return _scenePath; }

 private:
  AssetBundleInfo* _bundleInfo;
  std::string _assetName;
  bool _resourceMode;
  std::string _scenePath;  // empty: no scene was started
  std::shared_ptr<engine::SceneOperation> _asyncOperate;
};

class UnloadBundleOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__unload_bundle__";
  explicit UnloadBundleOperate(AssetBundleInfo* bundleInfo) : _bundleInfo(bundleInfo) {}
  void Execute() override;
  bool IsDone() const override { return true; }

 private:
  AssetBundleInfo* _bundleInfo;
};

class UnloadSceneOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__unload_scene__";
  UnloadSceneOperate(AssetBundleInfo* bundleInfo, std::string assetName, bool resourceMode);
  ~UnloadSceneOperate() override;
  void Execute() override;
  bool IsDone() const override;

 private:
  AssetBundleInfo* _bundleInfo;
  std::string _assetName;
  bool _resourceMode;
  std::shared_ptr<engine::SceneOperation> _asyncOperation;
};

// Reads one packaged file through the engine's web request for a local path.
class LoadStreamingAssetOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__load_streaming_asset__";
  explicit LoadStreamingAssetOperate(StreamingAssetInfo* info);
  ~LoadStreamingAssetOperate() override;
  void Execute() override;
  bool IsDone() const override;
  // The read is done and reported no error.
  bool IsSuccess() const;
  // None unless successful.
  std::optional<std::string> GetText() const;
  // A new texture decoded from the file; none unless successful and the file is a PNG
  // or JPEG image.
  std::shared_ptr<engine::Texture2D> GetTexture() const;
  // Disposes of the web request.
  void Unload();
  // Blocks until the read is done. For tools and tests that must not spin frames while
  // the engine reads; the game only ever polls IsDone.
  void WaitForRead() const;

 private:
  StreamingAssetInfo* _streamingAssetInfo;
  std::shared_ptr<engine::WebRequest> _www;
};

class UnloadStreamingAssetOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__unload_streaming_asset__";
  explicit UnloadStreamingAssetOperate(StreamingAssetInfo* info) : _streamingAssetInfo(info) {}
  void Execute() override;
  bool IsDone() const override { return true; }

 private:
  StreamingAssetInfo* _streamingAssetInfo;
};

// Releases every engine asset that nothing references.
class UnloadUnusedAssetOperate final : public AssetOperate {
 public:
  static constexpr std::string_view ID = "__unload_unused_asset__";
  UnloadUnusedAssetOperate();
  ~UnloadUnusedAssetOperate() override;
  void Execute() override;
  bool IsDone() const override;

 private:
  std::shared_ptr<engine::AssetOperation> _asyncOperate;
};

}  // namespace client
