// The sample's whole boot, from the first frame to Playing, on the virtual clock, beside
// two references measured in the same run.
//
// Set-up, once: gcpack builds the sample project (examples/sample) into its application
// package and its content server's tree (resource version 2), and gcserver http serves
// that tree on loopback. The sample has no game server here; its scripts then play
// offline, which happens after Playing and is not measured.
//
// Each boot runs in a child process (this executable again, with --boot-once), because
// the framework's managers are process-wide singletons that one process boots once. The
// child runs the client's frames itself and measures from its first frame to the frame
// in which the state machine enters Playing:
//   frames        the frames it took;
//   wall_ms       the wall time of those frames (the benchmark's time);
//   frame_work_ms the main thread's CPU time in those frames: the framework's own work
//                 (states, asset loads handed over, Lua, the UI);
//   waiting_ms    the rest of the wall time, in which the main thread slept: waiting for
//                 the network (server information, version, file list, the downloads) and
//                 for the loader thread;
//   work_share    frame_work_ms / wall_ms.
// Whether the virtual clock waits for web requests and downloads at the end of each frame
// decides how the two parts show: when it waits, the boot takes about as many frames as at
// the real rate and the waiting is sleep; when it does not, frames spin while the
// transfers run, so frames grows and frame_work_ms takes most of the wall time. Both read
// the same way: the share of the boot that the framework's own work costs.
//
// References:
//   BM_BootFirstStart       a first start: reset, server information, version, file list,
//                           comparison, the download of the update (about 1.1 MB), Loading;
//   BM_BootNothingToDownload the same boot from a writable directory that already holds
//                           the update, so the comparison finds nothing to fetch;
//   BM_PlainCurlFetch       the requests of the first start that reach the content server
//                           (version, file list, the files the boot stored) fetched one
//                           after the other with plain libcurl, nothing else.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/GameClient.h"
#include "core/GameStateMachine.h"
#include "core/StartupStates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "exports/ExportSurface.h"
#include "host/Activity.h"
#include "host/DesktopHost.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string g_self;  // this executable, for the child runs

// ---- the child: one boot in this process --------------------------------------------

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool InPlaying() {
  return dynamic_cast<client::PlayingState*>(client::GameStateMachine::Instance().CurrentState()) != nullptr;
}

// Boots the package APP with the writable directory DATA and writes
// "frames wall_seconds cpu_seconds" to RESULT. Frames past the limit count as a failure.
int BootOnce(const std::string& app, const std::string& data, const std::string& result) {
  client::RegisterExportSurface();
  host::SetCurrent(std::make_shared<host::DesktopHost>());
  const fs::path appDir = fs::absolute(app);
  engine::EngineOptions options;
  options.clock = engine::ClockKind::Virtual;
  options.dataPath = (appDir / "Data").string();
  options.streamingAssetsPath = (appDir / "StreamingAssets").string();
  options.persistentDataPath = fs::absolute(data).string();
  constexpr std::int64_t kMaxFrames = 45 * 600;  // ten minutes of game time

  std::int64_t frames = 0;
  double wall = 0, cpu = 0;
  {
    engine::Engine engine(options);
    auto entry = engine::GameObject::Create("GameClient");
    entry->AddComponent<client::GameClient>();
    const auto wallStart = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    while (frames < kMaxFrames && !InPlaying()) {
      engine.RunFrame();
      ++frames;
    }
    cpu = ThreadCpuSeconds() - cpuStart;
    wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    engine.Shutdown();
  }
  host::SetCurrent(nullptr);
  if (frames >= kMaxFrames) return 1;
  std::ofstream(result) << frames << ' ' << wall << ' ' << cpu << '\n';
  return 0;
}

// ---- the parent: the servers and the tree, made once -------------------------------

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// Runs a program with its output in LOG; returns its pid (or -1).
pid_t Spawn(std::vector<std::string> args, const std::string& log) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

