// Tasks: the units of work of the asset queue (AssetTaskManager.h).
//
// A task waits in the queue until OnStart says it has started, runs until OnUpdate says
// its work is done, then reports with OnEnd; the queue then resets it and lets it go. A
// task started in one pass ends no earlier than the next one, whatever its operation
// does, so every load finishes at the earliest in the frame after it started.
//
// Task types group tasks into batches that never overlap: 1 loads (download, bundle,
// asset, scene, streaming asset), 2 unloads (bundle, scene, streaming asset), 3 the
// release of unreferenced engine assets, which also runs alone.
//
// At most MaxTaskNum tasks run at once across the whole process (5 unless the scripts
// change it). Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace client {

class AssetBundleInfo;
class AssetLoadRequest;
class StreamingAssetInfo;
class DownloadBundleOperate;
class LoadBundleOperate;
class LoadAssetOperate;
class LoadSceneOperate;
class LoadStreamingAssetOperate;
class UnloadBundleOperate;
class UnloadSceneOperate;
class UnloadStreamingAssetOperate;
class UnloadUnusedAssetOperate;

class AssetTask {
 public:
  static constexpr std::int32_t kDefaultMaxTaskNum = 5;

  AssetTask() = default;
  virtual ~AssetTask() = default;
  AssetTask(const AssetTask&) = delete;
  AssetTask& operator=(const AssetTask&) = delete;

  // One step: a running task is polled and, when done, ends (true); a waiting one tries
  // to start while fewer than MaxTaskNum tasks run.
  bool Update();

  virtual std::int32_t TaskType() const { return 0; }
  virtual bool IsSolo() const { return false; }
  // Asked of the first task of the queue in every pass: false drops it.
  virtual bool PreCheck() { return true; }

  bool IsRunning() const { return _running; }

  // Tasks running now, process-wide, and the most that may run at once.
  static std::int32_t CurTaskNum() { return sCurTaskNum; }
  static std::int32_t MaxTaskNum() { return sMaxTaskNum; }
  // A limit below 1 would stop every load for good, so it is refused (a warning line)
  // and the limit stays.
  static void SetMaxTaskNum(std::int32_t value);

 protected:
  virtual bool OnStart() = 0;
  virtual bool OnUpdate() = 0;
  virtual void OnEnd() = 0;
  virtual void OnReset() = 0;

 private:
  friend class AssetTaskManager;
  // The queue lets go of a task that has started and not ended (a failed PreCheck, a
  // queue torn down): it no longer counts as running.
  void Abandon();

  bool _running = false;
  static inline std::int32_t sCurTaskNum = 0;
  static inline std::int32_t sMaxTaskNum = kDefaultMaxTaskNum;
};

class DownloadBundleTask final : public AssetTask {
 public:
  // The wait gives up after this long and lets the bundle open from the file at hand.
  static constexpr std::chrono::milliseconds kTimeout{4999};

  explicit DownloadBundleTask(AssetBundleInfo* bundleInfo) : _bundleInfo(bundleInfo) {}
  std::int32_t TaskType() const override { return 1; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override;
  void OnEnd() override;
  void OnReset() override;

 private:
  AssetBundleInfo* _bundleInfo;
  std::shared_ptr<DownloadBundleOperate> _operate;
  std::chrono::steady_clock::time_point _watch{};
};

class LoadBundleTask final : public AssetTask {
 public:
  explicit LoadBundleTask(AssetBundleInfo* bundleInfo) : _bundleInfo(bundleInfo) {}
  std::int32_t TaskType() const override { return 1; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override;
  void OnEnd() override;
  void OnReset() override;

 private:
  AssetBundleInfo* _bundleInfo;
  std::shared_ptr<LoadBundleOperate> _operate;
};

class LoadAssetTask final : public AssetTask {
 public:
  LoadAssetTask(AssetBundleInfo* bundleInfo, AssetLoadRequest* request) : _bundleInfo(bundleInfo), _request(request) {}
  std::int32_t TaskType() const override { return 1; }
  // False (after an information line) when the bundle or one of its dependencies is not
  // loaded by the time the task leads the queue; the request then finishes at once,
  // successfully only if the object was already cached.
  bool PreCheck() override;

  AssetLoadRequest* LoadRequest() const { return _request; }
  AssetBundleInfo* BundleInfo() const { return _bundleInfo; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override;
  void OnEnd() override;
  void OnReset() override;

 private:
  AssetBundleInfo* _bundleInfo;
  AssetLoadRequest* _request;
  std::shared_ptr<LoadAssetOperate> _operate;
};

class LoadSceneTask final : public AssetTask {
 public:
  LoadSceneTask(AssetBundleInfo* bundleInfo, AssetLoadRequest* request) : _bundleInfo(bundleInfo), _request(request) {}
  std::int32_t TaskType() const override { return 1; }

  AssetLoadRequest* LoadRequest() const { return _request; }
  AssetBundleInfo* BundleInfo() const { return _bundleInfo; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override;
  void OnEnd() override;
  void OnReset() override;

 private:
  AssetBundleInfo* _bundleInfo;
  AssetLoadRequest* _request;
  std::shared_ptr<LoadSceneOperate> _operate;
};

class LoadStreamingAssetTask final : public AssetTask {
 public:
  LoadStreamingAssetTask(StreamingAssetInfo* info, AssetLoadRequest* request)
      : _streamingAssetInfo(info), _reqeust(request) {}
  std::int32_t TaskType() const override { return 1; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override;
  void OnEnd() override;
  void OnReset() override;

 private:
  StreamingAssetInfo* _streamingAssetInfo;
  AssetLoadRequest* _reqeust;
  std::shared_ptr<LoadStreamingAssetOperate> _operate;
};

class UnloadBundleTask final : public AssetTask {
 public:
  explicit UnloadBundleTask(AssetBundleInfo* bundleInfo) : _bundleInfo(bundleInfo) {}
  std::int32_t TaskType() const override { return 2; }
  AssetBundleInfo* BundleInfo() const { return _bundleInfo; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override { return true; }
  void OnEnd() override {}
  void OnReset() override;

 private:
  AssetBundleInfo* _bundleInfo;
  std::shared_ptr<UnloadBundleOperate> _operate;
};

class UnloadSceneTask final : public AssetTask {
 public:
  UnloadSceneTask(AssetBundleInfo* bundleInfo, std::string assetName)
      : _bundleInfo(bundleInfo), _assetName(std::move(assetName)) {}
  std::int32_t TaskType() const override { return 2; }
  AssetBundleInfo* BundleInfo() const { return _bundleInfo; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override;
  void OnEnd() override {}
  void OnReset() override;

 private:
  AssetBundleInfo* _bundleInfo;
  std::string _assetName;
  std::shared_ptr<UnloadSceneOperate> _operate;
};

class UnloadStreamingAssetTask final : public AssetTask {
 public:
  explicit UnloadStreamingAssetTask(StreamingAssetInfo* info) : _streamingAssetInfo(info) {}
  std::int32_t TaskType() const override { return 2; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override { return true; }
  void OnEnd() override {}
  void OnReset() override;

 private:
  StreamingAssetInfo* _streamingAssetInfo;
  std::shared_ptr<UnloadStreamingAssetOperate> _operate;
};

class UnloadUnuseAssetTask final : public AssetTask {
 public:
  std::int32_t TaskType() const override { return 3; }
  bool IsSolo() const override { return true; }

 protected:
  bool OnStart() override;
  bool OnUpdate() override;
  void OnEnd() override {}
  void OnReset() override;

 private:
  std::shared_ptr<UnloadUnusedAssetOperate> _operate;
};

}  // namespace client
