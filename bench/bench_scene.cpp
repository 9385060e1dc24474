// Navigation, the scene operations from Lua and Lua frame routines, each beside a reference
// in the same run and on the same data.
//
// Navigation, on one mesh loaded in the engine: a 40 x 40 floor cut by four walls whose gaps
// alternate ends, so that the path from the left edge to the right one winds through all
// four (14 corners). The reference is a Detour query of this suite's own over a copy of the
// very same tile, with the same node pool, filter and on-mesh extents as the facade:
//   SamplePosition/D  NavMesh::SamplePosition within D (2, or 32 as the scripts snap)
//                     vs findNearestPoly with the same box
//   Raycast           NavMesh::Raycast, stopped by the first wall vs findNearestPoly + raycast
//   CalculatePath     NavMesh::CalculatePath (the winding path)
//                     vs findNearestPoly x2 + findPath + findStraightPath
// The facade does more than the bare queries: the normal and area of the polygon found,
// the stopping point put on the mesh's height, the corners copied out. "allocs" counts
// what one call allocates: operator new and Detour's allocator (which the engine's Detour
// uses too, being the same shared library).
//
// The scene operations from Lua, 1000 calls to a loop (the loop is the same on both sides);
// items are calls, and each case checks afterwards that the calls did their work:
//   SetPosition       t:SetPosition(i, 2, 3) on an engine.Transform through the binding layer
//                     vs a hand-written lua_CFunction setting the same transform's position
//   GetPosition       x, y, z = t:GetPosition() (out-parameters as extra results)
//                     vs a hand-written lua_CFunction pushing the three numbers
//   NavPath           engine.NavMesh.CalculatePath(-16, 0, 0, 16, 0, 0, -1), 100 calls to a
//                     loop, vs the same steps in C++ (both ends snapped within 32, the
//                     straight move tried, then the path into a reused NavMeshPath): what
//                     Lua adds is reading the arguments and the table of corner points.
// "lua_allocs" counts the new blocks the Lua state takes per call.
//
// Frame routines: one engine frame (virtual clock) with N routines each waiting one frame:
//   Routines_Lua/N    N Lua functions started with mb:StartCoroutine, each yielding nil in
//                     a loop, vs Routines_Cpp/N: N C++ routines awaiting engine::NextFrame
//                     in a loop. Each side counts its steps, checked to be N a frame.
//   Routines_LuaResumeOnly/N  the same Lua coroutines resumed by a plain C loop without the
//                     engine: Lua's own share of a Lua routine's step.
//   EmptyFrame        the frame with no routine, which every frame above includes.
#include <benchmark/benchmark.h>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <lua.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "NavMeshExports.h"
#include "RoutineExports.h"
#include "SceneExtensionExports.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/NavMesh.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"
#include "luabind/MainState.h"
#include "nav_fixture.h"
#include "testsupport/AllocationCounter.h"

