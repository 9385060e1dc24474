// gcserver's game server, spoken to by a plain client that knows only the wire format:
// in a thread of the suite, and (when the executables are built) as `gcserver game`.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "GameServer.h"
#include "ProtocolWire.h"

// Handed to posix_spawn below so that the child gets this process's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using gcserver::GameFault;
using gcserver::GameServer;
using Bytes = std::vector<unsigned char>;

// A blocking loopback client whose reads give up after a while instead of hanging.
class RawClient {
 public:
  // A constructor cannot return a failure, so the result of connect is kept for the test to check
  // through Connected().
  explicit RawClient(std::uint16_t port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // two small writes must not wait on each other
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _connected = ::connect(_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { ::close(_fd); }
  bool Connected() const { return _connected; }

  bool Write(const Bytes& bytes) {
    // A partial send counts as failure. MSG_NOSIGNAL turns a write to a closed peer into an error
    // return; without it SIGPIPE would end the whole test process.
    return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool WriteFrame(std::int32_t cmd, const Bytes& payload) { return Write(Frame(cmd, payload)); }

  // Reads until `n` bytes, the peer's close or the time limit; `closed` tells whether the
  // peer closed.
  Bytes Read(std::size_t n, bool* closed = nullptr, std::chrono::milliseconds limit = 5s) {
    Bytes out;
    if (closed != nullptr) *closed = false;
    // The deadline is fixed once for the whole call, so a peer that trickles bytes cannot stretch
    // the wait beyond the limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out.size() < n) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd pfd{_fd, POLLIN, 0};
      // The check on the remaining time must come first, since poll takes a negative timeout as
      // "wait for ever". Running out of time leaves `closed` false, which is how a caller tells a
      // silent peer from one that hung up.
      if (left <= 0ms || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
      unsigned char buffer[65536];
      // Never asks for more than is still wanted, so bytes of the next frame stay in the socket
      // for the next call.
      const ssize_t got = ::recv(_fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
      // Zero is an orderly close and a negative result an error such as a reset; both are reported
      // as closed.
      if (got <= 0) {
        if (closed != nullptr) *closed = true;
        break;
      }
      out.insert(out.end(), buffer, buffer + got);
    }
    return out;
  }

  // Reads one whole frame: its command and payload.
  bool ReadFrame(std::int32_t& cmd, Bytes& payload) {
    // Takes the header first, because it tells how much payload follows: the length is at offset 2
    // and the command at offset 6. Only the first magic byte is compared. A short header or
    // payload gives false, and a length of 0 succeeds with an empty payload without waiting.
    const Bytes header = Read(ravelin::wire::kHeaderSize);
    if (header.size() != ravelin::wire::kHeaderSize || header[0] != ravelin::wire::kMagic0) return false;
    cmd = static_cast<std::int32_t>(ravelin::wire::LoadU32(header.data() + 6));
    const std::uint32_t length = ravelin::wire::LoadU32(header.data() + 2);
    payload = Read(length);
    return payload.size() == length;
  }

  // Static and separate from Write, so that a test can join several frames, or a frame and bad
  // bytes, into a single write.
  static Bytes Frame(std::int32_t cmd, const Bytes& payload) {
    Bytes out;
    ravelin::wire::AppendFrame(out, cmd, payload.data(), static_cast<std::uint32_t>(payload.size()));
    return out;
  }

 private:
  int _fd = -1;
  bool _connected = false;
};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The account comes first and the version second. The version is a parameter so that a test can
// ask for one the server does not support.
Bytes LoginRequest(const std::string& account, std::int32_t version) {
  Bytes payload;
  ravelin::wire::PayloadWriter w(payload);
  w.PutString(account);
  w.PutI32(version);
  return payload;
}

// Fields the parser did not reach keep -1, which cannot be mistaken for the player id 0 of a
// refused login.
struct LoginReply {
  std::int32_t result = -1;
  std::int64_t playerId = -1;
  std::string message;
};

LoginReply ParseReply(const Bytes& payload) {
  LoginReply reply;
  ravelin::wire::PayloadReader r(payload.data(), payload.size());
  std::string_view message;
  // The reads run left to right and stop at the first failure, so their order is the order on the
  // wire. Requiring nothing to remain also catches a reply with extra bytes at its end.
  EXPECT_TRUE(r.GetI32(reply.result) && r.GetI64(reply.playerId) && r.GetString(message) && r.Remaining() == 0);
  reply.message = std::string(message);
  return reply;
}

class GcserverGame : public ::testing::Test {
 protected:
  // Can be called more than once in a test: the new server replaces the old one, so a reference
  // returned earlier is dead after the next call. The log is not cleared and goes on collecting
  // lines from all servers of the test.
  GameServer& Start(GameFault fault = GameFault::None, std::uint32_t maxFrame = ravelin::wire::kDefaultMaxFrameSize) {
    gcserver::GameServerOptions options;
    options.fault = fault;
    options.maxFrameSize = maxFrame;
    // The server logs from its own thread while the test reads the lines, hence the lock. The view
    // is stored as a string because it owns no characters itself.
    options.log = [this](std::string_view line) {
      std::lock_guard lock(_logMutex);
      _log.emplace_back(line);
    };
    _server = std::make_unique<GameServer>(options);
    std::string error;
    // EXPECT and not ASSERT, because an ASSERT macro returns without a value and this function has
    // to return a server.
    EXPECT_TRUE(_server->Listen(error)) << error;
    _server->Start();
    return *_server;
  }
  // The server goes first, while the mutex and the lines that its log callback uses still exist.
  // Both are declared after _server, so plain member destruction would end them before it.
  void TearDown() override { _server.reset(); }

  bool Logged(const std::string& part) {
    std::lock_guard lock(_logMutex);
    for (const std::string& line : _log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<GameServer> _server;
  std::mutex _logMutex;
  std::vector<std::string> _log;
};

TEST_F(GcserverGame, EchoesEveryFrameOfOneWrite) {
  RawClient client(Start().Port());
  ASSERT_TRUE(client.Connected());
  Bytes big(200 * 1024);
  // Since 7 is odd, the bytes run through all 256 values before they repeat, so lost or shifted
  // data shows in the comparison. At 204800 bytes the payload also needs several reads on this
  // side.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
  const std::vector<Bytes> payloads = {{}, Text("hello"), big};
  Bytes all;
  for (const Bytes& p : payloads) {
    const Bytes f = RawClient::Frame(gcserver::kCmdEcho, p);
    all.insert(all.end(), f.begin(), f.end());
  }
  // One write carries three frames back to back, so the server has to find the borders from the
  // lengths, including that of the empty frame.
  ASSERT_TRUE(client.Write(all));
  for (const Bytes& p : payloads) {
    std::int32_t cmd = 0;
    Bytes got;
    ASSERT_TRUE(client.ReadFrame(cmd, got));
    EXPECT_EQ(cmd, gcserver::kCmdEcho);
    EXPECT_EQ(got, p);
  }
}

TEST_F(GcserverGame, LoginAnswersEveryRequestAndIgnoresUnknownCommands) {
  GameServer& server = Start();
  RawClient client(server.Port());
  struct Case {
    Bytes request;
    std::int32_t result;
    std::int64_t playerId;
    std::string message;
  };
  // The order matters: ids are given out in the order of successful logins, so ann gets the first
  // and bob the next one, while a refused request gets 0.
  const std::vector<Case> cases = {
      {LoginRequest("ann", gcserver::kLoginVersion), gcserver::kLoginOk, gcserver::kFirstPlayerId, "welcome ann"},
      {LoginRequest("bob", gcserver::kLoginVersion), gcserver::kLoginOk, gcserver::kFirstPlayerId + 1, "welcome bob"},
      {LoginRequest("", gcserver::kLoginVersion), gcserver::kLoginRefused, 0, "empty account"},
      {LoginRequest("cy", 9), gcserver::kLoginRefused, 0, "unsupported version 9"},
      {Text("\0\0\0\5ab"), gcserver::kLoginMalformed, 0, "malformed login request"},
  };
  for (const Case& c : cases) {
    // The unknown command goes out before the login on the same connection. If it were answered,
    // that answer would be read first and fail the check of the command below.
    ASSERT_TRUE(client.WriteFrame(99, Text("nobody answers this")));
    ASSERT_TRUE(client.WriteFrame(gcserver::kCmdLoginRequest, c.request));
    std::int32_t cmd = 0;
    Bytes payload;
    ASSERT_TRUE(client.ReadFrame(cmd, payload));
    EXPECT_EQ(cmd, gcserver::kCmdLoginReply);
    const LoginReply reply = ParseReply(payload);
    EXPECT_EQ(reply.result, c.result) << c.message;
    EXPECT_EQ(reply.playerId, c.playerId) << c.message;
    EXPECT_EQ(reply.message, c.message);
  }
  EXPECT_EQ(server.Stats().logins.load(), 2u);
  // One unknown frame was sent per case, five in all, and none of them may count as a login.
  EXPECT_EQ(server.Stats().ignored.load(), cases.size());
}

TEST_F(GcserverGame, FaultsAnswerTheFirstFrameWrongly) {
  const Bytes request = RawClient::Frame(gcserver::kCmdEcho, Text("0123456789"));  // its echo is 20 bytes
  {
    SCOPED_TRACE("drop");
    RawClient client(Start(GameFault::Drop).Port());
    ASSERT_TRUE(client.Write(request));
    bool closed = false;
    // Asks for more than can come, so the read ends with the close. The 15 bytes expected are the
    // 10-byte header and 5 of the 10 payload bytes.
    const Bytes got = client.Read(100, &closed);
    EXPECT_EQ(got, Bytes(request.begin(), request.begin() + 15));
    EXPECT_TRUE(closed);
  }
  {
    SCOPED_TRACE("garbage");
    RawClient client(Start(GameFault::Garbage).Port());
    ASSERT_TRUE(client.Write(request));
    const std::string garbage = "this is not a frame, it is garbage\n";
    EXPECT_EQ(client.Read(garbage.size()), Text(garbage));
    // Only the first frame is answered wrongly; the connection goes on.
    ASSERT_TRUE(client.Write(request));
    EXPECT_EQ(client.Read(request.size()), request);
  }
  {
    SCOPED_TRACE("oversize");
    RawClient client(Start(GameFault::Oversize).Port());
    ASSERT_TRUE(client.Write(request));
    const Bytes got = client.Read(ravelin::wire::kHeaderSize + 16);
    ASSERT_EQ(got.size(), ravelin::wire::kHeaderSize + 16);
    // The length field claims 4294967280 bytes, while the read above took only the header and the
    // 16 bytes after it.
    EXPECT_EQ(ravelin::wire::LoadU32(got.data() + 2), 0xFFFFFFF0u);
  }
  {
    SCOPED_TRACE("stall");
    RawClient client(Start(GameFault::Stall).Port());
    ASSERT_TRUE(client.Write(request));
    bool closed = false;
    // A short limit is enough here because silence is the expected result. `closed` must stay
    // false, which sets a stall apart from a drop.
    EXPECT_TRUE(client.Read(1, &closed, 200ms).empty());
    EXPECT_FALSE(closed);
  }
}

TEST_F(GcserverGame, BadFramesFromTheClientCloseItsConnectionAfterTheGoodOnes) {
  // The first case fails on its first two bytes, 'G' and 'E', which are 0x47 and 0x45. The second
  // is a header alone that announces 2000 bytes against a limit of 1024; no payload follows, so
  // the server has to refuse it from the header.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {Text("GET / HTTP/1.1\r\n\r\n"), "not a frame: bad magic 0x47 0x45"},
      {[] {
         Bytes header(ravelin::wire::kHeaderSize);
         ravelin::wire::EncodeHeader(header.data(), gcserver::kCmdEcho, 2000);
         return header;
       }(),
       "exceeds the maximum of 1024 bytes"},
  };
  for (const auto& [bad, reason] : cases) {
    SCOPED_TRACE(reason);
    // A fresh server for each case starts its counters anew, which is why `refused` is expected to
    // be exactly 1.
    GameServer& server = Start(GameFault::None, 1024);
    RawClient client(server.Port());
    Bytes bytes = RawClient::Frame(gcserver::kCmdEcho, Text("first"));
    // The good frame and the bad bytes travel in one write, so the echo has to be sent before the
    // connection is closed.
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    ASSERT_TRUE(client.Write(bytes));
    std::int32_t cmd = 0;
    Bytes payload;
    ASSERT_TRUE(client.ReadFrame(cmd, payload));
    EXPECT_EQ(payload, Text("first"));
    bool closed = false;
    EXPECT_TRUE(client.Read(1, &closed).empty());
    EXPECT_TRUE(closed);
    // The client can see the close before the server's thread has updated its counter, so the test
    // waits for the value instead of reading it once.
    EXPECT_TRUE(server.WaitUntil([](const gcserver::GameServerStats& s) { return s.refused.load() == 1; }, 5s));
    EXPECT_TRUE(Logged(reason));
  }
}

#ifdef GCSERVER_EXE
// `gcserver game` as a script starts it: it prints the port it listens on and stops
// cleanly on SIGTERM.
TEST(GcserverGameCommand, ServesUntilTerminated) {
  // The child writes its standard output into out[1] and the test reads out[0]. The parent closes
  // its own write end after the spawn; otherwise it would never see the end of the output if the
  // child died.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Port 0 lets the system pick a free port, so the test has to learn the number from the first
  // line printed.
  const char* argv[] = {GCSERVER_EXE, "game", "--port", "0", nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself and not -1, so success is 0.
  ASSERT_EQ(posix_spawn(&pid, GCSERVER_EXE, &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  // Reads one byte at a time so that nothing after the newline is swallowed before the next call.
  // Each byte may take up to 10 seconds; a timeout or the end of the output returns what has
  // arrived so far.
  auto readLine = [&] {
    std::string line;
    char c = 0;
    pollfd pfd{out[0], POLLIN, 0};
    while (::poll(&pfd, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    return line;
  };
  const std::string first = readLine();
  const std::string prefix = "gcserver game: listening on 127.0.0.1:";
  // rfind with position 0 only matches at the start, so this is a prefix test, and the port is
  // what follows the prefix.
  ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
  const int port = std::stoi(first.substr(prefix.size()));
  {
    RawClient client(static_cast<std::uint16_t>(port));
    ASSERT_TRUE(client.WriteFrame(gcserver::kCmdEcho, Text("ping")));
    std::int32_t cmd = 0;
    Bytes payload;
    ASSERT_TRUE(client.ReadFrame(cmd, payload));
    EXPECT_EQ(payload, Text("ping"));
  }
  ::kill(pid, SIGTERM);
  // The counts are those of the one client and the one echo above.
  EXPECT_EQ(readLine(), "gcserver game: stopped after 1 connections, 1 frames");
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(out[0]);
}

TEST(GcserverGameCommand, UnknownFaultIsRefused) {
  // popen passes on standard output only, so standard error is merged in by the shell to catch the
  // message wherever it is printed.
  const std::string command = std::string(GCSERVER_EXE) + " game --fault sideways 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) output += buffer;
  // pclose returns a wait status and not the exit code, hence the macros below.
  const int status = ::pclose(p);
  EXPECT_NE(output.find("unknown fault 'sideways'"), std::string::npos) << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}
#endif

}  // namespace
