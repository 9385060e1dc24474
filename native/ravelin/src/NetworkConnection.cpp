#include "NetworkConnection.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <system_error>

#include "Logger.h"
#include "NetworkCore.h"

namespace ravelin {

Connection::Connection(Network& network, std::int32_t id, std::string peer)
    : _network(network),
      _id(id),
      _peer(std::move(peer)),
      _socket(network._io),
      _timer(network._io),
      _decoder(network._options.maxFrameSize),
      _readBuffer(std::make_unique<std::array<unsigned char, 64 * 1024>>()) {}

void Connection::StartConnect(const asio::ip::tcp::endpoint& endpoint, std::chrono::milliseconds timeout,
                              std::shared_ptr<ConnectWaiter> waiter) {
  if (_state != State::Idle) return;  // cancelled before it began
  _state = State::Connecting;
  _waiter = std::move(waiter);
  _connectTimeout = timeout;
  auto self = shared_from_this();
  _timer.expires_after(timeout);
  _timer.async_wait([self](const asio::error_code& ec) {
    if (ec || self->_state != State::Connecting) return;
    // Closing the socket completes the pending connect (as aborted), which reports it.
    self->_timedOut = true;
    asio::error_code ignored;
    self->_socket.close(ignored);
  });
  _socket.async_connect(endpoint, [self](const asio::error_code& ec) { self->OnConnected(ec); });
}

void Connection::OnConnected(const asio::error_code& ec) {
  if (_state != State::Connecting) return;  // cancelled meanwhile, and already reported
  _timer.cancel();
  if (ec) {
    std::string reason;
    if (_timedOut)
      reason = "timed out after " + std::to_string(_connectTimeout.count()) + " ms";
    else if (ec == asio::error::connection_refused)
      reason = "connection refused";
    else
      reason = ec.message();
    FailConnect(reason);
    return;
  }
  asio::error_code ignored;
  _socket.set_option(asio::ip::tcp::no_delay(true), ignored);  // small messages must not wait for Nagle
  auto open = [&] {
    {
      std::lock_guard lock(_readMutex);
      _readFd = _socket.native_handle();
    }
    std::lock_guard lock(_sendMutex);
    _accepting = true;
    _fd = _socket.native_handle();
    _state = State::Open;
  };
  if (_waiter) {
    // Open for sends before the caller of NetWork_Connect wakes: its first Send may follow
    // at once.
    std::lock_guard lock(_waiter->mutex);
    if (_waiter->abandoned) {
      // NetWork_Connect already told its caller that this failed: keep it that way.
      _state = State::Closed;
      _socket.close(ignored);
      _network.Forget(_id);
      return;
    }
    open();
    _waiter->done = true;
    _waiter->ok = true;
    _waiter->changed.notify_all();
  } else {
    open();
  }
  _network._events.Push(EventKind::Connected, _id, {});
  StartRead();
}

void Connection::FailConnect(const std::string& reason) {
  _state = State::Closed;
  asio::error_code ignored;
  _timer.cancel();
  _socket.close(ignored);
  LogLine("ravelin: connection " + std::to_string(_id) + " to " + _peer + " failed: " + reason);
  if (_waiter) {
    std::lock_guard lock(_waiter->mutex);
    _waiter->done = true;
    _waiter->ok = false;
    _waiter->reason = reason;
    _waiter->changed.notify_all();
  } else {
    _network._events.Push(EventKind::ConnectFailed, _id, reason);
  }
  _network.Forget(_id);
}

void Connection::ArmRead() {
  if (_armed) return;
  _armed = true;
  _socket.async_wait(asio::ip::tcp::socket::wait_read,
                     [self = shared_from_this()](const asio::error_code& ec) { self->OnReadable(ec); });
}

void Connection::StartRead() {
  if (_state != State::Open || _paused.load()) return;
  // Armed before the read below: bytes that arrive after that read wake the wait, and
  // bytes that came before it are read now, so nothing is left lying in the socket.
  ArmRead();
  std::string end;
  {
    std::lock_guard lock(_readMutex);
    if (!_readEnded && _readFd >= 0) ReadAvailable(false);
    if (_readEnded) end = _readEndReason;
  }
  if (!end.empty()) Close(end, true);
}

void Connection::OnReadable(const asio::error_code& ec) {
  _armed = false;
  // After NetWork_Disconnect nothing more is handed over; after a close nothing happens.
  if (_state != State::Open) return;
  if (ec) {
    if (ec != asio::error::operation_aborted) Close(ec.message(), true);
    return;
  }
  StartRead();
}

void Connection::ReadOnCaller() {
  std::unique_lock lock(_readMutex, std::try_to_lock);
  // The update thread is reading: what it reads reaches the queue all the same.
  if (!lock.owns_lock() || _readFd < 0 || _readEnded || _paused.load()) return;
  ReadAvailable(true);
  if (!_readEnded) return;
  lock.unlock();
  // Only the update thread closes the socket.
  asio::post(_network._io, [self = shared_from_this()] { self->OnReadEnded(); });
}

int Connection::ReadableFd() {
  std::lock_guard lock(_readMutex);
  return _readEnded || _paused.load() ? -1 : _readFd;
}

void Connection::OnReadEnded() {
  if (_state != State::Open) return;
  std::string end;
  {
    std::lock_guard lock(_readMutex);
    end = _readEndReason;
  }
  Close(end, true);
}

void Connection::ReadAvailable(bool onCaller) {
  const std::size_t limit = _network._options.maxUndeliveredBytes;
  auto& buffer = *_readBuffer;
  for (;;) {
    const ssize_t n = ::recv(_readFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EAGAIN || error == EWOULDBLOCK) return;
      _readEnded = true;
      _readEndReason = std::system_category().message(error);
      return;
    }
    if (n == 0) {
      _readEnded = true;
      if (_decoder.MidFrame()) {
        const std::size_t size = _decoder.PartialFrameSize();
        _readEndReason =
            "closed by the peer in the middle of a frame (" + std::to_string(_decoder.PartialBytes()) + " of " +
            (size > 0 ? std::to_string(size) : std::string("at least ") + std::to_string(wire::kHeaderSize)) +
            " bytes)";
      } else {
        _readEndReason = "closed by the peer";
      }
      return;
    }
    auto status = wire::FrameDecoder::Status::Ok;
    const auto got = static_cast<std::size_t>(n);
    const std::size_t backlog = _network._events.PushFrames(
        _id, _undelivered, !onCaller, [&](auto& add) { status = _decoder.Feed(buffer.data(), got, add); });
    if (status != wire::FrameDecoder::Status::Ok) {
      // What came before the fault has been queued; the stream cannot be trusted after it.
      _readEnded = true;
      _readEndReason = _decoder.FaultText();
      return;
    }
    if (backlog > limit) {
      // Too much waits for the main thread: no further read until it has drained. The main
      // thread may have drained it between the count above and the flag, and then seen no
      // flag: look again after setting it.
      _paused.store(true);
      if (!(_undelivered.load() <= limit / 2 && _paused.exchange(false))) return;
      continue;
    }
    // A stream socket gives all it holds up to the buffer's size: a short read drained it.
    if (got < buffer.size()) return;
  }
}