namespace {

// ---- allocation counting -------------------------------------------------------------------

std::atomic<long> g_detourAllocations{0};

void* CountingDetourAlloc(std::size_t size, dtAllocHint) {
  g_detourAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void DetourFree(void* p) { std::free(p); }

// Set before anything is built: what Detour takes is then counted for the engine's queries
// and for the reference alike.
[[maybe_unused]] const bool g_detourCounted = [] {
  dtAllocSetCustom(&CountingDetourAlloc, &DetourFree);
  return true;
}();

long Allocations() { return testsupport::AllocationCount() + g_detourAllocations.load(std::memory_order_relaxed); }

// New blocks of the Lua state (a block that grows counts too), around its own allocator.
struct LuaAllocCounter {
  lua_Alloc inner = nullptr;
  void* innerUd = nullptr;
  long blocks = 0;
};

void* CountingLuaAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* c = static_cast<LuaAllocCounter*>(ud);
  if (nsize != 0 && (ptr == nullptr || nsize > osize)) ++c->blocks;
  return c->inner(c->innerUd, ptr, osize, nsize);
}

void PerCall(benchmark::State& st, const char* name, long count, std::int64_t callsPerIteration = 1) {
  st.counters[name] =
      benchmark::Counter(static_cast<double>(count) / static_cast<double>(st.iterations() * callsPerIteration));
}

// ---- the mesh --------------------------------------------------------------------------------

// Walls at x = -12, -4, 4, 12 (0.4 thick, 3 high); the first and third leave a gap at the far
// end (z > 14), the others at the near end (z < -14).
navtest::Mesh WindingFloor() {
  navtest::Mesh m;
  m.Quad({-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20});
  const float xs[] = {-12.0f, -4.0f, 4.0f, 12.0f};
  for (int i = 0; i < 4; ++i) {
    const bool gapFar = i % 2 == 0;
    m.Box({xs[i] - 0.2f, 0.0f, gapFar ? -20.0f : -14.0f}, {xs[i] + 0.2f, 3.0f, gapFar ? 14.0f : 20.0f});
  }
  return m;
}

const glm::vec3 kPathStart{-16.0f, 0.0f, 0.0f};
const glm::vec3 kPathEnd{16.0f, 0.0f, 0.0f};
const glm::vec3 kSamplePoint{7.3f, 0.5f, -3.1f};

constexpr int kMaxNodes = 2048;  // as the engine's queries
constexpr int kMaxPolys = 256;

// The same tile in a Detour mesh of the suite's own.
struct DetourReference {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  float extents[3] = {0.5f, 2.0f, 0.5f};
  dtQueryFilter filter;  // all flags, as the facade's for AllAreas
  std::array<dtPolyRef, kMaxPolys> polys{};
  std::array<float, kMaxPolys * 3> straight{};
  std::array<unsigned char, kMaxPolys> straightFlags{};
  std::array<dtPolyRef, kMaxPolys> straightRefs{};

  bool Load(const std::vector<std::uint8_t>& bytes) {
    const std::size_t size = bytes.size() - engine::NavMeshBuilder::kHeaderSize;
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    std::memcpy(copy, bytes.data() + engine::NavMeshBuilder::kHeaderSize, size);
    dtMeshHeader header;
    std::memcpy(&header, copy, sizeof header);
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (dtStatusFailed(mesh->init(copy, static_cast<int>(size), DT_TILE_FREE_DATA))) return false;
    if (dtStatusFailed(query->init(mesh, kMaxNodes))) return false;
    extents[0] = extents[2] = std::max(header.walkableRadius, 0.25f);
    extents[1] = std::max(header.walkableHeight, 0.5f);
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    return true;
  }
};

// ---- the hand-written transform functions ------------------------------------------------------

struct RefTransform {
  std::weak_ptr<engine::Transform> weak;
};

// As the binding layer's proxy: lock the weak reference and check that the object lives.
engine::Transform* CheckTransform(lua_State* L) {
  auto* box = static_cast<RefTransform*>(luaL_checkudata(L, 1, "RefTransform"));
  engine::Transform* t = nullptr;
  {
    auto locked = box->weak.lock();
    if (locked && locked->IsAlive()) t = locked.get();  // the suite keeps it alive
  }
  if (t == nullptr) luaL_error(L, "the transform is destroyed");
  return t;
}

int RefSetPosition(lua_State* L) {
  engine::Transform* t = CheckTransform(L);
  t->SetLocalPosition({static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)),
                       static_cast<float>(luaL_checknumber(L, 4))});
  return 0;
}

int RefGetPosition(lua_State* L) {
  const glm::vec3 p = CheckTransform(L)->localPosition();
  lua_pushnumber(L, p.x);
  lua_pushnumber(L, p.y);
  lua_pushnumber(L, p.z);
  return 3;
}

