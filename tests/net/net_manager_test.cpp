// NetManager through Lua, against gcserver's game server in a thread of the suite: the
// scripts' road (handlers, protocol, typed messages, heart beat, disconnect), bad input,
// every order of Start and Stop, and the heart beat's timing and sleep.
#include <gmock/gmock.h>
#include <time.h>

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator interface (GCC ships the runtime, not its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <memory>
#include <thread>

#include "ModuleLua.h"
#include "GameServer.h"
#include "lua_bridge_fixture.h"
#include "net/NetManager.h"

namespace {

using namespace std::chrono_literals;
using client::NetManager;
using gcserver::GameServer;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

constexpr const char* kHandlers = R"(
events = {}
function onConnect(id, ok, reason) events[#events + 1] = { kind = "connect", id = id, ok = ok, reason = reason } end
function onDisconnect(id, reason) events[#events + 1] = { kind = "disconnect", id = id, reason = reason } end
function onReceive(id, cmd, body, err)
  events[#events + 1] = { kind = "receive", id = id, cmd = cmd, body = body, err = err }
end
function count(kind)
  local n = 0
  for _, e in ipairs(events) do if e.kind == kind then n = n + 1 end end
  return n
end
function last(kind)
  for i = #events, 1, -1 do if events[i].kind == kind then return events[i] end end
end
protocol = {
  { id = 2, name = "LoginRequest", fields = { { name = "account", type = "string" }, { name = "version", type = "int32" } } },
  { id = 3, name = "LoginReply", fields = { { name = "result", type = "int32" }, { name = "playerId", type = "int64" },
                                            { name = "message", type = "string" } } },
}
)";

class NetManagerTest : public nativetest::LuaBridgeFixture {
 protected:
  NetManagerTest() {
    client::RegisterNetManager(L());
    net = std::make_unique<NetManager>(client::NetManagerLua::Hooks([this] { return Host(); }));
    lua::Push(L(), net.get());
    lua_setglobal(L(), "net");
    EXPECT_TRUE(Run(kHandlers));
  }
  ~NetManagerTest() override {
    net.reset();  // its threads end before the server's
    if (server) server->Stop();
  }

  GameServer& Server(gcserver::GameFault fault = gcserver::GameFault::None) {
    gcserver::GameServerOptions options;
    options.fault = fault;
    server = std::make_unique<GameServer>(options);
    std::string error;
    EXPECT_TRUE(server->Listen(error)) << error;
    server->Start();
    return *server;
  }
  std::string Port() const { return std::to_string(server->Port()); }

  // Pumps the network once per simulated frame until the Lua condition holds.
  bool PumpUntil(const std::string& condition, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      net->Update();
      if (Eval<bool>(condition)) return true;
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
  }

  bool WaitFrames(std::uint64_t n, std::chrono::milliseconds limit) {
    return server->WaitUntil([n](const gcserver::GameServerStats& s) { return s.frames.load() >= n; }, limit);
  }

  std::unique_ptr<GameServer> server;
  std::unique_ptr<NetManager> net;
};

// Bytes the process's allocator holds for it now (a sanitizer's allocator counts live bytes
// only, without its quarantine).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// The whole road of a script: start, handlers, protocol, a typed exchange, a heart beat
// and the server dropping the connection.
TEST_F(NetManagerTest, AScriptTalksToTheGameServer) {
  Server();
  ASSERT_TRUE(Run(R"(
    local nm = net
    nm:Start()
    nm:RegisterLuaHandler(onConnect, onDisconnect, onReceive)
    local ok, registered = nm:RegisterLuaProtocal(protocol)
    assert(ok == true and registered == true, "protocol not registered")
    conn = nm:Connect("127.0.0.1", )" +
                  Port() + R"()
    assert(conn > 0, "no connection")
    sent = select(2, nm:SendProtocal(conn, "LoginRequest", { account = "ada", version = 1 }))
    nm:SetHeartBeatInfo(conn, 1)  -- the echo command: each beat comes back
    nm:SetHeartBeatEnable(true, 0, 30)
  )")) << LastError();
  EXPECT_TRUE(Eval<bool>("sent"));
  EXPECT_TRUE(Eval<bool>("type(net.NetPtr) == 'userdata'"));
  ASSERT_TRUE(PumpUntil("last('receive') ~= nil and count('receive') >= 2")) << LastError();
  EXPECT_TRUE(Eval<bool>("last('connect').id == conn and last('connect').ok"));
  ASSERT_TRUE(Run(R"(
    for _, e in ipairs(events) do
      if e.kind == "receive" and e.cmd == 3 then reply = e.body end
      if e.kind == "receive" and e.cmd == 1 then beat = e.body end
    end
  )"));
  EXPECT_EQ(Eval<std::string>("reply.message"), "welcome ada");
  EXPECT_EQ(Eval<std::int64_t>("reply.playerId"), gcserver::kFirstPlayerId);
  EXPECT_EQ(Eval<std::string>("beat"), std::string(4, '\0'));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Send Heart Beat "));

  server->Stop();
  ASSERT_TRUE(PumpUntil("count('disconnect') == 1"));
  EXPECT_TRUE(Eval<bool>("last('disconnect').id == conn"));
  EXPECT_THAT(Eval<std::string>("last('disconnect').reason"), HasSubstr("closed by the peer"));
  ASSERT_TRUE(Run("net:SetHeartBeatEnable(false, 0, 0) net:Stop()"));
  EXPECT_FALSE(net->HasHeartBeatThread());
  EXPECT_FALSE(net->HasUpdateThread());
  EXPECT_TRUE(errors.empty()) << LastError();
}

// A handler that raises is reported with its trace; the events after it still arrive.
TEST_F(NetManagerTest, AFailingHandlerIsReportedAndThePumpGoesOn) {
  Server();
  net->Start();
  ASSERT_TRUE(Run(R"(
    net:RegisterLuaHandler(onConnect, onDisconnect, function(id, cmd, body)
      onReceive(id, cmd, body)
      if body == "boom" then error("handler failed on " .. body) end
    end)
    conn = net:Connect("127.0.0.1", )" +
                  Port() + R"()
  )"));
  ASSERT_GT(Eval<int>("conn"), 0);
  const int conn = Eval<int>("conn");
  for (const std::string text : {"boom", "after"})
    ASSERT_TRUE(NetWork_Send(net->NetPtr(), conn, gcserver::kCmdEcho,
                             reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<std::uint32_t>(text.size())));
  ASSERT_TRUE(PumpUntil("count('receive') == 2"));
  EXPECT_EQ(Eval<std::string>("last('receive').body"), "after");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("handler failed on boom"));
  EXPECT_THAT(errors[0], HasSubstr("stack traceback"));
}

// Bad calls from a script: each is a Lua error that says what is wrong, and nothing goes
// to the server.
TEST_F(NetManagerTest, BadProtocolCallsRaiseClearErrorsAndSendNothing) {
  Server();
  net->Start();
  ASSERT_TRUE(Run(R"(
    net:RegisterLuaHandler(onConnect, onDisconnect, onReceive)
    net:RegisterLuaProtocal(protocol)
    conn = net:Connect("127.0.0.1", )" +
                  Port() + R"()
  )"));
  struct Case {
    const char* call;
    const char* message;
  };
  const Case cases[] = {
      {"net:SendProtocal(conn, 'LoginRequest', { account = 'ada', version = 'one' })", "version: int32 expected"},
      {"net:SendProtocal(conn, 'LoginRequest', { account = 7, version = 1 })", "account"},
      {"net:SendProtocal(conn, 'NoSuchMessage', {})", "NoSuchMessage"},
      {"net:SendProtocal(conn, 'LoginRequest')", "3 argument(s) expected, got 2"},
      {"net.SendProtocal(conn, 'LoginRequest', {})", "instead of ':'"},
      {"net:RegisterLuaProtocal({ { id = 9, name = 'Bad', fields = { { name = 'x', type = 'nonsense' } } } })",
       "nonsense"},
      {"net:RegisterLuaProtocal()", "1 argument(s) expected, got 0"},
      {"net:RegisterLuaHandler(onConnect, nil, onReceive)", "the disconnect handler must be a function"},
      {"net:Connect('127.0.0.1', 70000)", "#2"},
      {"coroutine.wrap(function() net:SendProtocal(conn, 'LoginRequest', { account = 'a', version = 1 }) end)()",
       "main coroutine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(Run(std::string("ok, err = pcall(function() ") + c.call + " end)"));
    EXPECT_FALSE(Eval<bool>("ok"));
    EXPECT_THAT(Eval<std::string>("tostring(err)"), HasSubstr(c.message));
  }
  // The bad definition replaced nothing: a good message still goes out and is answered.
  ASSERT_TRUE(Run("net:SendProtocal(conn, 'LoginRequest', { account = 'ada', version = 1 })"));
  ASSERT_TRUE(PumpUntil("count('receive') == 1"));
  EXPECT_EQ(Eval<std::string>("type(last('receive').body)"), "table");
  EXPECT_EQ(server->Stats().frames.load(), 1u);  // only the good login reached the server
}

TEST_F(NetManagerTest, StartAndStopInEveryOrder) {
  Server();
  // Stop before any Start only clears the flag.
  net->Stop();
  EXPECT_FALSE(net->IsWorking());
  EXPECT_EQ(net->NetPtr(), nullptr);

  net->Start();
  RavelinNetwork* const handle = net->NetPtr();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(net->HasUpdateThread());
  net->Start();  // creates nothing
  EXPECT_EQ(net->NetPtr(), handle);
  EXPECT_GT(net->Connect("127.0.0.1", server->Port()), 0);

  net->Stop();
  EXPECT_FALSE(net->IsWorking());
  EXPECT_FALSE(net->HasUpdateThread());
  EXPECT_EQ(net->NetPtr(), handle);
  net->Stop();  // stop-thread and stop again on the same handle, harmlessly
  EXPECT_EQ(net->NetPtr(), handle);

  // Start after Stop: working again, but the library is not restarted and no thread runs.
  net->Start();
  EXPECT_TRUE(net->IsWorking());
  EXPECT_EQ(net->NetPtr(), handle);
  EXPECT_FALSE(net->HasUpdateThread());
  EXPECT_EQ(net->ConnectAsyn("127.0.0.1", server->Port(), 0), 0);
  net->Update();  // nothing queued, nothing raised
}

// Handlers registered before the native object exists reach it when Start creates it.
TEST_F(NetManagerTest, HandlersRegisteredBeforeStartAreKept) {
  Server();
  ASSERT_TRUE(Run("net:RegisterLuaHandler(onConnect, onDisconnect, onReceive)"));
  net->Start();
  ASSERT_TRUE(Run("conn = net:ConnectAsyn('127.0.0.1', " + Port() + ", 2000)"));
  ASSERT_TRUE(PumpUntil("count('connect') == 1"));
  EXPECT_TRUE(Eval<bool>("last('connect').ok and last('connect').id == conn"));
}

// The heart beat: first beat at once, the next an interval after it, and a sleep in between
// that ends at once when the beat is switched off or the manager stops.
TEST_F(NetManagerTest, HeartBeatKeepsItsTimingAndSleepsBetweenBeats) {
  Server();
  net->Start();
  const int conn = net->Connect("127.0.0.1", server->Port());
  ASSERT_GT(conn, 0);
  net->SetHeartBeatInfo(conn, 99);  // ignored by the server, counted as a frame

  timespec cpu0{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
  const auto t0 = Clock::now();
  net->SetHeartBeatEnable(true, 0, 1);
  net->SetHeartBeatEnable(true, 0, 60);  // already on: the interval stays 1 s
  ASSERT_TRUE(WaitFrames(1, 2s));
  EXPECT_LT(Clock::now() - t0, 500ms);  // the first beat goes out at once
  ASSERT_TRUE(WaitFrames(2, 3s));
  const auto second = Clock::now() - t0;
  EXPECT_GE(second, 900ms);
  EXPECT_LT(second, 2500ms);
  timespec cpu1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
  const double cpuSeconds = double(cpu1.tv_sec - cpu0.tv_sec) + double(cpu1.tv_nsec - cpu0.tv_nsec) * 1e-9;
  // A loop that spins on the clock would use about a whole second of one core here.
  EXPECT_LT(cpuSeconds, 0.4) << "the heart beat does not sleep between beats";

  // Switching off wakes the sleeping beat at once.
  net->SetHeartBeatEnable(false, 0, 0);
  net->SetHeartBeatEnable(true, 0, 60);
  ASSERT_TRUE(WaitFrames(3, 2s));
  const auto offStart = Clock::now();
  net->SetHeartBeatEnable(false, 0, 0);
  EXPECT_LT(Clock::now() - offStart, 500ms);
  EXPECT_FALSE(net->HasHeartBeatThread());

  // So does Stop; the enable flag keeps its value.
  net->SetHeartBeatEnable(true, 0, 60);
  ASSERT_TRUE(WaitFrames(4, 2s));
  const auto stopStart = Clock::now();
  net->Stop();
  EXPECT_LT(Clock::now() - stopStart, 1s);
  EXPECT_FALSE(net->HasHeartBeatThread());
  EXPECT_TRUE(net->IsHeartBeatEnabled());
}

TEST_F(NetManagerTest, HeartBeatFollowsNewInfoAtItsNextBeat) {
  Server();
  net->Start();
  ASSERT_TRUE(Run(R"(
    net:RegisterLuaHandler(onConnect, onDisconnect, onReceive)
    first = net:Connect("127.0.0.1", )" +
                  Port() + R"()
    second = net:Connect("127.0.0.1", )" +
                  Port() + R"()
    net:SetHeartBeatInfo(first, 1)
    net:SetHeartBeatEnable(true, 0, 1)
  )"));
  ASSERT_TRUE(PumpUntil("count('receive') == 1"));
  EXPECT_TRUE(Eval<bool>("last('receive').id == first"));
  ASSERT_TRUE(Run("net:SetHeartBeatInfo(second, 1)"));
  ASSERT_TRUE(PumpUntil("count('receive') == 2", 5s));
  EXPECT_TRUE(Eval<bool>("last('receive').id == second and last('receive').cmd == 1"));
}

// Enabled while not working: the thread ends at once and the flag stays set, so a second
// enable does nothing until the beat is switched off.
TEST_F(NetManagerTest, HeartBeatEnabledWhileStoppedEndsAtOnce) {
  Server();
  net->SetHeartBeatEnable(true, 0, 1);
  EXPECT_TRUE(net->IsHeartBeatEnabled());
  net->Start();
  const int conn = net->Connect("127.0.0.1", server->Port());
  net->SetHeartBeatInfo(conn, 99);
  net->SetHeartBeatEnable(true, 0, 1);  // no effect: already enabled
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(server->Stats().frames.load(), 0u);
  net->SetHeartBeatEnable(false, 0, 0);
  net->SetHeartBeatEnable(true, 0, 1);
  EXPECT_TRUE(WaitFrames(1, 2s));
}

// A server that floods, against the bridge as play runs it: Lua's automatic collector
// stopped, one pump a frame. 48 MiB pass, while the memory of the process stays bounded:
// the pump hands over a bounded share a frame and pays for its garbage with a step of the
// collector. (The flooding disconnect itself is the library suite's, with small limits;
// the end-to-end suite shows its reason reaching the sample's scripts.)
TEST_F(NetManagerTest, AFloodingServerLeavesMemoryBounded) {
  const GameServer& flood = Server(gcserver::GameFault::Flood);
  ASSERT_TRUE(Run(R"(
    received, receivedBytes = 0, 0
    net:Start()
    net:RegisterLuaHandler(onConnect, onDisconnect, function(id, cmd, body)
      received = received + 1
      receivedBytes = receivedBytes + #body
    end)
    net:RegisterLuaProtocal(protocol)
    conn = net:Connect("127.0.0.1", )" +
                  Port() + R"()
    assert(conn > 0, "no connection")
    net:SendProtocal(conn, "LoginRequest", { account = "ada", version = 1 })
  )")) << LastError();
  lua_gc(L(), LUA_GCCOLLECT, 0);
  lua_gc(L(), LUA_GCSTOP, 0);
  const std::size_t heapBefore = HeapInUse();
  const int luaBefore = lua_gc(L(), LUA_GCCOUNT, 0);
  std::size_t heapPeak = heapBefore;
  int luaPeak = luaBefore;
  constexpr std::int64_t kThrough = 48 << 20;
  const auto deadline = Clock::now() + 30s;
  while (Eval<std::int64_t>("receivedBytes") < kThrough && Eval<int>("count('disconnect')") == 0 &&
         Clock::now() < deadline) {
    net->Update();
    heapPeak = std::max(heapPeak, HeapInUse());
    luaPeak = std::max(luaPeak, lua_gc(L(), LUA_GCCOUNT, 0));
    std::this_thread::sleep_for(20ms);  // a frame
  }
  EXPECT_FALSE(lua_gc(L(), LUA_GCISRUNNING, 0)) << "the pump must leave the collector stopped";
  const auto receivedBytes = Eval<std::int64_t>("receivedBytes");
  ASSERT_GE(receivedBytes, kThrough) << flood.Stats().faultBytes.load() << " bytes sent";
  // Far more went through than the process ever held.
  EXPECT_LT((luaPeak - luaBefore) * 1024, 16 << 20) << receivedBytes << " bytes received";
  EXPECT_LT(heapPeak - heapBefore, static_cast<std::size_t>(24 << 20)) << receivedBytes << " bytes received";
  lua_gc(L(), LUA_GCRESTART, 0);
}

// Random frames and bytes: the script gets what arrived whole (raw, or with the decode
// failure for a command it registered), then a disconnect that says why.
TEST_F(NetManagerTest, ARandomStreamEndsInACleanDisconnectWithAReason) {
  Server(gcserver::GameFault::Random);
  ASSERT_TRUE(Run(R"(
    net:Start()
    net:RegisterLuaHandler(onConnect, onDisconnect, onReceive)
    net:RegisterLuaProtocal(protocol)
    conn = net:Connect("127.0.0.1", )" +
                  Port() + R"()
    net:SendProtocal(conn, "LoginRequest", { account = "ada", version = 1 })
  )")) << LastError();
  ASSERT_TRUE(PumpUntil("count('disconnect') == 1"));
  const std::string reason = Eval<std::string>("last('disconnect').reason");
  EXPECT_TRUE(reason.starts_with("not a frame: bad magic") || reason.find("exceeds the maximum") != std::string::npos)
      << reason;
  EXPECT_TRUE(Eval<bool>("last('disconnect').id == conn"));
  EXPECT_TRUE(errors.empty()) << LastError();
}

}  // namespace
