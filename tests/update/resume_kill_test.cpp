#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/TestSupport.h"
#include "updatetest/ContentServer.h"

namespace {

namespace fs = std::filesystem;
using updatetest::ContentServer;
using updatetest::Fault;

pid_t Spawn(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Killed with SIGKILL at random moments of a slow download, the downloader never leaves a
// file at the target that fails its CRC: the target holds the whole verified file or
// nothing, and the bytes of the cut transfers wait in the partial file. The run that is
// let finish resumes from them and stores the file.
TEST(ResumeKill, AKilledDownloadNeverLeavesAFileThatFailsItsCrc) {
  std::string body(256 * 1024, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 253);
  ContentServer server;
  server.Put("/android/big.ab", body);
  server.SetFault("/android/big.ab", {.kind = Fault::Trickle, .bytes = 8192, .intervalMs = 6});
  testsupport::TempDir data;
  const std::string crc = std::to_string(updatetest::ResourceCrc(body));
  const std::vector<std::string> args = {
      RESUME_CHILD, data.Str(), server.Url("/android/big.ab"), "big.ab", std::to_string(body.size()), crc};
  std::mt19937 random(12345);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const pid_t pid = Spawn(args);
    ASSERT_GT(pid, 0);
    // A child that starts slowly (a loaded machine, a sanitized build) may not have
    // received a byte within a fixed time: wait for its partial file to appear, then kill
    // it a random moment into the transfer.
    const fs::path partial = data.Path() / ("big.ab." + crc + ".gcpart");
    for (int wait = 0; wait < 400 && !fs::exists(partial); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (fs::exists(data.Path() / "big.ab")) {
      EXPECT_EQ(testsupport::ReadFile(data.Path() / "big.ab"), body);
    }
  }
  const pid_t pid = Spawn(args);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testsupport::ReadFile(data.Path() / "big.ab"), body);
  EXPECT_FALSE(fs::exists(data.Path() / ("big.ab." + crc + ".gcpart")));
  // At least one run went on from where a killed one stopped.
  bool resumed = false;
  for (const auto& range : server.Ranges("/android/big.ab")) resumed = resumed || range.rfind("bytes=", 0) == 0;
  EXPECT_TRUE(resumed);
}

}  // namespace