// engine.Transform has properties as well as methods, so its __index is a function: the
// reference's is one too, methods first, then its one property.
int RefIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  std::size_t len = 0;
  const char* key = lua_tolstring(L, 2, &len);
  if (key != nullptr && len == 13 && std::memcmp(key, "localPosition", 13) == 0) {
    lua_pushnumber(L, CheckTransform(L)->localPosition().x);
    return 1;
  }
  lua_pushnil(L);
  return 1;
}

int RefGc(lua_State* L) {
  static_cast<RefTransform*>(lua_touserdata(L, 1))->~RefTransform();
  return 0;
}

void PushRefTransform(lua_State* L, const std::shared_ptr<engine::Transform>& t) {
  if (luaL_newmetatable(L, "RefTransform")) {
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, RefSetPosition);
    lua_setfield(L, -2, "SetPosition");
    lua_pushcfunction(L, RefGetPosition);
    lua_setfield(L, -2, "GetPosition");
    lua_pushcclosure(L, RefIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, RefGc);
    lua_setfield(L, -2, "__gc");
  }
  lua_pop(L, 1);
  new (lua_newuserdata(L, sizeof(RefTransform))) RefTransform{t};
  luaL_setmetatable(L, "RefTransform");
}

// ---- the world -------------------------------------------------------------------------------

class Behaviour : public engine::Component {};

std::int64_t g_cppSteps = 0;

engine::Routine EveryFrame() {
  for (;;) {
    ++g_cppSteps;
    co_await engine::NextFrame{};
  }
}

// One engine, one loaded mesh and one Lua state for every case, so that both sides of a pair
// see the same heap and the same data.
struct World {
  World() {
    engine::Application::SetTargetFrameRate(30);
    data = navtest::Build(WindingFloor(), "winding");
    if (!data) {
      error = "the winding floor did not build";
      return;
    }
    std::string why;
    if (!engine::NavMesh::AddNavMeshData(data, &why).valid()) {
      error = why;
      return;
    }
    if (!reference.Load(data->bytes())) {
      error = "Detour did not load the tile";
      return;
    }

    std::vector<lua::Binding> all = client::EngineListBindings();
    all.push_back({"custom.90.TransformExtension", &client::RegisterTransformExtension});
    state.SetErrorDelegate([this](std::string_view text) { scriptError = text; });
    state.Start(
        all, [](float) {}, [] {}, lua::StartOptions{all.size()});
    L = state.GetState();
    if (!scriptError.empty()) {
      error = scriptError;
      return;
    }
    lua_Alloc inner = lua_getallocf(L, &luaAllocs.innerUd);
    luaAllocs.inner = inner;
    lua_setallocf(L, &CountingLuaAlloc, &luaAllocs);

    object = engine::GameObject::Create("moved");
    lua::Push(L, object->GetTransform());
    lua_setglobal(L, "t");
    PushRefTransform(L, object->GetTransform());
    lua_setglobal(L, "reft");
    engine.RunFrame();
  }

  // A precompiled function running body `count` times and giving x, y and z at the end.
  lua::Ref Loop(const std::string& body, int count) {
    const std::string code = "return function() local x, y, z for i = 1, " + std::to_string(count) + " do " + body +
                             " end return x, y, z end";
    std::optional<lua::Ref> fn = state.DoString(code);
    return fn ? std::move(*fn) : lua::Ref{};
  }

  engine::Engine engine{engine::EngineOptions{}};
  std::shared_ptr<engine::NavMeshData> data;
  DetourReference reference;
  lua::MainState state;
  lua_State* L = nullptr;
  LuaAllocCounter luaAllocs;
  std::shared_ptr<engine::GameObject> object;
  std::string error;        // the world could not be made: every case is skipped
  std::string scriptError;  // the last Lua error that reached the error delegate
};

World& TheWorld() {
  static World* world = new World();  // kept to the end, as the engine it holds
  return *world;
}