int Run(std::vector<std::string> args, const std::string& log) {
  const pid_t pid = Spawn(std::move(args), log);
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct BootResult {
  std::int64_t frames = 0;
  double wall = 0;
  double cpu = 0;
};

class Fixture {
 public:
  static Fixture& Get() {
    static Fixture f;
    return f;
  }
  ~Fixture() {
    if (_server > 0) {
      kill(_server, SIGTERM);
      int status = 0;
      waitpid(_server, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(_root, ec);
  }

  const std::string& Error() const { return _error; }
  const fs::path& Root() const { return _root; }
  std::string App() const { return (_root / "sample/app").string(); }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
  const std::string& Log() const { return _log; }

  // One boot in a child process over DATA; false (and the reason in the log) on failure.
  bool Boot(const fs::path& data, BootResult& r) {
    const fs::path result = _root / "result.txt";
    std::error_code ec;
    fs::remove(result, ec);
    const int status = Run({g_self, "--boot-once", App(), data.string(), result.string()}, _log);
    std::ifstream in(result);
    return status == 0 && (in >> r.frames >> r.wall >> r.cpu);
  }

  // A writable directory as a first start left it, made by one boot the first time.
  const fs::path& Booted() {
    if (_booted.empty()) {
      const fs::path d = _root / "booted";
      BootResult r;
      if (Boot(d, r)) _booted = d;
    }
    return _booted;
  }

 private:
  Fixture() {
    char tmpl[] = "/tmp/bench_boot.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      _error = "mkdtemp failed";
      return;
    }
    _root = tmpl;
    _log = (_root / "log.txt").string();
    _port = FreePort();
    const std::string project = std::string(CLIENT_SOURCE_DIR) + "/examples/sample";
    const std::string out = (_root / "sample").string();
    if (Run({GCPACK, "app", project, out, "--port", std::to_string(_port)}, _log) != 0) {
      _error = "gcpack failed; see " + _log;
      return;
    }
    const std::string serverLog = (_root / "server.txt").string();
    _server = Spawn({GCSERVER, "http", "--port", std::to_string(_port), "--content", out + "/server"}, serverLog);
    for (int i = 0; i < 100 && ReadText(serverLog).find("listening on") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ReadText(serverLog).find("listening on") == std::string::npos) _error = "gcserver http did not start";
  }

  fs::path _root;
  std::string _log;
  std::string _error;
  int _port = 0;
  pid_t _server = -1;
  fs::path _booted;
};

std::uint64_t StoredBytes(const fs::path& data) {
  std::uint64_t n = 0;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(data, ec)) {
    const auto name = e.path().filename().string();
    if (e.is_regular_file() && name != "game.ndb" && name != "prefs.json") n += e.file_size();
  }
  return n;
}

void Report(benchmark::State& state, const std::vector<BootResult>& runs, std::uint64_t bytes) {
  double frames = 0, wall = 0, cpu = 0;
  for (const auto& r : runs) {
    frames += static_cast<double>(r.frames);
    wall += r.wall;
    cpu += r.cpu;
  }
  const double n = static_cast<double>(runs.size());
  state.counters["frames"] = frames / n;
  state.counters["wall_ms"] = wall / n * 1e3;
  state.counters["frame_work_ms"] = cpu / n * 1e3;
  state.counters["waiting_ms"] = (wall - cpu) / n * 1e3;
  state.counters["work_share"] = wall > 0 ? cpu / wall : 0;
  state.counters["downloaded_MB"] = static_cast<double>(bytes) / 1024 / 1024;
}

void BootBench(benchmark::State& state, bool nothingToDownload) {
  Fixture& f = Fixture::Get();
  if (!f.Error().empty()) {
    state.SkipWithError(f.Error().c_str());
    return;
  }
  const fs::path booted = nothingToDownload ? f.Booted() : fs::path();
  if (nothingToDownload && booted.empty()) {
    state.SkipWithError(("the first boot failed; see " + f.Log()).c_str());
    return;
  }
  std::vector<BootResult> runs;
  std::uint64_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    const fs::path data = f.Root() / ("data" + std::to_string(i++));
    std::error_code ec;
    fs::remove_all(data, ec);
    // The second start begins from a copy, so every iteration sees the same directory.
    if (nothingToDownload) fs::copy(booted, data, fs::copy_options::recursive, ec);
    const std::uint64_t before = nothingToDownload ? StoredBytes(data) : 0;
    BootResult r;
    if (!f.Boot(data, r)) {
      state.SkipWithError(("a boot did not reach Playing; see " + f.Log()).c_str());
      return;
    }
    state.SetIterationTime(r.wall);
    runs.push_back(r);
    bytes = StoredBytes(data) - before;
    fs::remove_all(data, ec);
  }
  Report(state, runs, bytes);
}

void BM_BootFirstStart(benchmark::State& state) { BootBench(state, false); }
void BM_BootNothingToDownload(benchmark::State& state) { BootBench(state, true); }

std::size_t Discard(char*, std::size_t size, std::size_t n, void* counter) {
  *static_cast<std::uint64_t*>(counter) += size * n;
  return size * n;
}

void BM_PlainCurlFetch(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  if (!f.Error().empty()) {
    state.SkipWithError(f.Error().c_str());
    return;
  }
  const fs::path booted = f.Booted();
  if (booted.empty()) {
    state.SkipWithError(("the first boot failed; see " + f.Log()).c_str());
    return;
  }
  // What the first start asked of the content server: the version, the file list, and
  // every file it stored.
  std::vector<std::string> urls = {f.BaseUrl() + "android/version", f.BaseUrl() + "android/filelist_2.db"};
  for (const auto& e : fs::recursive_directory_iterator(booted)) {
    const auto name = e.path().filename().string();
    if (!e.is_regular_file() || name == "game.ndb" || name == "prefs.json") continue;
    // The on-demand bundle arrives during play, after what the boot measures.
    const auto rel = e.path().lexically_relative(booted).generic_string();
    if (rel.starts_with("ondemand/")) continue;
    urls.push_back(f.BaseUrl() + "android/" + rel);
  }
  CURL* curl = curl_easy_init();
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    const auto start = Clock::now();
    for (const auto& url : urls) {
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
      curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
      if (curl_easy_perform(curl) != CURLE_OK) {
        state.SkipWithError(("plain fetch of " + url + " failed").c_str());
        curl_easy_cleanup(curl);
        return;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  curl_easy_cleanup(curl);
  state.counters["requests"] = static_cast<double>(urls.size());
  state.counters["fetched_MB"] = static_cast<double>(bytes) / 1024 / 1024;
}

BENCHMARK(BM_BootFirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BootNothingToDownload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PlainCurlFetch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--boot-once") return BootOnce(argv[2], argv[3], argv[4]);
  g_self = fs::canonical("/proc/self/exe").string();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
