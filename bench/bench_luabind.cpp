// The binding layer beside hand-written Lua C functions doing the same work, in one state.
//
// Calls from Lua run 1000 to a loop (the loop is the same on both sides); items are calls.
//   StaticCall      Bench.Add(i, 2.5)           vs a lua_CFunction reading two numbers
//   MethodCall      obj:Get() (no properties)   vs a userdata whose __index is a method table
//   MethodCallProps obj:Get() (with properties) vs the hand-written __index function below
//   PropertyRead    obj.Value                   vs an __index function that checks the key
// Calls from C++:
//   CallField       lua::CallField(table, "Update", x) vs getfield + pcall under the handler
//   Bridge          a std::function bridge     vs rawgeti + pcall under the handler
//   CallFunction    ScriptManager::CallFunction("Update", x) on the scripts' main table
//                   vs getfield + pcall under the handler, no result kept (as CallFunction)
// CallFunction is CallField<void> behind two checks (scripts loaded; the field found), so
// it is measured with the script manager itself only when this suite links the script
// folder (bench/CMakeLists.txt: DEPS luabind engine script config); without it the
// CallField case above is the same path.
// Both sides of the proxy cases lock the object's weak reference and check that it is alive.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "luabind/Luabind.h"
#include "script/ScriptManager.h"

namespace {

class Probe : public engine::Object {
 public:
  int Get() const { return _value; }
  int Value() const { return _value; }
  void SetValue(int v) { _value = v; }
  static double Add(double a, double b) { return a + b; }

 private:
  int _value = 3;
};
class PlainProbe : public Probe {};  // registered without properties

constexpr int kCallsPerRun = 1000;

// ---- hand-written references -----------------------------------------------------------

struct RefBox {
  std::weak_ptr<engine::Object> weak;
};

Probe* CheckProbe(lua_State* L, const char* metatable) {
  auto* box = static_cast<RefBox*>(luaL_checkudata(L, 1, metatable));
  auto o = box->weak.lock();
  if (!o || !o->IsAlive()) luaL_error(L, "destroyed");
  return static_cast<Probe*>(o.get());  // the benchmark keeps the object alive
}

int RefGc(lua_State* L) {
  static_cast<RefBox*>(lua_touserdata(L, 1))->~RefBox();
  return 0;
}

int RefAdd(lua_State* L) {
  lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
  return 1;
}

int RefGet(lua_State* L) {
  lua_pushinteger(L, CheckProbe(L, "RefProbe")->Get());
  return 1;
}

int RefGetProps(lua_State* L) {
  lua_pushinteger(L, CheckProbe(L, "RefProbeProps")->Get());
  return 1;
}

// Methods first, without touching the object; the property checks it.
int RefIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  std::size_t len = 0;
  const char* key = lua_tolstring(L, 2, &len);
  if (key != nullptr && len == 5 && std::memcmp(key, "Value", 5) == 0) {
    lua_pushinteger(L, CheckProbe(L, "RefProbeProps")->Value());
    return 1;
  }
  lua_pushnil(L);
  return 1;
}

void RegisterReferences(lua_State* L) {
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, RefAdd);
  lua_setfield(L, -2, "Add");
  lua_setglobal(L, "RefBench");

  luaL_newmetatable(L, "RefProbe");
  lua_createtable(L, 0, 1);  // methods
  lua_pushcfunction(L, RefGet);
  lua_setfield(L, -2, "Get");
  lua_setfield(L, -2, "__index");  // plain: the method table itself
  lua_pushcfunction(L, RefGc);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);

  luaL_newmetatable(L, "RefProbeProps");
  lua_createtable(L, 0, 1);  // methods
  lua_pushcfunction(L, RefGetProps);
  lua_setfield(L, -2, "Get");
  lua_pushcclosure(L, RefIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, RefGc);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);
}

void PushRefProbe(lua_State* L, const std::shared_ptr<Probe>& p, const char* metatable) {
  new (lua_newuserdata(L, sizeof(RefBox))) RefBox{p};
  luaL_getmetatable(L, metatable);
  lua_setmetatable(L, -2);
}

// ---- the fixture ---------------------------------------------------------------------------

