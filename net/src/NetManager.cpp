#include "net/NetManager.h"

#include <fmt/chrono.h>

#include <chrono>
#include <ctime>
#include <utility>

#include "engine/Log.h"

namespace client {

namespace {

// The library's "no reference" (Lua's LUA_NOREF): the error handler of a missing state.
constexpr std::int32_t kNoRef = -2;

}  // namespace

NetManager::NetManager() : _takeScriptHooks(true) {}

NetManager::NetManager(NetManagerHooks hooks) : _hooks(std::move(hooks)) {}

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
  if (_takeScriptHooks && scriptHooks) _hooks = scriptHooks();
  if (_hooks.attach)
    _hooks.attach(net);
  else
    NetWork_RegisterLuaState(net, nullptr, kNoRef);
  NetWork_Start(net);
  _netPtr.store(net, std::memory_order_release);
  if (!_thread.joinable()) _thread = std::thread([net] { NetWork_UpdateThread(net); });
  // Handlers the scripts registered before the native object existed.
  PassHandlersToLibrary();
}

void NetManager::Update() {
  RavelinNetwork* net = NetPtr();
  if (net == nullptr) return;
  if (_hooks.pump)
    _hooks.pump(net);
  else
    NetWork_Update(net);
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

void NetManager::SetHandlers(Handlers handlers) {
  // The new references reach the library before the old ones are released (with the
  // argument, on return), so a handler is valid for as long as the library may call it.
  std::swap(_handlers, handlers);
  PassHandlersToLibrary();
}

void NetManager::PassHandlersToLibrary() {
  RavelinNetwork* net = NetPtr();
  if (net == nullptr || _handlers.owner == nullptr) return;
  NetWork_RegisterLuaHandler(net, _handlers.connect, _handlers.disconnect, _handlers.recv);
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

}  // namespace client
