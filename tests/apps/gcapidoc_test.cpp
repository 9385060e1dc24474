// gcapidoc's command line: a mistyped option or a missing folder is a usage error that
// writes nothing, and --check on this tree agrees with the checked-in pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/TestSupport.h"

namespace {

TEST(GcapidocTest, ArgumentsAreCheckedBeforeAnythingIsWritten) {
  testsupport::TempDir dir;
  const std::string missing = (dir.Path() / "missing").string();
  // Status 2 marks a command line the tool refuses, while asking for help succeeds with 0. The
  // second row passes two folders that exist, so it is their number that is refused.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--chek", dir.Str()}, 2, "unexpected argument '--chek'"},
      {{dir.Str(), dir.Str()}, 2, "unexpected argument"},
      {{missing}, 2, "is not a folder"},
      {{"--check", missing}, 2, "is not a folder"},
      {{"--help"}, 0, "usage: gcapidoc"},
  };
  for (const auto& c : cases) {
    const testsupport::ToolRun run = testsupport::RunTool(GCAPIDOC, c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
  // One check after the loop covers all five runs, because they share this folder and the test
  // itself puts nothing in it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(GcapidocTest, WritesBothPagesAndChecksThem) {
  testsupport::TempDir dir;
  // The folder is still empty, so pages that are absent count as stale. That gives status 1,
  // distinct from the 2 of a usage error.
  const testsupport::ToolRun stale = testsupport::RunTool(GCAPIDOC, {"--check", dir.Str()});
  EXPECT_EQ(stale.status, 1) << stale.out;
  EXPECT_NE(stale.out.find("is stale"), std::string::npos) << stale.out;

  const testsupport::ToolRun write = testsupport::RunTool(GCAPIDOC, {dir.Str()});
  ASSERT_EQ(write.status, 0) << write.out;
  // The tool has to create docs and docs/lua itself.
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "docs/api.md"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "docs/lua/api.lua"));
  EXPECT_EQ(testsupport::RunTool(GCAPIDOC, {"--check", dir.Str()}).status, 0);
}

}  // namespace