struct Env {
  Env() {
    L = state.GetState();
    lua::Class<Probe>(L, "Bench")
        .Method("Get", &Probe::Get)
        .Property("Value", &Probe::Value, &Probe::SetValue)
        .Static("Add", &Probe::Add);
    lua::Class<PlainProbe>(L, "PlainBench").Method("Get", &Probe::Get);
    RegisterReferences(L);
    lua::Push(L, probe);
    lua_setglobal(L, "obj");
    lua::Push(L, plain);
    lua_setglobal(L, "plainObj");
    PushRefProbe(L, probe, "RefProbe");
    lua_setglobal(L, "refObj");
    PushRefProbe(L, probe, "RefProbeProps");
    lua_setglobal(L, "refPropsObj");
    table = *state.DoString("return { Update = function(x) return x + 1 end }");
    table.Push(L);
    handWrittenTable = luaL_ref(L, LUA_REGISTRYINDEX);
    luaL_loadstring(L, "return function(x) return x + 1 end");
    lua_call(L, 0, 1);
    bridge = lua::MakeBridge<double(double)>(L, -1);
    handWrittenFn = luaL_ref(L, LUA_REGISTRYINDEX);
  }

  // A precompiled loop of kCallsPerRun calls.
  lua::Ref Loop(const char* body) {
    const std::string code = std::string("return function() local x for i = 1, ") + std::to_string(kCallsPerRun) +
                             " do " + body + " end return x end";
    return *state.DoString(code);
  }

  lua::MainState state;
  lua_State* L = nullptr;
  std::shared_ptr<Probe> probe = std::make_shared<Probe>();
  std::shared_ptr<PlainProbe> plain = std::make_shared<PlainProbe>();
  lua::Ref table;
  int handWrittenTable = LUA_NOREF;
  std::function<double(double)> bridge;
  int handWrittenFn = LUA_NOREF;
};

Env& TheEnv() {
  static Env* env = new Env();  // one state for all cases, so both sides see the same heap
  return *env;
}

void RunLoop(benchmark::State& st, const char* body) {
  Env& env = TheEnv();
  lua::Ref loop = env.Loop(body);
  for (auto _ : st) {
    loop.Push(env.L);
    if (lua_pcall(env.L, 0, 1, 0) != LUA_OK) {
      st.SkipWithError(lua_tostring(env.L, -1));
      lua_settop(env.L, 0);
      return;
    }
    benchmark::DoNotOptimize(lua_tonumber(env.L, -1));
    lua_settop(env.L, 0);
  }
  st.SetItemsProcessed(st.iterations() * kCallsPerRun);
}

void BM_StaticCall_Bound(benchmark::State& st) { RunLoop(st, "x = Bench.Add(i, 2.5)"); }
void BM_StaticCall_HandWritten(benchmark::State& st) { RunLoop(st, "x = RefBench.Add(i, 2.5)"); }
void BM_MethodCall_Bound(benchmark::State& st) { RunLoop(st, "x = plainObj:Get()"); }
void BM_MethodCall_HandWritten(benchmark::State& st) { RunLoop(st, "x = refObj:Get()"); }
void BM_MethodCallProps_Bound(benchmark::State& st) { RunLoop(st, "x = obj:Get()"); }
void BM_MethodCallProps_HandWritten(benchmark::State& st) { RunLoop(st, "x = refPropsObj:Get()"); }
void BM_PropertyRead_Bound(benchmark::State& st) { RunLoop(st, "x = obj.Value"); }
void BM_PropertyRead_HandWritten(benchmark::State& st) { RunLoop(st, "x = refPropsObj.Value"); }

void BM_CallField_Bound(benchmark::State& st) {
  Env& env = TheEnv();
  double x = 0;
  for (auto _ : st) {
    x = lua::CallField<double>(env.table, "Update", x).value;
    benchmark::DoNotOptimize(x);
  }
}

void BM_CallField_HandWritten(benchmark::State& st) {
  Env& env = TheEnv();
  lua_State* L = env.L;
  const int handlerRef = env.state.GetErrorHandler();
  double x = 0;
  for (auto _ : st) {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, env.handWrittenTable);
    lua_getfield(L, -1, "Update");
    lua_remove(L, -2);
    lua_pushnumber(L, x);
    if (lua_pcall(L, 1, 1, top + 1) == LUA_OK) x = lua_tonumber(L, -1);
    lua_settop(L, top);
    benchmark::DoNotOptimize(x);
  }
}

