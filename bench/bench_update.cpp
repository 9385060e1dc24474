// The update comparison and the silent downloader, each beside a reference in the same run.
//
// Comparison: a file list of 100,000 lines against a database in which half of the names
// are current. Shown: the frames it takes and the time of its longest and its mean frame
// (the frame budget at the target rate of 45 is 22 ms). Reference: the same lines split
// and looked up in a std::unordered_map in one pass, the least any comparison can do.
//
// Download: 200 files of 1 MiB from a loopback server (keep-alive) through the update
// manager's silent downloader (two workers, length and CRC checks, a flushed temporary
// file renamed over the target, a database row per file, one hand-over and one report per
// frame on a virtual clock). Reference: libcurl's multi interface fetching the same files
// into plain files with two parallel transfers, without checks.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/AppInterface.h"
#include "core/GameConfig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "native/GameTool.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/ZipUtility.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Entry : public engine::Component {};

std::uint64_t Crc(const std::string& s) {
  return client::GameTool::GetCRC32(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()),
                                    client::GameTool::CrcStart);
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// An engine over a fresh writable directory, the entry component bound to AppInterface,
// the database open, and the update manager's base URLs pointing at `base`.
struct World {
  fs::path root;
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<Entry> entry;

  explicit World(const std::string& name) {
    root = fs::temp_directory_path() / fmt::format("bench_update_{}_{}", name, ::getpid());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    engine::Log::SetEnabled(false);
    engine = std::make_unique<engine::Engine>(engine::EngineOptions{.persistentDataPath = (root / "data").string()});
    entry = engine::GameObject::Create("GameClient")->AddComponent<Entry>();
    client::AppInterface::StartCoroutine = [c = entry.get()](engine::Routine r) { return c->StartCoroutine(std::move(r)); };
    client::AssetPathCache::Instance().InitDB();
  }
  ~World() {
    client::AssetPathCache::Instance().CloseDB();
    client::AssetPathCache::Instance().ClearPathCache();
    client::AppInterface::StartCoroutine = nullptr;
    engine.reset();
    fs::remove_all(root);
  }
  void Bases(const std::string& base) {
    client::GameConfig::ClearServerConfig();
    client::GameConfig::SetServerConfig("version_url", base);
    client::GameConfig::SetServerConfig("res_url", base);
  }
  // Fetches filelist_0.db through the manager (untimed).
  void LoadList(client::ResDownloadMgr& mgr) {
    mgr.StartGetFileList();
    while (!mgr.IsGetFileListFinish()) engine->RunFrame();
  }
};

// --- the comparison ---------------------------------------------------------------------

constexpr int kLines = 100'000;

std::string ListText() {
  std::string text;
  for (int i = 0; i < kLines; ++i)
    text += fmt::format("bundle/b{0}.ab|bundle/b{0}.ab|{1}|{2}|{3}\n", i, 1000 + i, 3000000000u + i, i % 7);
  return text;
}

void BM_CompareFileList(benchmark::State& state) {
  World world("compare");
  const std::string text = ListText();
  const auto packed = client::ZipUtility::ZipData(std::vector<std::uint8_t>(text.begin(), text.end()));
  WriteFile(world.root / "server/android/filelist_0.db", std::string(packed.begin(), packed.end()));
  world.Bases("file://" + (world.root / "server").string() + "/");
  // Half of the names are installed with the listed CRC, so half the lines are current.
  for (int i = 0; i < kLines; i += 2) {
    client::AssetPathCache::Instance().UpdateDBCache(fmt::format("bundle/b{}.ab", i), "x",
                                                     std::to_string(3000000000u + i), 1);
  }
  client::ResDownloadMgr mgr;
  world.LoadList(mgr);

  double frames = 0;
  double longest = 0;
  double total = 0;
  for (auto _ : state) {
    mgr.StartCompareFileList();
    int n = 0;
    while (!mgr.IsCompareFileListFinish()) {
      const auto t0 = Clock::now();
      world.engine->RunFrame();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      longest = std::max(longest, ms);
      total += ms;
      ++n;
    }
    frames = n;
    if (mgr.TaskCount() != kLines / 2) state.SkipWithError("wrong task count");
  }
  state.counters["frames"] = frames;
  state.counters["frame_ms_max"] = longest;
  state.counters["frame_ms_mean"] = total / (frames * static_cast<double>(state.iterations()));
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_CompareFileList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompareReference_SplitAndHashLookup(benchmark::State& state) {
  const std::string text = ListText();
  std::unordered_map<std::string, std::string> installed;
  for (int i = 0; i < kLines; i += 2) installed[fmt::format("bundle/b{}.ab", i)] = std::to_string(3000000000u + i);
  for (auto _ : state) {
    std::size_t tasks = 0;
    std::string_view rest(text);
    std::string name;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      const std::size_t a = line.find('|');
      const std::size_t b = line.find('|', a + 1);
      const std::size_t c = line.find('|', b + 1);
      const std::size_t d = line.find('|', c + 1);
      name.assign(line.substr(0, a));
      const auto it = installed.find(name);
      if (it == installed.end() || it->second != line.substr(c + 1, d - c - 1)) ++tasks;
    }
    benchmark::DoNotOptimize(tasks);
  }
}
BENCHMARK(BM_CompareReference_SplitAndHashLookup)->Unit(benchmark::kMillisecond);

