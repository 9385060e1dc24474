#include "assets_support.h"

#include <algorithm>

#include "assets/AssetTask.h"
#include "engine/AssetBundle.h"

namespace assetstest {

bool FakeDownloads::NeedDownload(const std::string& bundleName) {
  asked.push_back(bundleName);
  return needed.contains(bundleName);
}

bool FakeDownloads::InsertDownloadTask(const std::string& bundleName) {
  inserted.push_back(bundleName);
  return queueable.contains(bundleName);
}

void FakeDownloads::AddFileFinishCallback(client::FileFinishDelegate callback) {
  _listeners.push_back(std::move(callback));
}

void FakeDownloads::RemoveFileFinishCallback(const client::FileFinishDelegate& callback) {
  const auto it = std::find(_listeners.begin(), _listeners.end(), callback);
  if (it != _listeners.end()) _listeners.erase(it);
}

void FakeDownloads::Finish(const std::string& bundleName, bool success) {
  needed.erase(bundleName);
  // A listener removes itself while being told, so tell a copy of the list.
  const auto listeners = _listeners;
  for (const auto& l : listeners) l(bundleName, "http://content.test/android/" + bundleName, success);
}

// ---------------------------------------------------------------------------------------

AssetsWorld::AssetsWorld()
    : _engine(engine::EngineOptions{.streamingAssetsPath = (_app.Path() / "StreamingAssets").string(),
                                    .persistentDataPath = _data.Str(),
                                    .resourcesPath = (_app.Path() / "Resources").string()}) {
  std::filesystem::create_directories(Packaged());
  // Each frame hands over every load that the loader has finished, so that the frame in
  // which a load is seen done does not depend on the machine's speed.
  engine::BackgroundLoading::SetPriority(engine::ThreadPriority::High);
  client::AssetTask::SetMaxTaskNum(client::AssetTask::kDefaultMaxTaskNum);
  _manager = std::make_unique<client::AssetManager>(client::AssetManagerOptions{.clock = _clock.Fn()});
  _manager->Start();
}

AssetsWorld::~AssetsWorld() {
  _manager.reset();
  // What one test leaves behind must not leak into the next one's counts.
  EXPECT_EQ(client::AssetTask::CurTaskNum(), 0);
  EXPECT_EQ(client::AssetBundleInfo::AssetBundleNum(), 0);
  client::AssetTask::SetMaxTaskNum(client::AssetTask::kDefaultMaxTaskNum);
}

std::filesystem::path AssetsWorld::Put(const engine::BundleWriter& writer) {
  return testsupport::WriteBundle(writer, Packaged());
}

void AssetsWorld::Frame() {
  testsupport::LoaderFrame(_engine);
  _manager->Update();
  if (_autoPoll) Poll();
}

void AssetsWorld::Poll() {
  bool success = false;
  while (const std::int32_t id = _manager->GetFinishRequest(success)) _finished[id] = success;
}

std::optional<bool> AssetsWorld::Outcome(std::int32_t id) const {
  const auto it = _finished.find(id);
  if (it == _finished.end()) return std::nullopt;
  return it->second;
}

std::optional<bool> AssetsWorld::Await(std::int32_t id, int maxFrames) {
  Poll();
  for (int i = 0; i < maxFrames && !Outcome(id); ++i) Frame();
  return Outcome(id);
}

bool AssetsWorld::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

}  // namespace assetstest
