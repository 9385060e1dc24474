// gcpack run as a packager runs it, its output read back by the client's own readers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "files/JsonConverter.h"
#include "testsupport/TestSupport.h"
#include "tools/GameTool.h"

namespace {

using client::GameConfig;

using testsupport::ToolRun;

// Standard error is merged in only when asked.
ToolRun Gcpack(const std::vector<std::string>& args, bool withStderr = false) {
  // RunTool's last argument has the opposite sense of withStderr, hence the negation. Tests that
  // compare the output exactly leave the flag off, so that only standard output counts.
  return testsupport::RunTool(GCPACK_EXE, args, !withStderr);
}

// The client keeps its configuration in static maps, so entries would outlive a test. Clearing on
// both sides keeps a test from seeing what an earlier one set, and from passing its own on.
class GcpackTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    GameConfig::ClientConfigMap.clear();
    GameConfig::ServerConfigMap.clear();
  }
  testsupport::TempDir dir;
};

TEST_F(GcpackTest, SealedConfigurationIsReadByInitAndWinsOverConfigGame) {
  // The input starts with a UTF-8 byte order mark and ends with a newline, and sealing has to
  // accept both. LogEnable is a JSON boolean, not a string, and still has to read back as true.
  const auto json = dir.Write("client.json", "\xEF\xBB\xBF{\"LogEnable\": true, \"Shared\": \"sealed\"}\n");
  const auto assets = dir.Path() / "StreamingAssets";
  // Shared stands in both files with different values, and AppVersion only here. So the test can
  // tell a sealed entry that wins from a plain file that is ignored altogether.
  dir.Write("StreamingAssets/config.game", R"({"Shared": "plain", "AppVersion": "3.1.0"})");
  const ToolRun run = Gcpack({"seal-config", json.string(), (assets / "internal").string()});
  ASSERT_EQ(run.status, 0) << run.out;

  // Enciphered: the key does not show in the packaged bytes.
  EXPECT_EQ(testsupport::ReadFile(assets / "internal").find("LogEnable"), std::string::npos);

  engine::LogCapture log;
  // Init takes no path: the engine's options point it at this folder, so the engine has to exist
  // before the call.
  engine::Engine e{engine::EngineOptions{.streamingAssetsPath = assets.string()}};
  GameConfig::Init();
  // The default is false, so true can only come from the sealed file.
  EXPECT_TRUE(GameConfig::GetClientConfigBool("LogEnable", false));
  EXPECT_EQ(GameConfig::GetClientConfig("Shared", ""), "sealed");
  EXPECT_EQ(GameConfig::GetClientConfig("AppVersion", ""), "3.1.0");
}

TEST_F(GcpackTest, SealConfigRefusesWhatTheClientWouldNotReadCleanly) {
  const struct {
    const char* what;
    const char* content;
    const char* message;
  } cases[] = {
      {"malformed", "{\"LogEnable\": tru", "in.json: malformed JSON at line 1, column 18: "},
      // Columns count characters, not bytes, and lines restart them.
      {"malformed on a later line", "{\"n\u00e4me\": \"\u00e9\",\n\"b\": \"\u00e9\" x}",
       "in.json: malformed JSON at line 2, column 10: "},
      {"repeated key", R"({"a": "1", "a": "2"})", "a key is empty or repeated"},
      {"empty", "", "in.json is empty"},
  };
  for (const auto& c : cases) {
    const auto in = dir.Write("in.json", c.content);
    const auto out = dir.Path() / "internal";
    const ToolRun run = Gcpack({"seal-config", in.string(), out.string()}, true);
    EXPECT_EQ(run.status, 1) << c.what << ": " << run.out;
    EXPECT_NE(run.out.find("gcpack: "), std::string::npos) << c.what << ": " << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.what << ": " << run.out;
    // A refused input leaves nothing at the output path. The cases share that path, so a file left
    // by one would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
  }
  // This case stands outside the table because the loop writes an input file for each of its rows.
  const ToolRun missing =
      Gcpack({"seal-config", (dir.Path() / "none.json").string(), (dir.Path() / "o").string()}, true);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("no such file"), std::string::npos) << missing.out;
}

