#include "GameServer.h"

#include <array>
#include <random>
#include <vector>

namespace gcserver {

using ravelin::wire::FrameDecoder;
using ravelin::wire::kHeaderSize;
using ravelin::wire::PayloadReader;
using ravelin::wire::PayloadWriter;

namespace {

struct FaultName {
  std::string_view name;
  GameFault fault;
};
constexpr FaultName kFaults[] = {
    {"none", GameFault::None},         {"drop", GameFault::Drop},   {"garbage", GameFault::Garbage},
    {"oversize", GameFault::Oversize}, {"stall", GameFault::Stall}, {"flood", GameFault::Flood},
    {"random", GameFault::Random},
};

// What the flood and random faults put in one write.
constexpr std::size_t kFaultChunk = 1u << 20;
constexpr std::size_t kFloodPayload = 64 * 1024;

// Not a frame: the magic is wrong from the first byte.
constexpr std::string_view kGarbage = "this is not a frame, it is garbage\n";

}  // namespace

// Matches the whole name, case included; an unknown name gives nullopt, which the caller must
// handle.
std::optional<GameFault> ParseGameFault(std::string_view name) {
  for (const FaultName& f : kFaults)
    if (f.name == name) return f.fault;
  return std::nullopt;
}

std::string GameFaultNames() {
  std::string names;
  for (const FaultName& f : kFaults) names += (names.empty() ? "" : ", ") + std::string(f.name);
  return names;
}

// Returning data() as a C string works because each name in the table views a string literal,
// which ends in a null.
const char* GameFaultName(GameFault fault) {
  for (const FaultName& f : kFaults)
    if (f.fault == fault) return f.name.data();
  return "?";
}

// One client connection. Everything runs on the server's one I/O thread.
class GameServer::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(GameServer& server, asio::ip::tcp::socket socket)
      : _server(server),
        _socket(std::move(socket)),
        _decoder(server._options.maxFrameSize),
        _buffer(std::make_unique<std::array<unsigned char, 64 * 1024>>()) {}

  void Begin() {
    asio::error_code ignored;
    _socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // A stalled server holds the connection and does nothing with it.
    if (_server._options.fault != GameFault::Stall) Read();
  }

  // Runs once per session, on the I/O thread. Closing the socket cancels its outstanding
  // operations; their handlers still run later, which is why they test _closed first. Erasing
  // drops the set's reference, so callers must hold one of their own.
  void Close() {
    if (_closed) return;
    _closed = true;
    asio::error_code ignored;
    _socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
    _server.Count(_server._stats.closed);
    _server._sessions.erase(shared_from_this());
  }

 private:
  void Read() {
    // The handler's copy keeps the session alive while the read is outstanding, even after Close
    // has taken it out of the set.
    auto self = shared_from_this();
    _socket.async_read_some(asio::buffer(*_buffer), [self](const asio::error_code& ec, std::size_t n) {
      if (self->_closed) return;
      if (ec) {
        self->Close();
        return;
      }
      // One read may complete several frames or none; OnFrame runs inside Feed for each complete
      // one, and only appends to _pending.
      const FrameDecoder::Status status = self->_decoder.Feed(
          self->_buffer->data(), n,
          [&](std::int32_t cmd, const unsigned char* data, std::size_t length) { self->OnFrame(cmd, data, length); });
      if (status != FrameDecoder::Status::Ok) {
        self->_server.Count(self->_server._stats.refused);
        self->_server.Log("gcserver game: closing a connection: " + self->_decoder.FaultText());
        self->Flush();  // what was answered before the fault still goes out
        self->_closeAfterWrite = true;
        // With a write under way, its completion handler sends the rest and closes. With none, no
        // handler would come to do it, so the close happens here.
        if (!self->_writing) self->Close();
        return;
      }
      self->Flush();
      if (!self->_closed && !self->_closeAfterWrite) self->Read();
    });
  }

