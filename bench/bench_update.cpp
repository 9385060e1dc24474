// The update comparison and the silent downloader, each beside a reference in the same run.
//
// Comparison: a file list of 100,000 lines against a database in which half of the names
// are current. Shown: the frames it takes and the time of its longest and its mean frame
// (the frame budget at the target rate of 45 is 22 ms), and how many frames took over
// 4 ms. The comparison reads the installed CRCs from the database as well. References:
// the same lines split and looked up in a std::unordered_map in one pass, the least any
// comparison can do; and the same with the 50,000 tasks built into a std::unordered_map,
// the same work as the manager's short of the database.
//
// Download: 200 files of 1 MiB and 10,000 of 4 KiB from nginx on loopback (keep-alive)
// through the update manager (two silent workers, length and CRC checks, a flushed
// temporary file renamed over the target, a database row per file, hand-over and reports
// within the frame budget), on the virtual clock and on the real clock at 45 frames a
// second. Reference: libcurl's multi interface fetching the same files into plain files
// with two parallel transfers and an fsync per file, without checks.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "files/ZipUtility.h"
#include "tools/GameTool.h"
#include "update/AssetPathCache.h"
#include "update/HttpRequest.h"
#include "update/ResDownloadMgr.h"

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

  explicit World(const std::string& name, bool realClock = false) {
    root = fs::temp_directory_path() / fmt::format("bench_update_{}_{}", name, ::getpid());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    engine::Log::SetEnabled(false);
    engine = std::make_unique<engine::Engine>(
        engine::EngineOptions{.clock = realClock ? engine::ClockKind::Real : engine::ClockKind::Virtual,
                              .persistentDataPath = (root / "data").string()});
    engine::Application::SetTargetFrameRate(45);
    entry = engine::GameObject::Create("GameClient")->AddComponent<Entry>();
    client::AppInterface::StartCoroutine = [c = entry.get()](engine::Routine r) {
      return c->StartCoroutine(std::move(r));
    };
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
  double over4 = 0;
  for (auto _ : state) {
    mgr.StartCompareFileList();
    int n = 0;
    while (!mgr.IsCompareFileListFinish()) {
      const auto t0 = Clock::now();
      world.engine->RunFrame();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      longest = std::max(longest, ms);
      if (ms > 4) ++over4;
      total += ms;
      ++n;
    }
    frames = n;
    if (mgr.TaskCount() != kLines / 2) state.SkipWithError("wrong task count");
  }
  state.counters["frames"] = frames;
  state.counters["frame_ms_max"] = longest;
  state.counters["frame_ms_mean"] = total / (frames * static_cast<double>(state.iterations()));
  state.counters["frames_over_4ms"] = over4;
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_CompareFileList)->Unit(benchmark::kMillisecond)->Iterations(5);

// One line of a file list ("name|path|size|crc|priority"), cut off the front of `rest`.
struct ListLine {
  std::string_view name, path, size, crc, priority;
};
ListLine NextLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  const std::size_t a = line.find('|');
  const std::size_t b = line.find('|', a + 1);
  const std::size_t c = line.find('|', b + 1);
  const std::size_t d = line.find('|', c + 1);
  return {line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1, c - b - 1),
          line.substr(c + 1, d - c - 1), line.substr(d + 1)};
}

void BM_CompareReference_SplitAndHashLookup(benchmark::State& state) {
  const std::string text = ListText();
  std::unordered_map<std::string, std::string> installed;
  for (int i = 0; i < kLines; i += 2) installed[fmt::format("bundle/b{}.ab", i)] = std::to_string(3000000000u + i);
  for (auto _ : state) {
    std::size_t tasks = 0;
    std::string_view rest(text);
    std::string name;
    while (!rest.empty()) {
      const ListLine line = NextLine(rest);
      name.assign(line.name);
      const auto it = installed.find(name);
      if (it == installed.end() || it->second != line.crc) ++tasks;
    }
    benchmark::DoNotOptimize(tasks);
  }
}
BENCHMARK(BM_CompareReference_SplitAndHashLookup)->Unit(benchmark::kMillisecond);