// Every script is compiled, not run: all faults are printed with the file and line the
// client would name, the first one last, and no bundle is written.
TEST_F(GcpackTest, ScriptsThatDoNotCompileStopTheBuild) {
  // This is valid Lua that raises an error once run. The last run of this test expects status 0
  // with this script still in place, which shows that compiling does not execute it.
  dir.Write("src/main.lua", "error('never run at build time')\n");
  dir.Write("src/a.lua", "return {\n");
  dir.Write("src/b/c.lua", "local t = {}\n\nt.x = = 1\n");
  const auto out = dir.Path() / "out";
  const ToolRun run = Gcpack({"scripts", (dir.Path() / "src").string(), out.string()}, true);
  EXPECT_EQ(run.status, 1) << run.out;
  const std::size_t c = run.out.find("gcpack: scripts: b/c.lua:3: unexpected symbol near '='");
  const std::size_t a = run.out.find("gcpack: scripts: a.lua:2: unexpected symbol near <eof>");
  ASSERT_NE(c, std::string::npos) << run.out;
  ASSERT_NE(a, std::string::npos) << run.out;
  // Faults come out in reverse: a.lua is the first script at fault, so its line has to follow that
  // of b/c.lua.
  EXPECT_LT(c, a) << run.out;
  // The first newline after the start of a.lua's message is also the last character of the output,
  // so no other line follows.
  EXPECT_EQ(run.out.find('\n', a), run.out.size() - 1) << "the first fault is the last line: " << run.out;
  EXPECT_FALSE(std::filesystem::exists(out / "game.ab"));
  EXPECT_FALSE(std::filesystem::exists(out / "config.ab"));
  // Tests of the client's own report ship such scripts on purpose.
  EXPECT_EQ(Gcpack({"scripts", "--unchecked", (dir.Path() / "src").string(), out.string()}, true).status, 0);
  EXPECT_TRUE(std::filesystem::exists(out / "game.ab"));

  // With both scripts mended the checked build passes, although the output folder already holds a
  // bundle from the unchecked run.
  dir.Write("src/a.lua", "return {}\n");
  dir.Write("src/b/c.lua", "return 1\n");
  EXPECT_EQ(Gcpack({"scripts", (dir.Path() / "src").string(), out.string()}, true).status, 0);
}

TEST_F(GcpackTest, SealedUrlEntriesDecipherToTheUrl) {
  // The URLs cover a port with a path, text outside ASCII, and the shortest length accepted: three
  // characters pass, and the two of "ab" below are refused.
  for (const std::string url : {"https://info.example.com:8443/server_info.php", "http://例え.jp/情報", "abc"}) {
    const ToolRun run = Gcpack({"seal-url", url});
    ASSERT_EQ(run.status, 0) << run.out;
    // The output is three JSON members: wrapped in braces it is an object the client reads.
    std::string object = "{";
    object += run.out;
    object += "}";
    client::StringMap entries;
    ASSERT_TRUE(client::JsonConverter::ParseJson(object, entries)) << run.out;
    // The count together with the three lookups below rules out extra members as well as absent
    // ones.
    ASSERT_EQ(entries.size(), 3u) << run.out;
    for (const char* key : {"Url1", "Url2", "Url3"}) {
      ASSERT_TRUE(entries.contains(key)) << run.out;
      EXPECT_FALSE(entries[key].empty());
      // The entries go where GetRootUrl reads them. Each round overwrites all three, so no part of
      // the previous URL is left when the next one is put together.
      GameConfig::SetClientConfig(key, entries[key]);
    }
    EXPECT_EQ(GameConfig::GetRootUrl(), url);
  }
  const ToolRun tooShort = Gcpack({"seal-url", "ab"}, true);
  EXPECT_EQ(tooShort.status, 1);
  EXPECT_NE(tooShort.out.find("at least three characters"), std::string::npos) << tooShort.out;
}

