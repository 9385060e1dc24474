// One connection of the network group. Its socket and timer are touched only on the
// update thread; Send may come from any thread and meets the update thread under
// _sendMutex.
#pragma once

#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ProtocolWire.h"

// ravelin_asio fixes how Asio allocates (its CMakeLists says why); a source compiled
// without it would mix the two ways again.
#if !defined(ASIO_DISABLE_STD_ALIGNED_ALLOC) || defined(ASIO_HAS_STD_ALIGNED_ALLOC)
#error "Asio is configured by the ravelin_asio target: link it"
#endif

namespace ravelin {

class Network;

// NetWork_Connect waits on one of these for the update thread's verdict. A caller that
// gave up marks it abandoned, and a late success then closes quietly.
struct ConnectWaiter {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool ok = false;
  bool abandoned = false;
  std::string reason;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  enum class SendResult { Ok, NotOpen, QueueFull };

  Connection(Network& network, std::int32_t id, std::string peer);

  std::int32_t Id() const { return _id; }
  const std::string& Peer() const { return _peer; }

  // Update thread.
  void StartConnect(const asio::ip::tcp::endpoint& endpoint, std::chrono::milliseconds timeout,
                    std::shared_ptr<ConnectWaiter> waiter);
  // Stops reading, lets the frames already accepted drain (for at most the linger time),
  // then closes; a connect still under way is cancelled.
  void Disconnect();
  // Closes at once and reports `reason` (the network is stopping).
  void Abort(std::string_view reason);
  // Closes with `reason`, logged (the main thread found the peer flooding).
  void Fail(const std::string& reason);

  // Main thread. `footprint` of this connection's received events has been handed to Lua:
  // the backlog shrinks, and reading resumes once it is down to half the limit. Returns
  // the backlog left.
  std::size_t Handed(std::size_t footprint);
  // Bookkeeping of Network::Settle: bytes handed over in consecutive calls that ended with
  // the budget spent and this connection's messages still waiting, and the last such call.
  std::uint64_t floodRun = 0;
  std::uint64_t backloggedAt = 0;

  // Any thread. Refuses further sends at once (NetWork_Disconnect, before its close is done).
  void StopAccepting();
  SendResult Send(std::int32_t cmd, const unsigned char* data, std::uint32_t length);

 private:
  enum class State { Idle, Connecting, Open, Closing, Closed };

  void OnConnected(const asio::error_code& ec);
  void FailConnect(const std::string& reason);
  void StartRead();
  void OnRead(const asio::error_code& ec, std::size_t n);
  void ResumeReading();
  void WriteQueued();
  void OnWritten(const asio::error_code& ec);
  // Closes the socket, reports the loss with `reason` and drops the connection from the
  // network. `log` puts the reason in the library's log as well.
  void Close(const std::string& reason, bool log);

  Network& _network;
  const std::int32_t _id;
  const std::string _peer;  // "ip:port", for the log
  asio::ip::tcp::socket _socket;
  asio::steady_timer _timer;
  std::chrono::milliseconds _connectTimeout{0};
  bool _timedOut = false;
  std::shared_ptr<ConnectWaiter> _waiter;

  // Update thread only.
  State _state = State::Idle;
  wire::FrameDecoder _decoder;
  std::unique_ptr<std::array<unsigned char, 64 * 1024>> _readBuffer;
  std::vector<unsigned char> _inflight;  // what async_write is writing

  // Shared with the main thread. The backlog: footprint of this connection's received
  // events that Lua has not been handed yet. Paused: reading stopped for it, no read is
  // pending; whoever clears the flag (exchange) starts the next read.
  std::atomic<std::size_t> _undelivered{0};
  std::atomic<bool> _paused{false};

  // Shared with the senders.
  std::mutex _sendMutex;
  bool _accepting = false;  // Send takes frames (open, not yet disconnecting)
  bool _writing = false;    // a write of the update thread is scheduled or under way
  int _fd = -1;             // the socket's descriptor while open, for the direct write
  bool _fullLogged = false;
  std::vector<unsigned char> _pending;
};

}  // namespace ravelin
