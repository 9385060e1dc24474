// The network group through its C exports, as the client calls them: a Lua state with
// handlers, the update thread, and gcserver's game server on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <asio.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "Logger.h"
#include "NetworkCore.h"
#include "ravelin/ravelin.h"

namespace {

using namespace std::chrono_literals;
using gcserver::GameFault;
using gcserver::GameServer;

// The library's log lines. The callback is entered by one thread at a time, but the test
// reads the lines from the main thread while the update thread may log, hence the lock.
std::mutex g_logMutex;
std::condition_variable g_logChanged;
std::vector<std::string> g_log;

void CaptureLog(const char* line) {
  {
    std::lock_guard lock(g_logMutex);
    g_log.emplace_back(line);
  }
  g_logChanged.notify_all();
}

bool WaitForLog(const std::string& part, std::chrono::milliseconds limit = 10s) {
  std::unique_lock lock(g_logMutex);
  return g_logChanged.wait_for(lock, limit, [&] {
    for (const std::string& line : g_log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  });
}

bool Logged(const std::string& part) { return WaitForLog(part, 0ms); }

constexpr const char* kScript = R"(
events = {}
errors = {}
function traceback(message)
  errors[#errors + 1] = tostring(message)
  return debug.traceback(message, 2)
end
function onConnect(id, ok, reason) events[#events + 1] = { kind = "connect", id = id, ok = ok, reason = reason } end
function onDisconnect(id, reason) events[#events + 1] = { kind = "disconnect", id = id, reason = reason } end
function onReceive(id, cmd, body, err)
  events[#events + 1] = { kind = "receive", id = id, cmd = cmd, body = body, err = err }
end
)";

// The framework's raw Lua functions for the protocol calls: they leave the script's
// arguments on the stack for the library, then push the success flag and its result.
int RawRegister(lua_State* L) {
  auto* net = static_cast<RavelinNetwork*>(lua_touserdata(L, lua_upvalueindex(1)));
  const bool result = NetWork_RegisterLuaProtocal(net);
  lua_pushboolean(L, 1);
  lua_pushboolean(L, result);
  return 2;
}
int RawSend(lua_State* L) {
  auto* net = static_cast<RavelinNetwork*>(lua_touserdata(L, lua_upvalueindex(1)));
  const bool result = NetWork_SendLuaProtocal(net);
  lua_pushboolean(L, 1);
  lua_pushboolean(L, result);
  return 2;
}
int RawUpdate(lua_State* L) {
  NetWork_Update(static_cast<RavelinNetwork*>(lua_touserdata(L, lua_upvalueindex(1))));
  return 0;
}

struct Ev {
  std::string kind;
  lua_Integer id = 0;
  bool ok = false;
  lua_Integer cmd = 0;
  std::string text;  // the reason, or a raw body
  std::string err;
  bool table = false;  // the body was decoded into a table
};

class RavelinNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      std::lock_guard lock(g_logMutex);
      g_log.clear();
    }
    ravelin::SetLogger(&CaptureLog);
    L = luaL_newstate();
    luaL_openlibs(L);
    Run(kScript);
    net = NetWork_Create();
    for (auto [name, fn] : {std::pair{"net_register", &RawRegister}, std::pair{"net_send", &RawSend},
                            std::pair{"net_update", &RawUpdate}}) {
      lua_pushlightuserdata(L, net);
      lua_pushcclosure(L, fn, 1);
      lua_setglobal(L, name);
    }
    NetWork_RegisterLuaState(net, L, Ref("traceback"));
    NetWork_Start(net);
    _updateThread = std::thread([n = net] { NetWork_UpdateThread(n); });
    NetWork_RegisterLuaHandler(net, Ref("onConnect"), Ref("onDisconnect"), Ref("onReceive"));
  }

  void TearDown() override {
    StopNetwork();
    _servers.clear();
    lua_close(L);
    ravelin::SetLogger(nullptr);
  }

  void StopNetwork() {
    NetWork_StopThread(net);
    if (_updateThread.joinable()) _updateThread.join();
    NetWork_Stop(net);
  }

  void Run(const std::string& chunk) {
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }

  int Ref(const char* global) {
    lua_getglobal(L, global);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }

  GameServer& Server(GameFault fault = GameFault::None) {
    gcserver::GameServerOptions options;
    options.fault = fault;
    auto server = std::make_unique<GameServer>(options);
    std::string error;
    EXPECT_TRUE(server->Listen(error)) << error;
    server->Start();
    _servers.push_back(std::move(server));
    return *_servers.back();
  }

  std::int32_t ConnectTo(const GameServer& server) {
    const std::int32_t id = NetWork_Connect(net, "127.0.0.1", server.Port());
    EXPECT_GT(id, 0);
    return id;
  }

  bool Send(std::int32_t id, std::int32_t cmd, const std::string& payload) {
    return NetWork_Send(net, id, cmd, reinterpret_cast<const unsigned char*>(payload.data()),
                        static_cast<std::uint32_t>(payload.size()));
  }

  // Pumps until `done` holds, sleeping on the network's event queue in between.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      NetWork_Update(net);
      if (done()) return true;
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= 0s) return false;
      net->network.WaitForEvents(
          std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left) + 1ms, std::chrono::milliseconds(100)));
    }
  }

  std::vector<Ev> Events() {
    std::vector<Ev> out;
    lua_getglobal(L, "events");
    const auto n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_rawgeti(L, -1, i);
      Ev e;
      lua_getfield(L, -1, "kind");
      e.kind = lua_tostring(L, -1);
      lua_getfield(L, -2, "id");
      e.id = lua_tointeger(L, -1);
      lua_getfield(L, -3, "ok");
      e.ok = lua_toboolean(L, -1) != 0;
      lua_getfield(L, -4, "cmd");
      e.cmd = lua_tointeger(L, -1);
      lua_getfield(L, -5, e.kind == "receive" ? "body" : "reason");
      e.table = lua_istable(L, -1);
      if (lua_type(L, -1) == LUA_TSTRING) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        e.text.assign(s, len);
      }
      lua_getfield(L, -6, "err");
      if (lua_isstring(L, -1)) e.err = lua_tostring(L, -1);
      lua_pop(L, 7);
      out.push_back(std::move(e));
    }
    lua_pop(L, 1);
    return out;
  }

  std::size_t Count(const std::string& kind) {
    std::size_t n = 0;
    for (const Ev& e : Events()) n += e.kind == kind;
    return n;
  }

  bool LuaTrue(const std::string& expression) {
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
    const bool result = lua_toboolean(L, -1) != 0;
    lua_settop(L, 0);
    return result;
  }

  lua_State* L = nullptr;
  RavelinNetwork* net = nullptr;

 private:
  std::thread _updateThread;
  std::vector<std::unique_ptr<GameServer>> _servers;
};