TEST_F(GcpackTest, CrcPrintsTheResourceCrcInDecimal) {
  // The fixed numbers pin the algorithm itself. The large file below is only compared with the
  // client's own function, so a change made to both would pass there.
  EXPECT_EQ(Gcpack({"crc", dir.Write("abc", "abc").string()}).out, "640302372\n");
  // No byte changes the register, and it is printed as it stands: 4294967295 is 2^32 - 1. A final
  // inversion would print 0 instead.
  EXPECT_EQ(Gcpack({"crc", dir.Write("empty", "").string()}).out, "4294967295\n");  // the start register

  // Larger than the tool's read buffer, so the CRC goes on across reads.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // The fixed seed gives the same bytes on every run. The size, 3145745, is odd, so a read buffer
  // of any even size ends on a partly filled read.
  std::mt19937 rng(7);
  for (auto& ch : big) ch = static_cast<char>(rng());
  const auto path = dir.Write("big.bin", big);
  const std::uint64_t expected =
      client::GameTool::GetCRC32Bytewise(reinterpret_cast<const std::uint8_t*>(big.data()),
                                         static_cast<std::int32_t>(big.size()), client::GameTool::CrcStart);
  EXPECT_EQ(Gcpack({"crc", path.string()}).out, std::to_string(expected) + "\n");

  const ToolRun missing = Gcpack({"crc", (dir.Path() / "none").string()}, true);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("no such file"), std::string::npos) << missing.out;
}

}  // namespace

namespace {

// Every usage error is bad input: status 1 and one "gcpack: " line, never the parser's own
// exit codes; asking for help succeeds.
// gcpack new writes into a new or empty folder only, under a name its texts can carry;
// a refusal leaves no staging folder behind. (What it writes is booted by
// tests/e2e/template_test.cpp.)
TEST_F(GcpackTest, NewTakesOnlyAFreeFolderAndAUsableName) {
  dir.Write("used/keep.txt", "mine");
  std::filesystem::create_directories(dir.Path() / "empty");
  // Without --name the project takes the last part of the folder's path, so "my game" is refused
  // for its name although the folder is free. The last row also needs the parent folder "a" to be
  // created.
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"a folder in use", {"new", (dir.Path() / "used").string()}, 1, "already exists and is not an empty folder"},
      {"a name with a space", {"new", (dir.Path() / "my game").string()}, 1, "'my game' cannot name a project"},
      {"a name with a quote", {"new", (dir.Path() / "x").string(), "--name", "it's"}, 1, "cannot name a project"},
      {"an empty folder", {"new", (dir.Path() / "empty").string()}, 0, "new project empty"},
      {"a new folder, renamed", {"new", (dir.Path() / "a/b").string(), "--name", "game-2.0"}, 0, "new project game-2.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = Gcpack(c.args, true);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
  EXPECT_EQ(testsupport::ReadFile(dir.Path() / "used/keep.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "my game"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "empty/scripts/main.lua"));
  // The script has to carry the name given with --name, not the folder's name "b".
  EXPECT_NE(testsupport::ReadFile(dir.Path() / "a/b/scripts/main.lua").find("print(\"game-2.0: Init\")"),
            std::string::npos);
  // The search covers the whole tree after refusals and successes alike, since a staging folder
  // beside "a/b" would lie below the top level.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().string().find(".gcpack-new.tmp"), std::string::npos) << e.path();
}

TEST_F(GcpackTest, UsageErrorsEndWithStatusOne) {
  const std::string file = dir.Write("f", "x").string();
  const std::string out = (dir.Path() / "out").string();
  // Most rows look for the offending word itself, so the message has to repeat what was typed. The
  // "app" rows give valid paths and get only the port wrong.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"no subcommand", {}, "a subcommand is required"},
      {"unknown subcommand", {"bundel", file, out}, "bundel"},
      {"unknown option", {"crc", "--bogus", file}, "--bogus"},
      {"missing argument", {"crc"}, "FILE is required"},
      {"missing value", {"app", file, out, "--port"}, "--port"},
      {"bad value", {"app", file, out, "--port", "eighty"}, "eighty"},
      {"extra argument", {"crc", file, "extra"}, "extra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = Gcpack(c.args, true);
    EXPECT_EQ(run.status, 1) << run.out;
    // Searching backwards from position 0 matches only at the very start, so with standard error
    // merged in nothing may be printed before the prefix.
    EXPECT_EQ(run.out.rfind("gcpack: ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // The first list spells out its type because the loop deduces the element type from it; a bare
  // braced list has none to offer.
  for (const std::vector<std::string>& help : {std::vector<std::string>{"--help"}, {"crc", "--help"}}) {
    // Standard error is left out here, so the help text has to arrive on standard output.
    const ToolRun run = Gcpack(help);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out;
  }
}

}  // namespace
