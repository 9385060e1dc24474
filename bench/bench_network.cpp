// A ravelin connection against gcserver's echo on loopback, beside a plain Asio client
// doing the same exchange with the same server in the same run.
//
// The ravelin figures include everything the client pays: NetWork_Send (written from the
// calling thread when nothing is queued), the read (by the main thread when it waits on
// the socket, else by the update thread and handed over), and NetWork_Update calling a Lua
// receive handler with the payload. Between pumps the main thread sleeps in
// WaitForEvents, on the event queue and the connection's socket (the benchmark's stand-in
// for the frame loop, which would add up to a frame of latency). The plain client writes and reads a
// blocking socket on one thread: the least any client can do.
//
// RoundTrip: one 32-byte message at a time; items/s are round trips per second, with the
// median and the 99th percentile in microseconds. RoundTripSideBySide alternates the two
// clients round trip by round trip (items/s count pairs) and gives both distributions and
// their ratios. Throughput: bursts of 1000 messages, each
// sent on its own, then all the answers; items/s are messages per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "NetworkCore.h"
#include "ravelin/ravelin.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kPayload = 32;
constexpr int kBurst = 1000;

gcserver::GameServer& Server() {
  static gcserver::GameServer* server = [] {
    auto* s = new gcserver::GameServer(gcserver::GameServerOptions{});
    std::string error;
    if (!s->Listen(error)) std::fprintf(stderr, "bench_network: %s\n", error.c_str());
    s->Start();
    return s;
  }();
  return *server;
}

void Percentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// A ravelin network with a Lua state whose receive handler counts what arrives.
struct RavelinClient {
  lua_State* L = nullptr;
  RavelinNetwork* net = nullptr;
  std::thread updateThread;
  std::int32_t id = 0;
  lua_Integer received = 0;

  static int OnReceive(lua_State* L) {
    auto* self = static_cast<RavelinClient*>(lua_touserdata(L, lua_upvalueindex(1)));
    self->received += lua_rawlen(L, 3) == kPayload ? 1 : 0;
    return 0;
  }
  static int Ignore(lua_State*) { return 0; }

  RavelinClient() {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &OnReceive, 1);
    const int rcv = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &Ignore);
    const int other = luaL_ref(L, LUA_REGISTRYINDEX);
    net = NetWork_Create();
    NetWork_RegisterLuaState(net, L, 0);
    NetWork_Start(net);
    updateThread = std::thread([n = net] { NetWork_UpdateThread(n); });
    NetWork_RegisterLuaHandler(net, other, other, rcv);
    id = NetWork_Connect(net, "127.0.0.1", Server().Port());
  }
  ~RavelinClient() {
    NetWork_StopThread(net);
    updateThread.join();
    NetWork_Stop(net);
    lua_close(L);
  }

  bool WaitFor(lua_Integer count) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      NetWork_Update(net);
      if (received >= count) return true;
      if (Clock::now() > deadline) return false;
      net->network.WaitForEvents(std::chrono::milliseconds(100));
    }
  }
};

// The plain client: frames written and read on a blocking socket.
struct AsioClient {
  asio::io_context io;
  asio::ip::tcp::socket socket{io};
  std::vector<unsigned char> in;

  AsioClient() {
    socket.connect({asio::ip::address_v4::loopback(), Server().Port()});
    socket.set_option(asio::ip::tcp::no_delay(true));
  }
  void Send(const std::vector<unsigned char>& frame) { asio::write(socket, asio::buffer(frame)); }
  // Reads `count` whole frames.
  void Receive(int count) {
    for (int i = 0; i < count; ++i) {
      unsigned char header[ravelin::wire::kHeaderSize];
      asio::read(socket, asio::buffer(header));
      in.resize(ravelin::wire::LoadU32(header + 2));
      asio::read(socket, asio::buffer(in));
    }
  }
};

std::vector<unsigned char> EchoFrame() {
  const std::vector<unsigned char> payload(kPayload, 0x5A);
  std::vector<unsigned char> frame;
  ravelin::wire::AppendFrame(frame, gcserver::kCmdEcho, payload.data(), kPayload);
  return frame;
}