  void OnFrame(std::int32_t cmd, const unsigned char* data, std::size_t length) {
    if (_closeAfterWrite) return;
    _server.Count(_server._stats.frames);
    const std::size_t before = _pending.size();
    switch (cmd) {
      case kCmdEcho:
        ravelin::wire::AppendFrame(_pending, kCmdEcho, data, static_cast<std::uint32_t>(length));
        break;
      case kCmdLoginRequest:
        Login(data, length);
        break;
      default:
        _server.Count(_server._stats.ignored);
        break;
    }
    if (_faulted || _server._options.fault == GameFault::None) return;
    _faulted = true;
    // The first frame sets the fault off: the honest answer is replaced by the bad one.
    std::vector<unsigned char> honest(_pending.begin() + static_cast<std::ptrdiff_t>(before), _pending.end());
    _pending.resize(before);
    switch (_server._options.fault) {
      case GameFault::Drop: {
        if (honest.empty()) ravelin::wire::AppendFrame(honest, kCmdEcho, nullptr, 0);
        const std::size_t half =
            honest.size() > kHeaderSize ? kHeaderSize + (honest.size() - kHeaderSize) / 2 : honest.size() / 2;
        _pending.insert(_pending.end(), honest.begin(), honest.begin() + static_cast<std::ptrdiff_t>(half));
        _closeAfterWrite = true;
        break;
      }
      case GameFault::Garbage:
        _pending.insert(_pending.end(), kGarbage.begin(), kGarbage.end());
        break;
      case GameFault::Oversize: {
        unsigned char header[kHeaderSize];
        ravelin::wire::EncodeHeader(header, kCmdEcho, 0xFFFFFFF0u);
        _pending.insert(_pending.end(), header, header + kHeaderSize);
        _pending.insert(_pending.end(), 16, 0xAB);  // a little of the "payload", which never ends
        break;
      }
      case GameFault::Flood:
      case GameFault::Random:
        // From here on every finished write is followed by another chunk (Flush).
        _endless = true;
        if (_server._options.fault == GameFault::Flood) _floodPayload.assign(kFloodPayload, 0x5A);
        NextChunk();
        break;
      case GameFault::None:
      case GameFault::Stall:
        break;
    }
  }

  // The next megabyte of the flood or of the random stream.
  void NextChunk() {
    const std::size_t before = _pending.size();
    if (_server._options.fault == GameFault::Flood) {
      while (_pending.size() - before < kFaultChunk)
        ravelin::wire::AppendFrame(_pending, kCmdFlood, _floodPayload.data(),
                                   static_cast<std::uint32_t>(_floodPayload.size()));
    } else {
      std::uniform_int_distribution<int> byte(0, 255);
      std::uniform_int_distribution<std::uint32_t> length(0, 4096);
      std::uniform_int_distribution<int> oneIn(0, 15);
      std::vector<unsigned char> payload;
      while (_pending.size() - before < kFaultChunk) {
        const int pick = oneIn(_random);
        unsigned char header[kHeaderSize];
        std::uint32_t n = length(_random);
        ravelin::wire::EncodeHeader(header, static_cast<std::int32_t>(_random()), n);
        if (pick == 0) header[0] = static_cast<unsigned char>(byte(_random));  // rarely the magic by chance
        if (pick == 1) {
          n = 16;  // the header announces far more than ever comes
          ravelin::wire::EncodeHeader(header, kCmdEcho, 0xFFFFFFF0u);
        }
        payload.resize(n);
        for (unsigned char& b : payload) b = static_cast<unsigned char>(byte(_random));
        _pending.insert(_pending.end(), header, header + kHeaderSize);
        _pending.insert(_pending.end(), payload.begin(), payload.end());
      }
    }
    _server._stats.faultBytes.fetch_add(_pending.size() - before);
  }