void BM_Bridge_Bound(benchmark::State& st) {
  Env& env = TheEnv();
  double x = 0;
  for (auto _ : st) {
    x = env.bridge(x);
    benchmark::DoNotOptimize(x);
  }
}

void BM_Bridge_HandWritten(benchmark::State& st) {
  Env& env = TheEnv();
  lua_State* L = env.L;
  const int handlerRef = env.state.GetErrorHandler();
  double x = 0;
  for (auto _ : st) {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, env.handWrittenFn);
    lua_pushnumber(L, x);
    if (lua_pcall(L, 1, 1, top + 1) == LUA_OK) x = lua_tonumber(L, -1);
    lua_settop(L, top);
    benchmark::DoNotOptimize(x);
  }
}

// The script manager in raw mode on a main.lua of its own, in a state of its own: loaded as
// the client loads it, with the export surface left out (the call does not touch it).
struct ScriptEnv {
  ScriptEnv() {
    dir = std::filesystem::temp_directory_path() / ("bench_luabind_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "lua");
    std::ofstream(dir / "lua" / "main.lua") << "return { Update = function(x) return x + 1 end }\n";
    engine::EngineOptions o;
    o.dataPath = dir.string();
    o.persistentDataPath = (dir / "w").string();
    eng = std::make_unique<engine::Engine>(o);
    client::GameConfig::SetClientConfig("ScriptRawMode", "true");
    client::GameConfig::SetClientConfig("ScriptRawPath", "lua");
    auto& sm = client::ScriptManager::Instance();
    sm.Start();
    for (int i = 0; i < 10 && !sm.InitSuccess(); ++i) eng->RunFrame();
    if (sm.InitSuccess()) sm.StartLoadScript();
    L = sm.GetLuaState();
    if (auto main = sm.GetMainState().DoString("return require('main')")) {
      main->Push(L);
      mainRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // main is loaded and nothing else is required: the folder is not needed any more.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
  lua_State* L = nullptr;
  int mainRef = LUA_NOREF;
};

ScriptEnv& TheScriptEnv() {
  static ScriptEnv* env = new ScriptEnv();  // like the script manager, kept to the end
  return *env;
}

void BM_CallFunction_ScriptManager(benchmark::State& st) {
  ScriptEnv& env = TheScriptEnv();
  auto& sm = client::ScriptManager::Instance();
  if (!sm.IsLoadFinish()) {
    st.SkipWithError("the script manager did not load main.lua");
    return;
  }
  const std::string name = "Update";
  double x = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(sm.CallFunction(name, x));
    x += 1;
  }
  (void)env;
}

void BM_CallFunction_HandWritten(benchmark::State& st) {
  ScriptEnv& env = TheScriptEnv();
  lua_State* L = env.L;
  if (L == nullptr || env.mainRef == LUA_NOREF) {
    st.SkipWithError("the script manager did not load main.lua");
    return;
  }
  const int handlerRef = client::ScriptManager::Instance().GetErrorHandlerRef();
  double x = 0;
  for (auto _ : st) {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, env.mainRef);
    lua_getfield(L, -1, "Update");
    lua_remove(L, -2);
    lua_pushnumber(L, x);
    benchmark::DoNotOptimize(lua_pcall(L, 1, 0, top + 1) == LUA_OK);
    lua_settop(L, top);
    x += 1;
  }
}

BENCHMARK(BM_StaticCall_Bound);
BENCHMARK(BM_StaticCall_HandWritten);
BENCHMARK(BM_MethodCall_Bound);
BENCHMARK(BM_MethodCall_HandWritten);
BENCHMARK(BM_MethodCallProps_Bound);
BENCHMARK(BM_MethodCallProps_HandWritten);
BENCHMARK(BM_PropertyRead_Bound);
BENCHMARK(BM_PropertyRead_HandWritten);
BENCHMARK(BM_CallField_Bound);
BENCHMARK(BM_CallField_HandWritten);
BENCHMARK(BM_Bridge_Bound);
BENCHMARK(BM_Bridge_HandWritten);
BENCHMARK(BM_CallFunction_ScriptManager);
BENCHMARK(BM_CallFunction_HandWritten);

}  // namespace

BENCHMARK_MAIN();
