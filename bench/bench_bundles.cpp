// 1,000 small assets from 100 bundles, loaded through the engine (bundles opened and
// assets read on the loader thread, handed over frame by frame), beside a plain loop that
// opens the same files with libzip and reads the same entries on one thread. The engine
// figure includes what the reference leaves out: bundle.json parsed, objects made and
// cached, the per-frame hand-over. "frames" is how many frames the load took.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"

namespace {

constexpr int kBundles = 100;
constexpr int kAssetsPerBundle = 10;

struct Fixture {
  std::filesystem::path dir;
  std::vector<std::string> paths;
  std::vector<std::string> names;  // the asset names, the same in every bundle

  Fixture() {
    // fmt rather than "a" + s + "b": GCC 12 at -O3 warns falsely on the concatenation.
    dir = std::filesystem::temp_directory_path() / fmt::format("bench-bundles-{}", ::getpid());
    std::filesystem::create_directories(dir);
    for (int a = 0; a < kAssetsPerBundle; ++a) names.push_back(fmt::format("text_{}", a));
    for (int b = 0; b < kBundles; ++b) {
      engine::BundleWriter w(fmt::format("bench/b{}.ab", b));
      for (int a = 0; a < kAssetsPerBundle; ++a)
        w.AddAsset(names[static_cast<std::size_t>(a)], "TextAsset", std::string(1024, static_cast<char>('a' + a)), {},
                   ".txt");
      paths.push_back((dir / fmt::format("b{}.ab", b)).string());
      std::string error;
      if (!w.WriteFile(paths.back(), error)) throw std::runtime_error(error);
    }
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Fixture& Files() {
  static Fixture f;
  return f;
}

// Arg 0: the virtual clock, frames run back to back (the wall time is the figure; the
// frame count is only how often the main thread looked). Arg 60: the real clock paced
// at 60 frames a second, as a game runs (the frame count is the figure).
void BM_EngineAsyncLoad(benchmark::State& state) {
  Fixture& f = Files();
  const int fps = static_cast<int>(state.range(0));
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine::Engine e{engine::EngineOptions{.clock = fps > 0 ? engine::ClockKind::Real : engine::ClockKind::Virtual}};
    if (fps > 0) engine::Application::SetTargetFrameRate(fps);
    std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> opens;
    for (const auto& p : f.paths)
      opens.push_back(engine::AssetBundle::LoadFromFileAsync(p, 0, engine::AssetBundle::kPrefix.size()));
    std::vector<std::shared_ptr<engine::AssetRequest>> loads;
    std::size_t opened = 0;
    // Each bundle's loads start in the frame its open is seen done, as a game's would.
    while (loads.size() < static_cast<std::size_t>(kBundles * kAssetsPerBundle) ||
           !std::all_of(loads.begin(), loads.end(), [](const auto& l) { return l->IsDone(); })) {
      e.RunFrame();
      ++frames;
      for (; opened < opens.size() && opens[opened]->IsDone(); ++opened) {
        auto bundle = opens[opened]->assetBundle();
        if (!bundle) {
          state.SkipWithError(opens[opened]->error().c_str());
          return;
        }
        for (const auto& n : f.names) loads.push_back(bundle->LoadAssetAsync(n));
      }
    }
    for (const auto& l : loads)
      if (!l->isSuccess()) state.SkipWithError(l->error().c_str());
    benchmark::DoNotOptimize(loads.back()->asset());
  }
  if (fps > 0) state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kBundles * kAssetsPerBundle);
}

void BM_EngineSyncLoad(benchmark::State& state) {
  Fixture& f = Files();
  for (auto _ : state) {
    engine::Engine e{engine::EngineOptions{}};
    for (const auto& p : f.paths) {
      auto bundle = engine::AssetBundle::LoadFromFile(p, 0, engine::AssetBundle::kPrefix.size());
      for (const auto& n : f.names) benchmark::DoNotOptimize(bundle->LoadAsset(n));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBundles * kAssetsPerBundle);
}

// The reference: libzip alone, the same files and entries, no engine.
void BM_LibzipReadLoop(benchmark::State& state) {
  Fixture& f = Files();
  std::string buffer(4096, '\0');
  for (auto _ : state) {
    for (const auto& p : f.paths) {
      zip_error_t err;
      zip_error_init(&err);
      zip_source_t* src = zip_source_file_create(p.c_str(), engine::AssetBundle::kPrefix.size(), 0, &err);
      zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
      if (z == nullptr) {
        zip_source_free(src);
        state.SkipWithError("cannot open a bundle with libzip");
        return;
      }
      const zip_int64_t entries = zip_get_num_entries(z, 0);
      for (zip_int64_t i = 0; i < entries; ++i) {  // bundle.json and the ten assets
        zip_file_t* file = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        while (zip_fread(file, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
        zip_fclose(file);
      }
      zip_discard(z);
      zip_error_fini(&err);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBundles * kAssetsPerBundle);
}

BENCHMARK(BM_LibzipReadLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSyncLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAsyncLoad)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
