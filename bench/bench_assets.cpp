// The asset queue and the asset manager, each beside a reference measured in the same run.
//
//   QueuePass/1000        one pass over 1,000 waiting tasks (none can start), against a
//                         plain loop that calls the same tasks' step directly, and that
//                         loop again with one clock read per step (the budget test): what
//                         the queue adds is its clock reads and type comparisons.
//   QueueSteadyState      a frame in which 20 tasks are handed in and the 20 of the frame
//                         before end, with the heap allocations per frame counted; the
//                         reference does the same bookkeeping with a std::list that
//                         allocates its nodes.
//   Load1000Assets        1,000 small text assets from 100 bundles (10 each) through the
//                         asset manager: frames and wall time until every request has
//                         finished. Between frames the benchmark sleeps on the engine's
//                         loader (as a frame's worth of time would pass), so the frame
//                         count is the queue's own: running limit, batching and the
//                         rule that a task ends no earlier than the frame after it began.
//                         The reference reads the same 1,000 entries (and each bundle's
//                         table) with libzip in a plain loop.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <zip.h>

#include <filesystem>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/AssetTask.h"
#include "assets/AssetTaskManager.h"
#include "engine/AssetBundle.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "testsupport/AllocationCounter.h"

namespace {

// A task that the benchmark hands in again and again: it starts when allowed and ends
// at its first poll after the start.
class BenchTask final : public client::AssetTask {
 public:
  bool startable = true;
  std::int32_t TaskType() const override { return 1; }