std::string Pattern(std::size_t size, unsigned salt) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i * 31 + salt);
  return s;
}

constexpr const char* kLoginDefinitions = R"(
  local ok, registered = net_register({}, {
    { id = 2, name = "LoginRequest", fields = { { name = "account", type = "string" },
                                                { name = "version", type = "int32" } } },
    { id = 3, name = "LoginReply", fields = { { name = "result", type = "int32" }, { name = "playerId", type = "int64" },
                                              { name = "message", type = "string" } } },
  })
  assert(ok and registered)
)";

TEST_F(RavelinNetworkTest, EchoKeepsEveryByteAndTheOrder) {
  const GameServer& server = Server();
  const std::int32_t id = ConnectTo(server);
  const std::uint32_t maxPayload = ravelin::wire::MaxPayload(ravelin::wire::kDefaultMaxFrameSize);
  const std::vector<std::string> payloads = {"", "a", Pattern(100, 1), Pattern(64 * 1024 + 3, 2),
                                             Pattern(maxPayload, 3)};
  for (const std::string& p : payloads) EXPECT_TRUE(Send(id, gcserver::kCmdEcho, p));
  EXPECT_FALSE(Send(id, gcserver::kCmdEcho, Pattern(maxPayload + 1, 4)));
  EXPECT_TRUE(Logged("passes the maximum"));

  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == payloads.size(); }));
  const std::vector<Ev> events = Events();
  ASSERT_EQ(events.size(), payloads.size() + 1);
  EXPECT_EQ(events[0].kind, "connect");
  EXPECT_EQ(events[0].id, id);
  EXPECT_TRUE(events[0].ok);
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    EXPECT_EQ(events[i + 1].id, id);
    EXPECT_EQ(events[i + 1].cmd, gcserver::kCmdEcho);
    EXPECT_FALSE(events[i + 1].table);
    EXPECT_TRUE(events[i + 1].text == payloads[i]) << "payload " << i << " of " << payloads[i].size() << " bytes";
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

// The update thread is held inside the logger (its report of a refused connect) while an
// echo comes back: NetWork_Update reads the socket itself, so the answer still reaches Lua.
namespace hold {
std::mutex mutex;
std::condition_variable changed;
bool held = false;      // the update thread waits in the logger
bool released = false;  // it may go on
std::thread::id mainThread;

void Logger(const char* line) {
  CaptureLog(line);
  if (std::this_thread::get_id() == mainThread) return;
  std::unique_lock lock(mutex);
  held = true;
  changed.notify_all();
  changed.wait(lock, [] { return released; });
}
void Release() {
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
}
}  // namespace hold

