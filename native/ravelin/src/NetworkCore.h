// The network group below the C interface: connections on standalone Asio, driven by the
// update thread, with their events handed to the main thread's Lua handlers.
//
// Threads:
// - the update thread runs the I/O (RunUpdateThread) and is the only one that touches a
//   socket's Asio object;
// - any thread may Send (the heart beat does): the frame is queued under the connection's
//   lock, and written at once from the calling thread when nothing else is queued;
// - received bytes are read by the update thread when a socket turns readable, and by the
//   main thread in Update (and while it waits in WaitForEvents) when the update thread is
//   not reading that socket at that moment: both feed one decoder and one queue, in order;
// - everything else, and every touch of Lua, belongs to the main thread.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "NetworkEvents.h"
#include "ProtocolLua.h"
#include "ProtocolWire.h"

// ravelin_asio fixes how Asio allocates (its CMakeLists says why); a source compiled
// without it would mix the two ways again.
#if !defined(ASIO_DISABLE_STD_ALIGNED_ALLOC) || defined(ASIO_HAS_STD_ALIGNED_ALLOC)
#error "Asio is configured by the ravelin_asio target: link it"
#endif

// Build settings (CMake cache variables of the same names); see docs/protocol.md.
#ifndef RAVELIN_MAX_UNDELIVERED_BYTES
#define RAVELIN_MAX_UNDELIVERED_BYTES (4u << 20)
#endif
#ifndef RAVELIN_DELIVER_BYTES_PER_UPDATE
#define RAVELIN_DELIVER_BYTES_PER_UPDATE (1u << 20)
#endif
#ifndef RAVELIN_DELIVER_EVENTS_PER_UPDATE
#define RAVELIN_DELIVER_EVENTS_PER_UPDATE 1000
#endif
#ifndef RAVELIN_FLOOD_LIMIT_BYTES
#define RAVELIN_FLOOD_LIMIT_BYTES (64ull << 20)
#endif

struct lua_State;

namespace ravelin {

class Connection;
struct ConnectWaiter;

struct NetworkOptions {
  // Frames (header included) larger than this are neither sent nor accepted.
  std::uint32_t maxFrameSize = wire::kDefaultMaxFrameSize;
  // NetWork_Connect's limit, and NetWork_ConnectAsyn's when it is given 0.
  std::chrono::milliseconds defaultConnectTimeout{5000};
  // Bytes a connection may hold unsent (a peer that stops reading); past it Send refuses.
  std::size_t maxPendingSendBytes = 8u << 20;
  // Received bytes (and their event records) of one connection not yet handed to Lua;
  // past it the connection stops reading (TCP then holds the sender back) until
  // NetWork_Update has brought its backlog down to half of it.
  std::size_t maxUndeliveredBytes = RAVELIN_MAX_UNDELIVERED_BYTES;
  // What one NetWork_Update hands to the handlers at most: payload bytes and events. The
  // rest waits for the next call, so that one frame's Lua strings stay bounded while
  // Lua's automatic collector is off. A single message larger than the byte budget still
  // goes, alone.
  std::size_t deliverBytesPerUpdate = RAVELIN_DELIVER_BYTES_PER_UPDATE;
  std::size_t deliverEventsPerUpdate = RAVELIN_DELIVER_EVENTS_PER_UPDATE;
  // A peer that keeps the client's budget spent: once this many of a connection's bytes
  // have been handed over in calls that each ended with the budget spent and more of it
  // waiting, one after the other, the connection is closed ("flooding: ...").
  std::uint64_t floodLimitBytes = RAVELIN_FLOOD_LIMIT_BYTES;
  // How long NetWork_Disconnect lets queued frames drain before it closes regardless.
  std::chrono::milliseconds closeLinger{2000};
};

// How a protocol call ended: done, refused (logged, the export returns false), or a fault
// of the script's arguments that the export raises as a Lua error.
enum class LuaCall { Ok, Refused, RaiseError };

class Network {
 public:
  explicit Network(NetworkOptions options = {});
  // The update thread must have returned (StopThread) before the object goes.
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  void RegisterLuaState(lua_State* L, int errRef);
  void Start();
  void RunUpdateThread();
  void Update();
  void RegisterLuaHandlers(int conHandle, int disHandle, int rcvHandle);
  std::int32_t Connect(const char* ip, std::uint16_t port);
  std::int32_t ConnectAsync(const char* ip, std::uint16_t port, std::uint64_t timeoutMs);
  bool Send(std::int32_t id, std::int32_t cmd, const unsigned char* data, std::uint32_t length);
  LuaCall RegisterLuaProtocol();
  LuaCall SendLuaProtocol();
  void Disconnect(std::int32_t id);
  void StopThread();
  void Stop();

