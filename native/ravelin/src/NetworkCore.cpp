/*
 * Joins the callers' side of the network to the thread that runs Asio, and passes what happens on
 * connections to Lua handlers. Connects and closes are posted to the io_context, which
 * RunUpdateThread runs, while Update delivers queued events on its caller's thread. A batch moves
 * from the event queue into _delivering and is worked off over one or more Update calls, each
 * under an event and a byte budget. Settle then reports the delivered amounts back to the
 * connections and ends one that floods. The connection map is shared under _connMutex, which is
 * released before any connection is called. Start must precede connecting, and a stop is final.
 */
#include "NetworkCore.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <lua.hpp>

#include "Logger.h"
#include "NetworkConnection.h"

namespace ravelin {
namespace {

using std::chrono::milliseconds;

// Longer time-outs are taken as this (a day), so that the timer's arithmetic stays sane.
constexpr milliseconds kLongestTimeout{24LL * 3600 * 1000};

// Both outcomes of a connect share a name because they go to the same handler, _conRef.
const char* HandlerName(EventKind kind) {
  switch (kind) {
    case EventKind::Connected:
    case EventKind::ConnectFailed:
      return "connect";
    case EventKind::Received:
      return "receive";
    case EventKind::Disconnected:
      return "disconnect";
  }
  return "network";
}

// What the two protected calls of one delivery share. Everything in it is trivially
// destructible, since a Lua error may unwind the frames that use it.
struct Delivery {
  const Event* event = nullptr;
  const EventBatch* batch = nullptr;
  const ProtocolRegistry* protocols = nullptr;
  // Null when the command has no definition; the decoding call is then skipped and the payload
  // goes out raw.
  const MessageDef* definition = nullptr;
  int handler = 0;
  DecodeFailure failure;
  const char* decodeError = nullptr;  // points into Network's own text when set
  std::size_t decodeErrorLength = 0;
};

// Protected: pushes the received payload decoded by its definition, or nil.
int DecodeInLua(lua_State* L) {
  auto* d = static_cast<Delivery*>(lua_touserdata(L, 1));
  const Event& e = *d->event;
  // A payload that does not fit its definition is no Lua error: the details go to d->failure and
  // nil stands in, so one value is returned either way.
  if (!d->protocols->PushDecoded(L, *d->definition, d->batch->Data(e), e.length, d->failure)) lua_pushnil(L);
  return 1;
}

// Protected: calls the handler with the event's arguments. Argument 2 is the decoded
// table of a received message, or nil.
int DeliverInLua(lua_State* L) {
  auto* d = static_cast<Delivery*>(lua_touserdata(L, 1));
  const Event& e = *d->event;
  // The handler goes below its arguments, as lua_call expects; args starts at 1 for the connection
  // id pushed next.
  lua_rawgeti(L, LUA_REGISTRYINDEX, d->handler);
  lua_pushinteger(L, e.id);
  int args = 1;
  switch (e.kind) {
    case EventKind::Connected:
      lua_pushboolean(L, 1);
      args = 2;
      break;
    // The handler sees (id, false, reason) here and (id, true) on success. A string_view has no
    // destructor to skip if a push raises an error.
    case EventKind::ConnectFailed: {
      const std::string_view reason = d->batch->Text(e);
      lua_pushboolean(L, 0);
      lua_pushlstring(L, reason.data(), reason.size());
      args = 3;
      break;
    }
    case EventKind::Disconnected: {
      const std::string_view reason = d->batch->Text(e);
      lua_pushlstring(L, reason.data(), reason.size());
      args = 2;
      break;
    }
    case EventKind::Received: {
      lua_pushinteger(L, e.cmd);
      // With a table the handler gets (id, cmd, table). Otherwise it gets the raw bytes as a
      // string, and a fourth argument with the error only when decoding was tried and failed.
      if (lua_istable(L, 2)) {
        lua_pushvalue(L, 2);
        args = 3;
      } else {
        const std::string_view payload = d->batch->Text(e);
        lua_pushlstring(L, payload.data(), payload.size());
        args = 3;
        if (d->decodeError != nullptr) {
          lua_pushlstring(L, d->decodeError, d->decodeErrorLength);
          args = 4;
        }
      }
      break;
    }
  }
  // An unprotected call on purpose: an error in the handler travels up to the lua_pcall in
  // Deliver, whose message handler runs first.
  lua_call(L, args, 0);
  return 0;
}

// The first line of an error that a protected call left at the top of the stack.
std::string ErrorText(lua_State* L) {
  // Testing the type first keeps lua_tolstring from converting a number in place or returning null
  // for a table.
  if (lua_type(L, -1) != LUA_TSTRING) return std::string("(an error object of type ") + luaL_typename(L, -1) + ")";
  std::size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  std::string_view text(s, n);
  // Without a newline, find gives npos and the whole text is kept; "a.lua:3: bad\nstack traceback"
  // becomes "a.lua:3: bad".
  return std::string(text.substr(0, text.find('\n')));
}

}  // namespace

// The work guard keeps _io.run() from returning while nothing is pending; Stop releases it.
Network::Network(NetworkOptions options) : _work(asio::make_work_guard(_io)), _options(options) {}

Network::~Network() {
  // The Lua state may be closed by now: Stop must not touch it from here.
  _L = nullptr;
  // Returns only once RunUpdateThread has left its loop, so no handler is still using the members
  // when they are destroyed.
  Stop();
  std::lock_guard lock(_connMutex);
  _connections.clear();
}

// Registering the same state again keeps its definitions and only replaces errRef. An errRef of
// zero or less means that handler errors get no message handler.
void Network::RegisterLuaState(lua_State* L, int errRef) {
  // Definitions live in a state's registry; a new state starts without them.
  if (L != _L) _protocols.Reset(nullptr);
  _L = L;
  _errRef = errRef;
}

// Starts no thread; it only sets the flag that BeginConnect requires.
void Network::Start() {
  if (_stopping.load()) {
    LogLine("NetWork_Start: the network has been stopped and does not start again");
    return;
  }
  _started.store(true);
}

// Turns the calling thread into the update thread and blocks it until the network is stopped.
void Network::RunUpdateThread() {
  {
    // Checking _stopRequested and setting _inRun under one lock leaves no gap: either this call
    // sees the stop, or Stop sees _inRun and waits for it.
    std::lock_guard lock(_runMutex);
    if (_stopRequested) return;
    if (_inRun) {
      LogLine("NetWork_UpdateThread: the update thread is already running; this call returns at once");
      return;
    }
    _inRun = true;
  }
  // run() returns normally only after _io is stopped, which ends the loop. After an exception it
  // can simply be called again, without a restart.
  for (;;) {
    try {
      _io.run();
      break;
    } catch (const std::exception& e) {
      // A handler that throws must not end the I/O of every other connection.
      LogLine(std::string("NetWork_UpdateThread: ") + e.what());
    }
  }
  {
    std::lock_guard lock(_runMutex);
    _inRun = false;
  }
  _runChanged.notify_all();
}

// Asks for the stop without waiting for it. Only the first call has an effect.
void Network::StopThread() {
  {
    std::lock_guard lock(_runMutex);
    if (_stopRequested) return;
    _stopRequested = true;
  }
  // Atomic, so that Start and BeginConnect can test it without taking _runMutex.
  _stopping.store(true);
  // Runs on the update thread if it is running; if it is not, Stop does the same work.
  asio::post(_io, [this] {
    // Closing comes before stop(), since the loop runs no further handlers afterwards.
    CloseAll("stopped");
    _io.stop();
  });
}

// Must not be called on the update thread, which would then wait for itself to leave
// RunUpdateThread.
void Network::Stop() {
  StopThread();
  {
    std::unique_lock lock(_runMutex);
    // Returns at once if no update thread ever ran. None can enter later, because _stopRequested
    // is already set.
    _runChanged.wait(lock, [&] { return !_inRun; });
  }
  if (_stopped) return;
  _stopped = true;
  // No update thread runs any more, so this thread may touch the sockets.
  CloseAll("stopped");
  _events.Close();
  // Needs a live Lua state or null, which is why the destructor clears _L first.
  _protocols.Reset(_L);
  _work.reset();
}

// Works on a copy of the map, because a connection that closes is erased through Forget, which
// takes _connMutex and would invalidate an iterator held here.
void Network::CloseAll(std::string_view reason) {
  std::vector<std::shared_ptr<Connection>> all;
  {
    std::lock_guard lock(_connMutex);
    all.reserve(_connections.size());
    for (auto& entry : _connections) all.push_back(entry.second);
  }
  for (auto& connection : all) connection->Abort(reason);
}

// The returned shared_ptr keeps the connection alive even if another thread forgets it right after
// the lock is released. An unknown id gives null.
std::shared_ptr<Connection> Network::Find(std::int32_t id) {
  std::lock_guard lock(_connMutex);
  const auto at = _connections.find(id);
  return at == _connections.end() ? nullptr : at->second;
}

void Network::Forget(std::int32_t id) {
  std::lock_guard lock(_connMutex);
  _connections.erase(id);
}

// Checks the arguments, reserves an id and queues the connect. A nonzero result only means that
// the attempt was queued; 0 means that it was refused and logged.
std::int32_t Network::BeginConnect(const char* what, const char* ip, std::uint16_t port, milliseconds timeout,
                                   std::shared_ptr<ConnectWaiter> waiter) {
  const std::string call(what);
  if (!_started.load()) {
    LogLine(call + ": NetWork_Start has not been called");
    return 0;
  }
  if (_stopping.load()) {
    LogLine(call + ": the network is stopped");
    return 0;
  }
  if (ip == nullptr) {
    LogLine(call + ": no address");
    return 0;
  }
  asio::error_code ec;
  // Parses numeric addresses only, so no name lookup can block the caller; the error_code overload
  // reports bad text without throwing.
  const asio::ip::address address = asio::ip::make_address(ip, ec);
  if (ec) {
    LogLine(call + ": '" + ip + "' is not a numeric IPv4 or IPv6 address");
    return 0;
  }
  if (port == 0) {
    LogLine(call + ": port 0 is not a port to connect to");
    return 0;
  }
  // Reserves an id without a lock. If two threads both read 7, one stores 8 and keeps 7; the
  // other's exchange fails, reloads 8 and tests the limit again before taking it. A plain
  // increment could run past INT32_MAX.
  std::int32_t id = _nextId.load();
  do {
    if (id == INT32_MAX) {
      LogLine(call + ": connection ids are used up");
      return 0;
    }
  } while (!_nextId.compare_exchange_weak(id, id + 1));

  const asio::ip::tcp::endpoint endpoint(address, port);
  // The brackets keep the colons of an IPv6 address apart from the port, as in [::1]:80.
  std::string peer = address.is_v6() ? "[" + address.to_string() + "]:" + std::to_string(port)
                                     : address.to_string() + ":" + std::to_string(port);
  auto connection = std::make_shared<Connection>(*this, id, std::move(peer));
  {
    // Entered before the connect is posted, so the update thread cannot try to remove the
    // connection before it is in the map.
    std::lock_guard lock(_connMutex);
    _connections.emplace(id, connection);
  }
  asio::post(_io, [connection, endpoint, timeout, waiter = std::move(waiter)]() mutable {
    connection->StartConnect(endpoint, timeout, std::move(waiter));
  });
  return id;
}

// Blocks until the update thread answers. The waiter is shared, so it outlives this call if the
// answer comes after the caller has given up.
std::int32_t Network::Connect(const char* ip, std::uint16_t port) {
  auto waiter = std::make_shared<ConnectWaiter>();
  const milliseconds timeout = _options.defaultConnectTimeout;
  const std::int32_t id = BeginConnect("NetWork_Connect", ip, port, timeout, waiter);
  if (id == 0) return 0;
  std::unique_lock lock(waiter->mutex);
  // The update thread answers by the time-out at the latest; the margin only matters when
  // no update thread is running to answer at all.
  if (!waiter->changed.wait_for(lock, timeout + milliseconds(500), [&] { return waiter->done; })) {
    // Set while the waiter's mutex is still held, so that a late answer under that mutex finds it.
    waiter->abandoned = true;
    lock.unlock();
    LogLine("NetWork_Connect: no answer within " + std::to_string(timeout.count()) +
            " ms (is NetWork_UpdateThread running?)");
    if (auto connection = Find(id)) asio::post(_io, [connection] { connection->Disconnect(); });
    return 0;
  }
  return waiter->ok ? id : 0;
}

// A timeoutMs of 0 selects the default. The comparison is made unsigned before converting, since a
// huge value could turn negative as milliseconds; 90,000,000 is cut to 86,400,000.
std::int32_t Network::ConnectAsync(const char* ip, std::uint16_t port, std::uint64_t timeoutMs) {
  milliseconds timeout = _options.defaultConnectTimeout;
  if (timeoutMs > 0) {
    timeout =
        timeoutMs > static_cast<std::uint64_t>(kLongestTimeout.count()) ? kLongestTimeout : milliseconds(timeoutMs);
  }
  return BeginConnect("NetWork_ConnectAsyn", ip, port, timeout, nullptr);
}

bool Network::Send(std::int32_t id, std::int32_t cmd, const unsigned char* data, std::uint32_t length) {
  // A null pointer is accepted with length 0, which sends a command with an empty payload.
  if (data == nullptr && length > 0) {
    LogLine("NetWork_Send: no bytes for a length of " + std::to_string(length));
    return false;
  }
  if (length > wire::MaxPayload(_options.maxFrameSize)) {
    LogLine("NetWork_Send: a payload of " + std::to_string(length) + " bytes (command " + std::to_string(cmd) +
            ") passes the maximum of " + std::to_string(wire::MaxPayload(_options.maxFrameSize)));
    return false;
  }
  const std::shared_ptr<Connection> connection = Find(id);
  if (connection == nullptr) {
    LogLine("NetWork_Send: no connection " + std::to_string(id) + " (command " + std::to_string(cmd) + ")");
    return false;
  }
  // Runs on the calling thread and is not posted, so the result is known at once.
  switch (connection->Send(cmd, data, length)) {
    case Connection::SendResult::Ok:
      return true;
    case Connection::SendResult::NotOpen:
      LogLine("NetWork_Send: connection " + std::to_string(id) + " is not open (command " + std::to_string(cmd) + ")");
      return false;
    case Connection::SendResult::QueueFull:
      return false;  // logged once by the connection
  }
  return false;
}

void Network::Disconnect(std::int32_t id) {
  const std::shared_ptr<Connection> connection = Find(id);
  if (connection == nullptr) {
    LogLine("NetWork_Disconnect: no connection " + std::to_string(id));
    return;
  }
  // From here on Send refuses; what it took before still goes out.
  connection->StopAccepting();
  asio::post(_io, [connection] { connection->Disconnect(); });
}

// Update reads these for each event, so a handler that registers others affects the very next
// event. The references being replaced are not released here.
void Network::RegisterLuaHandlers(int conHandle, int disHandle, int rcvHandle) {
  _conRef = conHandle;
  _disRef = disHandle;
  _rcvRef = rcvHandle;
}

void Network::Update() {
  // A nested call could replace _delivering and clear _handed while the outer loop still uses
  // them.
  if (_inUpdate) {
    LogLine("NetWork_Update: called from inside a network handler; the inner call does nothing");
    return;
  }
  if (_stopped) return;
  // Every call counts, an idle one too: it breaks a flooding run (Settle).
  ++_updates;
  // What a previous call left over goes first; a new batch only once it is all out.
  if (_nextEvent == _delivering.events.size()) {
    // Bytes already in a socket join the batch now rather than after the update thread's
    // next wake.
    ReadOnCaller();
    _events.TakeAll(_delivering);
    _nextEvent = 0;
  }
  // Returning before Settle leaves floodRun as it is, but _updates has moved on, so the gap is
  // noticed at the next backlog.
  if (_nextEvent == _delivering.events.size()) return;
  _inUpdate = true;
  _handed.clear();
  std::size_t dropped = 0;
  std::size_t events = 0;
  std::size_t bytes = 0;
  // The budget is tested before each event, so the last one may overshoot it: with 1000 bytes
  // allowed, messages of 600, 600 and 10 send out two and leave the third. A message larger than
  // the whole budget therefore still gets through.
  while (_nextEvent < _delivering.events.size() && events < _options.deliverEventsPerUpdate &&
         bytes < _options.deliverBytesPerUpdate) {
    if (_stopped) break;  // a handler stopped the network
    // Advanced before the delivery, so an event is not repeated whatever its handler does.
    const Event& event = _delivering.events[_nextEvent++];
    ++events;
    if (event.kind == EventKind::Received) {
      bytes += event.length;
      // The backlog is counted in footprints, the budget in payload bytes. This is summed before
      // the handler check, so events dropped for want of a handler also free their connection's
      // backlog.
      const std::size_t footprint = EventQueue::Footprint(event.length);
      auto at = std::find_if(_handed.begin(), _handed.end(), [&](const auto& h) { return h.first == event.id; });
      if (at == _handed.end())
        _handed.emplace_back(event.id, footprint);
      else
        at->second += footprint;
    }
    const int handler = event.kind == EventKind::Received       ? _rcvRef
                        : event.kind == EventKind::Disconnected ? _disRef
                                                                : _conRef;
    if (_L == nullptr || !HandlerSet(handler)) {
      ++dropped;
      continue;
    }
    Deliver(event);
  }
  _inUpdate = false;
  Settle(events >= _options.deliverEventsPerUpdate || bytes >= _options.deliverBytesPerUpdate);
  if (dropped > 0) {
    LogLine("NetWork_Update: " + std::to_string(dropped) + " network event(s) dropped: " +
            (_L == nullptr ? "no Lua state is registered" : "no handler is registered for them"));
  }
}

// Reads outside _connMutex through copied references. _readers is a member to reuse its storage,
// and is cleared so that it does not keep closed connections alive.
void Network::ReadOnCaller() {
  {
    std::lock_guard lock(_connMutex);
    for (auto& entry : _connections) _readers.push_back(entry.second);
  }
  for (auto& connection : _readers) connection->ReadOnCaller();
  _readers.clear();
}

bool Network::WaitForEvents(std::chrono::milliseconds timeout) {
  // Events left from the last batch are no longer in the queue, so waiting on the queue alone
  // would miss them.
  if (_nextEvent < _delivering.events.size()) return true;
  {
    std::lock_guard lock(_connMutex);
    for (auto& entry : _connections) _readers.push_back(entry.second);
  }
  _pollFds.clear();
  for (auto& connection : _readers) {
    if (const int fd = connection->ReadableFd(); fd >= 0) _pollFds.push_back(fd);
  }
  _readers.clear();
  return _events.WaitNonEmpty(timeout, _pollFds);
}

// With a limit of 100 and 40 bytes handed over per call, a run grows 40, 80, 120 and fails the
// connection on the third call, provided each call spent its budget and left a backlog.
void Network::Settle(bool budgetSpent) {
  for (const auto& [id, footprint] : _handed) {
    const std::shared_ptr<Connection> connection = Find(id);
    if (connection == nullptr) continue;  // closed meanwhile; its count went with it
    const std::size_t left = connection->Handed(footprint);
    if (!budgetSpent || left == 0) {
      // The client caught up with it: whatever it sent so far was a burst.
      connection->floodRun = 0;
      continue;
    }
    // A run is broken by a call that handed over nothing of it: an idle one, or one in
    // which other connections took the budget.
    if (connection->backloggedAt + 1 != _updates) connection->floodRun = 0;
    // Lets the next call tell whether the run is unbroken: after call 7, call 8 continues it,
    // while call 9 starts again from zero.
    connection->backloggedAt = _updates;
    connection->floodRun += footprint;
    if (connection->floodRun < _options.floodLimitBytes) continue;
    // Starts over so that the next Update does not post a second Fail while the first is still
    // queued.
    connection->floodRun = 0;
    // What it queued before still arrives, then the disconnect with this reason.
    const std::string reason = "flooding: " + std::to_string(_options.floodLimitBytes) +
                               " bytes arrived faster than NetWork_Update hands them over (at most " +
                               std::to_string(_options.deliverBytesPerUpdate) + " bytes a call)";
    connection->StopAccepting();
    asio::post(_io, [connection, reason] { connection->Fail(reason); });
  }
}

// Makes two protected calls, one to decode and one to run the handler, so that an error in either
// ends here. The C++ strings stay in this frame, outside both calls.
void Network::Deliver(const Event& event) {
  lua_State* L = _L;
  const int base = lua_gettop(L);
  // At most five slots are in use at once: the message handler, then a function and its pointer
  // for each of the two calls.
  if (!lua_checkstack(L, 8)) {
    LogLine("NetWork_Update: the Lua stack is exhausted; an event is dropped");
    return;
  }
  int messageHandler = 0;
  if (_errRef > 0) {
    // The reference may hold something other than a function; that value is popped and
    // messageHandler stays 0, which means none to lua_pcall.
    lua_rawgeti(L, LUA_REGISTRYINDEX, _errRef);
    if (lua_isfunction(L, -1))
      messageHandler = lua_gettop(L);
    else
      lua_pop(L, 1);
  }
  Delivery delivery;
  delivery.event = &event;
  delivery.batch = &_delivering;
  delivery.protocols = &_protocols;
  delivery.handler = event.kind == EventKind::Received       ? _rcvRef
                     : event.kind == EventKind::Disconnected ? _disRef
                                                             : _conRef;
  std::string decodeError;
  // Pushed before decoding, so that the decoded value lands directly on top as the second
  // argument.
  lua_pushcfunction(L, &DeliverInLua);
  lua_pushlightuserdata(L, &delivery);
  if (event.kind == EventKind::Received) delivery.definition = _protocols.FindByCmd(event.cmd);
  if (delivery.definition != nullptr) {
    lua_pushcfunction(L, &DecodeInLua);
    lua_pushlightuserdata(L, &delivery);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
      decodeError = "out of Lua memory while decoding (" + ErrorText(L) + ")";
      lua_pop(L, 1);
      // Takes the place of the missing result, so the call below still finds its two arguments.
      lua_pushnil(L);
    } else if (delivery.failure.failed) {
      decodeError = delivery.failure.Text();
    }
    if (!decodeError.empty()) {
      // Points into the local string, which must stay unchanged until the handler call has
      // returned.
      delivery.decodeError = decodeError.data();
      delivery.decodeErrorLength = decodeError.size();
    }
  } else {
    lua_pushnil(L);
  }
  if (lua_pcall(L, 2, 0, messageHandler) != LUA_OK) {
    LogLine(std::string("NetWork_Update: the ") + HandlerName(event.kind) +
            " handler raised an error: " + ErrorText(L));
  }
  // Restores the caller's stack on success and failure alike, after ErrorText has read the
  // message.
  lua_settop(L, base);
  if (!decodeError.empty()) {
    LogLine("NetWork_Update: command " + std::to_string(event.cmd) + " from connection " + std::to_string(event.id) +
            " does not match its definition (" + decodeError + "); handed over as raw bytes");
  }
}

