// One connection of the network group. Its socket and timer are touched only on the
// update thread; Send may come from any thread and meets the update thread under
// _sendMutex. Received bytes are read by whichever of two threads gets there first, under
// _readMutex: the update thread when the socket turns readable, or the main thread at
// NetWork_Update (and while it waits for the network), so that a message that is already
// there reaches Lua without waiting for the update thread to hand it over.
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

  // Main thread: reads what the socket holds now, without waiting, into the event queue.
  // Does nothing while the update thread reads, while reading is paused or once the
  // connection has ended (the update thread then reports it).
  void ReadOnCaller();
  // Main thread: the descriptor to wait on for bytes (Network::WaitForEvents), or -1 when
  // there is nothing to read from it.
  int ReadableFd();

  // Any thread. Refuses further sends at once (NetWork_Disconnect, before its close is done).
  void StopAccepting();
  SendResult Send(std::int32_t cmd, const unsigned char* data, std::uint32_t length);

 private:
  enum class State { Idle, Connecting, Open, Closing, Closed };

  void OnConnected(const asio::error_code& ec);
  void FailConnect(const std::string& reason);
  // Update thread: arms the readiness wait (once) and reads what is there.
  void ArmRead();
  void StartRead();
  void OnReadable(const asio::error_code& ec);
  void ResumeReading();
  void OnReadEnded();
  // Either thread, under _readMutex: reads until the socket is drained, the backlog pauses
  // reading, or the stream ends; an end sets _readEnded and its reason. The main thread
  // passes the frames through the same decoder into the same queue, so the order of the
  // messages is the order of the bytes whoever reads them.
  void ReadAvailable(bool onCaller);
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
  bool _armed = false;                   // a readiness wait is pending
  std::vector<unsigned char> _inflight;  // what async_write is writing

  // Shared by the two readers.
  std::mutex _readMutex;
  int _readFd = -1;  // the socket's descriptor while it may be read (open, not disconnecting)
  bool _readEnded = false;
  std::string _readEndReason;
  wire::FrameDecoder _decoder;
  std::unique_ptr<std::array<unsigned char, 64 * 1024>> _readBuffer;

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