// The same, and building the same tasks as the manager (names, paths, escaped URLs, the
// numbers parsed) into a std::unordered_map beside a list in the file's order; the tasks
// of the run before are freed first. The least a comparison that makes tasks can do,
// short of reading the installed CRCs from the database, which the manager does as well.
void BM_CompareReference_SplitLookupAndBuildTasks(benchmark::State& state) {
  const std::string text = ListText();
  const std::string base = "file:///server/android/";
  std::unordered_map<std::string, std::string> installed;
  for (int i = 0; i < kLines; i += 2) installed[fmt::format("bundle/b{}.ab", i)] = std::to_string(3000000000u + i);
  std::unordered_map<std::string, client::ResDownloadTaskPtr> tasks;
  std::vector<client::ResDownloadTaskPtr> order;
  const auto number = [](std::string_view s) {
    std::int64_t v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
  };
  for (auto _ : state) {
    tasks = {};
    order = {};
    tasks.reserve(kLines);
    order.reserve(kLines);
    std::string_view rest(text);
    std::string name;
    while (!rest.empty()) {
      const ListLine line = NextLine(rest);
      name.assign(line.name);
      const auto it = installed.find(name);
      if (it != installed.end() && it->second == line.crc) continue;
      if (tasks.count(name) != 0) continue;
      auto task = std::make_shared<client::ResDownloadTask>();
      task->bundleName = name;
      task->filePath.assign(line.path);
      task->url = base + client::HttpRequest::EscapeUrlPath(task->filePath);
      task->fileSize = static_cast<std::int32_t>(number(line.size));
      task->crc32 = static_cast<std::uint64_t>(number(line.crc));
      task->priority = static_cast<std::int32_t>(number(line.priority));
      order.push_back(task);
      tasks.emplace(name, std::move(task));
    }
    if (tasks.size() != kLines / 2) state.SkipWithError("wrong task count");
  }
}
BENCHMARK(BM_CompareReference_SplitLookupAndBuildTasks)->Unit(benchmark::kMillisecond);

// --- the download -------------------------------------------------------------------------

// The file sets: 200 files of 1 MiB, and 10,000 of 4 KiB.
struct FileSet {
  const char* name;
  int count;
  std::size_t size;
};
constexpr FileSet kSets[] = {{"200x1MiB", 200, std::size_t{1} << 20}, {"10000x4KiB", 10000, 4096}};

std::string FileBody(int set, int i) {
  std::string body(kSets[set].size, '\0');
  for (std::size_t k = 0; k < body.size(); k += 64) body[k] = static_cast<char>(set * 31 + i + k / 64);
  return body;
}

// nginx on loopback serving both sets as static files (keep-alive), in a child process
// with its own prefix directory. Made once for the run.
struct Nginx {
  fs::path dir;
  int port = 0;
  pid_t pid = -1;
  std::vector<std::vector<std::uint64_t>> crcs;

  Nginx() {
    dir = fs::temp_directory_path() / fmt::format("bench_update_nginx_{}", ::getpid());
    fs::remove_all(dir);
    for (int set = 0; set < 2; ++set) {
      crcs.emplace_back();
      for (int i = 0; i < kSets[set].count; ++i) {
        const std::string body = FileBody(set, i);
        WriteFile(dir / "www" / kSets[set].name / "android" / fmt::format("f{}.bin", i), body);
        crcs.back().push_back(Crc(body));
      }
    }
    {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      port = ntohs(a.sin_port);
      ::close(fd);
    }
    const std::string p = dir.string();
    WriteFile(dir / "conf/nginx.conf",
              fmt::format("daemon off;\nmaster_process off;\npid {0}/nginx.pid;\nerror_log {0}/error.log;\n"
                          "events {{ worker_connections 64; }}\nhttp {{\n  access_log off;\n  sendfile on;\n"
                          "  keepalive_requests 1000000;\n  client_body_temp_path {0}/tb;\n  proxy_temp_path {0}/tp;\n"
                          "  fastcgi_temp_path {0}/tf;\n  uwsgi_temp_path {0}/tu;\n  scgi_temp_path {0}/ts;\n"
                          "  server {{\n    listen 127.0.0.1:{1};\n    root {0}/www;\n  }}\n}}\n",
                          p, port));
    pid = ::fork();
    if (pid == 0) {
      const std::string conf = p + "/conf/nginx.conf";
      const std::string log = p + "/error.log";
      ::execl("/usr/sbin/nginx", "nginx", "-p", p.c_str(), "-c", conf.c_str(), "-e", log.c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 250; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(fd);
      if (up) break;
      ::usleep(20000);
    }
  }
  ~Nginx() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    fs::remove_all(dir);
  }
  std::string Base(int set) const { return fmt::format("http://127.0.0.1:{}/{}/", port, kSets[set].name); }
};

Nginx& TheNginx() {
  static Nginx server;
  return server;
}