bool Ready(benchmark::State& st) {
  World& w = TheWorld();
  w.scriptError.clear();
  if (!w.error.empty()) st.SkipWithError(w.error.c_str());
  return w.error.empty();
}

// ---- navigation ------------------------------------------------------------------------------

// The search distance is the argument: 2, or 32 as the scripts snap their points.
void BM_SamplePosition_Facade(benchmark::State& st) {
  if (!Ready(st)) return;
  const auto distance = static_cast<float>(st.range(0));
  engine::NavMeshHit hit;
  if (!engine::NavMesh::SamplePosition(kSamplePoint, hit, distance, engine::NavMesh::AllAreas)) {
    st.SkipWithError("no point found");
    return;
  }
  const long before = Allocations();
  for (auto _ : st) {
    benchmark::DoNotOptimize(engine::NavMesh::SamplePosition(kSamplePoint, hit, distance, -1));
    benchmark::DoNotOptimize(hit.position.x);
  }
  PerCall(st, "allocs", Allocations() - before);
}

void BM_SamplePosition_Detour(benchmark::State& st) {
  if (!Ready(st)) return;
  DetourReference& d = TheWorld().reference;
  const auto distance = static_cast<float>(st.range(0));
  const float extents[3] = {distance, distance, distance};
  dtPolyRef ref = 0;
  float pt[3];
  const long before = Allocations();
  for (auto _ : st) {
    benchmark::DoNotOptimize(d.query->findNearestPoly(&kSamplePoint.x, extents, &d.filter, &ref, pt));
    benchmark::DoNotOptimize(pt[0]);
  }
  PerCall(st, "allocs", Allocations() - before);
  if (ref == 0) st.SkipWithError("no polygon found");
}

void BM_Raycast_Facade(benchmark::State& st) {
  if (!Ready(st)) return;
  engine::NavMeshHit hit;
  if (!engine::NavMesh::Raycast(kPathStart, kPathEnd, hit, -1)) {
    st.SkipWithError("the first wall does not stop the move");
    return;
  }
  const long before = Allocations();
  for (auto _ : st) {
    benchmark::DoNotOptimize(engine::NavMesh::Raycast(kPathStart, kPathEnd, hit, -1));
    benchmark::DoNotOptimize(hit.position.x);
  }
  PerCall(st, "allocs", Allocations() - before);
}

void BM_Raycast_Detour(benchmark::State& st) {
  if (!Ready(st)) return;
  DetourReference& d = TheWorld().reference;
  float t = 0.0f;
  float normal[3];
  int count = 0;
  const long before = Allocations();
  for (auto _ : st) {
    dtPolyRef start = 0;
    float startPt[3];
    d.query->findNearestPoly(&kPathStart.x, d.extents, &d.filter, &start, startPt);
    benchmark::DoNotOptimize(
        d.query->raycast(start, startPt, &kPathEnd.x, &d.filter, &t, normal, d.polys.data(), &count, kMaxPolys));
    benchmark::DoNotOptimize(t);
  }
  PerCall(st, "allocs", Allocations() - before);
  if (!(t <= 1.0f)) st.SkipWithError("the first wall does not stop the move");
}

void BM_CalculatePath_Facade(benchmark::State& st) {
  if (!Ready(st)) return;
  engine::NavMeshPath path;
  if (!engine::NavMesh::CalculatePath(kPathStart, kPathEnd, -1, path) ||
      path.status != engine::NavMeshPathStatus::PathComplete) {
    st.SkipWithError("no complete path");
    return;
  }
  const long before = Allocations();
  for (auto _ : st) {
    benchmark::DoNotOptimize(engine::NavMesh::CalculatePath(kPathStart, kPathEnd, -1, path));
    benchmark::DoNotOptimize(path.corners.data());
  }
  PerCall(st, "allocs", Allocations() - before);
  st.counters["corners"] = static_cast<double>(path.corners.size());
}

