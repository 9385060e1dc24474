// The material manager, beside a plain map doing the same work in the same run.
//
//   PooledRoundTrip     CreateMaterial then FreeMaterial of a copied item whose pool holds
//                       one free copy (the steady state of models that come and go); the
//                       reference pops and pushes the same copy on a std::map of vectors
//                       by name, holding the same 16 names. What the manager adds: the
//                       description's table lookup on each side and the checks that keep a
//                       pool sound (the original and a double free are never pooled).
//   SharedLookup        CreateMaterial of a shared item, beside a std::map find by name.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/MaterialDesc.h"
#include "engine/Engine.h"
#include "scene/MaterialManager.h"

namespace {

struct World {
  World() {
    auto shader = std::make_shared<engine::Shader>("model", std::vector<engine::ShaderProperty>{});
    std::vector<client::MaterialItem> items;
    for (int i = 0; i < 32; ++i)
      items.push_back({std::make_shared<engine::Material>("mat_" + std::to_string(i), shader), i % 2 == 0});
    desc = std::make_shared<client::MaterialDesc>(items);
    client::MaterialManager::Instance().Reset();
    client::MaterialManager::Instance().Start(desc);
  }
  ~World() { client::MaterialManager::Instance().Reset(); }
  engine::Engine engine{engine::EngineOptions{}};
  std::shared_ptr<client::MaterialDesc> desc;
};

void PooledRoundTrip(benchmark::State& state) {
  World w;
  auto& mm = client::MaterialManager::Instance();
  mm.FreeMaterial(mm.CreateMaterial("mat_17"));  // one free copy in the pool
  for (auto _ : state) {
    auto m = mm.CreateMaterial("mat_17");
    benchmark::DoNotOptimize(m.get());
    mm.FreeMaterial(m);
  }
}
BENCHMARK(PooledRoundTrip);

void PooledRoundTripReference(benchmark::State& state) {
  World w;
  std::map<std::string, std::vector<std::shared_ptr<engine::Material>>, std::less<>> pool;
  // The same names as the manager's pools (the items that are not shared).
  for (std::size_t i = 0; i < w.desc->GetMaterialCount(); ++i) {
    const auto* item = w.desc->GetMaterialItemByIndex(i);
    if (!item->isShared) pool[item->material->GetName()];
  }
  pool["mat_17"].push_back(w.desc->GetMaterialItem("mat_17")->material->Copy());
  const std::string name = "mat_17";
  for (auto _ : state) {
    auto& list = pool.find(name)->second;
    auto m = std::move(list.back());
    list.pop_back();
    benchmark::DoNotOptimize(m.get());
    pool.find(m->GetName())->second.push_back(std::move(m));
  }
}
BENCHMARK(PooledRoundTripReference);

void SharedLookup(benchmark::State& state) {
  World w;
  auto& mm = client::MaterialManager::Instance();
  for (auto _ : state) {
    auto m = mm.CreateMaterial("mat_16");
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(SharedLookup);

void SharedLookupReference(benchmark::State& state) {
  World w;
  std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> map;
  for (std::size_t i = 0; i < w.desc->GetMaterialCount(); ++i) {
    const auto* item = w.desc->GetMaterialItemByIndex(i);
    map.emplace(item->material->GetName(), item->material);
  }
  for (auto _ : state) {
    auto m = map.find(std::string_view("mat_16"))->second;
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(SharedLookupReference);

}  // namespace

BENCHMARK_MAIN();
