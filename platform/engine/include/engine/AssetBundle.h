// Asset bundles: archives of assets and scenes, opened asynchronously and read on the
// engine's loader thread (docs/bundles.md gives the file format).
//
//   auto open = engine::AssetBundle::LoadFromFileAsync(path, 0, engine::AssetBundle::kPrefix.size());
//   co_await open;                                  // done on a later frame
//   auto bundle = open->assetBundle();              // null when the open failed: open->error()
//   auto load = bundle->LoadAssetAsync("bg", engine::Texture2D::kBundleType);
//   co_await load;
//   auto bg = load->Get<engine::Texture2D>();
//   ...
//   bundle->Unload(true);                           // destroys bg and the bundle's other objects
//
// An operation is never done in the frame that started it: what the loader thread read
// is handed to the main thread at the start of a later frame, which then creates the
// objects and marks the operation done. Bad input (a missing or damaged file, a missing
// asset) ends the operation unsuccessfully with a readable error(); nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Object.h"

namespace engine {

struct AssetSourceState;
class AssetBundle;

// An engine operation on assets, with its outcome. isSuccess() and error() are valid once
// the operation is done.
class AssetOperation : public AsyncOperation {
 public:
  bool isSuccess() const { return IsDone() && _error.empty(); }
  const std::string& error() const { return _error; }
  // For the engine: publishes the outcome (empty: success) and marks the operation done.
  void Complete(std::string error);

 private:
  std::string _error;
};

class AssetBundleCreateRequest final : public AssetOperation {
 public:
  const std::shared_ptr<AssetBundle>& assetBundle() const { return _bundle; }
  void SetResult(std::shared_ptr<AssetBundle> bundle) { _bundle = std::move(bundle); }

 private:
  std::shared_ptr<AssetBundle> _bundle;
};

// A load of one asset, from a bundle or from the built-in resources.
class AssetRequest final : public AssetOperation {
 public:
  const ObjectPtr& asset() const { return _asset; }
  template <class T>
  std::shared_ptr<T> Get() const {
    return std::dynamic_pointer_cast<T>(_asset);
  }
  void SetResult(ObjectPtr asset) { _asset = std::move(asset); }

 private:
  ObjectPtr _asset;
};
using AssetBundleRequest = AssetRequest;

// How much of each frame the main thread may spend turning finished loads into objects.
enum class ThreadPriority : std::uint8_t { Low, BelowNormal, Normal, High };

class BackgroundLoading {
 public:
  // Low 2 ms, BelowNormal 4 ms (the default), Normal 10 ms, High 50 ms per frame; at
  // least one finished load is handed over each frame whatever the budget.
  static ThreadPriority priority();
  static void SetPriority(ThreadPriority priority);
};

class AssetBundle final : public Object {
 public:
  // Every bundle file begins with these bytes; the archive follows them.
  static constexpr std::string_view kPrefix = "yivqsqw0";
  // The version of bundle.json this engine reads and writes.
  static constexpr int kFormatVersion = 1;
  // The table of contents inside the archive.
  static constexpr std::string_view kTableName = "bundle.json";

  const char* TypeName() const override { return "AssetBundle"; }

  // Opens the bundle file whose archive begins at byte offset. When offset is the length
  // of kPrefix, the bytes before it must be kPrefix (other offsets skip whatever header
  // the caller has). A non-zero crc must equal the CRC-32 of the bytes from offset on.
  // A bundle whose name is already loaded is refused: references between bundles go by
  // name. Main thread.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string path, std::uint32_t crc = 0,
                                                                     std::uint64_t offset = 0);
  // The same, blocking the caller; nullptr and *error on failure.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::uint32_t crc = 0,
                                                   std::uint64_t offset = 0, std::string* error = nullptr);

  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  // The loaded bundle of that name, or nullptr.
  static std::shared_ptr<AssetBundle> Find(std::string_view name);

  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  // The bundles it names as its dependencies (those its references point into).
  std::vector<std::string> GetDependencies() const;
  bool isStreamedSceneAssetBundle() const;

  // Loads one asset and what it references (assets of this bundle, and of other bundles
  // while they are loaded). An empty type loads whatever the name holds; a type (a
  // kBundleType, or a data type name) that the asset is not of fails the load. Loading
  // an asset that is already loaded gives the same object.
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name, std::string_view type = {});
  ObjectPtr LoadAsset(std::string_view name, std::string_view type = {}, std::string* error = nullptr);
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view name) {
    return std::dynamic_pointer_cast<T>(LoadAsset(name, T::kBundleType));
  }

  // Closes the bundle and frees its name. With unloadAllLoadedObjects every object loaded
  // from it is destroyed (holders see dead objects); without, they live on until
  // Resources::UnloadUnusedAssets finds nobody holding them. Loads still under way end
  // unsuccessfully. The bundle object itself is dead afterwards.
  void Unload(bool unloadAllLoadedObjects);

  // For the engine.
  AssetBundle(std::string name, std::shared_ptr<AssetSourceState> source);
  ~AssetBundle() override;
  const std::shared_ptr<AssetSourceState>& source() const { return _source; }

 private:
  std::shared_ptr<AssetSourceState> _source;
};

}  // namespace engine
