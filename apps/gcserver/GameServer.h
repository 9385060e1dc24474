// gcserver's game server: the client's wire protocol on loopback, with an echo, a small
// login exchange and switches that make it misbehave on purpose. docs/gcserver.md
// describes its commands and faults.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "ProtocolWire.h"

namespace gcserver {

// The commands the game server answers.
inline constexpr std::int32_t kCmdEcho = 1;          // payload sent back unchanged, same command
inline constexpr std::int32_t kCmdLoginRequest = 2;  // { account: string, version: int32 }
inline constexpr std::int32_t kCmdLoginReply = 3;    // { result: int32, playerId: int64, message: string }
inline constexpr std::int32_t kCmdFlood = 4;         // the flood fault's frames (64 KiB of 0x5A)

inline constexpr std::int32_t kLoginVersion = 1;
inline constexpr std::int32_t kLoginOk = 0;
inline constexpr std::int32_t kLoginRefused = 1;
inline constexpr std::int32_t kLoginMalformed = 2;

// The first player id handed out; each login of a run gets the next one.
inline constexpr std::int64_t kFirstPlayerId = 10001;

// What the server does wrong, on every connection, when it gets the connection's first frame
// (stall: from the moment it accepts).
enum class GameFault {
  None,
  Drop,      // sends the first half of its answer, then closes: a peer gone mid-frame
  Garbage,   // answers with bytes that are not a frame, and stays connected
  Oversize,  // answers with a header that announces a frame far past the limit
  Stall,     // accepts, then never reads and never writes
  Flood,     // answers with frames of 64 KiB (kCmdFlood), as fast as the client takes them, for ever
  Random,    // answers with a stream of frames of random commands and random bytes, with now
             // and then a header that is not one (a bad magic, a length past the limit)
};

std::optional<GameFault> ParseGameFault(std::string_view name);
const char* GameFaultName(GameFault fault);
// "none, drop, ...": the names ParseGameFault takes, for usage texts.
std::string GameFaultNames();

struct GameServerOptions {
  std::uint16_t port = 0;  // 0: any free port (Port() tells which)
  GameFault fault = GameFault::None;
  std::uint32_t maxFrameSize = ravelin::wire::kDefaultMaxFrameSize;
  // Receives the server's log lines (connections, refused frames); none by default.
  std::function<void(std::string_view)> log;
};

// Counters for tests and the log; read from any thread.
struct GameServerStats {
  std::atomic<std::uint64_t> accepted{0};
  std::atomic<std::uint64_t> frames{0};
  std::atomic<std::uint64_t> logins{0};
  std::atomic<std::uint64_t> ignored{0};
  std::atomic<std::uint64_t> refused{0};  // connections closed for a bad frame from the client
  std::atomic<std::uint64_t> closed{0};
  std::atomic<std::uint64_t> faultBytes{0};  // written by the flood and random faults
};

class GameServer {
 public:
  explicit GameServer(GameServerOptions options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Listens on 127.0.0.1. False, with the reason, when the port cannot be bound.
  bool Listen(std::string& error);
  std::uint16_t Port() const { return _port; }

  // Runs the server on a thread of its own until Stop.
  void Start();
  // Any thread; closes every connection and ends the server's thread. Harmless twice.
  void Stop();

  const GameServerStats& Stats() const { return _stats; }
  // Sleeps until `done(Stats())` holds or `timeout` passes; true when it holds.
  bool WaitUntil(const std::function<bool(const GameServerStats&)>& done, std::chrono::milliseconds timeout) const;

 private:
  class Session;

  void Accept();
  void Log(const std::string& line) const;
  void Count(std::atomic<std::uint64_t>& counter);
  std::int64_t NextPlayerId() { return _nextPlayerId.fetch_add(1); }

  GameServerOptions _options;
  asio::io_context _io;
  asio::ip::tcp::acceptor _acceptor;
  std::uint16_t _port = 0;
  std::thread _thread;
  std::mutex _stopMutex;
  bool _stopped = false;
  std::set<std::shared_ptr<Session>> _sessions;  // I/O thread only
  GameServerStats _stats;
  mutable std::mutex _statsMutex;
  mutable std::condition_variable _statsChanged;
  std::atomic<std::int64_t> _nextPlayerId{kFirstPlayerId};
};

}  // namespace gcserver