void Connection::ResumeReading() { StartRead(); }

std::size_t Connection::Handed(std::size_t footprint) {
  const std::size_t left = _undelivered.fetch_sub(footprint) - footprint;
  if (left <= _network._options.maxUndeliveredBytes / 2 && _paused.load() && _paused.exchange(false))
    asio::post(_network._io, [self = shared_from_this()] { self->ResumeReading(); });
  return left;
}

void Connection::Fail(const std::string& reason) {
  if (_state == State::Open || _state == State::Closing) Close(reason, true);
}

void Connection::StopAccepting() {
  std::lock_guard lock(_sendMutex);
  _accepting = false;
}

Connection::SendResult Connection::Send(std::int32_t cmd, const unsigned char* data, std::uint32_t length) {
  const std::size_t frame = wire::kHeaderSize + length;
  bool logFull = false;
  {
    std::lock_guard lock(_sendMutex);
    if (!_accepting) return SendResult::NotOpen;
    if (_pending.size() + frame > _network._options.maxPendingSendBytes) {
      logFull = !_fullLogged;
      _fullLogged = true;
    } else {
      _fullLogged = false;
      const bool idle = !_writing && _pending.empty();
      wire::AppendFrame(_pending, cmd, data, length);
      if (idle) {
        // Nothing is queued, so the frame can go from this thread straight away; the update
        // thread is woken only for what the socket does not take now. The descriptor is
        // valid here: the update thread closes it only under this lock.
        const ssize_t sent = ::send(_fd, _pending.data(), _pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(_pending.size())) {
          _pending.clear();
          return SendResult::Ok;
        }
        if (sent > 0) _pending.erase(_pending.begin(), _pending.begin() + sent);
        // A full socket buffer or an error: the update thread writes the rest, or reports why not.
      }
      if (!_writing) {
        _writing = true;
        asio::post(_network._io, [self = shared_from_this()] { self->WriteQueued(); });
      }
      return SendResult::Ok;
    }
  }
  if (logFull) {
    LogLine("ravelin: connection " + std::to_string(_id) + " (" + _peer + ") has " +
            std::to_string(_network._options.maxPendingSendBytes) +
            " bytes unsent (the peer is not reading); sends are refused until it drains");
  }
  return SendResult::QueueFull;
}