TEST_F(RavelinNetworkTest, AnswerReachesLuaWhileTheUpdateThreadIsBusy) {
  const GameServer& server = Server();
  const std::int32_t id = ConnectTo(server);
  ASSERT_TRUE(PumpUntil([&] { return Count("connect") == 1; }));

  asio::io_context io;
  asio::ip::tcp::acceptor closed(io);
  closed.open(asio::ip::tcp::v4());
  closed.bind({asio::ip::address_v4::loopback(), 0});
  hold::mainThread = std::this_thread::get_id();
  hold::held = hold::released = false;
  ravelin::SetLogger(&hold::Logger);
  struct Guard {
    ~Guard() { hold::Release(); }
  } guard;
  ASSERT_GT(NetWork_ConnectAsyn(net, "127.0.0.1", closed.local_endpoint().port(), 2000), 0);
  {
    std::unique_lock lock(hold::mutex);
    ASSERT_TRUE(hold::changed.wait_for(lock, 10s, [] { return hold::held; }));
  }
  ASSERT_TRUE(Send(id, gcserver::kCmdEcho, "while busy"));
  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == 1; }, 5s));
  const std::vector<Ev> events = Events();
  EXPECT_EQ(events.back().text, "while busy");
  hold::Release();
  // Once free, the update thread reports the refused connect as before.
  EXPECT_TRUE(PumpUntil([&] { return Count("connect") == 2; }));
}

// A waiter sleeps until the queue turns non-empty: one wake per batch, drained when the
// batch is taken, so that an empty queue is slept on rather than spun on.
TEST(RavelinEventQueue, WaitSleepsWhileEmptyAndWakesOnAPush) {
  ravelin::EventQueue queue;
  ravelin::EventBatch batch;
  queue.Push(ravelin::EventKind::Connected, 1, {});
  queue.Push(ravelin::EventKind::Connected, 2, {});
  EXPECT_TRUE(queue.WaitNonEmpty(0ms));
  queue.TakeAll(batch);
  EXPECT_EQ(batch.events.size(), 2u);

  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.WaitNonEmpty(60ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

  std::thread pusher([&] {
    std::this_thread::sleep_for(20ms);
    queue.Push(ravelin::EventKind::Disconnected, 3, "bye");
  });
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(queue.WaitNonEmpty(10s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  pusher.join();
  queue.TakeAll(batch);
  ASSERT_EQ(batch.events.size(), 1u);
  EXPECT_EQ(batch.Text(batch.events[0]), "bye");

  // A descriptor with bytes wakes the waiter too; Close ends every wait at once.
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_EQ(::write(pair[1], "x", 1), 1);
  const int fds[] = {pair[0]};
  EXPECT_TRUE(queue.WaitNonEmpty(10s, fds));
  ::close(pair[0]);
  ::close(pair[1]);
  std::thread closer([&] {
    std::this_thread::sleep_for(20ms);
    queue.Close();
  });
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.WaitNonEmpty(10s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  closer.join();
}

TEST_F(RavelinNetworkTest, RefusedConnectionIsReportedOnce) {
  // A bound socket that does not listen answers a connect with a reset, and holds the port.
  asio::io_context io;
  asio::ip::tcp::acceptor closed(io);
  closed.open(asio::ip::tcp::v4());
  closed.bind({asio::ip::address_v4::loopback(), 0});
  const std::uint16_t port = closed.local_endpoint().port();

  EXPECT_EQ(NetWork_Connect(net, "127.0.0.1", port), 0);
  EXPECT_TRUE(Logged("connection refused"));
  const std::int32_t id = NetWork_ConnectAsyn(net, "127.0.0.1", port, 2000);
  ASSERT_GT(id, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Events().empty(); }));
  // Only the asynchronous attempt reports through the handler, and a connection that never
  // opened gets no disconnect.
  const std::vector<Ev> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, "connect");
  EXPECT_EQ(events[0].id, id);
  EXPECT_FALSE(events[0].ok);
  EXPECT_EQ(events[0].text, "connection refused");
}

TEST_F(RavelinNetworkTest, ConnectTimesOutAgainstAFullBacklog) {
  // A listener that never accepts, with a backlog of 0, takes one connection into its queue;
  // the kernel then drops further handshakes, so the next connect hangs until our time-out.
  // Everything stays on loopback. Fill the queue until a connect stops completing.
  asio::io_context io;
  asio::ip::tcp::acceptor listener(io);
  listener.open(asio::ip::tcp::v4());
  listener.bind({asio::ip::address_v4::loopback(), 0});
  listener.listen(0);
  const asio::ip::tcp::endpoint endpoint = listener.local_endpoint();
  // Plain sockets: Asio's blocking connect would wait for the stuck one forever.
  std::vector<int> fillers;
  bool full = false;
  for (int i = 0; i < 16 && !full; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    fillers.push_back(fd);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(endpoint.port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno == EINPROGRESS) {
      pollfd pfd{fd, POLLOUT, 0};
      full = ::poll(&pfd, 1, 200) == 0;
    }
  }
  struct CloseAll {
    std::vector<int>& fds;
    ~CloseAll() {
      for (int fd : fds) ::close(fd);
    }
  } closeFillers{fillers};
  ASSERT_TRUE(full) << "the loopback backlog never filled";

  const auto start = std::chrono::steady_clock::now();
  const std::int32_t id = NetWork_ConnectAsyn(net, "127.0.0.1", endpoint.port(), 300);
  ASSERT_GT(id, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Events().empty(); }));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const std::vector<Ev> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].ok);
  EXPECT_EQ(events[0].text, "timed out after 300 ms");
  EXPECT_GE(elapsed, 290ms);
}

