// A download that an earlier start left half done, through gcpack and gameclient: the
// boot asks for the rest of the partial file with a Range request, the whole file's CRC
// decides, and bytes that do not belong to the file cost one failed attempt, never a
// wrong file; a server that ignores ranges sends the whole file, which replaces them.
// Both gcserver and nginx answer ranges; gcserver's "norange" switch ignores them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "e2e_support.h"
#include "updatetest/ContentServer.h"

using e2e::BootSuite;
using e2e::ClientArgs;
using e2e::ClientRun;
using e2e::Content;
using e2e::Project;
using e2e::RunClient;
using e2e::Servers;
using e2e::StoredInt;

namespace {

namespace fs = std::filesystem;

class Resume : public BootSuite {};

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Bytes(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed) % 251);
  return s;
}

TEST_P(Resume, APartialFileIsContinuedAndTheWholeFileChecked) {
  const std::string path = "big/data.bin";
  Project project(work, port, {}, Project::Scripts::Suite, {{path, Bytes(600 * 1024, 1)}});
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  auto servers = std::make_unique<Servers>(GetParam(), project, port, work);
  ASSERT_TRUE(servers->Ready()) << servers->Why();
  const auto data = Data("resume");
  const ClientRun first = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(testsupport::ReadFile(data / path), Bytes(600 * 1024, 1));

  const struct Case {
    const char* name;
    int version;
    bool goodBytes;     // the partial file holds the new file's first bytes, else others
    bool ignoresRange;  // gcserver sends the whole file with 200 (nginx always answers ranges)
  } cases[] = {{"continued", 3, true, false}, {"foreign bytes", 4, false, false}, {"range ignored", 5, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ignoresRange && GetParam() != Content::Gcserver) continue;
    // A new version of the file; an earlier start got 200 KiB of it.
    const std::string next = Bytes(600 * 1024, c.version);
    WriteFile(project.Platform() / path, next);
    ASSERT_TRUE(project.Publish(c.version)) << project.BuildOutput();
    if (c.ignoresRange) {
      servers.reset();
      servers = std::make_unique<Servers>(GetParam(), project, port, work,
                                          std::vector<std::string>{"/android/" + path + "=norange"});
      ASSERT_TRUE(servers->Ready()) << servers->Why();
    }
    const std::string crc = std::to_string(updatetest::ResourceCrc(next));
    const fs::path part = data / (path + "." + crc + ".gcpart");
    WriteFile(part, c.goodBytes ? next.substr(0, 200 * 1024) : Bytes(200 * 1024, 99));

    const ClientRun run = RunClient(ClientArgs(project, data, 300));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(run.Has("GameClient UpdateResState Enter!")) << run.out;
    EXPECT_EQ(testsupport::ReadFile(data / path), next);
    EXPECT_FALSE(fs::exists(part));
    // A server that answers the range continues the partial file: bytes that do not belong
    // to the file fail the whole file's CRC once, and the next attempt starts over. One
    // that ignores it sends the whole file, so the partial file starts over at once.
    EXPECT_EQ(run.Has("CheckCrc length or CRC mismatch"), !c.ignoresRange && !c.goodBytes) << run.out;
    EXPECT_TRUE(run.Has("e2e: Start")) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Content, Resume, ::testing::Values(Content::Gcserver, Content::Nginx), e2e::ContentName);

}  // namespace
