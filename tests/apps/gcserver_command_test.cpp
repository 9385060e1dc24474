// `gcserver` as a script starts it: the status of a bad command line, a port that another
// process serves, and a stop signal sent the moment a server says it listens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/TestSupport.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Every usage error ends with status 1, the status of a server that cannot start, and one
// "gcserver: " line; not with the parser's own codes.
TEST(GcserverCommand, UsageErrorsEndWithStatusOne) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"no subcommand", {}, "a subcommand is required"},
      {"unknown subcommand", {"gmae", "--port", "0"}, "gmae"},
      {"unknown option", {"http", "--bogus"}, "--bogus"},
      {"missing value", {"game", "--port"}, "--port"},
      {"bad number", {"game", "--port", "eighty"}, "eighty"},
      {"out of range", {"http", "--port", "70000"}, "70000"},
      {"missing directory", {"http", "--content", "/no/such/dir"}, "/no/such/dir"},
      {"extra argument", {"http", "extra"}, "extra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testsupport::ToolRun run = testsupport::RunTool(GCSERVER_EXE, c.args);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out.rfind("gcserver: ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
  for (const std::vector<std::string>& help : {std::vector<std::string>{"--help"}, {"http", "--help"}}) {
    const testsupport::ToolRun run = testsupport::RunTool(GCSERVER_EXE, help);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out;
  }
}

// A gcserver whose standard output is a pipe of the test's.
class Server {
 public:
  // With fullPipe, the pipe is filled before the server starts (with newlines), so the
  // server blocks on its first line until the test reads.
  Server(const std::vector<std::string>& args, bool fullPipe = false) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    if (fullPipe) {
      // The flag is the pipe's own, shared with the server's copy: cleared again below.
      ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
      const std::string filler(4096, '\n');
      while (::write(fds[1], filler.data(), filler.size()) > 0) {
      }
      while (::write(fds[1], "\n", 1) == 1) {
      }
      ::fcntl(fds[1], F_SETFL, 0);
    }
    std::vector<std::string> owned{GCSERVER_EXE};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (posix_spawn(&_pid, GCSERVER_EXE, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    _out = fds[0];
  }
  ~Server() {
    if (_pid > 0) Stop(SIGKILL);
    if (_out >= 0) ::close(_out);
  }

  bool Started() const { return _pid > 0 && _out >= 0; }
  pid_t Pid() const { return _pid; }

  // The next line that is not filler, without its newline ("" at the end of the output,
  // or when nothing comes for 20 seconds).
  std::string Line() {
    for (;;) {
      const auto newline = _buffer.find('\n');
      if (newline != std::string::npos) {
        std::string line = _buffer.substr(0, newline);
        _buffer.erase(0, newline + 1);
        if (line.empty()) continue;
        return line;
      }
      pollfd pfd{_out, POLLIN, 0};
      char chunk[4096];
      if (::poll(&pfd, 1, 20000) <= 0) return {};
      const ssize_t n = ::read(_out, chunk, sizeof chunk);
      if (n <= 0) return {};
      _buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // The port of its "listening on 127.0.0.1:PORT" line, 0 when that is not the next line.
  int ListeningPort() {
    const std::string line = Line();
    const auto at = line.find("listening on 127.0.0.1:");
    return at == std::string::npos ? 0 : std::stoi(line.substr(at + 23));
  }

  // Sends the signal and reaps.
  int Stop(int signo) {
    ::kill(_pid, signo);
    return Wait();
  }
  // Reaps: the exit status, or 128 + the signal that ended it. A server still running
  // after 20 seconds is killed (-1), so a server that ignores its stop fails the test
  // instead of hanging it.
  int Wait() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Whether the signal would leave the process alive now: its main thread blocks it or
  // has a handler for it (the masks in /proc).
  bool Survives(int signo) const {
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    bool held = false;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigCgt:", 0) == 0)
        held = held || ((std::stoull(line.substr(7), nullptr, 16) >> (signo - 1)) & 1) != 0;
    return held;
  }

 private:
  pid_t _pid = -1;
  int _out = -1;
  std::string _buffer;
};

// The HTTP library's default socket option lets a second server share a busy port and
// split its requests; both servers refuse the port instead, as the system says it.
TEST(GcserverCommand, APortThatAnotherProcessServesIsRefused) {
  for (const char* first : {"http", "game"}) {
    SCOPED_TRACE(first);
    Server holder({first, "--port", "0"});
    ASSERT_TRUE(holder.Started());
    const int port = holder.ListeningPort();
    ASSERT_GT(port, 0);
    for (const char* second : {"http", "game"}) {
      SCOPED_TRACE(second);
      // Bounded: a server that took the port would otherwise serve until stopped.
      std::string out;
      const int status = testsupport::RunCommand(
          "timeout 20 " + std::string(GCSERVER_EXE) + " " + second + " --port " + std::to_string(port), &out);
      EXPECT_EQ(status, 1) << out;
      EXPECT_NE(out.find("cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use"),
                std::string::npos)
          << out;
      EXPECT_EQ(out.find("listening on"), std::string::npos) << out;
    }
    EXPECT_EQ(holder.Stop(SIGTERM), 0);
  }
}

// The stop signals are taken care of before the "listening" line is written: the server is
// held on that line (its output pipe is full), the test sees that SIGTERM would not kill
// it and sends it there, and the server still writes the line whole and stops cleanly once
// its output drains.
TEST(GcserverCommand, ASignalAsSoonAsTheListeningLineStopsTheServerCleanly) {
  for (const char* which : {"http", "game"}) {
    SCOPED_TRACE(which);
    Server server({which, "--port", "0"}, true);
    ASSERT_TRUE(server.Started());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!server.Survives(SIGTERM) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(server.Survives(SIGTERM)) << "SIGTERM would kill the server while it writes its first line";
    ::kill(server.Pid(), SIGTERM);
    EXPECT_GT(server.ListeningPort(), 0);
    EXPECT_EQ(server.Line().rfind(std::string("gcserver ") + which + ": stopped after", 0), 0u);
    EXPECT_EQ(server.Wait(), 0);
  }
}

}  // namespace
