#include "net/NetManager.h"

#include <fmt/chrono.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <utility>

#include <lua.hpp>

#include "engine/Log.h"

namespace client {

namespace {

void RequireFunction(const lua::Ref& fn, const char* what) {
  if (fn.Type() != LUA_TFUNCTION) throw std::invalid_argument(std::string(what) + " must be a function");
}

}  // namespace

NetManager::NetManager() : NetManager(&ScriptLuaHost) {}

NetManager::NetManager(std::function<LuaHost()> host) : _host(std::move(host)) {}

NetManager::~NetManager() {
  // Only instances made by the scripts or the suites get here (the singleton lives until
  // the process ends); a thread left running would end the process.
  if (_heartBeatThread.joinable() || _thread.joinable()) Stop();
}

void NetManager::Start() {
  _isWorking.store(true);
  WakeHeartBeat();
  // One native object per process: a later Start, also one after Stop, only marks the
  // manager as working; the library does not start again after it has been stopped.
  if (_netPtr.load() != nullptr) return;
  RavelinNetwork* net = NetWork_Create();
  const LuaHost host = _host ? _host() : LuaHost{};
  _luaState = host.L;
  NetWork_RegisterLuaState(net, host.L, host.errorRef);
  NetWork_Start(net);
  _netPtr.store(net, std::memory_order_release);
  if (!_thread.joinable()) _thread = std::thread([net] { NetWork_UpdateThread(net); });
  // Handlers the scripts registered before the native object existed.
  PassHandlersToLibrary();
}

void NetManager::Update() {
  RavelinNetwork* net = NetPtr();
  if (net == nullptr) return;
  lua_State* L = _luaState;
  if (L == nullptr) {
    NetWork_Update(net);
    return;
  }
  // Play runs with Lua's automatic collector stopped, and every message the library hands
  // over is a new string or table. The pump pays for what it allocated with a step of the
  // collector of the same size (the collector stays stopped): garbage from the network is
  // then collected as fast as it is made, whatever a server sends, and a quiet frame costs
  // nothing.
  const int before = lua_gc(L, LUA_GCCOUNT, 0);
  NetWork_Update(net);
  const int grown = lua_gc(L, LUA_GCCOUNT, 0) - before;
  if (grown > 0) lua_gc(L, LUA_GCSTEP, grown);
}

void NetManager::Stop() {
  _isWorking.store(false);
  WakeHeartBeat();
  JoinHeartBeat();
  RavelinNetwork* net = NetPtr();
  if (net == nullptr) return;
  NetWork_StopThread(net);
  if (_thread.joinable()) _thread.join();
  NetWork_Stop(net);
}

std::int32_t NetManager::Connect(const std::string& ip, std::uint16_t port) {
  return NetWork_Connect(NetPtr(), ip.c_str(), port);
}

std::int32_t NetManager::ConnectAsyn(const std::string& ip, std::uint16_t port, std::uint64_t timeout) {
  return NetWork_ConnectAsyn(NetPtr(), ip.c_str(), port, timeout);
}

void NetManager::Disconnect(std::int32_t id) { NetWork_Disconnect(NetPtr(), id); }

void NetManager::SetHeartBeatEnable(bool isEnable, std::int32_t /*duration*/, std::int32_t durationTimeSec) {
  // An interval passed while the beat is already on is not taken.
  if (isEnable == _heartBeatEnable.load()) return;
  if (isEnable) {
    // An interval below a second would have the loop beat without pause: the very fault
    // the sleep is there to avoid, and a flood for the server.
    if (durationTimeSec < 1) {
      engine::Log::Warning("NetManager: heart-beat interval {} s raised to 1 s", durationTimeSec);
      durationTimeSec = 1;
    }
    _heartBeatDur.store(durationTimeSec);
    _heartBeatEnable.store(true);
    // While not working the loop would end at its first check, unless a Start came first
    // and it beat after all: a race of thread start-up against the caller. Not starting it
    // gives the same outcome every time (the flag stays set, nothing beats).
    if (_isWorking.load() && !_heartBeatThread.joinable())
      _heartBeatThread = std::thread([this] { HeartBeatLoop(); });
  } else {
    _heartBeatEnable.store(false);
    WakeHeartBeat();
    JoinHeartBeat();
  }
}

void NetManager::SetHeartBeatInfo(std::int32_t netId, std::int32_t cmdId) {
  // Read by the loop at its next beat; nothing to wake.
  _netId.store(netId);
  _heartBeatCmdId.store(cmdId);
}

void NetManager::RegisterLuaHandler(lua::Ref connectFunc, lua::Ref disconnectFunc, lua::Ref recvFunc) {
  RequireFunction(connectFunc, "the connect handler");
  RequireFunction(disconnectFunc, "the disconnect handler");
  RequireFunction(recvFunc, "the receive handler");
  // The new references reach the library before the old ones are released, so a handler
  // is valid for as long as the library may call it.
  std::swap(_connectFunc, connectFunc);
  std::swap(_disconnectFunc, disconnectFunc);
  std::swap(_recvFunc, recvFunc);
  PassHandlersToLibrary();
}

void NetManager::PassHandlersToLibrary() {
  RavelinNetwork* net = NetPtr();
  if (net == nullptr || !_connectFunc.IsValid()) return;
  NetWork_RegisterLuaHandler(net, _connectFunc.id(), _disconnectFunc.id(), _recvFunc.id());
}

void NetManager::WakeHeartBeat() {
  // Taking the lock between the flag's store and the notification means the loop is either
  // before its check (and sees the new value) or already waiting (and gets the wake).
  { std::lock_guard lock(_beatMutex); }
  _beatWake.notify_all();
}

void NetManager::JoinHeartBeat() {
  if (_heartBeatThread.joinable()) _heartBeatThread.join();
}

void NetManager::HeartBeatLoop() {
  using Clock = std::chrono::steady_clock;
  // The schedule runs on the steady clock so that a change of the wall clock neither
  // floods the server with beats nor stops them; the log line shows local time.
  auto due = Clock::now();
  const auto running = [this] { return _isWorking.load() && _heartBeatEnable.load(); };
  std::unique_lock lock(_beatMutex);
  while (running()) {
    if (Clock::now() < due) {
      _beatWake.wait_until(lock, due, [&] { return !running(); });
      continue;
    }
    lock.unlock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    engine::Log::Info("Send Heart Beat {:%Y-%m-%d %H:%M:%S}", local);
    // Start marks the manager working before it creates the native object; a beat that
    // falls into that gap has nothing to go out on.
    if (RavelinNetwork* net = _netPtr.load(std::memory_order_acquire))
      NetWork_Send(net, _netId.load(), _heartBeatCmdId.load(), _zeroBytes.data(),
                   static_cast<std::uint32_t>(_zeroBytes.size()));
    due = Clock::now() + std::chrono::seconds(_heartBeatDur.load());
    lock.lock();
  }
}

// ---- raw Lua functions ---------------------------------------------------------------

namespace {

// This frame owns nothing with a destructor: the library raises Lua errors (a longjmp)
// for a definition or a table that does not fit.
int CallProtocol(lua_State* L, int argCount, bool (*call)(RavelinNetwork*), const char* name) {
  NetManager* self = lua::Stack<NetManager*>::Get(L, 1);
  if (self == nullptr) return luaL_error(L, "NetManager.%s: call it as a method (net:%s(...))", name, name);
  RavelinNetwork* net = self->NetPtr();
  if (net == nullptr) return luaL_error(L, "NetManager.%s: the network is not started", name);
  // The library reads its arguments from the top of the main state's stack; in a coroutine
  // it would read another stack.
  if (lua_pushthread(L) != 1) return luaL_error(L, "NetManager.%s: call it from the main coroutine", name);
  lua_pop(L, 1);
  if (lua_gettop(L) < 1 + argCount)
    return luaL_error(L, "NetManager.%s: %d argument(s) expected, got %d", name, argCount, lua_gettop(L) - 1);
  // Exactly the arguments on top: extra ones would shift what the library reads.
  lua_settop(L, 1 + argCount);
  const bool result = call(net);
  lua_pushboolean(L, 1);
  lua_pushboolean(L, result);
  return 2;
}

}  // namespace

int NetManager::RegisterLuaProtocal(lua_State* L) {
  return CallProtocol(L, 1, &NetWork_RegisterLuaProtocal, "RegisterLuaProtocal");
}

int NetManager::SendProtocal(lua_State* L) { return CallProtocol(L, 3, &NetWork_SendLuaProtocal, "SendProtocal"); }

}  // namespace client
