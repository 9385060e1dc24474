// A file list from a hostile content server, whose paths climb out of the writable
// directory (with "/" and "\"), name absolute and UNC paths, hold a NUL byte, are longer
// than any file system takes, or are not UTF-8. Every such file is served, with a right
// CRC, wherever the URL would lead, so only the client's own refusal keeps it out; a sound
// entry in the same list is still installed, and nothing is written outside the writable
// directory.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e_support.h"
#include "fault_support.h"
#include "files/ZipUtility.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlaying = "GameClient PlayingState Enter!";

TEST(HostileFileList, NothingIsWrittenOutsideTheWritableDirectory) {
  testsupport::TempDir work;
  const int port = e2e::FreePort();
  e2e::Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();

  // The writable directory sits alone in a folder of its own, so that anything beside it
  // is an escape.
  const fs::path jail = work.Path() / "jail";
  const fs::path data = jail / "data";
  fs::create_directories(data);

  const std::string body = "a file from a hostile list";
  const std::uint64_t crc = fault::FileCrc([&] {
    const fs::path f = work.Path() / "body";
    std::ofstream(f, std::ios::binary) << body;
    return f;
  }());
  // Served at every place a climbing URL could reach: the tree's root and its platform folder.
  for (const fs::path& dir : {project.Server(), project.Platform(), project.Platform() / "sub"}) {
    fs::create_directories(dir);
    for (const char* name : {"outside.ab", "good.ab", "x.ab"}) std::ofstream(dir / name, std::ios::binary) << body;
  }

  const std::string absolute = (jail / "absolute.ab").string();
  const std::string overlong = std::string(5000, 'n') + ".ab";
  const std::vector<std::string> paths = {
      "../outside.ab",
      "../../outside.ab",
      "sub/../../outside.ab",
      "..\\outside.ab",
      "sub\\..\\..\\outside.ab",
      absolute,
      "\\\\server\\share\\x.ab",
      "//server/share/x.ab",
      std::string("x.ab\0../../outside.ab", 21),
      overlong,
      "sub/" + overlong,
      "\xff\xfe/x.ab",
      "\xc0\xae\xc0\xae/outside.ab",  // an overlong encoding of ".."
      "sub/",
      ".",
  };
  std::string list;
  int n = 0;
  for (const auto& p : paths)
    list += "hostile" + std::to_string(n++) + ".ab|" + p + "|" + std::to_string(body.size()) + "|" +
            std::to_string(crc) + "|0\n";
  list += "good.ab|good.ab|" + std::to_string(body.size()) + "|" + std::to_string(crc) + "|0\n";
  const auto packed = client::ZipUtility::ZipData(std::vector<std::uint8_t>(list.begin(), list.end()));
  ASSERT_FALSE(packed.empty());
  std::ofstream(project.Platform() / "filelist_7.db", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
  std::ofstream(project.Platform() / "version", std::ios::trunc) << "7";

  e2e::Servers servers(e2e::Content::Gcserver, project, port, work);
  ASSERT_TRUE(servers.Ready()) << servers.Why();
  const auto before = fault::Tree(work.Path());
  const e2e::ClientRun run = e2e::RunClient(e2e::ClientArgs(project, data, 900));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.Has(kPlaying)) << run.out;

  // Beside the writable directory: nothing new.
  std::vector<std::string> besides;
  for (const auto& e : fs::directory_iterator(jail))
    if (e.path() != data) besides.push_back(e.path().string());
  EXPECT_EQ(besides, std::vector<std::string>{});
  std::vector<std::string> grown;
  for (const auto& f : fault::Tree(work.Path()))
    if (!std::binary_search(before.begin(), before.end(), f) && f.rfind("jail/data/", 0) != 0 &&
        f.find(".log") == std::string::npos)
      grown.push_back(f);
  EXPECT_EQ(grown, std::vector<std::string>{}) << "files outside the writable directory";
  // Inside it: the sound entry arrived, and no row names a hostile path.
  EXPECT_TRUE(fs::is_regular_file(data / "good.ab")) << run.out;
  std::string error;
  for (const auto& row : fault::DatabaseRows(data, error)) {
    EXPECT_EQ(row.bundleName.rfind("hostile", 0), std::string::npos) << row.bundleName << " -> " << row.filePath;
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(fault::CheckInstalled(data, {}, {"good.ab"}), "") << run.out;
}

}  // namespace