// The whole batch through the update manager: the comparison (untimed), then StartDownload
// until every file is reported, with the manager's defaults (frame budget, two silent
// workers, length and CRC checks, each file flushed and renamed into place, its row
// recorded). Args: the file set, and the clock (0 virtual, 1 real at 45 frames a second).
void BM_Download_UpdateManager(benchmark::State& state) {
  const int set = static_cast<int>(state.range(0));
  const bool real = state.range(1) != 0;
  Nginx& server = TheNginx();
  const FileSet& fileSet = kSets[set];
  World world(fmt::format("download{}", set), real);
  std::string list;
  for (int i = 0; i < fileSet.count; ++i)
    list += fmt::format("f{0}|f{0}.bin|{1}|{2}|0\n", i, fileSet.size, server.crcs[set][i]);
  world.Bases(server.Base(set));
  const auto packed = client::ZipUtility::ZipData(std::vector<std::uint8_t>(list.begin(), list.end()));
  // The list is read from a file; the resources come from the server.
  WriteFile(world.root / "list/android/filelist_0.db", std::string(packed.begin(), packed.end()));
  client::GameConfig::SetServerConfig("res_url", "file://" + (world.root / "list").string() + "/");
  client::ResDownloadMgr mgr;
  world.LoadList(mgr);
  client::GameConfig::SetServerConfig("res_url", server.Base(set));
  mgr.Start();

  double frames = 0;
  double longest = 0;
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
      const auto t0 = Clock::now();
      world.engine->RunFrame();
      ++n;
      // Under the real clock a frame's time includes its paced sleep; the work is what
      // the routine spends (the manager's update step), so only the virtual frames say
      // something here.
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    frames = n;
    if (mgr.TaskCount() != 0) state.SkipWithError("some files failed");
  }
  mgr.Stop();
  state.SetLabel(fmt::format("{} {}", fileSet.name, real ? "real clock, 45 fps" : "virtual clock"));
  state.counters["frames"] = frames;
  if (!real) state.counters["frame_ms_max"] = longest;
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(fileSet.count) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["MiB/s"] = benchmark::Counter(
      static_cast<double>(fileSet.count * fileSet.size) / (1 << 20) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Download_UpdateManager)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Reference: libcurl's multi interface fetching the same files with two parallel
// transfers into plain files, each file flushed to disk (fsync) once complete; no checks,
// no database, no frames.
void BM_DownloadReference_CurlTwoParallelFsync(benchmark::State& state) {
  const int set = static_cast<int>(state.range(0));
  const FileSet& fileSet = kSets[set];
  Nginx& server = TheNginx();
  const fs::path dir = fs::temp_directory_path() / fmt::format("bench_update_curl_{}", ::getpid());
  fs::create_directories(dir);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  struct Out {
    int fd = -1;
    std::string url;
  };
  const auto write = +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
    const std::size_t n = size * count;
    return ::write(static_cast<Out*>(user)->fd, data, n) == static_cast<ssize_t>(n) ? n : 0;
  };
  for (auto _ : state) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 2L);
    std::vector<Out> outs(static_cast<std::size_t>(fileSet.count));
    int next = 0;
    int running = 0;
    // At most two transfers at a time, a new one added as each ends (as curl --parallel
    // --parallel-max 2 does).
    const auto add = [&] {
      Out& o = outs[static_cast<std::size_t>(next)];
      o.url = fmt::format("{}android/f{}.bin", server.Base(set), next);
      o.fd = ::open((dir / fmt::format("f{}.bin", next)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      CURL* e = curl_easy_init();
      curl_easy_setopt(e, CURLOPT_URL, o.url.c_str());
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, write);
      curl_easy_setopt(e, CURLOPT_WRITEDATA, &o);
      curl_easy_setopt(e, CURLOPT_PRIVATE, &o);
      curl_multi_add_handle(multi, e);
      ++next;
    };
    while (next < fileSet.count && next < 2) add();
    do {
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (msg->data.result != CURLE_OK) state.SkipWithError("a transfer failed");
        Out* o = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &o);
        ::fsync(o->fd);
        ::close(o->fd);
        curl_multi_remove_handle(multi, msg->easy_handle);
        curl_easy_cleanup(msg->easy_handle);
        if (next < fileSet.count) add();
      }
      if (running > 0 || next < fileSet.count) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    } while (running > 0 || next < fileSet.count);
    curl_multi_cleanup(multi);
  }
  fs::remove_all(dir);
  state.SetLabel(fileSet.name);
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(fileSet.count) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["MiB/s"] = benchmark::Counter(
      static_cast<double>(fileSet.count * fileSet.size) / (1 << 20) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DownloadReference_CurlTwoParallelFsync)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
