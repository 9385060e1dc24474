// The compressed file list as the update manager receives it: fetched (from a local file,
// so no server is needed), bzip2-decompressed, compared line by line with the installed
// files, and turned into download tasks. Every task's path that the workers would accept
// must land inside the writable directory.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/ResService.h"

namespace fs = std::filesystem;

namespace {

class Entry : public engine::Component {};

struct World {
  fs::path content, data;
  engine::Engine* engine = nullptr;
  std::shared_ptr<Entry> entry;
  client::ResDownloadMgr* mgr = nullptr;
};

World& TheWorld() {
  static World* w = [] {
    auto* world = new World;
    world->content = fuzzsupport::ScratchDir() / "filelist-content";
    world->data = fuzzsupport::ScratchDir() / "filelist-data";
    fs::create_directories(world->content / "android");
    fs::create_directories(world->data);
    engine::EngineOptions o;
    o.persistentDataPath = world->data.string();
    o.streamingAssetsPath = (fuzzsupport::ScratchDir() / "filelist-app").string();
    world->engine = new engine::Engine(o);
    // One frame a second of game time: the manager's one-second wait before the request is
    // then a frame or two, not sixty.
    engine::Application::SetTargetFrameRate(1);
    world->entry = engine::GameObject::Create("GameClient")->AddComponent<Entry>();
    client::AppInterface::StartCoroutine = [c = world->entry.get()](engine::Routine r) {
      return c->StartCoroutine(std::move(r));
    };
    client::AppInterface::StopCoroutine = [c = world->entry.get()](engine::RoutineHandle h) { c->StopCoroutine(h); };
    client::GameConfig::SetServerConfig("res_url", world->content.string() + "/");
    client::AssetPathCache::Instance().InitDB();
    world->mgr = new client::ResDownloadMgr;
    return world;
  }();
  return *w;
}

template <class Done>
void RunUntil(World& w, Done done) {
  for (int frames = 0; !done() && frames < 600; ++frames) w.engine->RunFrame();
  if (!done()) fuzzsupport::Fail("the update manager did not finish within 600 frames");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  TheWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  World& w = TheWorld();
  client::ResDownloadMgr& mgr = *w.mgr;
  fuzzsupport::WriteFile(w.content / "android" / "filelist_0.db", fuzzsupport::AsText(data, size));
  mgr.StartGetFileList();
  RunUntil(w, [&] { return mgr.IsGetFileListFinish(); });
  if (!mgr.IsGetFileListSuccess()) return 0;
  mgr.StartCompareFileList();
  RunUntil(w, [&] { return mgr.IsCompareFileListFinish(); });

  const fs::path jail = w.data.lexically_normal();
  for (const std::string& name : mgr.GetDownloadList()) {
    const auto task = mgr.FindTask(name);
    if (!task) fuzzsupport::Fail("a listed task cannot be found: " + name);
    if (!client::ResService::IsSafeRelativePath(task->filePath)) continue;
    // The workers join the directory and the path as text; what they accept must stay
    // below the directory however the path's components are read.
    std::string path = task->filePath;
    for (char& c : path)
      if (c == '\\') c = '/';
    const fs::path target = (jail / path).lexically_normal();
    const auto [end, _] = std::mismatch(jail.begin(), jail.end(), target.begin(), target.end());
    if (end != jail.end() || target == jail)
      fuzzsupport::Fail("an accepted path leaves the writable directory: " + task->filePath);
  }
  mgr.StartDownload(0);
  mgr.GetTotalDownloadLength();
  mgr.AddPriorityByPath("", 1);
  return 0;
}
