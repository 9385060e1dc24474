// The bridge between the scripts and the game server: it owns the process's one native
// network object, runs the library's blocking I/O loop on a thread of its own, lets the
// library hand its events to Lua once a frame, and can send a heart beat on a second
// thread. Framing, protocol and the handlers' arguments belong to ravelin and the scripts;
// this class only moves handles and numbers.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "base/Singleton.h"
#include "luabind/Ref.h"
#include "ravelin/ravelin.h"

struct lua_State;

namespace client {

// The Lua state the native libraries call into, and the registry reference of its error
// handler (the handlers run protected under it).
struct LuaHost {
  lua_State* L = nullptr;
  int errorRef = -2;  // LUA_NOREF
};

// The script manager's main state and its "__G__TRACEBACK__" handler: what the product
// bridges register with the library.
LuaHost ScriptLuaHost();

class NetManager : public Singleton<NetManager> {
 public:
  // Takes the Lua state from the script manager when Start first needs it.
  NetManager();
  // Takes it from `host` instead (suites, tools without a script manager).
  explicit NetManager(std::function<LuaHost()> host);
  // Ends the threads if a Stop is still owed; the native object is never released.
  ~NetManager();
  NetManager(const NetManager&) = delete;
  NetManager& operator=(const NetManager&) = delete;

  RavelinNetwork* NetPtr() const { return _netPtr.load(std::memory_order_acquire); }

  void Start();
  void Update();
  void Stop();

  // Both give the connection id (0: none, the reason is in the library's log).
  std::int32_t Connect(const std::string& ip, std::uint16_t port);
  std::int32_t ConnectAsyn(const std::string& ip, std::uint16_t port, std::uint64_t timeout);
  void Disconnect(std::int32_t id);

  // `duration` is accepted for the scripts' sake and has no effect; `durationTimeSec` is
  // the interval, taken only when the beat is switched on.
  void SetHeartBeatEnable(bool isEnable, std::int32_t duration, std::int32_t durationTimeSec);
  void SetHeartBeatInfo(std::int32_t netId, std::int32_t cmdId);

  // The three Lua functions (all required) that receive the library's events.
  void RegisterLuaHandler(lua::Ref connectFunc, lua::Ref disconnectFunc, lua::Ref recvFunc);

  // Raw Lua functions, called as methods: net:RegisterLuaProtocal(defs) and
  // net:SendProtocal(id, message, table). They push true and the library's result.
  static int RegisterLuaProtocal(lua_State* L);
  static int SendProtocal(lua_State* L);

  // For the suites: what runs now.
  bool IsWorking() const { return _isWorking.load(); }
  bool HasUpdateThread() const { return _thread.joinable(); }
  bool HasHeartBeatThread() const { return _heartBeatThread.joinable(); }
  bool IsHeartBeatEnabled() const { return _heartBeatEnable.load(); }

 private:
  void HeartBeatLoop();
  // Wakes the heart beat's sleep so that it sees a flag that has just changed.
  void WakeHeartBeat();
  void JoinHeartBeat();
  void PassHandlersToLibrary();

  std::atomic<RavelinNetwork*> _netPtr{nullptr};
  lua::Ref _connectFunc;
  lua::Ref _disconnectFunc;
  lua::Ref _recvFunc;
  std::thread _thread;
  std::thread _heartBeatThread;
  std::atomic<std::int32_t> _heartBeatDur{0};
  std::atomic<std::int32_t> _netId{0};
  std::atomic<std::int32_t> _heartBeatCmdId{0};
  const std::array<unsigned char, 4> _zeroBytes{0, 0, 0, 0};
  std::atomic<bool> _heartBeatEnable{false};
  std::atomic<bool> _isWorking{false};

  std::function<LuaHost()> _host;
  lua_State* _luaState = nullptr;  // the state registered with the library (main thread only)
  // The heart beat sleeps on this until its next beat is due or a flag changes.
  std::mutex _beatMutex;
  std::condition_variable _beatWake;
};

// Registers NetManager for Lua with exactly the members the scripts are written against.
void RegisterNetManager(lua_State* L);

}  // namespace client
