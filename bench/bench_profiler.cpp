// The Lua profiler's cost: a Lua loop of 1000 calls of a small function (and a call of a C
// function from it) with the profiler off, with a hook that does nothing (the cost of
// Lua's call and return hooks alone), and with the profiler on, in the same run.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <stdexcept>

#include "ravelin/ravelin.h"

namespace {

constexpr int kCalls = 1000;

const char* kScript = R"(
local function add(a, b) return a + b end
function loop(n)
  local s = 0
  for i = 1, n do s = add(s, i) s = s + math.abs(-i) end
  return s
end
)";

struct State {
  lua_State* L = luaL_newstate();
  State() {
    luaL_openlibs(L);
    if (luaL_dostring(L, kScript) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
  }
  ~State() { lua_close(L); }
  void Loop() {
    lua_getglobal(L, "loop");
    lua_pushinteger(L, kCalls);
    lua_call(L, 1, 1);
    benchmark::DoNotOptimize(lua_tointeger(L, -1));
    lua_pop(L, 1);
  }
};

void Finish(benchmark::State& state) {
  // Each loop makes two calls per turn (add and math.abs) besides the loop's own.
  state.SetItemsProcessed(state.iterations() * kCalls * 2);
}

void BM_LuaCalls_ProfilerOff(benchmark::State& state) {
  State s;
  for (auto _ : state) s.Loop();
  Finish(state);
}

void EmptyHook(lua_State*, lua_Debug*) {}

void BM_LuaCalls_EmptyHook(benchmark::State& state) {
  State s;
  lua_sethook(s.L, &EmptyHook, LUA_MASKCALL | LUA_MASKRET, 0);
  for (auto _ : state) s.Loop();
  lua_sethook(s.L, nullptr, 0, 0);
  Finish(state);
}

void BM_LuaCalls_ProfilerOn(benchmark::State& state) {
  State s;
  static RavelinProfile* profile = LuaProfile_Create();  // handles are never freed
  LuaProfile_Start(profile, s.L);
  s.Loop();  // every function seen once before timing
  for (auto _ : state) s.Loop();
  LuaProfile_Stop(profile);
  Finish(state);
}

BENCHMARK(BM_LuaCalls_ProfilerOff);
BENCHMARK(BM_LuaCalls_EmptyHook);
BENCHMARK(BM_LuaCalls_ProfilerOn);

}  // namespace

BENCHMARK_MAIN();
