/*
 * Wraps single engine or download operations behind a common pattern: Execute starts the work,
 * IsDone is polled, and some types add IsSuccess or the result. Execute may find nothing to start,
 * and the polled types then count as done, so a task waiting on them cannot hang; success is
 * judged separately. The operations keep plain pointers to their bundle or streaming asset record,
 * which has to outlive them.
 */
#include "assets/AssetOperate.h"

#include <filesystem>
#include <span>

#include "assets/AssetBundleInfo.h"
#include "assets/DownloadService.h"
#include "assets/StreamingAssetInfo.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"

namespace client {

namespace {

// The scene a bundle's scene operations work on: in resource mode the built-in scene
// named after the bundle's folder and the asset, otherwise the bundle's first scene.
std::optional<std::string> SceneName(const AssetBundleInfo& info, const std::string& assetName, bool resourceMode) {
  // For folder "ui" and asset "Main" this gives "Resources/ui/Main", and ResourceScenePath turns
  // that into "Assets/Resources/ui/Main" plus the scene extension.
  if (resourceMode) {
    const auto folder = AssetBundleInfo::ResourceFolder(info.AssetBundleName());
    if (!folder) return std::nullopt;
    return "Resources/" + *folder + "/" + assetName;
  }
  // Outside resource mode the name comes from the open bundle, so it cannot be found before the
  // bundle is opened or after it is closed.
  if (!info.AssetBundle()) return std::nullopt;
  std::vector<std::string> paths = info.AssetBundle()->GetAllScenePaths();
  if (paths.empty()) return std::nullopt;
  return std::move(paths.front());
}

// The path the engine gives a built-in scene of that name.
std::string ResourceScenePath(const std::string& sceneName) {
  return "Assets/" + sceneName + std::string(engine::SceneManager::kSceneExtension);
}

}  // namespace

// ---------------------------------------------------------------------------------------

DownloadBundleOperate::DownloadBundleOperate(AssetBundleInfo* bundleInfo, std::shared_ptr<DownloadService> service)
    : _bundleInfo(bundleInfo), _service(std::move(service)) {}

// The service holds a delegate to this object, which must not outlive it.
DownloadBundleOperate::~DownloadBundleOperate() { StopListening(); }

// Ends in one of three ways: there is no service, the service refuses the download, or
// OnDownloadFinish reports it.
void DownloadBundleOperate::Execute() {
  _isDone = false;
  if (!_service) {
    _isDone = true;
    return;
  }
  // Subscribing comes before the insert, so a finish reported during the insert is not missed. The
  // flag prevents a second subscription when Execute runs again.
  if (!_listening) {
    _service->AddFileFinishCallback(FileFinishDelegate(this, &DownloadBundleOperate::OnDownloadFinish));
    _listening = true;
  }
  // A refused download brings no callback to wait for.
  if (!_service->InsertDownloadTask(_bundleInfo->AssetBundleName())) _isDone = true;
}

// The service reports all of its files here, so other names are filtered out. The success flag is
// ignored: a failed download also counts as done, and the bundle is then opened from what is on
// disk.
void DownloadBundleOperate::OnDownloadFinish(const std::string& bundleName, const std::string& /*url*/,
                                             bool /*isSuccess*/) {
  if (bundleName != _bundleInfo->AssetBundleName()) return;
  _isDone = true;
  StopListening();
}

void DownloadBundleOperate::StopListening() {
  if (!_listening) return;
  // Clearing the flag first makes the later call from the destructor a no-op.
  _listening = false;
  // Built from the same object and method as the delegate that was added, which is how the two are
  // matched.
  _service->RemoveFileFinishCallback(FileFinishDelegate(this, &DownloadBundleOperate::OnDownloadFinish));
}

// ---------------------------------------------------------------------------------------

LoadBundleOperate::LoadBundleOperate(AssetBundleInfo* bundleInfo, bool resourceMode)
    : _bundleInfo(bundleInfo), _resourceMode(resourceMode) {}
LoadBundleOperate::~LoadBundleOperate() = default;

// A repeated Execute keeps the open that is already under way instead of starting another.
void LoadBundleOperate::Execute() {
  if (!_asyncOperation) _asyncOperation = _bundleInfo->LoadAssetBundleAsync();
}

bool LoadBundleOperate::IsDone() const { return !_asyncOperation || _asyncOperation->IsDone(); }

LoadAssetOperate::LoadAssetOperate(AssetBundleInfo* bundleInfo, std::string assetName)
    : _bundleInfo(bundleInfo), _assetName(std::move(assetName)) {}
LoadAssetOperate::~LoadAssetOperate() = default;

void LoadAssetOperate::Execute() { _asyncOperate = _bundleInfo->LoadAssetAsync(_assetName); }

bool LoadAssetOperate::IsDone() const { return !_asyncOperate || _asyncOperate->IsDone(); }

// ---------------------------------------------------------------------------------------

LoadSceneOperate::LoadSceneOperate(AssetBundleInfo* bundleInfo, std::string assetName, bool resourceMode)
    : _bundleInfo(bundleInfo), _assetName(std::move(assetName)), _resourceMode(resourceMode) {}
LoadSceneOperate::~LoadSceneOperate() = default;

// Without a scene name nothing starts and _scenePath stays empty, so IsDone gives true and
// IsSuccess false.
void LoadSceneOperate::Execute() {
  const std::optional<std::string> scene = SceneName(*_bundleInfo, _assetName, _resourceMode);
  if (!scene) return;
  // Additive leaves the scenes already loaded in place.
  _asyncOperate = engine::SceneManager::LoadSceneAsync(*scene, engine::LoadSceneMode::Additive);
  _asyncOperate->SetAllowSceneActivation(true);
  // IsSuccess looks the scene up by full path, while a built-in scene is loaded by its short name,
  // so the full path is kept here.
  _scenePath = _resourceMode ? ResourceScenePath(*scene) : *scene;
}

bool LoadSceneOperate::IsDone() const { return !_asyncOperate || _asyncOperate->IsDone(); }

// Asks for the state of the scene itself, since a finished operation alone does not prove that the
// scene is there.
bool LoadSceneOperate::IsSuccess() const {
  if (_scenePath.empty()) return false;
  const auto scene = engine::SceneManager::GetSceneByPath(_scenePath);
  return scene && scene->IsAlive() && scene->isLoaded();
}

void UnloadBundleOperate::Execute() { _bundleInfo->TryUnload(); }

UnloadSceneOperate::UnloadSceneOperate(AssetBundleInfo* bundleInfo, std::string assetName, bool resourceMode)
    : _bundleInfo(bundleInfo), _assetName(std::move(assetName)), _resourceMode(resourceMode) {}
UnloadSceneOperate::~UnloadSceneOperate() = default;

// Outside resource mode the bundle still has to be open for its scene to be named; otherwise
// nothing is unloaded and the operation counts as done.
void UnloadSceneOperate::Execute() {
  const std::optional<std::string> scene = SceneName(*_bundleInfo, _assetName, _resourceMode);
  if (!scene) return;
  // A built-in scene is found by its full path only; its short name is how it is loaded.
  _asyncOperation = engine::SceneManager::UnloadSceneAsync(_resourceMode ? ResourceScenePath(*scene) : *scene);
}

bool UnloadSceneOperate::IsDone() const { return !_asyncOperation || _asyncOperation->IsDone(); }

// ---------------------------------------------------------------------------------------

LoadStreamingAssetOperate::LoadStreamingAssetOperate(StreamingAssetInfo* info) : _streamingAssetInfo(info) {}

LoadStreamingAssetOperate::~LoadStreamingAssetOperate() { Unload(); }

// Sends one request at most. Without a path none is sent, and the operation is done but not
// successful.
void LoadStreamingAssetOperate::Execute() {
  if (_www || !_streamingAssetInfo->AssetPath()) return;
  _www = engine::WebRequest::Get(*_streamingAssetInfo->AssetPath());
  _www->Send();
}

bool LoadStreamingAssetOperate::IsDone() const { return !_www || _www->IsDone(); }

// A missing error and an empty error text both mean that none occurred.
bool LoadStreamingAssetOperate::IsSuccess() const {
  return _www && _www->IsDone() && (!_www->error() || _www->error()->empty());
}

// An empty value means the read failed or is not finished; an empty file gives an empty string
// instead.
std::optional<std::string> LoadStreamingAssetOperate::GetText() const {
  if (!IsSuccess()) return std::nullopt;
  return _www->text();
}

// Decodes a new texture on each call, named after the file without folder or extension:
// "icons/hero.png" gives "hero". Data that is not a picture logs a warning and returns null.
std::shared_ptr<engine::Texture2D> LoadStreamingAssetOperate::GetTexture() const {
  if (!IsSuccess()) return nullptr;
  const std::vector<std::uint8_t>& data = _www->data();
  std::string error;
  const std::string name = std::filesystem::path(*_streamingAssetInfo->AssetPath()).stem().string();
  auto texture = engine::Texture2D::FromImage(name, std::span<const std::uint8_t>(data.data(), data.size()), &error);
  if (!texture)
    engine::Log::Warning("StreamingAssetInfo: {} is not a picture: {}", *_streamingAssetInfo->AssetPath(), error);
  return texture;
}

// Blocks the calling thread until the read ends; returns at once if nothing was sent.
void LoadStreamingAssetOperate::WaitForRead() const {
  if (_www) _www->WaitUntilDone();
}

// May be called repeatedly: the pointer is empty after the first time. Text and texture can no
// longer be read from then on.
void LoadStreamingAssetOperate::Unload() {
  if (_www) _www->Dispose();
  _www.reset();
}

// The count is tested when the task runs, not when it was queued, because a new load may have
// taken a reference in between.
void UnloadStreamingAssetOperate::Execute() {
  if (_streamingAssetInfo->RefCount() <= 0 && _streamingAssetInfo->IsLoaded()) _streamingAssetInfo->Unload();
}

UnloadUnusedAssetOperate::UnloadUnusedAssetOperate() = default;
UnloadUnusedAssetOperate::~UnloadUnusedAssetOperate() = default;

void UnloadUnusedAssetOperate::Execute() { _asyncOperate = engine::Resources::UnloadUnusedAssets(); }

bool UnloadUnusedAssetOperate::IsDone() const { return !_asyncOperate || _asyncOperate->IsDone(); }

}  // namespace client
