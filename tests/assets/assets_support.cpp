#include "assets_support.h"

#include <zip.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <fstream>

#include "assets/AssetTask.h"
#include "engine/AssetBundle.h"

namespace assetstest {

namespace {
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string Png(int w, int h) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7);
  std::string out;
  stbi_write_png_to_func(&Append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

void WriteRawBundle(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& prefix) {
  const std::filesystem::path zipPath = file.string() + ".zip";
  int err = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, bytes] : files) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
  const std::string body = testsupport::ReadFile(zipPath);
  std::filesystem::remove(zipPath);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << prefix << body;
}

engine::BundleWriter TextBundle(const std::string& bundleName,
                                const std::vector<std::pair<std::string, std::string>>& texts) {
  engine::BundleWriter w(bundleName);
  for (const auto& [name, text] : texts) w.AddInlineAsset(name, "TextAsset", text);
  return w;
}

// ---------------------------------------------------------------------------------------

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
  const std::filesystem::path path = Packaged() / writer.bundleName();
  std::filesystem::create_directories(path.parent_path());
  std::string error;
  EXPECT_TRUE(writer.WriteFile(path.string(), error)) << error;
  return path;
}

void AssetsWorld::Frame() {
  EXPECT_TRUE(_engine.WaitForLoads(10.0));
  _engine.RunFrame();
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