TEST_F(RavelinNetworkTest, ConnectRefusesWhatIsNotAnAddress) {
  EXPECT_EQ(NetWork_ConnectAsyn(net, "localhost", 4000, 100), 0);
  EXPECT_TRUE(Logged("'localhost' is not a numeric IPv4 or IPv6 address"));
  EXPECT_EQ(NetWork_ConnectAsyn(net, "127.0.0.1", 0, 100), 0);
  EXPECT_EQ(NetWork_Connect(net, nullptr, 4000), 0);
  EXPECT_FALSE(NetWork_Send(net, 999, 1, nullptr, 0));
  EXPECT_TRUE(Logged("NetWork_Send: no connection 999"));
  NetWork_Update(net);
  EXPECT_TRUE(Events().empty());
}

TEST_F(RavelinNetworkTest, ServerFaultsEndTheConnectionWithTheirReason) {
  const std::vector<std::pair<GameFault, std::string>> cases = {
      // The echo of 10 bytes is a 20-byte frame, of which the server sends 15.
      {GameFault::Drop, "closed by the peer in the middle of a frame (15 of 20 bytes)"},
      {GameFault::Garbage, "not a frame: bad magic 0x74 0x68"},
      {GameFault::Oversize, "exceeds the maximum of 1048576 bytes"},
  };
  for (const auto& [fault, reason] : cases) {
    SCOPED_TRACE(gcserver::GameFaultName(fault));
    Run("events = {}");
    const std::int32_t id = ConnectTo(Server(fault));
    EXPECT_TRUE(Send(id, gcserver::kCmdEcho, "0123456789"));
    ASSERT_TRUE(PumpUntil([&] { return Count("disconnect") == 1; }));
    const std::vector<Ev> events = Events();
    ASSERT_EQ(events.size(), 2u);  // no receive: nothing whole arrived
    EXPECT_EQ(events[0].kind, "connect");
    EXPECT_EQ(events[1].kind, "disconnect");
    EXPECT_EQ(events[1].id, id);
    EXPECT_NE(events[1].text.find(reason), std::string::npos) << events[1].text;
    EXPECT_TRUE(Logged(reason));
    EXPECT_FALSE(Send(id, gcserver::kCmdEcho, "late"));
  }
}

TEST_F(RavelinNetworkTest, HeartBeatThreadSendsWhileTheMainThreadPumps) {
  const std::int32_t id = ConnectTo(Server());
  constexpr int kEach = 300;
  std::thread beat([&] {
    for (int i = 0; i < kEach; ++i) EXPECT_TRUE(Send(id, gcserver::kCmdEcho, "beat " + std::to_string(i)));
  });
  for (int i = 0; i < kEach; ++i) {
    EXPECT_TRUE(Send(id, gcserver::kCmdEcho, "main " + std::to_string(i)));
    NetWork_Update(net);
  }
  beat.join();
  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == 2 * kEach; }));
  // Every frame arrives whole, once, and each thread's frames keep their order.
  int nextBeat = 0;
  int nextMain = 0;
  for (const Ev& e : Events()) {
    if (e.kind != "receive") continue;
    if (e.text == "beat " + std::to_string(nextBeat))
      ++nextBeat;
    else if (e.text == "main " + std::to_string(nextMain))
      ++nextMain;
    else
      ADD_FAILURE() << "unexpected or out of order: " << e.text;
  }
  EXPECT_EQ(nextBeat, kEach);
  EXPECT_EQ(nextMain, kEach);
}