// --- the download -------------------------------------------------------------------------

constexpr int kFiles = 200;
constexpr std::size_t kFileSize = 1 << 20;

struct Server {
  httplib::Server http;
  std::vector<std::string> files;
  int port = 0;
  std::thread thread;
  Server() {
    for (int i = 0; i < kFiles; ++i) {
      std::string body(kFileSize, '\0');
      for (std::size_t k = 0; k < body.size(); k += 64) body[k] = static_cast<char>(i + k / 64);
      files.push_back(std::move(body));
    }
    http.Get(R"(/android/f(\d+)\.bin)", [this](const httplib::Request& req, httplib::Response& res) {
      res.set_content(files[std::stoul(req.matches[1])], "application/octet-stream");
    });
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(1);
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
  }
  ~Server() {
    http.stop();
    thread.join();
  }
  std::string Base() const { return fmt::format("http://127.0.0.1:{}/", port); }
};

Server& TheServer() {
  static Server server;
  return server;
}

void BM_Download200x1MiB_SilentDownloader(benchmark::State& state) {
  Server& server = TheServer();
  World world("download");
  std::string list;
  for (int i = 0; i < kFiles; ++i)
    list += fmt::format("f{0}|f{0}.bin|{1}|{2}|0\n", i, kFileSize, Crc(server.files[i]));
  world.Bases(server.Base());
  const auto packed = client::ZipUtility::ZipData(std::vector<std::uint8_t>(list.begin(), list.end()));
  // The list is read from a file; the resources come from the server.
  WriteFile(world.root / "list/android/filelist_0.db", std::string(packed.begin(), packed.end()));
  client::GameConfig::SetServerConfig("res_url", "file://" + (world.root / "list").string() + "/");
  client::ResDownloadMgr mgr;
  world.LoadList(mgr);
  client::GameConfig::SetServerConfig("res_url", server.Base());
  mgr.Start();

  double frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    client::AssetPathCache::Instance().DropDB();
    client::AssetPathCache::Instance().ClearPathCache();
    mgr.StartCompareFileList();
    while (!mgr.IsCompareFileListFinish()) world.engine->RunFrame();
    state.ResumeTiming();

    mgr.StartDownload(0);
    int n = 0;
    while (mgr.DownloadCurNum() < mgr.DownloadTotalNum()) {
      world.engine->RunFrame();
      ++n;
    }
    frames = n;
    if (mgr.TaskCount() != 0) state.SkipWithError("some files failed");
  }
  mgr.Stop();
  state.counters["frames"] = frames;
  state.counters["MiB/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Download200x1MiB_SilentDownloader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DownloadReference_CurlTwoParallel(benchmark::State& state) {
  Server& server = TheServer();
  const fs::path dir = fs::temp_directory_path() / fmt::format("bench_update_curl_{}", ::getpid());
  fs::create_directories(dir);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (auto _ : state) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 2L);
    std::vector<std::FILE*> outs(kFiles, nullptr);
    std::vector<std::string> urls(kFiles);
    for (int i = 0; i < kFiles; ++i) {
      urls[i] = fmt::format("{}android/f{}.bin", server.Base(), i);
      outs[i] = std::fopen((dir / fmt::format("f{}.bin", i)).c_str(), "wb");
      CURL* e = curl_easy_init();
      curl_easy_setopt(e, CURLOPT_URL, urls[i].c_str());
      curl_easy_setopt(e, CURLOPT_WRITEDATA, outs[i]);  // the default writer: fwrite
      curl_multi_add_handle(multi, e);
    }
    int running = 1;
    while (running > 0) {
      curl_multi_perform(multi, &running);
      if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        if (msg->data.result != CURLE_OK) state.SkipWithError("a transfer failed");
        curl_multi_remove_handle(multi, msg->easy_handle);
        curl_easy_cleanup(msg->easy_handle);
      }
    }
    for (auto* f : outs) std::fclose(f);
    curl_multi_cleanup(multi);
  }
  fs::remove_all(dir);
  state.counters["MiB/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DownloadReference_CurlTwoParallel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
