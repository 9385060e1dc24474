// The bridge between the scripts and the game server: it owns the process's one native
// network object, runs the library's blocking I/O loop on a thread of its own, lets the
// library hand its events to the scripts once a frame, and can send a heart beat on a
// second thread. Framing, protocol and the handlers' arguments belong to ravelin and the
// scripts; this class only moves handles and numbers. It knows nothing of Lua: the binding
// side (exports/src/NetManagerLua.cpp) registers the script state with the native object
// and runs its pump through the hooks below.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/Singleton.h"
#include "ravelin/ravelin.h"

namespace client {

// What the binding side installs in a NetManager. Either may be empty.
struct NetManagerHooks {
  // Called once, on the main thread, when Start creates the native object and before it
  // starts: registers the script state with it. Without it the object gets no state.
  std::function<void(RavelinNetwork*)> attach;
  // Runs the library's update (NetWork_Update) for Update, with whatever the script side
  // does around it. Without it Update calls NetWork_Update alone.
  std::function<void(RavelinNetwork*)> pump;
};

class NetManager : public Singleton<NetManager> {
 public:
  // The hooks of the script manager's state, made for each manager when its Start first
  // needs them; set by the binding side (ConnectScriptEvents), unset there is no state.
  static inline std::function<NetManagerHooks()> scriptHooks;

  // The script handlers as the library takes them: three registry references, and the
  // binding side's owner that keeps them valid until it is released.
  struct Handlers {
    std::int32_t connect = 0;
    std::int32_t disconnect = 0;
    std::int32_t recv = 0;
    std::shared_ptr<const void> owner;
  };

  // Takes the script manager's hooks (scriptHooks) when Start first needs them.
  NetManager();
  // Takes `hooks` instead (suites, tools without a script manager).
  explicit NetManager(NetManagerHooks hooks);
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

  // Replaces the handlers that receive the library's events (the binding side checks that
  // they are functions). The new references reach the library before the old owner is
  // released, so a handler is valid for as long as the library may call it; handlers set
  // before Start reach it when the native object is made.
  void SetHandlers(Handlers handlers);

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
  Handlers _handlers;
  std::thread _thread;
  std::thread _heartBeatThread;
  std::atomic<std::int32_t> _heartBeatDur{0};
  std::atomic<std::int32_t> _netId{0};
  std::atomic<std::int32_t> _heartBeatCmdId{0};
  const std::array<unsigned char, 4> _zeroBytes{0, 0, 0, 0};
  std::atomic<bool> _heartBeatEnable{false};
  std::atomic<bool> _isWorking{false};

  NetManagerHooks _hooks;
  bool _takeScriptHooks = false;  // made by the parameterless constructor: scriptHooks at Start
  // The heart beat sleeps on this until its next beat is due or a flag changes.
  std::mutex _beatMutex;
  std::condition_variable _beatWake;
};

}  // namespace client
