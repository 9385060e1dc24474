// Path and CRC lookups of the file-list database beside a plain std::unordered_map.
//
// GetBundlePath on a name it has resolved before is what every bundle load pays, so it
// should cost about what a map lookup with a copy of the path costs. GetFileCrc runs once
// per line of the update comparison; with a database open each call is one SQL query (a
// reused prepared statement), which is the price of finding downloaded copies, so it is
// shown both with the database and with the packaged list alone.
//
// The fixture is 100,000 names, each in the packaged list and with a ResInfo row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "files/ZipUtility.h"
#include "update/AssetPathCache.h"
#include "update/SqliteTool.h"

namespace {

constexpr int kNames = 100'000;

struct Fixture {
  std::filesystem::path root;
  std::unique_ptr<engine::Engine> engine;
  std::vector<std::string> names;
  std::unordered_map<std::string, std::string> pathMap;  // the references
  std::unordered_map<std::string, std::string> crcMap;
  std::unique_ptr<client::AssetPathCache> withDb;
  std::unique_ptr<client::AssetPathCache> packagedOnly;

  Fixture() {
    root = std::filesystem::temp_directory_path() / ("bench-pathcache-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root / "app" / "android");
    std::filesystem::create_directories(root / "data");
    engine::Log::SetEnabled(false);
    engine = std::make_unique<engine::Engine>(engine::EngineOptions{.streamingAssetsPath = (root / "app").string(),
                                                                    .persistentDataPath = (root / "data").string()});

    std::string list;
    char buf[64];
    for (int i = 0; i < kNames; ++i) {
      std::snprintf(buf, sizeof buf, "ui/panel_%06d.ab", i);
      names.emplace_back(buf);
      const std::string crc = std::to_string(2654435761u * static_cast<unsigned>(i));
      list += names.back() + '|' + names.back() + "|1024|" + crc + "|0\n";
      pathMap.emplace(names.back(), (root / "app").string() + "/android/" + names.back());
      crcMap.emplace(names.back(), crc);
    }
    const auto packed = client::ZipUtility::ZipData({list.begin(), list.end()});
    std::FILE* f = std::fopen((root / "app" / "android" / "filelist.db").c_str(), "wb");
    std::fwrite(packed.data(), 1, packed.size(), f);
    std::fclose(f);

    {
      // One transaction for all rows: row by row, the set-up alone would take minutes.
      client::SqliteTool db;
      db.OpenDB("URI=file:" + (root / "data" / "game.ndb").string());
      db.ExecuteCmd(client::AssetPathCache::kCreateTableSql);
      db.ExecuteCmd("BEGIN");
      for (int i = 0; i < kNames; ++i) {
        db.ExecuteCmd("INSERT INTO ResInfo VALUES(?,?,?,?)",
                      {names[static_cast<std::size_t>(i)], names[static_cast<std::size_t>(i)],
                       RowCrc(names[static_cast<std::size_t>(i)]), std::int64_t{1}});
      }
      db.ExecuteCmd("COMMIT");
    }
    withDb = std::make_unique<client::AssetPathCache>();
    withDb->InitFileList();
    withDb->InitDB();
    packagedOnly = std::make_unique<client::AssetPathCache>();
    packagedOnly->InitFileList();

    // A figure counts only if the lookups took the road they claim to measure.
    const std::string& probe = names[kNames - 1];
    if (!withDb->IsDBOpen() || withDb->GetFileCrc(probe) != RowCrc(probe) ||
        packagedOnly->GetFileCrc(probe) != crcMap[probe]) {
      std::fprintf(stderr, "bench_pathcache: the fixture did not set up\n");
      std::abort();
    }
  }

  // The rows carry a CRC of their own, so that a lookup answered by the packaged list
  // instead of the database would show.
  std::string RowCrc(const std::string& name) { return crcMap[name] + "1"; }

  ~Fixture() {
    withDb.reset();
    packagedOnly.reset();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Fixture* gFixture = nullptr;

void BM_GetBundlePathCached(benchmark::State& state) {
  auto& cache = *gFixture->withDb;
  const std::string& name = gFixture->names[kNames / 2];
  cache.GetBundlePath(name);  // the first lookup fills the path cache
  for (auto _ : state) benchmark::DoNotOptimize(cache.GetBundlePath(name));
}

// The reference: a map lookup that hands back a copy of the path, as GetBundlePath does.
void BM_UnorderedMapPathCopy(benchmark::State& state) {
  const auto& map = gFixture->pathMap;
  const std::string& name = gFixture->names[kNames / 2];
  for (auto _ : state) {
    auto it = map.find(name);
    benchmark::DoNotOptimize(std::string(it->second));
  }
}

// One update comparison's worth of lookups: every name once.
template <class Lookup>
void EveryName(benchmark::State& state, Lookup&& lookup) {
  const auto& names = gFixture->names;
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(lookup(name));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNames);
}

void BM_GetFileCrcDatabase(benchmark::State& state) {
  EveryName(state, [](const std::string& n) { return gFixture->withDb->GetFileCrc(n); });
}

// The same lookups inside one read transaction, as a comparison slice makes them.
void BM_GetFileCrcDatabaseBatched(benchmark::State& state) {
  gFixture->withDb->BeginLookupBatch();
  EveryName(state, [](const std::string& n) { return gFixture->withDb->GetFileCrc(n); });
  gFixture->withDb->EndLookupBatch();
}

void BM_GetFileCrcPackagedOnly(benchmark::State& state) {
  EveryName(state, [](const std::string& n) { return gFixture->packagedOnly->GetFileCrc(n); });
}

void BM_UnorderedMapCrc(benchmark::State& state) {
  EveryName(state, [](const std::string& n) -> std::optional<std::string> {
    auto it = gFixture->crcMap.find(n);
    if (it == gFixture->crcMap.end()) return std::nullopt;
    return it->second;
  });
}

BENCHMARK(BM_GetBundlePathCached);
BENCHMARK(BM_UnorderedMapPathCopy);
BENCHMARK(BM_GetFileCrcDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFileCrcDatabaseBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFileCrcPackagedOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapCrc)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixture fixture;
  gFixture = &fixture;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
