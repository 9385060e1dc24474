// gameclient killed with SIGKILL at random moments of its download phase, each time
// followed by a clean start on the same data directory: that start reaches play, every
// row of the file-list database points at a file whose CRC is the row's and the list's,
// every file the boot downloads is installed, and no temporary file is left.
//
// The moments are drawn from a seed printed at the start (FAULT_SEED=N repeats a run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "e2e_support.h"
#include "fault_support.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kUpdateRes = "GameClient UpdateResState Enter!";
constexpr const char* kLoading = "GameClient LoadingState Enter!";
constexpr const char* kPlaying = "GameClient PlayingState Enter!";
constexpr int kKillsWanted = 20;
constexpr int kFrames = 900;

// The files a complete boot downloads: those of the served list at priority 0 or above
// whose packaged copy is missing or different.
std::vector<std::string> BootDownloads(const e2e::Project& project, const std::vector<fault::ListEntry>& list) {
  std::vector<std::string> names;
  for (const auto& e : list) {
    if (e.priority < 0) continue;
    const fs::path packaged = project.App() / "StreamingAssets/android" / e.path;
    if (fs::exists(packaged) && fault::FileCrc(packaged) == e.crc) continue;
    names.push_back(e.name);
  }
  return names;
}

TEST(KillDuringDownload, EveryRestartAfterAKillReachesPlayWithSoundFiles) {
  testsupport::TempDir work;
  const int port = e2e::FreePort();
  e2e::Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  // Each resource answer waits a little, so that the download phase lasts long enough to
  // be cut at many points (the server information and the list are delayed as well).
  e2e::Servers servers(e2e::Content::Gcserver, project, port, work, {"*=delay:15"});
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const std::vector<fault::ListEntry> list = fault::ServedList(project.Platform());
  ASSERT_FALSE(list.empty());
  const std::vector<std::string> expected = BootDownloads(project, list);
  ASSERT_GE(expected.size(), 2u) << "the project downloads too little to be cut";

  // A run left alone gives the length of the download phase.
  double phase = 0;
  {
    const fs::path data = work.Path() / "data-whole";
    fault::Client whole(e2e::ClientArgs(project, data, kFrames), work.Path() / "whole.log");
    ASSERT_TRUE(whole.WaitForLog(kUpdateRes, 60)) << whole.Log();
    const auto start = Clock::now();
    ASSERT_TRUE(whole.WaitForLog(kLoading, 60)) << whole.Log();
    phase = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(whole.WaitForLog(kPlaying, 60)) << whole.Log();
    whole.Kill();
    EXPECT_EQ(fault::CheckInstalled(data, list, expected), "");
  }

  const char* seedText = std::getenv("FAULT_SEED");
  const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                            : static_cast<unsigned>(Clock::now().time_since_epoch().count());
  std::printf("kill moments from FAULT_SEED=%u, download phase %.3f s\n", seed, phase);
  std::mt19937 random(seed);
  // The phase's length varies from run to run (one whole run measured it), so moments are
  // drawn from its first three quarters: a moment past the end of a shorter phase counts
  // for nothing, and too many of those would leave too few kills within the bound.
  std::uniform_real_distribution<double> moment(0.0, 0.75 * phase);

  int kills = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(200);
  for (int i = 0; kills < kKillsWanted && Clock::now() < deadline && i < 6 * kKillsWanted; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const fs::path data = work.Path() / ("data-" + std::to_string(i));
    bool inPhase = false;
    double at = 0;
    {
      fault::Client client(e2e::ClientArgs(project, data, 100 * kFrames), work.Path() / "killed.log");
      ASSERT_TRUE(client.WaitForLog(kUpdateRes, 60)) << client.Log();
      at = moment(random);
      std::this_thread::sleep_for(std::chrono::duration<double>(at));
      const bool killed = client.Kill();
      inPhase = killed && client.Log().find(kLoading) == std::string::npos;
    }
    if (!inPhase) continue;  // it had left the phase: a moment that does not count
    ++kills;
    const e2e::ClientRun restart = e2e::RunClient(e2e::ClientArgs(project, data, kFrames));
    ASSERT_EQ(restart.status, 0) << restart.out;
    ASSERT_TRUE(restart.Has(kPlaying)) << "killed at " << at << " s into the phase\n" << restart.out;
    const std::string faults = fault::CheckInstalled(data, list, expected);
    EXPECT_EQ(faults, "") << "killed at " << at << " s into the phase (FAULT_SEED=" << seed << ")";
    if (!faults.empty()) break;
  }
  EXPECT_GE(kills, kKillsWanted) << "too few kills landed in the download phase within the time bound";
}

}  // namespace