// Errors meant for the script are left in _luaError and signalled by RaiseError. Raising them here
// could jump past the destructors of local strings.
LuaCall Network::RegisterLuaProtocol() {
  if (_L == nullptr) {
    LogLine("NetWork_RegisterLuaProtocal: no Lua state (call NetWork_RegisterLuaState first)");
    return LuaCall::Refused;
  }
  try {
    // Index -1 below needs at least one value on the stack.
    if (lua_gettop(_L) < 1) {
      _luaError = "NetWork_RegisterLuaProtocal: expects a table of message definitions";
      return LuaCall::RaiseError;
    }
    std::string error;
    if (_protocols.Register(_L, -1, error)) return LuaCall::Ok;
    _luaError = "NetWork_RegisterLuaProtocal: " + error;
    return LuaCall::RaiseError;
  } catch (const std::exception& e) {
    LogLine(std::string("NetWork_RegisterLuaProtocal: ") + e.what());
    return LuaCall::Refused;
  }
}

// Takes the top three stack values and ignores what lies beneath: with five values, the id is at
// 3, the message at 4 and the table at 5.
LuaCall Network::SendLuaProtocol() {
  if (_L == nullptr) {
    LogLine("NetWork_SendLuaProtocal: no Lua state (call NetWork_RegisterLuaState first)");
    return LuaCall::Refused;
  }
  try {
    lua_State* L = _L;
    const int top = lua_gettop(L);
    auto fail = [&](const std::string& text) {
      _luaError = "NetWork_SendLuaProtocal: " + text;
      return LuaCall::RaiseError;
    };
    if (top < 3) return fail("expects a connection id, a message (id or name) and a table");
    const int idIndex = top - 2;
    const int messageIndex = top - 1;
    int isInt = 0;
    // The type test turns away numeric strings such as "12", which lua_tointegerx would convert.
    // For those, and for 3.5, isInt stays 0.
    const lua_Integer id = lua_type(L, idIndex) == LUA_TNUMBER ? lua_tointegerx(L, idIndex, &isInt) : 0;
    if (!isInt || id < INT32_MIN || id > INT32_MAX)
      return fail(std::string("the connection id must be a 32-bit integer, got ") + luaL_typename(L, idIndex));
    const MessageDef* def = nullptr;
    if (lua_type(L, messageIndex) == LUA_TNUMBER) {
      const lua_Integer cmd = lua_tointegerx(L, messageIndex, &isInt);
      if (!isInt || cmd < INT32_MIN || cmd > INT32_MAX) return fail("the message id must be a 32-bit integer");
      def = _protocols.FindByCmd(static_cast<std::int32_t>(cmd));
      if (def == nullptr) return fail("no message definition has the id " + std::to_string(cmd));
    } else if (lua_type(L, messageIndex) == LUA_TSTRING) {
      // A string is looked up as a name even if it looks like a number, since lua_type tells the
      // two apart.
      std::size_t n = 0;
      const char* s = lua_tolstring(L, messageIndex, &n);
      const std::string_view name(s, n);
      def = _protocols.FindByName(name);
      if (def == nullptr) return fail("no message definition is named '" + std::string(name) + "'");
      if (!def->hasCmd) return fail("message " + def->name + " has no id and cannot be sent on its own");
    } else {
      return fail(std::string("the message must be an id or a name, got ") + luaL_typename(L, messageIndex));
    }
    // The buffer is a member, so its storage is reused from one message to the next.
    _encodeScratch.clear();
    std::string error;
    if (!_protocols.Encode(L, top, *def, wire::MaxPayload(_options.maxFrameSize), _encodeScratch, error))
      return fail(error);
    // A failed send gives Refused and no Lua error: mistakes in the arguments raise, the state of
    // the connection does not.
    return Send(static_cast<std::int32_t>(id), def->cmd, _encodeScratch.data(),
                static_cast<std::uint32_t>(_encodeScratch.size()))
               ? LuaCall::Ok
               : LuaCall::Refused;
  } catch (const std::exception& e) {
    LogLine(std::string("NetWork_SendLuaProtocal: ") + e.what());
    return LuaCall::Refused;
  }
}

}  // namespace ravelin