void BM_CalculatePath_Detour(benchmark::State& st) {
  if (!Ready(st)) return;
  DetourReference& d = TheWorld().reference;
  int corners = 0;
  const long before = Allocations();
  for (auto _ : st) {
    dtPolyRef start = 0;
    dtPolyRef end = 0;
    float startPt[3];
    float endPt[3];
    d.query->findNearestPoly(&kPathStart.x, d.extents, &d.filter, &start, startPt);
    d.query->findNearestPoly(&kPathEnd.x, d.extents, &d.filter, &end, endPt);
    int count = 0;
    d.query->findPath(start, end, startPt, endPt, &d.filter, d.polys.data(), &count, kMaxPolys);
    d.query->findStraightPath(startPt, endPt, d.polys.data(), count, d.straight.data(), d.straightFlags.data(),
                              d.straightRefs.data(), &corners, kMaxPolys);
    benchmark::DoNotOptimize(d.straight.data());
  }
  PerCall(st, "allocs", Allocations() - before);
  st.counters["corners"] = corners;
  st.counters["polys"] = static_cast<const dtNavMesh*>(d.mesh)->getTile(0)->header->polyCount;
}

// ---- the scene operations from Lua ---------------------------------------------------------------

constexpr int kCallsPerRun = 1000;
constexpr int kPathCallsPerRun = 100;

// Times the loop, then runs it once more and hands its three results to check, which
// says whether the calls did their work (an error or a wrong answer skips the case).
template <class Check>
void RunLoop(benchmark::State& st, const std::string& body, int count, Check check) {
  if (!Ready(st)) return;
  World& w = TheWorld();
  lua_State* L = w.L;
  lua::Ref loop = w.Loop(body, count);
  if (!loop.IsValid()) {
    st.SkipWithError(w.scriptError.c_str());
    return;
  }
  const auto run = [&](int results) {
    loop.Push(L);
    if (lua_pcall(L, 0, results, 0) == LUA_OK) return true;
    st.SkipWithError(lua_tostring(L, -1));
    lua_settop(L, 0);
    return false;
  };
  if (!run(1)) return;  // once before counting: storage that is kept grows here
  lua_settop(L, 0);
  const long before = Allocations();
  const long luaBefore = w.luaAllocs.blocks;
  for (auto _ : st) {
    if (!run(1)) return;
    benchmark::DoNotOptimize(lua_type(L, -1));
    lua_settop(L, 0);
  }
  // Counted before the counters are set: setting one allocates.
  PerCall(st, "allocs", Allocations() - before, count);
  PerCall(st, "lua_allocs", w.luaAllocs.blocks - luaBefore, count);
  st.SetItemsProcessed(st.iterations() * count);
  if (!run(3)) return;
  if (!check(w, L)) st.SkipWithError("the calls did not do their work");
  lua_settop(L, 0);
}

void SetPosition(benchmark::State& st, const char* self) {
  TheWorld().object->transform().SetLocalPosition(glm::vec3(0.0f));
  RunLoop(st, std::string(self) + ":SetPosition(i, 2, 3)", kCallsPerRun,
          [](World& w, lua_State*) { return w.object->transform().localPosition() == glm::vec3(kCallsPerRun, 2, 3); });
}

void GetPosition(benchmark::State& st, const char* self) {
  TheWorld().object->transform().SetLocalPosition({7, 8, 9});
  RunLoop(st, std::string("x, y, z = ") + self + ":GetPosition()", kCallsPerRun, [](World&, lua_State* L) {
    return lua_tonumber(L, 1) == 7 && lua_tonumber(L, 2) == 8 && lua_tonumber(L, 3) == 9;
  });
}

void BM_SetPosition_Bound(benchmark::State& st) { SetPosition(st, "t"); }
void BM_SetPosition_HandWritten(benchmark::State& st) { SetPosition(st, "reft"); }
void BM_GetPosition_Bound(benchmark::State& st) { GetPosition(st, "t"); }
void BM_GetPosition_HandWritten(benchmark::State& st) { GetPosition(st, "reft"); }

