// File lists written by "gcpack filelist", read back the way the client reads them.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "files/ZipUtility.h"
#include "testsupport/TestSupport.h"
#include "update/AssetPathCache.h"

namespace {

// The first argument is the subcommand. The result carries the exit status and the printed text,
// and the tests check both.
testsupport::ToolRun Gcpack(const std::vector<std::string>& args) { return testsupport::RunTool(GCPACK_EXE, args); }

// Decompresses through the client's own ZipUtility, so a list the client could not unpack cannot
// pass. Failure returns a marker text instead of reading an empty optional, and the comparison in
// the test then shows it.
std::string Unpacked(const std::filesystem::path& list) {
  const std::string packed = testsupport::ReadFile(list);
  const auto text = client::ZipUtility::UnzipData({packed.begin(), packed.end()});
  return text ? std::string(text->begin(), text->end()) : "<not bzip2>";
}

TEST(GcpackFilelist, PackagedListIsWhatTheClientResolvesAndChecks) {
  testsupport::TempDir app;
  testsupport::TempDir data;
  const auto android = app.Path() / "android";
  app.Write("android/sub/abc.ab", "abc");  // CRC 640302372, the resource CRC's known value
  app.Write("android/it's a.ab", "");
  app.Write("android/other.bin", "");
  app.Write("android/skip.tmp", "x");
  app.Write("android/filelist.db", "an older list, not a resource");
  // The sub/abc.ab file matches both of the first two rules and takes 5 from the earlier one. The
  // it's a.ab file matches only *.ab and gets -2, and other.bin matches no rule and falls to the
  // default of 3. The last rule matches nothing, which is reported but still ends with status 0.
  const auto map = data.Write("priority.txt", "# first match wins\nsub/* 5\n*.ab -2\nnone/* 1\n");

  // The output replaces a file inside the scanned directory, so the tool has to leave its own
  // target out of the list.
  const auto run = Gcpack({"filelist", android.string(), (android / "filelist.db").string(), "--priority", map.string(),
                           "--exclude", "*.tmp", "--default-priority", "3"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\"none/*\" matches no file"), std::string::npos) << run.out;
  // Each line holds name, path, size, CRC and priority. The lines come in name order, although
  // sub/abc.ab was created first.
  EXPECT_EQ(Unpacked(android / "filelist.db"),
            "it's a.ab|it's a.ab|0|4294967295|-2\n"
            "other.bin|other.bin|0|4294967295|3\n"
            "sub/abc.ab|sub/abc.ab|3|640302372|5\n");

  // The packaged directory is the streaming path plus /android, which is where the tool wrote the
  // list. InitDB is not called, so every answer below comes from that list and not from a database
  // row.
  engine::Engine e{engine::EngineOptions{.streamingAssetsPath = app.Str(), .persistentDataPath = data.Str()}};
  client::AssetPathCache cache;
  cache.InitFileList();
  EXPECT_EQ(cache.GetBundlePath("sub/abc.ab"), app.Str() + "/android/sub/abc.ab");
  EXPECT_EQ(cache.GetFileCrc("sub/abc.ab"), "640302372");
  EXPECT_EQ(cache.GetFileCrc("it's a.ab"), "4294967295");  // no bytes: the register as it started
  EXPECT_EQ(cache.GetFileCrc("skip.tmp"), std::nullopt);
}

TEST(GcpackFilelist, ServerFormWritesTheNumberedListThenTheVersion) {
  testsupport::TempDir dir;
  dir.Write("res/a.ab", "abc");
  const auto server = dir.Path() / "server" / "android";
  // With --res-version the second path is a directory, which does not exist yet, and the number
  // goes into the list's name. No priority option is given, so the last field is 0.
  const auto run = Gcpack({"filelist", (dir.Path() / "res").string(), server.string(), "--res-version", "57"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Unpacked(server / "filelist_57.db"), "a.ab|a.ab|3|640302372|0\n");
  EXPECT_EQ(testsupport::ReadFile(server / "version"), "57");

  // Building from the server directory itself leaves the lists and the version out.
  std::filesystem::copy_file(dir.Path() / "res" / "a.ab", server / "a.ab");
  // The directory now also holds filelist_57.db and version, yet a.ab must remain the only line.
  ASSERT_EQ(Gcpack({"filelist", server.string(), server.string(), "--res-version", "58"}).status, 0);
  EXPECT_EQ(Unpacked(server / "filelist_58.db"), "a.ab|a.ab|3|640302372|0\n");
}

TEST(GcpackFilelist, BadInputFailsAndWritesNothing) {
  struct Case {
    const char* what;
    const char* file;      // a resource file to create
    const char* priority;  // the priority map's text, or null for none
  };
  const Case cases[] = {
      {"a name with the field separator", "a|b.ab", nullptr},
      {"a name with a line break", "a\nb.ab", nullptr},
      {"a name that is not UTF-8", "a\xff.ab", nullptr},
      {"a rule without a priority", "a.ab", "*.ab\n"},
      {"a priority that is not a number", "a.ab", "*.ab high\n"},
      {"a priority beyond 32 bits", "a.ab", "*.ab 2147483648\n"},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case keeps an out.db from an earlier one from deciding the check
    // below.
    testsupport::TempDir dir;
    dir.Write(std::string("res/") + c.file, "x");
    std::vector<std::string> args = {"filelist", (dir.Path() / "res").string(), (dir.Path() / "out.db").string()};
    if (c.priority != nullptr) {
      args.push_back("--priority");
      args.push_back(dir.Write("p.txt", c.priority).string());
    }
    const auto run = Gcpack(args);
    EXPECT_EQ(run.status, 1) << c.what << ": " << run.out;
    EXPECT_NE(run.out.find("gcpack: filelist: "), std::string::npos) << c.what << ": " << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.db")) << c.what;
  }
  testsupport::TempDir dir;
  // For a missing source directory only a nonzero status is required, not exactly 1 as in the
  // cases above.
  EXPECT_NE(Gcpack({"filelist", (dir.Path() / "missing").string(), (dir.Path() / "out.db").string()}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.db"));
}

}  // namespace
