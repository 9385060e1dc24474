// The whole boot as a user runs it: the sample project built by gcpack, its newer resource
// version served by gcserver on loopback, and gameclient booting through the hot update
// into play, then a second start that finds nothing to download.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "testsupport/TestSupport.h"

extern char** environ;

namespace {

// A loopback port that is free now (bound and released); the server binds it next.
int FreePort() {
  std::string out;
  testsupport::RunCommand("python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\", 0)); "
                          "print(s.getsockname()[1])'",
                          &out);
  return std::stoi(out);
}

class Server {
 public:
  Server(const std::string& content, int port, const std::string& log) {
    const std::string portText = std::to_string(port);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::string exe = GCSERVER;
    char* argv[] = {exe.data(), const_cast<char*>("http"), const_cast<char*>("--port"), const_cast<char*>(portText.c_str()),
                    const_cast<char*>("--content"), const_cast<char*>(content.c_str()), nullptr};
    if (posix_spawn(&_pid, exe.c_str(), &fa, nullptr, argv, environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Server() {
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      int status = 0;
      waitpid(_pid, &status, 0);
    }
  }
  bool Started() const { return _pid > 0; }

 private:
  pid_t _pid = -1;
};

bool WaitForLine(const std::string& file, const std::string& text) {
  for (int i = 0; i < 100; ++i) {
    if (testsupport::ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(SampleBoot, FirstStartDownloadsAndPlaysSecondStartFindsNothingToDownload) {
  testsupport::TempDir work;
  const int port = FreePort();
  const std::string out = (work.Path() / "sample").string();
  testsupport::ToolRun pack = testsupport::RunTool(
      GCPACK, {"app", (testsupport::SourceDir() / "examples/sample").string(), out, "--port", std::to_string(port)});
  ASSERT_EQ(pack.status, 0) << pack.out;

  const std::string serverLog = (work.Path() / "server.log").string();
  Server server(out + "/server", port, serverLog);
  ASSERT_TRUE(server.Started());
  ASSERT_TRUE(WaitForLine(serverLog, "listening on")) << testsupport::ReadFile(serverLog);

  const std::string data = (work.Path() / "data").string();
  const auto first = testsupport::RunTool(
      GAMECLIENT, {"--app", out + "/app", "--data", data, "--clock", "real", "--seconds", "12"});
  EXPECT_EQ(first.status, 0) << first.out;
  for (const char* line : {"GameClient UpdateResState Enter!", "GameClient LoadingState Enter!",
                           "GameClient PlayingState Enter!", "sample: Start"})
    EXPECT_NE(first.out.find(line), std::string::npos) << line << "\n" << first.out;

  const auto second = testsupport::RunTool(
      GAMECLIENT, {"--app", out + "/app", "--data", data, "--clock", "real", "--seconds", "8"});
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(second.out.find("GameClient UpdateResState Enter!"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("GameClient PlayingState Enter!"), std::string::npos) << second.out;
}