// The numbers of the winding path, as a script writes them; the check wants the path's
// corners (a false would have timed the failure).
void BM_NavPath_Lua(benchmark::State& st) {
  RunLoop(st, "x, y = engine.NavMesh.CalculatePath(-16, 0, 0, 16, 0, 0, -1)", kPathCallsPerRun,
          [&st](World&, lua_State* L) {
            if (!lua_toboolean(L, 1) || !lua_istable(L, 2)) return false;
            st.counters["corners"] = static_cast<double>(lua_rawlen(L, 2));
            return true;
          });
}

// What the raw function does, less reading its arguments and building the table of points.
void BM_NavPath_Cpp(benchmark::State& st) {
  if (!Ready(st)) return;
  engine::NavMeshHit hit;
  engine::NavMeshPath path;
  constexpr float kSnap = 32.0f;  // the scripts' snap distance
  bool found = false;
  const auto call = [&] {
    found = false;
    glm::vec3 src = kPathStart;
    glm::vec3 dst = kPathEnd;
    if (engine::NavMesh::SamplePosition(src, hit, kSnap, -1)) {
      src = hit.position;
      if (engine::NavMesh::SamplePosition(dst, hit, kSnap, -1)) {
        dst = hit.position;
        found = !engine::NavMesh::Raycast(src, dst, hit, -1) || engine::NavMesh::CalculatePath(src, dst, -1, path);
      }
    }
  };
  call();  // the path's storage grows to size once, as the raw function's own path did
  const long before = Allocations();
  for (auto _ : st) {
    call();
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(path.corners.data());
  }
  PerCall(st, "allocs", Allocations() - before);
  if (!found) st.SkipWithError("no path found");
  st.counters["corners"] = static_cast<double>(path.corners.size());
}

// ---- frame routines ------------------------------------------------------------------------------

// Runs frames with the routines that start() began on a fresh object, checks that every
// routine stepped once a frame, and destroys the object again.
template <class Start, class Steps>
void RunFrames(benchmark::State& st, Start start, Steps steps) {
  if (!Ready(st)) return;
  World& w = TheWorld();
  const auto n = static_cast<std::size_t>(st.range(0));
  auto go = engine::GameObject::Create("routines");
  auto mb = go->AddComponent<Behaviour>();
  if (!start(w, mb, n) || w.engine.RunningRoutineCount() != n) {
    st.SkipWithError(w.scriptError.empty() ? "the routines did not start" : w.scriptError.c_str());
    w.engine.Destroy(go);
    w.engine.RunFrame();
    return;
  }
  w.engine.RunFrame();  // past the first frame's own work (lists growing to size)
  const std::int64_t stepsBefore = steps(w);
  const long before = Allocations();
  const long luaBefore = w.luaAllocs.blocks;
  for (auto _ : st) w.engine.RunFrame();
  PerCall(st, "allocs", Allocations() - before);
  PerCall(st, "lua_allocs", w.luaAllocs.blocks - luaBefore);
  const std::int64_t stepped = steps(w) - stepsBefore;
  w.engine.Destroy(go);
  w.engine.RunFrame();
  if (stepped != static_cast<std::int64_t>(n) * static_cast<std::int64_t>(st.iterations()))
    st.SkipWithError("the routines did not step once a frame each");
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(n));
}

void BM_Routines_Lua(benchmark::State& st) {
  RunFrames(
      st,
      [](World& w, const std::shared_ptr<Behaviour>& mb, std::size_t n) {
        lua::Push(w.L, std::static_pointer_cast<engine::Component>(mb));
        lua_setglobal(w.L, "mb");
        const std::string code = "steps = steps or 0 for i = 1, " + std::to_string(n) +
                                 " do mb:StartCoroutine(function() while true do steps = steps + 1 coroutine.yield() "
                                 "end end) end mb = nil";
        return w.state.DoString(code).has_value();
      },
      [](World& w) {
        lua_getglobal(w.L, "steps");
        const auto s = static_cast<std::int64_t>(lua_tointeger(w.L, -1));
        lua_pop(w.L, 1);
        return s;
      });
}