 protected:
  bool OnStart() override { return startable; }
  bool OnUpdate() override { return true; }
  void OnEnd() override {}
  void OnReset() override {}
};

void QueuePass(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  client::AssetTaskManager queue(n);
  std::vector<std::shared_ptr<BenchTask>> tasks;
  for (std::size_t i = 0; i < n; ++i) {
    tasks.push_back(std::make_shared<BenchTask>());
    tasks.back()->startable = false;
    queue.AddTask(tasks.back());
  }
  for (auto _ : state) queue.Update();
  benchmark::DoNotOptimize(queue.GetTaskNum());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(QueuePass)->Arg(1000);

void QueuePassReference(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::list<std::shared_ptr<client::AssetTask>> tasks;
  for (std::size_t i = 0; i < n; ++i) {
    auto t = std::make_shared<BenchTask>();
    t->startable = false;
    tasks.push_back(t);
  }
  for (auto _ : state)
    for (auto& t : tasks) benchmark::DoNotOptimize(t->Update());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(QueuePassReference)->Arg(1000);

// The same plain loop with one clock read per step, as the budget test costs the queue.
void QueuePassReferenceWithClock(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::list<std::shared_ptr<client::AssetTask>> tasks;
  for (std::size_t i = 0; i < n; ++i) {
    auto t = std::make_shared<BenchTask>();
    t->startable = false;
    tasks.push_back(t);
  }
  for (auto _ : state)
    for (auto& t : tasks) {
      benchmark::DoNotOptimize(std::chrono::steady_clock::now());
      benchmark::DoNotOptimize(t->Update());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(QueuePassReferenceWithClock)->Arg(1000);

constexpr int kPerFrame = 20;

void QueueSteadyState(benchmark::State& state) {
  client::AssetTask::SetMaxTaskNum(2 * kPerFrame);
  client::AssetTaskManager queue(4 * kPerFrame);
  std::vector<std::shared_ptr<BenchTask>> pool;
  for (int i = 0; i < 3 * kPerFrame; ++i) pool.push_back(std::make_shared<BenchTask>());
  std::size_t next = 0;
  auto frame = [&] {
    for (int i = 0; i < kPerFrame; ++i) {
      queue.AddTask(pool[next]);
      next = (next + 1) % pool.size();
    }
    queue.Update();
  };
  for (int i = 0; i < 4; ++i) frame();
  const long before = testsupport::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(testsupport::AllocationCount() - before) / static_cast<double>(state.iterations()));
  client::AssetTask::SetMaxTaskNum(client::AssetTask::kDefaultMaxTaskNum);
}
BENCHMARK(QueueSteadyState);

void QueueSteadyStateReference(benchmark::State& state) {
  std::list<std::shared_ptr<BenchTask>> running;
  std::vector<std::shared_ptr<BenchTask>> pool;
  for (int i = 0; i < 3 * kPerFrame; ++i) pool.push_back(std::make_shared<BenchTask>());
  std::size_t next = 0;
  auto frame = [&] {
    for (int i = 0; i < kPerFrame && !running.empty(); ++i) running.pop_front();
    for (int i = 0; i < kPerFrame; ++i) {
      running.push_back(pool[next]);
      next = (next + 1) % pool.size();
    }
  };
  for (int i = 0; i < 4; ++i) frame();
  const long before = testsupport::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(testsupport::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(QueueSteadyStateReference);

// ---------------------------------------------------------------------------------------

constexpr int kBundles = 100;
constexpr int kAssetsPerBundle = 10;

struct Content {
  std::filesystem::path root;
  std::vector<std::string> bundles;

  Content() {
    root = std::filesystem::temp_directory_path() / fmt::format("bench-assets-{}", std::random_device{}());
    std::filesystem::create_directories(root / "StreamingAssets" / "android");
    std::filesystem::create_directories(root / "data");
    const std::string text(256, 'x');
    for (int b = 0; b < kBundles; ++b) {
      const std::string name = fmt::format("b{}.ab", b);
      engine::BundleWriter w(name);
      for (int a = 0; a < kAssetsPerBundle; ++a)
        w.AddAsset(fmt::format("a{}", a), "TextAsset", fmt::format("{}{}", text, a), {}, ".txt");
      std::string error;
      if (!w.WriteFile((root / "StreamingAssets" / "android" / name).string(), error)) std::abort();
      bundles.push_back(name);
    }
  }
  ~Content() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string Path(const std::string& bundle) const { return (root / "StreamingAssets" / "android" / bundle).string(); }
};

const Content& TheContent() {
  static Content content;
  return content;
}

void Load1000Assets(benchmark::State& state) {
  const Content& c = TheContent();
  engine::Log::SetEnabled(false);
  engine::Engine e(engine::EngineOptions{.streamingAssetsPath = (c.root / "StreamingAssets").string(),
                                         .persistentDataPath = (c.root / "data").string()});
  client::AssetManager manager;
  manager.Start();
  std::vector<std::int32_t> ids;
  double frames = 0;
  auto frame = [&] {
    e.WaitForLoads(10.0);
    e.RunFrame();
    manager.Update();
  };
  for (auto _ : state) {
    ids.clear();
    int finished = 0;
    for (const auto& b : c.bundles)
      for (int a = 0; a < kAssetsPerBundle; ++a) ids.push_back(manager.LoadAssetAsync(b, fmt::format("a{}", a)));
    int n = 0;
    bool ok = false;
    while (finished < static_cast<int>(ids.size())) {
      frame();
      ++n;
      while (manager.GetFinishRequest(ok) != 0) finished += ok ? 1 : 0;
      if (n > 100000) {
        state.SkipWithError("the loads did not finish");
        break;
      }
    }
    frames += n;
    state.PauseTiming();
    for (std::int32_t id : ids) manager.Unload(id);
    while (manager.GetBundleNum() > 0 || manager.GetTaskNum() > 0) frame();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kBundles * kAssetsPerBundle);
}
BENCHMARK(Load1000Assets)->Unit(benchmark::kMillisecond)->Iterations(5);

void Load1000AssetsReference(benchmark::State& state) {
  const Content& c = TheContent();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const auto& b : c.bundles) {
      zip_error_t err;
      zip_error_init(&err);
      zip_source_t* src = zip_source_file_create(c.Path(b).c_str(), 8, -1, &err);
      zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
      if (z == nullptr) {
        state.SkipWithError("cannot open a bundle");
        break;
      }
      const zip_int64_t entries = zip_get_num_entries(z, 0);
      for (zip_int64_t i = 0; i < entries; ++i) {
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_int64_t got = 0;
        while ((got = zip_fread(f, buffer.data(), buffer.size())) > 0) bytes += static_cast<std::size_t>(got);
        zip_fclose(f);
      }
      zip_close(z);
      zip_error_fini(&err);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kBundles * kAssetsPerBundle);
}
BENCHMARK(Load1000AssetsReference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
