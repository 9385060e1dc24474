// What the asset suites share: an engine over fresh application and writable
// directories with its own asset manager, bundles written into the packaged directory
// (testsupport/Bundles.h makes them), a frame step that sleeps on the loader instead of
// spinning, and a scripted download service.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/DownloadService.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"
#include "testsupport/Bundles.h"
#include "testsupport/TestSupport.h"

namespace assetstest {

// A download service whose answers the test sets, recording what it was asked.
class FakeDownloads final : public client::DownloadService {
 public:
  std::set<std::string> needed;     // NeedDownload answers true for these
  std::set<std::string> queueable;  // InsertDownloadTask answers true for these
  std::vector<std::string> asked;   // every NeedDownload question
  std::vector<std::string> inserted;

  bool NeedDownload(const std::string& bundleName) override;
  bool InsertDownloadTask(const std::string& bundleName) override;
  void AddFileFinishCallback(client::FileFinishDelegate callback) override;
  void RemoveFileFinishCallback(const client::FileFinishDelegate& callback) override;
  // Tells every listener that the file finished, as the update manager does.
  void Finish(const std::string& bundleName, bool success);
  std::size_t ListenerCount() const { return _listeners.size(); }

 private:
  std::vector<client::FileFinishDelegate> _listeners;
};

// A clock the test moves by hand.
struct ManualClock {
  std::chrono::steady_clock::time_point now{};
  client::AssetTaskManager::Clock Fn() {
    return [this] { return now; };
  }
};

class AssetsWorld : public ::testing::Test {
 protected:
  AssetsWorld();
  ~AssetsWorld() override;

  std::filesystem::path Packaged() const { return _app.Path() / "StreamingAssets" / "android"; }
  std::filesystem::path Streaming() const { return _app.Path() / "StreamingAssets"; }
  std::filesystem::path ResourcesDir() const { return _app.Path() / "Resources"; }
  // Writes the bundle under its own name into the packaged directory.
  std::filesystem::path Put(const engine::BundleWriter& writer);

  // One frame: wait for the loader to finish what was submitted, run the engine's
  // frame (which hands the results over), then one pass of the asset queue, then
  // collect the finished requests.
  void Frame();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until the request has finished; its outcome, or none after maxFrames.
  std::optional<bool> Await(std::int32_t id, int maxFrames = 50);
  // Runs frames until the predicate holds; false after maxFrames.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 50);
  // The outcome of a request that has reached the finish queue, or none.
  std::optional<bool> Outcome(std::int32_t id) const;
  void Poll();

  client::AssetManager& M() { return *_manager; }
  client::AssetBundleInfo& Info(const std::string& name) { return _manager->GetBundleInfo(name); }

  testsupport::TempDir _app;
  testsupport::TempDir _data;
  ManualClock _clock;
  engine::Engine _engine;
  std::unique_ptr<client::AssetManager> _manager;
  std::map<std::int32_t, bool> _finished;
  // Frame() collects finished requests; a test of the finish queue itself turns it off.
  bool _autoPoll = true;
};

}  // namespace assetstest
