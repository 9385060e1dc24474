// The area-of-interest grid on a 1024 x 1024 map with 10,000 objects and 1,000 watchers:
// one iteration is 10,000 random moves (every object to a random point) followed by an
// Update, beside a brute-force pass that computes the same events from scratch (every
// watcher against every object, before and after). Before timing, the two are run side by
// side on the same moves and their events compared; a disagreement fails the benchmark.
//
// Zones are 32 x 32 and watchers 96 x 96 (a view of three zones across); objects have one
// of four types and each watcher's mask takes two or more of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AoiGrid.h"

namespace {

constexpr int kMap = 1024;
constexpr int kZone = 32;
constexpr int kView = 96;
constexpr int kObjects = 10000;
constexpr int kWatchers = 1000;
constexpr int kRounds = 8;  // distinct sets of moves, used in turn

struct Scene {
  std::vector<int> ox, oy, type;
  std::vector<int> wx, wy;
  std::vector<std::uint32_t> mask;
  std::vector<std::vector<std::pair<int, int>>> moves;  // per round, a target per object

  Scene() {
    std::mt19937 rng(1234567);
    std::uniform_int_distribution<int> pos(0, kMap - 1), typ(0, 3), bits(0, 15);
    for (int i = 0; i < kObjects; ++i) {
      ox.push_back(pos(rng));
      oy.push_back(pos(rng));
      type.push_back(typ(rng));
    }
    for (int i = 0; i < kWatchers; ++i) {
      wx.push_back(pos(rng));
      wy.push_back(pos(rng));
      mask.push_back(static_cast<std::uint32_t>(bits(rng)) | 0b0011u);
    }
    moves.resize(kRounds);
    for (auto& round : moves)
      for (int i = 0; i < kObjects; ++i) round.emplace_back(pos(rng), pos(rng));
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

struct GridRun {
  ravelin::AoiGrid grid;
  std::vector<std::int32_t> objectIds;
  std::vector<ravelin::AoiEvent> events;

  explicit GridRun(const Scene& s) {
    std::string error;
    grid.Init(kMap, kMap, kZone, kZone, error);
    for (int i = 0; i < kObjects; ++i) objectIds.push_back(grid.AddObject(s.ox[i], s.oy[i], s.type[i], i, error));
    for (int i = 0; i < kWatchers; ++i)
      grid.AddWatcher(s.wx[i], s.wy[i], kView, kView, static_cast<std::int32_t>(s.mask[i]), error);
    grid.Update(events);  // the initial enters are not part of a round
  }
  std::size_t Round(const std::vector<std::pair<int, int>>& moves) {
    for (int i = 0; i < kObjects; ++i) grid.MoveObject(objectIds[i], moves[i].first, moves[i].second);
    events.clear();
    grid.Update(events);
    return events.size();
  }
};

// The same rule, by brute force: which zones each watcher covers, which zone each object is
// in, and every pair compared; the views are bit sets, and the events their differences.
struct BruteForce {
  std::vector<int> ox, oy;
  std::vector<std::uint64_t> before, after;  // kWatchers rows of kObjects bits
  static constexpr int kWords = (kObjects + 63) / 64;
  const Scene& scene;
  std::vector<std::tuple<bool, int, int>> events;

  explicit BruteForce(const Scene& s)
      : ox(s.ox), oy(s.oy), before(kWatchers * kWords), after(kWatchers * kWords), scene(s) {
    View(before);
  }
  void View(std::vector<std::uint64_t>& bits) const {
    std::fill(bits.begin(), bits.end(), 0);
    std::vector<int> zx(kObjects), zy(kObjects);
    for (int o = 0; o < kObjects; ++o) {
      zx[o] = std::clamp(ox[o], 0, kMap - 1) / kZone;
      zy[o] = std::clamp(oy[o], 0, kMap - 1) / kZone;
    }
    for (int w = 0; w < kWatchers; ++w) {
      const int left = scene.wx[w] - kView / 2, top = scene.wy[w] - kView / 2;
      const int x0 = std::max(left, 0) / kZone, x1 = std::min(left + kView - 1, kMap - 1) / kZone;
      const int y0 = std::max(top, 0) / kZone, y1 = std::min(top + kView - 1, kMap - 1) / kZone;
      std::uint64_t* row = &bits[static_cast<std::size_t>(w) * kWords];
      for (int o = 0; o < kObjects; ++o) {
        const bool sees =
            ((scene.mask[w] >> scene.type[o]) & 1u) && zx[o] >= x0 && zx[o] <= x1 && zy[o] >= y0 && zy[o] <= y1;
        row[o / 64] |= std::uint64_t{sees} << (o % 64);
      }
    }
  }
  std::size_t Round(const std::vector<std::pair<int, int>>& moves, bool keep) {
    for (int i = 0; i < kObjects; ++i) {
      ox[i] = moves[i].first;
      oy[i] = moves[i].second;
    }
    View(after);
    std::size_t count = 0;
    events.clear();
    for (int w = 0; w < kWatchers; ++w) {
      for (int k = 0; k < kWords; ++k) {
        const std::size_t at = static_cast<std::size_t>(w) * kWords + static_cast<std::size_t>(k);
        std::uint64_t changed = before[at] ^ after[at];
        count += static_cast<std::size_t>(__builtin_popcountll(changed));
        while (keep && changed != 0) {
          const int bit = __builtin_ctzll(changed);
          changed &= changed - 1;
          events.emplace_back(((after[at] >> bit) & 1u) != 0, w, k * 64 + bit);
        }
      }
    }
    before.swap(after);
    return count;
  }
};

// Runs both on the same rounds and compares the events, watcher and object by index.
bool Agree(std::string& why) {
  const Scene& s = TheScene();
  GridRun grid(s);
  BruteForce brute(s);
  for (int r = 0; r < 3; ++r) {
    grid.Round(s.moves[static_cast<std::size_t>(r)]);
    brute.Round(s.moves[static_cast<std::size_t>(r)], true);
    std::set<std::tuple<bool, int, int>> a(brute.events.begin(), brute.events.end()), b;
    for (const ravelin::AoiEvent& e : grid.events) b.emplace(e.enter, e.watcher - 1, e.userData);
    if (a != b) {
      why = "round " + std::to_string(r) + ": the grid gave " + std::to_string(b.size()) + " events, brute force " +
            std::to_string(a.size());
      return false;
    }
  }
  return true;
}

bool CheckedAgreement(benchmark::State& state) {
  static std::string why;
  static const bool agree = Agree(why);
  if (!agree) state.SkipWithError(why.c_str());
  return agree;
}

void BM_AoiGridMovesThenUpdate(benchmark::State& state) {
  if (!CheckedAgreement(state)) return;
  GridRun run(TheScene());
  std::size_t round = 0;
  std::size_t events = 0;
  for (auto _ : state) {
    events += run.Round(TheScene().moves[round++ % kRounds]);
    benchmark::DoNotOptimize(run.events.data());
  }
  state.counters["events"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_AoiBruteForceSameEvents(benchmark::State& state) {
  if (!CheckedAgreement(state)) return;
  BruteForce brute(TheScene());
  std::size_t round = 0;
  std::size_t events = 0;
  for (auto _ : state) {
    events += brute.Round(TheScene().moves[round++ % kRounds], true);
    benchmark::DoNotOptimize(brute.events.data());
  }
  state.counters["events"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_AoiGridMovesThenUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AoiBruteForceSameEvents)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