  lua_State* LuaState() const { return _L; }
  // The message of the last RaiseError, kept here so that the export can raise it with no
  // C++ object of its own alive.
  const std::string& LuaErrorText() const { return _luaError; }

  // For suites and benchmarks: sleeps until an event is queued, a connection has bytes for
  // the next Update to read, or `timeout` passes, so that a test can wait for the network
  // without spinning. The client pumps once a frame instead. True at once while a previous
  // Update left events to hand over (main thread).
  bool WaitForEvents(std::chrono::milliseconds timeout);

 private:
  friend class Connection;

  std::int32_t BeginConnect(const char* what, const char* ip, std::uint16_t port, std::chrono::milliseconds timeout,
                            std::shared_ptr<ConnectWaiter> waiter);
  std::shared_ptr<Connection> Find(std::int32_t id);
  void Forget(std::int32_t id);  // update thread, when a connection has closed
  void CloseAll(std::string_view reason);
  void Deliver(const Event& event);
  // After a call's deliveries: lowers each connection's backlog by what it got, resumes
  // reading where it has drained, and closes a connection that floods. `budgetSpent`: the
  // call stopped at its budget (what is left of a connection's backlog, here or still
  // queued, then waited on the client).
  void Settle(bool budgetSpent);
  // Main thread: each open connection reads what its socket holds now (ReadOnCaller).
  void ReadOnCaller();
  bool HandlerSet(int ref) const { return ref > 0; }

  // Declared first so that it goes last: the sockets and timers of the connections below
  // belong to it.
  asio::io_context _io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> _work;
  const NetworkOptions _options;
  EventQueue _events;

  std::mutex _connMutex;
  std::unordered_map<std::int32_t, std::shared_ptr<Connection>> _connections;
  std::atomic<std::int32_t> _nextId{1};

  std::mutex _runMutex;
  std::condition_variable _runChanged;
  bool _inRun = false;
  bool _stopRequested = false;  // under _runMutex; mirrored in _stopping for lock-free reads
  std::atomic<bool> _stopping{false};
  std::atomic<bool> _started{false};
  bool _stopped = false;  // main thread

  // Main thread only.
  lua_State* _L = nullptr;
  int _errRef = 0;
  int _conRef = 0;
  int _disRef = 0;
  int _rcvRef = 0;
  ProtocolRegistry _protocols;
  EventBatch _delivering;
  std::size_t _nextEvent = 0;  // the first event of _delivering not yet handed over
  // Footprint handed over per connection in the current call (kept, so no allocation per
  // frame; a client has a connection or two).
  std::vector<std::pair<std::int32_t, std::size_t>> _handed;
  // The connections Update reads from and the descriptors WaitForEvents polls (kept, as
  // _handed).
  std::vector<std::shared_ptr<Connection>> _readers;
  std::vector<int> _pollFds;
  std::uint64_t _updates = 0;  // NetWork_Update calls (outside handlers) so far
  bool _inUpdate = false;
  std::vector<unsigned char> _encodeScratch;
  std::string _luaError;
};

}  // namespace ravelin

// The opaque handle of the C interface.
struct RavelinNetwork {
  ravelin::Network network;
};
