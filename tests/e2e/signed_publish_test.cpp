// Signed file lists and gcpack publish through gameclient, with the content from gcserver
// and once more as static files from nginx: a client with a public key boots on a list
// signed with its private key and refuses one that is not; a version added by gcpack
// publish reaches a client that holds the previous one, which fetches only what changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "e2e_support.h"

using e2e::BootSuite;
using e2e::ClientArgs;
using e2e::ClientRun;
using e2e::Project;
using e2e::RunClient;
using e2e::Servers;
using States = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;

const States kDownloaded{"GetFileList", "CompareFileList", "UpdateRes", "Loading", "Playing"};
const States kRefused{"GetFileList", "Loading", "Playing"};

States AfterCheckRes(const ClientRun& run) {
  const States states = run.States();
  const auto at = std::find(states.begin(), states.end(), "CheckRes");
  return at == states.end() ? States{} : States(at + 1, states.end());
}

// A PEM Ed25519 private key made by the openssl command, as a publisher makes one.
fs::path NewKey(const testsupport::TempDir& work, const std::string& name) {
  const fs::path key = work.Path() / name;
  const auto run = testsupport::RunTool("/usr/bin/openssl", {"genpkey", "-algorithm", "ed25519", "-out", key.string()});
  EXPECT_EQ(run.status, 0) << run.out;
  return key;
}

// The served list of version 2 again, signed (the priorities as the project's build gave them).
bool SignList(const Project& project, const fs::path& key) {
  const auto run = testsupport::RunTool(
      GCPACK, {"filelist", project.Platform().string(), project.Platform().string(), "--res-version", "2", "--priority",
               (testsupport::SourceDir() / "examples/sample/update/priorities").string(), "--sign-key", key.string()});
  EXPECT_EQ(run.status, 0) << run.out;
  return run.status == 0;
}

class SignedPublish : public BootSuite {};

TEST_P(SignedPublish, AClientWithAKeyBootsOnlyOnAListSignedWithIt) {
  if (!fs::exists("/usr/bin/openssl")) GTEST_SKIP() << "the openssl command is not installed";
  const fs::path key = NewKey(work, "key.pem");
  const fs::path otherKey = NewKey(work, "other.pem");
  const auto pub = testsupport::RunTool(GCPACK, {"pubkey", key.string()}, true);
  ASSERT_EQ(pub.status, 0) << pub.out;
  // The sample's plain configuration with the key line that gcpack pubkey prints.
  std::string config = testsupport::ReadFile(testsupport::SourceDir() / "examples/sample/config/config.game");
  config.insert(config.find('{') + 1, "\n  " + pub.out.substr(0, pub.out.find('\n')) + ",");
  Project project(work, port, config);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  const std::string otherSig = [&] {
    if (!SignList(project, otherKey)) return std::string();
    return testsupport::ReadFile(project.Platform() / "filelist_2.db.sig");
  }();
  ASSERT_TRUE(SignList(project, key));
  const fs::path sig = project.Platform() / "filelist_2.db.sig";
  const std::string goodSig = testsupport::ReadFile(sig);

  const struct {
    const char* name;
    std::optional<std::string> sig;  // nothing: no signature served
    States road;
  } cases[] = {
      {"signed with the key", goodSig, kDownloaded},
      {"signed with another key", otherSig, kRefused},
      {"no signature", std::nullopt, kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sig) {
      std::ofstream(sig, std::ios::binary | std::ios::trunc) << *c.sig;
    } else {
      fs::remove(sig);
    }
    Servers servers(GetParam(), project, port, work);
    ASSERT_TRUE(servers.Ready()) << servers.Why();
    const ClientRun run = RunClient(ClientArgs(project, Data(c.name), 500));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(AfterCheckRes(run), c.road) << run.out;
    if (c.road == kRefused) {
      // One line says why, and the boot goes on with the packaged files.
      EXPECT_EQ(run.Count("Get File List Fail : "), 1) << run.out;
      EXPECT_EQ(run.Count("Get File List Fail : filelist_2.db refused: "), 1) << run.out;
      EXPECT_FALSE(fs::exists(Data(c.name) / "notes.ab"));
    } else {
      EXPECT_EQ(run.Count("Get File List Fail : "), 0) << run.out;
      EXPECT_EQ(testsupport::ReadFile(Data(c.name) / "notes.ab"),
                testsupport::ReadFile(project.Platform() / "notes.ab"));
    }
    EXPECT_TRUE(run.Has("e2e: Start")) << run.out;
  }
}

// Each file of the data directory by its path, with what tells a file written anew from
// one left alone.
std::map<std::string, std::pair<ino_t, std::int64_t>> Files(const fs::path& data) {
  std::map<std::string, std::pair<ino_t, std::int64_t>> out;
  for (const auto& e : fs::recursive_directory_iterator(data)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0) continue;
    out[e.path().lexically_relative(data).generic_string()] = {
        st.st_ino, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }
  return out;
}

TEST_P(SignedPublish, APublishedVersionReachesAClientThatFetchesOnlyWhatChanged) {
  Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();
  const fs::path source = work.Path() / "project";
  const auto data = Data("player");
  {
    Servers servers(GetParam(), project, port, work);
    ASSERT_TRUE(servers.Ready()) << servers.Why();
    const ClientRun first = RunClient(ClientArgs(project, data, 300));
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(AfterCheckRes(first), kDownloaded) << first.out;
  }
  const auto before = Files(data);
  ASSERT_TRUE(before.contains("notes.ab") && before.contains("events.json"));

  // A new file and a changed one in the project; the rest is as served.
  work.Write("project/update/files/extra/news.txt", "version 3 news");
  work.Write("project/update/files/events.json", R"({"events": ["winter", "spring"]})");
  const auto published = testsupport::RunTool(GCPACK, {"publish", source.string(), project.Server().string()});
  ASSERT_EQ(published.status, 0) << published.out;
  EXPECT_NE(published.out.find("version 3 (after 2): 1 added, 1 changed, 0 removed"), std::string::npos)
      << published.out;

  Servers servers(GetParam(), project, port, work);
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const ClientRun second = RunClient(ClientArgs(project, data, 300));
  ASSERT_EQ(second.status, 0) << second.out;
  // A boot that downloaded stores no version, so the client still says 0.
  EXPECT_TRUE(second.Has("CheckVersion : 0 3")) << second.out;
  EXPECT_EQ(AfterCheckRes(second), kDownloaded) << second.out;
  EXPECT_EQ(testsupport::ReadFile(data / "extra/news.txt"), "version 3 news");
  EXPECT_EQ(testsupport::ReadFile(data / "events.json"), R"({"events": ["winter", "spring"]})");
  // Only the two were fetched: every other downloaded file is the one the first boot wrote.
  const auto after = Files(data);
  for (const auto& [path, seen] : before) {
    if (path == "events.json" || !path.ends_with(".ab")) continue;  // the databases and preferences change
    EXPECT_EQ(after.at(path), seen) << path;
  }
  EXPECT_NE(after.at("events.json"), before.at("events.json"));
}

INSTANTIATE_TEST_SUITE_P(Content, SignedPublish, ::testing::Values(e2e::Content::Gcserver, e2e::Content::Nginx),
                         e2e::ContentName);

}  // namespace
