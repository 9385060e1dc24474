/*
 * Manages one file under the streaming assets folder, from queued read to release.
 * StartLoadStreamingAsset queues a task, the load operate does the read, and the getters take text
 * or texture from it once it has succeeded. AddRef and DelRef count users; when the last one
 * leaves, an unload task is queued, and TryUnload decides whether the data may really go.
 */
#include "assets/StreamingAssetInfo.h"

#include "assets/AssetLoadRequest.h"
#include "assets/AssetManager.h"
#include "assets/AssetOperate.h"
#include "assets/AssetTask.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "files/FileUtils.h"

namespace client {

StreamingAssetInfo::StreamingAssetInfo(AssetManager& manager, const std::string& path) : _manager(manager) {
  if (!path.empty()) _path = FileUtils::CombinePath(engine::Application::streamingAssetsPath(), path);
}

StreamingAssetInfo::~StreamingAssetInfo() = default;

void StreamingAssetInfo::StartLoadStreamingAsset(AssetLoadRequest& request) {
  if (!_manager.AddTask(std::make_shared<LoadStreamingAssetTask>(this, &request))) {
    engine::Log::Error("StreamingAssetInfo: the queue refused the read of {}", _path.value_or(""));
    // No task will finish the request after a refusal, so it is ended here as failed.
    request.OnLoadFinish(false);
  }
}

// Later calls get the same operate without executing it again, until Unload drops it.
std::shared_ptr<LoadStreamingAssetOperate> StreamingAssetInfo::CreateLoadStreamingAssetOperate() {
  if (_loadOperate) return _loadOperate;
  _loadOperate = std::make_shared<LoadStreamingAssetOperate>(this);
  _loadOperate->Execute();
  return _loadOperate;
}

std::shared_ptr<UnloadStreamingAssetOperate> StreamingAssetInfo::CreateUnloadStreamingAssetOperate() {
  auto op = std::make_shared<UnloadStreamingAssetOperate>(this);
  op->Execute();
  return op;
}

void StreamingAssetInfo::OnLoadFinish() { _state = AssetState::Loaded; }

// Text is taken over only while none is held or the held text is empty; after that the stored copy
// is returned.
const std::optional<std::string>& StreamingAssetInfo::GetText() {
  if ((!_assetText || _assetText->empty()) && _loadOperate && _loadOperate->IsSuccess())
    _assetText = _loadOperate->GetText();
  return _assetText;
}

std::shared_ptr<engine::Texture2D> StreamingAssetInfo::GetTexture() {
  if (_assetTexture) return _assetTexture;
  if (_loadOperate && _loadOperate->IsSuccess()) _assetTexture = _loadOperate->GetTexture();
  return _assetTexture;
}

void StreamingAssetInfo::AddRef() { ++_ref; }

void StreamingAssetInfo::DelRef() {
  // The comparison uses the count before the decrement: going from 1 to 0 queues the unload, going
  // from 2 to 1 does not.
  if (_ref-- != 1) return;
  if (!_manager.AddTask(std::make_shared<UnloadStreamingAssetTask>(this)))
    engine::Log::Error("StreamingAssetInfo: the queue refused the unload of {}", _path.value_or(""));
}

// True means nothing is left to do, which includes an asset that gained a user again after the
// unload was queued. False means the state is neither Loaded nor Unload, so nothing was released.
bool StreamingAssetInfo::TryUnload() {
  if (_ref > 0) return true;
  if (_state == AssetState::Unload) return true;
  if (_state == AssetState::Loaded) {
    Unload();
    return true;
  }
  return false;
}

void StreamingAssetInfo::Unload() {
  _state = AssetState::Unload;
  if (_assetTexture) {
    // The engine may already be gone at shutdown, so its existence is checked before Current() is
    // used.
    if (engine::Engine::Exists() && _assetTexture->IsAlive()) engine::Engine::Current().DestroyImmediate(_assetTexture);
    _assetTexture.reset();
  }
  if (_loadOperate) {
    _loadOperate->Unload();
    _loadOperate.reset();
  }
}

}  // namespace client