void BM_Routines_Cpp(benchmark::State& st) {
  RunFrames(
      st,
      [](World&, const std::shared_ptr<Behaviour>& mb, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) mb->StartCoroutine(EveryFrame());
        return true;
      },
      [](World&) { return g_cppSteps; });
}

// The Lua side's own share: the same coroutines resumed by a plain C loop, no engine.
void BM_Routines_LuaResumeOnly(benchmark::State& st) {
  if (!Ready(st)) return;
  World& w = TheWorld();
  lua_State* L = w.L;
  const auto n = static_cast<int>(st.range(0));
  std::optional<lua::Ref> body = w.state.DoString(
      "steps = steps or 0 return function() while true do steps = steps + 1 coroutine.yield() end end");
  if (!body) {
    st.SkipWithError(w.scriptError.c_str());
    return;
  }
  lua_createtable(L, n, 0);  // anchors the threads
  std::vector<lua_State*> threads;
  for (int i = 0; i < n; ++i) {
    lua_State* co = lua_newthread(L);
    lua_rawseti(L, -2, i + 1);
    body->Push(co);
    threads.push_back(co);
  }
  const auto resumeAll = [&threads] {
    bool ok = true;
    for (lua_State* co : threads) {
      ok = lua_resume(co, nullptr, 0) == LUA_YIELD && ok;
      lua_settop(co, 0);
    }
    return ok;
  };
  bool ok = resumeAll();  // up to the first yield, as StartCoroutine does
  const auto steps = [L] {
    lua_getglobal(L, "steps");
    const auto s = static_cast<std::int64_t>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return s;
  };
  const std::int64_t stepsBefore = steps();
  const long before = Allocations();
  const long luaBefore = w.luaAllocs.blocks;
  for (auto _ : st) ok = resumeAll() && ok;
  PerCall(st, "allocs", Allocations() - before);
  PerCall(st, "lua_allocs", w.luaAllocs.blocks - luaBefore);
  const std::int64_t stepped = steps() - stepsBefore;
  lua_settop(L, 0);
  if (!ok || stepped != static_cast<std::int64_t>(n) * static_cast<std::int64_t>(st.iterations()))
    st.SkipWithError("the coroutines did not step once each");
  st.SetItemsProcessed(st.iterations() * n);
}

void BM_EmptyFrame(benchmark::State& st) {
  if (!Ready(st)) return;
  World& w = TheWorld();
  const long before = Allocations();
  for (auto _ : st) w.engine.RunFrame();
  PerCall(st, "allocs", Allocations() - before);
}

BENCHMARK(BM_SamplePosition_Facade)->Arg(2)->Arg(32);
BENCHMARK(BM_SamplePosition_Detour)->Arg(2)->Arg(32);
BENCHMARK(BM_Raycast_Facade);
BENCHMARK(BM_Raycast_Detour);
BENCHMARK(BM_CalculatePath_Facade);
BENCHMARK(BM_CalculatePath_Detour);
BENCHMARK(BM_SetPosition_Bound);
BENCHMARK(BM_SetPosition_HandWritten);
BENCHMARK(BM_GetPosition_Bound);
BENCHMARK(BM_GetPosition_HandWritten);
BENCHMARK(BM_NavPath_Lua);
BENCHMARK(BM_NavPath_Cpp);
BENCHMARK(BM_Routines_Lua)->Arg(100)->Arg(1000);
BENCHMARK(BM_Routines_Cpp)->Arg(100)->Arg(1000);
BENCHMARK(BM_Routines_LuaResumeOnly)->Arg(100)->Arg(1000);
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