TEST_F(RavelinNetworkTest, HandlerErrorIsReportedAndThePumpGoesOn) {
  Run(R"(
    local record = onReceive
    function onReceive(id, cmd, body, err)
      if body == "boom" then error("handler failed on " .. body) end
      record(id, cmd, body, err)
    end
  )");
  NetWork_RegisterLuaHandler(net, Ref("onConnect"), Ref("onDisconnect"), Ref("onReceive"));
  const std::int32_t id = ConnectTo(Server());
  for (const char* p : {"one", "boom", "two"}) EXPECT_TRUE(Send(id, gcserver::kCmdEcho, p));
  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == 2; }));
  const std::vector<Ev> events = Events();
  EXPECT_EQ(events[1].text, "one");
  EXPECT_EQ(events[2].text, "two");
  // The registered error handler saw the error, and the library logged it.
  EXPECT_TRUE(LuaTrue("#errors == 1 and errors[1]:find('handler failed on boom') ~= nil"));
  EXPECT_TRUE(Logged("the receive handler raised an error"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RavelinNetworkTest, UpdateFromInsideAHandlerDoesNothing) {
  Run(R"(
    local record = onReceive
    function onReceive(...) net_update() record(...) end
  )");
  NetWork_RegisterLuaHandler(net, Ref("onConnect"), Ref("onDisconnect"), Ref("onReceive"));
  const std::int32_t id = ConnectTo(Server());
  EXPECT_TRUE(Send(id, gcserver::kCmdEcho, "x"));
  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == 1; }));
  EXPECT_TRUE(Logged("called from inside a network handler"));
}

TEST_F(RavelinNetworkTest, RegisteredMessagesTravelAsTables) {
  Run(kLoginDefinitions);
  const GameServer& server = Server();
  const std::int32_t id = ConnectTo(server);
  // By name and by id; the table below the arguments stands for the NetManager itself.
  Run("local ok, sent = net_send({}, " + std::to_string(id) +
      ", 'LoginRequest', { account = 'ann', version = 1 }); assert(ok and sent)");
  Run("local ok, sent = net_send({}, " + std::to_string(id) +
      ", 2, { account = '', version = 1 }); assert(ok and sent)");
  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == 2; }));
  const std::vector<Ev> events = Events();
  EXPECT_TRUE(events[1].table);
  EXPECT_EQ(events[1].cmd, gcserver::kCmdLoginReply);
  EXPECT_TRUE(
      LuaTrue("events[2].body.result == 0 and events[2].body.playerId == 10001 and "
              "events[2].body.message == 'welcome ann'"));
  EXPECT_TRUE(
      LuaTrue("events[3].body.result == 1 and events[3].body.playerId == 0 and "
              "events[3].body.message == 'empty account'"));
  EXPECT_EQ(server.Stats().logins.load(), 1u);
}

TEST_F(RavelinNetworkTest, TableThatDoesNotFitRaisesAndSendsNothing) {
  Run(kLoginDefinitions);
  const GameServer& server = Server();
  const std::string id = std::to_string(ConnectTo(server));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {", {}, " + id + ", 'LoginRequest', { account = 5, version = 1 }",
       "NetWork_SendLuaProtocal: LoginRequest.account: string expected, got number 5"},
      {", {}, " + id + ", 'LoginRequest', { account = 'a' }",
       "NetWork_SendLuaProtocal: LoginRequest.version: int32 expected, got nil"},
      {", {}, " + id + ", 'Nope', {}", "NetWork_SendLuaProtocal: no message definition is named 'Nope'"},
      {", {}, " + id + ", 99, {}", "NetWork_SendLuaProtocal: no message definition has the id 99"},
      {", {}, 'LoginRequest', {}", "NetWork_SendLuaProtocal: the connection id must be a 32-bit integer, got table"},
      {"", "NetWork_SendLuaProtocal: expects a connection id, a message (id or name) and a table"},
  };
  for (const auto& [arguments, expected] : cases) {
    Run("ok, message = pcall(net_send" + arguments + ")");
    EXPECT_TRUE(LuaTrue("ok == false")) << arguments;
    lua_getglobal(L, "message");
    EXPECT_EQ(std::string(lua_tostring(L, -1)), expected) << arguments;
    lua_settop(L, 0);
  }
  // Nothing of the refused calls reached the server: the echo sent next is its first frame.
  EXPECT_TRUE(Send(std::stoi(id), gcserver::kCmdEcho, "after"));
  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == 1; }));
  EXPECT_EQ(server.Stats().frames.load(), 1u);
}