  void Login(const unsigned char* data, std::size_t length) {
    PayloadReader reader(data, length);
    std::string_view account;
    std::int32_t version = 0;
    std::int32_t result = kLoginOk;
    std::int64_t playerId = 0;
    std::string message;
    // Bytes left after the two fields also make the request malformed. Each failing branch leaves
    // playerId at 0, and an id is drawn only on success, so refused logins use none up.
    if (!reader.GetString(account) || !reader.GetI32(version) || reader.Remaining() != 0) {
      result = kLoginMalformed;
      message = "malformed login request";
    } else if (version != kLoginVersion) {
      result = kLoginRefused;
      message = "unsupported version " + std::to_string(version);
    } else if (account.empty()) {
      result = kLoginRefused;
      message = "empty account";
    } else {
      playerId = _server.NextPlayerId();
      message = "welcome " + std::string(account);
      _server.Count(_server._stats.logins);
    }
    std::vector<unsigned char> payload;
    PayloadWriter writer(payload);
    writer.PutI32(result);
    writer.PutI64(playerId);
    writer.PutString(message);
    ravelin::wire::AppendFrame(_pending, kCmdLoginReply, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }

  // Writes what the frames of one read produced, in one write.
  void Flush() {
    if (_writing || _pending.empty() || _closed) return;
    _writing = true;
    _inflight.clear();
    std::swap(_inflight, _pending);
    auto self = shared_from_this();
    asio::async_write(_socket, asio::buffer(_inflight), [self](const asio::error_code& ec, std::size_t) {
      self->_writing = false;
      if (self->_closed) return;
      if (ec) {
        self->Close();
        return;
      }
      if (self->_endless && self->_pending.empty()) self->NextChunk();
      if (!self->_pending.empty()) {
        self->Flush();
      } else if (self->_closeAfterWrite) {
        self->Close();
      }
    });
  }

  GameServer& _server;
  asio::ip::tcp::socket _socket;
  FrameDecoder _decoder;
  std::unique_ptr<std::array<unsigned char, 64 * 1024>> _buffer;
  std::vector<unsigned char> _pending;
  std::vector<unsigned char> _inflight;
  bool _writing = false;
  bool _closed = false;
  bool _closeAfterWrite = false;
  bool _faulted = false;
  bool _endless = false;  // the flood or the random stream runs
  std::vector<unsigned char> _floodPayload;
  std::mt19937 _random{20270101};  // the same stream in every run
};

GameServer::GameServer(GameServerOptions options) : _options(std::move(options)), _acceptor(_io) {}

GameServer::~GameServer() { Stop(); }

bool GameServer::Listen(std::string& error) {
  asio::error_code ec;
  const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), _options.port);
  _acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if the one before succeeded, so ec keeps the first error for the message.
  if (!ec) _acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) _acceptor.bind(endpoint, ec);
  if (!ec) _acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(_options.port) + ": " + ec.message();
    asio::error_code ignored;
    _acceptor.close(ignored);
    return false;
  }
  // Asks the socket rather than the options, because port 0 lets the system choose.
  _port = _acceptor.local_endpoint().port();
  return true;
}

void GameServer::Start() {
  // Queued before the thread starts, since run() returns at once when the context has no work.
  Accept();
  _thread = std::thread([this] { _io.run(); });
}

void GameServer::Stop() {
  {
    std::lock_guard lock(_stopMutex);
    // Lets the destructor call Stop again after an explicit call; later calls return here without
    // posting or joining.
    if (_stopped) return;
    _stopped = true;
  }
  // Sessions and the acceptor belong to the I/O thread, so they are closed there. If Start was
  // never called, this handler does not run and there is no thread to join.
  asio::post(_io, [this] {
    asio::error_code ignored;
    _acceptor.close(ignored);
    const auto sessions = _sessions;  // Close takes each out of the set
    for (const auto& s : sessions) s->Close();
    _io.stop();
  });
  if (_thread.joinable()) _thread.join();
}

void GameServer::Accept() {
  _acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (ec) {
      // operation_aborted means that Stop closed the acceptor, so the chain of accepts ends; after
      // any other error it goes on.
      if (ec != asio::error::operation_aborted) {
        Log("gcserver game: accept failed: " + ec.message());
        Accept();
      }
      return;
    }
    Count(_stats.accepted);
    auto session = std::make_shared<Session>(*this, std::move(socket));
    // Inserted before Begin, so that Stop can find and close a session that holds no read, as
    // under Stall.
    _sessions.insert(session);
    session->Begin();
    Accept();
  });
}

void GameServer::Count(std::atomic<std::uint64_t>& counter) {
  counter.fetch_add(1);
  // Taking the lock orders the change before a waiter's check, so no wake-up is lost.
  { std::lock_guard lock(_statsMutex); }
  _statsChanged.notify_all();
}

bool GameServer::WaitUntil(const std::function<bool(const GameServerStats&)>& done,
                           std::chrono::milliseconds timeout) const {
  std::unique_lock lock(_statsMutex);
  // The predicate runs with _statsMutex held, on entry and after each wake-up, so it must not call
  // WaitUntil itself. On timeout its last result is returned.
  return _statsChanged.wait_for(lock, timeout, [&] { return done(_stats); });
}

void GameServer::Log(const std::string& line) const {
  // Calling an empty std::function throws, so a server without a log receiver skips the call.
  if (_options.log) _options.log(line);
}

}  // namespace gcserver