void BM_RavelinRoundTrip(benchmark::State& state) {
  RavelinClient client;
  if (client.id <= 0) {
    state.SkipWithError("cannot connect");
    return;
  }
  const std::vector<unsigned char> payload(kPayload, 0x5A);
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = Clock::now();
    NetWork_Send(client.net, client.id, gcserver::kCmdEcho, payload.data(), kPayload);
    if (!client.WaitFor(client.received + 1)) {
      state.SkipWithError("no answer");
      break;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations());
  Percentiles(state, micros);
}

void BM_AsioRoundTrip(benchmark::State& state) {
  AsioClient client;
  const std::vector<unsigned char> frame = EchoFrame();
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = Clock::now();
    client.Send(frame);
    client.Receive(1);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations());
  Percentiles(state, micros);
}

// Both clients in one loop, one round trip each per iteration, so that the two
// distributions come from the same moments of a shared machine whose load swings the
// figures by a factor of four between runs. The ratios are ravelin's over the plain
// client's, at the median and at the 99th percentile.
void BM_RoundTripSideBySide(benchmark::State& state) {
  RavelinClient ravelin;
  AsioClient plain;
  if (ravelin.id <= 0) {
    state.SkipWithError("cannot connect");
    return;
  }
  const std::vector<unsigned char> payload(kPayload, 0x5A);
  const std::vector<unsigned char> frame = EchoFrame();
  std::vector<double> ravelinMicros;
  std::vector<double> plainMicros;
  ravelinMicros.reserve(1 << 20);
  plainMicros.reserve(1 << 20);
  for (auto _ : state) {
    auto start = Clock::now();
    plain.Send(frame);
    plain.Receive(1);
    plainMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    start = Clock::now();
    NetWork_Send(ravelin.net, ravelin.id, gcserver::kCmdEcho, payload.data(), kPayload);
    if (!ravelin.WaitFor(ravelin.received + 1)) {
      state.SkipWithError("no answer");
      break;
    }
    ravelinMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  if (ravelinMicros.empty() || plainMicros.empty()) return;
  std::sort(ravelinMicros.begin(), ravelinMicros.end());
  std::sort(plainMicros.begin(), plainMicros.end());
  const auto at = [](const std::vector<double>& v, std::size_t permille) {
    return v[std::min(v.size() - 1, v.size() * permille / 1000)];
  };
  state.counters["plain_p50_us"] = at(plainMicros, 500);
  state.counters["plain_p99_us"] = at(plainMicros, 990);
  state.counters["ravelin_p50_us"] = at(ravelinMicros, 500);
  state.counters["ravelin_p99_us"] = at(ravelinMicros, 990);
  state.counters["ratio_p50"] = at(ravelinMicros, 500) / at(plainMicros, 500);
  state.counters["ratio_p99"] = at(ravelinMicros, 990) / at(plainMicros, 990);
}

void BM_RavelinThroughput(benchmark::State& state) {
  RavelinClient client;
  if (client.id <= 0) {
    state.SkipWithError("cannot connect");
    return;
  }
  const std::vector<unsigned char> payload(kPayload, 0x5A);
  for (auto _ : state) {
    const lua_Integer target = client.received + kBurst;
    for (int i = 0; i < kBurst; ++i) NetWork_Send(client.net, client.id, gcserver::kCmdEcho, payload.data(), kPayload);
    if (!client.WaitFor(target)) {
      state.SkipWithError("answers missing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}

void BM_AsioThroughput(benchmark::State& state) {
  AsioClient client;
  const std::vector<unsigned char> frame = EchoFrame();
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) client.Send(frame);
    client.Receive(kBurst);
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}

BENCHMARK(BM_AsioRoundTrip)->UseRealTime();
BENCHMARK(BM_RavelinRoundTrip)->UseRealTime();
BENCHMARK(BM_RoundTripSideBySide)->UseRealTime();
BENCHMARK(BM_AsioThroughput)->UseRealTime();
BENCHMARK(BM_RavelinThroughput)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
