// StreamingAssetInfo: the record of one plain file of the engine's streaming-assets
// directory, read through the engine's web request for a local path and kept as text or
// as a texture while requests hold it. One record per relative path for the whole run.
//
// A load cycle: the first request queues a read; the record turns Loaded when the read
// task ends (also when the read failed); when the last request lets go an unload is
// queued, which disposes of the read and destroys the texture. The text read before
// stays cached. There is no Loading state: the record is Unload while its first read is
// under way. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "assets/AssetTypes.h"

namespace engine {
class Texture2D;
}

namespace client {

class AssetLoadRequest;
class AssetManager;
class LoadStreamingAssetOperate;
class UnloadStreamingAssetOperate;

class StreamingAssetInfo {
 public:
  // path is relative to the engine's own streaming-assets directory (not the "/android/"
  // one of AssetConfig).
  StreamingAssetInfo(AssetManager& manager, const std::string& path);
  ~StreamingAssetInfo();
  StreamingAssetInfo(const StreamingAssetInfo&) = delete;
  StreamingAssetInfo& operator=(const StreamingAssetInfo&) = delete;

  // The full path; none when the relative path was empty.
  const std::optional<std::string>& AssetPath() const { return _path; }
  AssetState State() const { return _state; }
  std::int32_t RefCount() const { return _ref; }
  // The read of the current load cycle, if one was started.
  const std::shared_ptr<LoadStreamingAssetOperate>& LoadOperate() const { return _loadOperate; }

  // Queues a read task for the request.
  void StartLoadStreamingAsset(AssetLoadRequest& request);
  // The read of this cycle, shared by every request made while it is under way or done.
  std::shared_ptr<LoadStreamingAssetOperate> CreateLoadStreamingAssetOperate();
  // Not recorded: an unload that found the file referenced again must not stop a later
  // unload of the same cycle from running.
  std::shared_ptr<UnloadStreamingAssetOperate> CreateUnloadStreamingAssetOperate();
  void OnLoadFinish();

  // The file's text (cached once read), or none.
  const std::optional<std::string>& GetText();
  // The texture made from the file (made once per cycle), or none.
  std::shared_ptr<engine::Texture2D> GetTexture();

  void AddRef();
  // One fewer; the last one queues the unload.
  void DelRef();
  bool IsLoaded() const { return _state == AssetState::Loaded; }
  bool IsUnloaded() const { return _state == AssetState::Unload; }
  bool TryUnload();

 private:
  friend class UnloadStreamingAssetOperate;
  friend class AssetManager;  // its reset
  void Unload();

  AssetManager& _manager;
  std::optional<std::string> _path;
  std::int32_t _ref = 0;
  AssetState _state = AssetState::Unload;
  std::shared_ptr<LoadStreamingAssetOperate> _loadOperate;
  std::shared_ptr<engine::Texture2D> _assetTexture;
  std::optional<std::string> _assetText;
};

}  // namespace client