void Connection::WriteQueued() {
  {
    std::lock_guard lock(_sendMutex);
    if (_state == State::Closed || _pending.empty()) {
      _writing = false;
      return;
    }
    _inflight.clear();
    std::swap(_inflight, _pending);
  }
  auto self = shared_from_this();
  asio::async_write(_socket, asio::buffer(_inflight),
                    [self](const asio::error_code& ec, std::size_t) { self->OnWritten(ec); });
}

void Connection::OnWritten(const asio::error_code& ec) {
  if (ec) {
    {
      std::lock_guard lock(_sendMutex);
      _writing = false;
    }
    if (_state == State::Open || _state == State::Closing) Close("write failed: " + ec.message(), true);
    return;
  }
  bool more = false;
  {
    std::lock_guard lock(_sendMutex);
    _inflight.clear();
    if (_state != State::Closed && !_pending.empty()) {
      std::swap(_inflight, _pending);
      more = true;
    } else {
      _writing = false;
    }
  }
  if (more) {
    auto self = shared_from_this();
    asio::async_write(_socket, asio::buffer(_inflight),
                      [self](const asio::error_code& e, std::size_t) { self->OnWritten(e); });
  } else if (_state == State::Closing) {
    Close("closed by NetWork_Disconnect", false);
  }
}

void Connection::Disconnect() {
  switch (_state) {
    case State::Idle:
    case State::Connecting:
      FailConnect("cancelled by NetWork_Disconnect");
      return;
    case State::Open: {
      _state = State::Closing;
      {
        std::lock_guard lock(_readMutex);
        _readFd = -1;  // nothing more is read or handed over
      }
      bool flushing = false;
      {
        std::lock_guard lock(_sendMutex);
        _accepting = false;
        flushing = _writing;
      }
      if (!flushing) {
        Close("closed by NetWork_Disconnect", false);
        return;
      }
      // Frames accepted before the call (a logout, say) still go out, unless the peer
      // stops reading for longer than the linger.
      auto self = shared_from_this();
      _timer.expires_after(_network._options.closeLinger);
      _timer.async_wait([self](const asio::error_code& e) {
        if (!e && self->_state == State::Closing) {
          self->Close("closed by NetWork_Disconnect; unsent bytes dropped after " +
                          std::to_string(self->_network._options.closeLinger.count()) + " ms",
                      true);
        }
      });
      return;
    }
    case State::Closing:
    case State::Closed:
      return;
  }
}

void Connection::Abort(std::string_view reason) {
  switch (_state) {
    case State::Idle:
    case State::Connecting:
      FailConnect(std::string(reason));
      return;
    case State::Open:
    case State::Closing:
      Close(std::string(reason), false);
      return;
    case State::Closed:
      return;
  }
}

void Connection::Close(const std::string& reason, bool log) {
  if (_state == State::Closed) return;
  _state = State::Closed;
  _timer.cancel();
  {
    // Neither reader touches the descriptor once it goes.
    std::lock_guard readLock(_readMutex);
    _readFd = -1;
    std::lock_guard lock(_sendMutex);
    _accepting = false;
    _fd = -1;
    _pending.clear();
    asio::error_code ignored;
    _socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
  }
  if (log) LogLine("ravelin: connection " + std::to_string(_id) + " (" + _peer + ") closed: " + reason);
  _network._events.Push(EventKind::Disconnected, _id, reason);
  _network.Forget(_id);
}

}  // namespace ravelin
