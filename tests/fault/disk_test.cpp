// A writable directory that fills up during the downloads (a small tmpfs mounted there):
// the run ends cleanly in play with the resources at hand and records no file it could
// not store; once there is room, the next start installs everything. Where mounting is
// refused (not root, or no mount privilege in a container) the suite is skipped with a
// message.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "e2e_support.h"
#include "fault_support.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlaying = "GameClient PlayingState Enter!";
constexpr int kFrames = 900;
// Pages for the file-list database (with its write-ahead log and its 32 KiB index of
// shared memory) and the preferences. With no room for more, the batch is refused before
// a byte is fetched (the free-space check), and the file fetched on demand during play
// fails mid-write.
constexpr std::int64_t kRoomPages = 64;

class Mount {
 public:
  Mount(const fs::path& dir, std::int64_t bytes) : _dir(dir) {
    fs::create_directories(dir);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) _why = std::strerror(errno);
  }
  ~Mount() {
    if (_why.empty()) ::umount2(_dir.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return _why.empty(); }
  const std::string& Why() const { return _why; }
  bool Grow(std::int64_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    return ::mount("tmpfs", _dir.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
  }

 private:
  fs::path _dir;
  std::string _why;
};

TEST(FullDisk, DownloadsIntoAFullDirectoryFailCleanlyAndRecoverWhenThereIsRoom) {
  testsupport::TempDir work;
  const int port = e2e::FreePort();
  e2e::Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  const std::vector<fault::ListEntry> list = fault::ServedList(project.Platform());
  std::vector<std::string> expected;
  std::int64_t pages = 0, largest = 0;
  for (const auto& e : list) {
    if (e.priority < 0) continue;
    const fs::path packaged = project.App() / "StreamingAssets/android" / e.path;
    if (fs::exists(packaged) && fault::FileCrc(packaged) == e.crc) continue;
    expected.push_back(e.name);
    pages += (e.size + 4095) / 4096;
    largest = std::max<std::int64_t>(largest, (e.size + 4095) / 4096);
  }
  ASSERT_GE(expected.size(), 2u) << "the project downloads too little to fill a directory";

  // Room for the database and the preferences, and for every download but the largest:
  // whatever order the files come in, at least one cannot be stored.
  const fs::path data = work.Path() / "data";
  Mount mount(data, (kRoomPages + pages - largest) * 4096);
  if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs at the writable directory (" << mount.Why() << ")";

  e2e::Servers servers(e2e::Content::Gcserver, project, port, work);
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const e2e::ClientRun full = e2e::RunClient(e2e::ClientArgs(project, data, kFrames));
  ASSERT_EQ(full.status, 0) << full.out;
  EXPECT_TRUE(full.Has(kPlaying)) << "a full directory must not stop the boot\n" << full.out;
  // Whatever was recorded is sound; what did not fit is simply not installed.
  EXPECT_EQ(fault::CheckInstalled(data, list, {}), "") << full.out;
  std::string error;
  std::size_t installedWhenFull = 0;
  for (const auto& row : fault::DatabaseRows(data, error))
    installedWhenFull += std::count(expected.begin(), expected.end(), row.bundleName);

  ASSERT_TRUE(mount.Grow(256ll << 20)) << std::strerror(errno);
  const e2e::ClientRun again = e2e::RunClient(e2e::ClientArgs(project, data, kFrames));
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(again.Has(kPlaying)) << again.out;
  EXPECT_EQ(fault::CheckInstalled(data, list, expected), "") << again.out;
  EXPECT_LT(installedWhenFull, expected.size())
      << "the directory never filled up (" << pages << " pages of downloads, the largest " << largest
      << "): the first run proved nothing\n"
      << full.out;
}

}  // namespace