TEST_F(RavelinNetworkTest, PayloadThatDoesNotMatchItsDefinitionArrivesRawWithTheReason) {
  Run(R"(assert(net_register({}, { { id = 1, name = "Echo", fields = { { name = "n", type = "int32" } } } })))");
  const std::int32_t id = ConnectTo(Server());
  EXPECT_TRUE(Send(id, gcserver::kCmdEcho, std::string("\0\0\0\7", 4)));
  EXPECT_TRUE(Send(id, gcserver::kCmdEcho, "ab"));
  ASSERT_TRUE(PumpUntil([&] { return Count("receive") == 2; }));
  const std::vector<Ev> events = Events();
  EXPECT_TRUE(events[1].table);
  EXPECT_TRUE(LuaTrue("events[2].body.n == 7"));
  EXPECT_FALSE(events[2].table);
  EXPECT_EQ(events[2].text, "ab");
  EXPECT_EQ(events[2].err, "Echo.n: int32 runs past the end of the payload");
  EXPECT_TRUE(Logged("does not match its definition"));
}

TEST_F(RavelinNetworkTest, DisconnectSendsWhatWasAcceptedAndReportsOnce) {
  const GameServer& server = Server();
  const std::int32_t id = ConnectTo(server);
  constexpr int kFrames = 50;
  for (int i = 0; i < kFrames; ++i) EXPECT_TRUE(Send(id, 77, Pattern(1000, static_cast<unsigned>(i))));
  NetWork_Disconnect(net, id);
  EXPECT_FALSE(Send(id, 77, "too late"));
  ASSERT_TRUE(PumpUntil([&] { return Count("disconnect") == 1; }));
  EXPECT_TRUE(server.WaitUntil([](const gcserver::GameServerStats& s) { return s.closed.load() == 1; }, 10s));
  EXPECT_EQ(server.Stats().frames.load(), static_cast<std::uint64_t>(kFrames));
  EXPECT_EQ(Events().back().text, "closed by NetWork_Disconnect");

  NetWork_Disconnect(net, id);
  EXPECT_TRUE(Logged("NetWork_Disconnect: no connection"));
  NetWork_Update(net);
  EXPECT_EQ(Count("disconnect"), 1u);
}

TEST_F(RavelinNetworkTest, StopTwiceIsHarmlessAndRefusesWhatComesAfter) {
  const GameServer& server = Server();
  const std::int32_t id = ConnectTo(server);
  StopNetwork();
  StopNetwork();
  EXPECT_TRUE(server.WaitUntil([](const gcserver::GameServerStats& s) { return s.closed.load() == 1; }, 10s));
  EXPECT_FALSE(Send(id, gcserver::kCmdEcho, "x"));
  EXPECT_EQ(NetWork_Connect(net, "127.0.0.1", server.Port()), 0);
  EXPECT_TRUE(Logged("the network is stopped"));
  NetWork_UpdateThread(net);  // returns at once
  NetWork_Update(net);
  NetWork_Start(net);
  EXPECT_TRUE(Logged("does not start again"));
}

// Below the exports, with limits small enough to reach in a test.
class RavelinNetworkLimits : public RavelinNetworkTest {
 protected:
  void StartSmall(ravelin::NetworkOptions options, const char* receiveHandler = "onReceive") {
    _small = std::make_unique<ravelin::Network>(options);
    _small->RegisterLuaState(L, Ref("traceback"));
    _small->RegisterLuaHandlers(Ref("onConnect"), Ref("onDisconnect"), Ref(receiveHandler));
    _small->Start();
    _smallThread = std::thread([this] { _small->RunUpdateThread(); });
  }
  void TearDown() override {
    if (_small) {
      _small->StopThread();
      _smallThread.join();
      _small.reset();
    }
    RavelinNetworkTest::TearDown();
  }
  bool PumpSmallUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      _small->Update();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      _small->WaitForEvents(100ms);
    }
  }
  std::unique_ptr<ravelin::Network> _small;
  std::thread _smallThread;
};

TEST_F(RavelinNetworkLimits, PeerThatStopsReadingBacksUpUntilSendRefuses) {
  ravelin::NetworkOptions options;
  options.maxPendingSendBytes = 256 * 1024;
  options.closeLinger = 200ms;
  StartSmall(options);
  const std::int32_t id = _small->Connect("127.0.0.1", Server(GameFault::Stall).Port());
  ASSERT_GT(id, 0);
  const std::string chunk = Pattern(64 * 1024, 9);
  int sent = 0;
  // The kernel's buffers take some megabytes first; the bound keeps a broken limit finite.
  while (sent < 2000 && _small->Send(id, 5, reinterpret_cast<const unsigned char*>(chunk.data()),
                                     static_cast<std::uint32_t>(chunk.size())))
    ++sent;
  EXPECT_LT(sent, 2000);
  EXPECT_TRUE(Logged("sends are refused until it drains"));
  // The frames still queued cannot drain: the close gives up after the linger.
  _small->Disconnect(id);
  EXPECT_TRUE(WaitForLog("unsent bytes dropped after 200 ms"));
}

TEST_F(RavelinNetworkLimits, ReadingPausesWhileTheQueueIsFullAndLosesNothing) {
  ravelin::NetworkOptions options;
  options.maxUndeliveredBytes = 64 * 1024;
  StartSmall(options);
  const GameServer& server = Server();
  const std::int32_t id = _small->Connect("127.0.0.1", server.Port());
  ASSERT_GT(id, 0);
  constexpr int kFrames = 400;  // 1.6 MB of echoes against a queue of 64 KiB
  for (int i = 0; i < kFrames; ++i) {
    const std::string p = std::to_string(i) + ":" + Pattern(4096, static_cast<unsigned>(i));
    ASSERT_TRUE(_small->Send(id, gcserver::kCmdEcho, reinterpret_cast<const unsigned char*>(p.data()),
                             static_cast<std::uint32_t>(p.size())));
  }
  // The server has read everything before the first pump, so the replies wait on us.
  ASSERT_TRUE(server.WaitUntil([](const gcserver::GameServerStats& s) { return s.frames.load() == kFrames; }, 10s));
  ASSERT_TRUE(PumpSmallUntil([&] { return Count("receive") == kFrames; }));
  int i = 0;
  for (const Ev& e : Events()) {
    if (e.kind != "receive") continue;
    EXPECT_EQ(e.text, std::to_string(i) + ":" + Pattern(4096, static_cast<unsigned>(i)));
    ++i;
  }
}

// One NetWork_Update hands over at most its budget, whichever of events and bytes runs out
// first (a single message larger than the byte budget still goes); the rest waits, in
// order, for the next calls.
TEST_F(RavelinNetworkLimits, OneUpdateHandsOverAtMostItsBudget) {
  struct Case {
    std::size_t events;
    std::size_t bytes;
    std::size_t payload;
    std::size_t perUpdate;  // receives each full call hands over
  };
  for (const Case c : {Case{7, 1u << 20, 100, 7}, Case{1000, 10 * 1000, 1000, 10}, Case{1000, 500, 1000, 1}}) {
    SCOPED_TRACE("events " + std::to_string(c.events) + ", bytes " + std::to_string(c.bytes));
    Run("events = {}");
    ravelin::NetworkOptions options;
    options.deliverEventsPerUpdate = c.events;
    options.deliverBytesPerUpdate = c.bytes;
    StartSmall(options);
    const GameServer& server = Server();
    const std::int32_t id = _small->Connect("127.0.0.1", server.Port());
    ASSERT_GT(id, 0);
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i) {
      std::string p = std::to_string(i) + ":";
      p += Pattern(c.payload - p.size(), static_cast<unsigned>(i));
      ASSERT_TRUE(_small->Send(id, gcserver::kCmdEcho, reinterpret_cast<const unsigned char*>(p.data()),
                               static_cast<std::uint32_t>(p.size())));
    }
    // The connect event, then the echoes, all queued before the first call.
    ASSERT_TRUE(PumpSmallUntil([&] { return Count("connect") == 1; }));
    ASSERT_TRUE(server.WaitUntil([](const gcserver::GameServerStats& s) { return s.frames.load() == kFrames; }, 10s));
    std::size_t before = Count("receive");
    for (int guard = 0; guard < 200 && before < kFrames; ++guard) {
      if (!_small->WaitForEvents(10ms) && before == Count("receive")) {
        // nothing new is queued, but the rest of the previous batch may be
      }
      _small->Update();
      const std::size_t now = Count("receive");
      EXPECT_LE(now - before, c.perUpdate);
      before = now;
    }
    ASSERT_EQ(before, static_cast<std::size_t>(kFrames));
    int i = 0;
    for (const Ev& e : Events()) {
      if (e.kind != "receive") continue;
      EXPECT_EQ(e.text.substr(0, e.text.find(':')), std::to_string(i));
      ++i;
    }
    _small->StopThread();
    _smallThread.join();
    _small.reset();
  }
}

constexpr const char* kCountingReceiver = R"(
received, receivedBytes = 0, 0
function countReceive(id, cmd, body)
  received = received + 1
  receivedBytes = receivedBytes + #body
end
)";

// A server that floods: while the client does not pump, the connection stops reading (the
// server's writes stall after the backlog and the kernel's buffers); pumping resumes it;
// pumped at the budget for long, the connection is closed as flooding, with the reason.
TEST_F(RavelinNetworkLimits, AFloodingPeerIsHeldBackThenDisconnectedWithAReason) {
  Run(kCountingReceiver);
  ravelin::NetworkOptions options;
  options.maxUndeliveredBytes = 256 * 1024;
  options.deliverBytesPerUpdate = 64 * 1024;
  options.floodLimitBytes = 4u << 20;
  StartSmall(options, "countReceive");
  GameServer& server = Server(GameFault::Flood);
  const std::int32_t id = _small->Connect("127.0.0.1", server.Port());
  ASSERT_GT(id, 0);
  ASSERT_TRUE(_small->Send(id, gcserver::kCmdEcho, reinterpret_cast<const unsigned char*>("go"), 2));

  // Not pumped: the flood comes to a halt within the backlog and the sockets' buffers.
  const auto written = [&] { return server.Stats().faultBytes.load(); };
  std::uint64_t last = 0;
  for (int settled = 0; settled < 3;) {
    std::this_thread::sleep_for(200ms);
    const std::uint64_t now = written();
    settled = now == last && now > 0 ? settled + 1 : 0;
    last = now;
    ASSERT_LT(now, 64u << 20) << "the client keeps reading a flood nobody takes";
  }
  // Pumped once a "frame" of 5 ms: reading resumes, and the flood is cut off once it has
  // kept the budget spent for the flood limit. (Pumped without pause, the client could
  // keep up with loopback, and a flood it keeps up with is none.)
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (Count("disconnect") == 0 && std::chrono::steady_clock::now() < deadline) {
    _small->Update();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(Count("disconnect"), 1u);
  EXPECT_GT(written(), last);
  const Ev gone = Events().back();
  EXPECT_EQ(gone.kind, "disconnect");
  EXPECT_EQ(gone.text,
            "flooding: 4194304 bytes arrived faster than NetWork_Update hands them over (at most 65536 "
            "bytes a call)");
  EXPECT_TRUE(Logged("closed: flooding: 4194304 bytes"));
  // What it had queued arrived before the disconnect: at least the flood limit's worth.
  EXPECT_TRUE(LuaTrue("receivedBytes >= 4 * 1024 * 1024 - 64 * 1024"));
  EXPECT_FALSE(_small->Send(id, gcserver::kCmdEcho, nullptr, 0));
}

// Bursts past the budget with pauses between them are no flood, however much they add up
// to: each is handed over within a few calls, and the count starts again.
TEST_F(RavelinNetworkLimits, BurstsWithPausesAreNoFlood) {
  Run(kCountingReceiver);
  ravelin::NetworkOptions options;
  options.deliverBytesPerUpdate = 64 * 1024;
  options.floodLimitBytes = 256 * 1024;
  StartSmall(options, "countReceive");
  const GameServer& server = Server();
  const std::int32_t id = _small->Connect("127.0.0.1", server.Port());
  ASSERT_GT(id, 0);
  // 2 MiB in all, eight times the flood limit, in bursts of 128 KiB: two calls' budget.
  const std::string p = Pattern(32 * 1024, 5);
  for (int burst = 1; burst <= 16; ++burst) {
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(_small->Send(id, gcserver::kCmdEcho, reinterpret_cast<const unsigned char*>(p.data()),
                               static_cast<std::uint32_t>(p.size())));
    ASSERT_TRUE(server.WaitUntil(
        [&](const gcserver::GameServerStats& s) { return s.frames.load() == static_cast<std::uint64_t>(4 * burst); },
        10s));
    ASSERT_TRUE(PumpSmallUntil([&] { return LuaTrue("received == " + std::to_string(4 * burst)); }));
  }
  EXPECT_EQ(Count("disconnect"), 0u);
}

// Random frames and bytes from the server: whatever arrived whole is handed over, then the
// connection closes with the fault's reason.
TEST_F(RavelinNetworkLimits, ARandomStreamEndsInADisconnectWithAReason) {
  Run(kCountingReceiver);
  StartSmall({}, "countReceive");
  const std::int32_t id = _small->Connect("127.0.0.1", Server(GameFault::Random).Port());
  ASSERT_GT(id, 0);
  ASSERT_TRUE(_small->Send(id, gcserver::kCmdEcho, reinterpret_cast<const unsigned char*>("go"), 2));
  ASSERT_TRUE(PumpSmallUntil([&] { return Count("disconnect") == 1; }));
  const std::string reason = Events().back().text;
  EXPECT_TRUE(reason.starts_with("not a frame: bad magic") || reason.find("exceeds the maximum") != std::string::npos)
      << reason;
}

}  // namespace
