/*
 * Checks path joining, whole-file reads and writes, writes confined below a root folder, and reads
 * that go through the engine. The path, raw-file and rooted-write tests call the static functions
 * directly on temporary folders. The engine reads use a fixture that hooks
 * AppInterface::StartCoroutine to a host component and then runs frames until the callbacks
 * arrive. That hook is shared by the whole process, so the fixture clears it after each test. The
 * last test reads with no engine at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/AppInterface.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "files/FileUtils.h"
#include "testsupport/TestSupport.h"

using client::FileUtils;

namespace {

// Copies by the length of the view, so a std::string with a NUL inside is converted whole, while a
// plain literal ends at its first NUL.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(CombinePath, JoinsWithThePathRulesThenUsesSlashes) {
  struct Case {
    const char* path1;
    const char* path2;
    const char* expected;
  };
  // Expected results use forward slashes throughout, whichever separator went in.
  const Case cases[] = {
      {"a\\b", "c.txt", "a/b/c.txt"},    // backslash inside the first path
      {"a/b/", "c.txt", "a/b/c.txt"},    // no second separator
      {"a\\b\\", "c.txt", "a/b/c.txt"},  // a trailing backslash is a separator too
      {"a/b", "/abs\\x", "/abs/x"},      // a rooted second path stands alone
      {"a/b", "\\abs", "/abs"},          // ... also when rooted with a backslash
      {"", "c", "c"},                    // empty parts give the other one
      {"a\\b", "", "a/b"},
      {"", "", ""},
      {"dir", "sub/file", "dir/sub/file"},
      {"C:", "x", "C:/x"},  // a drive letter is no root here
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileUtils::CombinePath(c.path1, c.path2), c.expected) << c.path1 << " + " << c.path2;
}

TEST(FileUtilsFiles, RawAndTextReadsGiveNoneForWhatIsNotAFile) {
  testsupport::TempDir dir;
  // The explicit length of 4 keeps the NUL and the 0xFF byte, which shows that neither read stops
  // at a NUL or checks the encoding.
  const auto path = dir.Write("f.bin", std::string("a\0b\xff", 4)).string();
  EXPECT_EQ(FileUtils::GetFileRawData(path), Bytes(std::string("a\0b\xff", 4)));
  EXPECT_EQ(FileUtils::GetStringFromFile(path), std::string("a\0b\xff", 4));
  // An empty file gives an empty vector, not none, so a caller can tell it from a missing one.
  EXPECT_EQ(FileUtils::GetFileRawData(dir.Write("empty", "").string()), std::vector<std::uint8_t>{});

  // Three ways of not being a file: a name that does not exist, a directory, and an empty path.
  for (const auto& missing : {(dir.Path() / "nope").string(), dir.Str(), std::string()}) {
    EXPECT_EQ(FileUtils::GetFileRawData(missing), std::nullopt) << missing;
    EXPECT_EQ(FileUtils::GetStringFromFile(missing), std::nullopt) << missing;
  }
}

TEST(FileUtilsFiles, TextReadDropsOneByteOrderMarkButRawReadKeepsIt) {
  testsupport::TempDir dir;
  const auto path = dir.Write("bom.txt", "\xEF\xBB\xBF{\"a\":1}").string();
  EXPECT_EQ(FileUtils::GetStringFromFile(path), "{\"a\":1}");
  // The mark takes 3 bytes and the text 7, so the raw read returns 10.
  EXPECT_EQ(FileUtils::GetFileRawData(path)->size(), 10u);
}

TEST(FileUtilsFiles, WriteCreatesOrReplacesAndReportsWhatItCannotWrite) {
  testsupport::TempDir dir;
  const auto path = (dir.Path() / "out.txt").string();
  ASSERT_TRUE(FileUtils::WriteStringToFile(path, "first version, longer"));
  // The second text is shorter than the first, so leftover bytes would show if the file were
  // overwritten without being cut.
  ASSERT_TRUE(FileUtils::WriteStringToFile(path, "h\xC3\xA9"));
  EXPECT_EQ(testsupport::ReadFile(path), "h\xC3\xA9");  // replaced, no mark in front

  engine::LogCapture log;
  EXPECT_FALSE(FileUtils::WriteStringToFile((dir.Path() / "no-such-dir" / "x").string(), "x"));
  EXPECT_FALSE(FileUtils::WriteStringToFile(dir.Str(), "x"));  // a directory is in the way
  EXPECT_EQ(log.Count("[FileUtils.WriteStringToFile]: "), 2u);
}

// ---------------------------------------------------------------------------------------
// Writing below a root by an outside name

using client::RootedError;
using client::RootedFile;

// Lists everything below root in sorted order, because directory iteration has no fixed order, and
// marks links with "@". The iterator does not descend into linked folders. The relative call
// resolves links, so a link to an existing target is listed by where it leads and a dangling one
// by its own name.
std::vector<std::string> Entries(const std::filesystem::path& root) {
  std::vector<std::string> out;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it)
    out.push_back(std::filesystem::relative(it->path(), root).generic_string() + (it->is_symlink() ? "@" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

// Follows one target through a first write, an abandoned replacement and a committed one. Both
// separators split the name and "." is dropped, so "a/b\c/./d.ab" lands in a/b/c/d.ab.
TEST(RootedFileTest, WritesByComponentsMakingFoldersAndReplacingInOneStep) {
  testsupport::TempDir dir;
  const std::string root = dir.Str();
  std::string error;
  ASSERT_EQ(RootedFile::WriteFile(root, "a/b\\c/./d.ab", "one", 3, error), RootedError::None) << error;
  EXPECT_EQ(testsupport::ReadFile(dir.Path() / "a/b/c/d.ab"), "one");

  // Until Commit the target keeps what it had; an uncommitted file leaves nothing behind.
  RootedError result = RootedError::Io;
  {
    // The inner block destroys this file without a Commit, which has to discard the written bytes
    // and leave the target alone.
    RootedFile f = RootedFile::Create(root, "a/b/c/d.ab", result, error);
    ASSERT_EQ(result, RootedError::None) << error;
    ASSERT_TRUE(f.Write("two", 3, error));
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "a/b/c/d.ab"), "one");
  }
  EXPECT_EQ(testsupport::ReadFile(dir.Path() / "a/b/c/d.ab"), "one");
  RootedFile f = RootedFile::Create(root, "a/b/c/d.ab", result, error);
  ASSERT_TRUE(f.Write("two", 3, error));
  EXPECT_EQ(f.Commit(error), RootedError::None) << error;
  EXPECT_EQ(testsupport::ReadFile(dir.Path() / "a/b/c/d.ab"), "two");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"a", "a/b", "a/b/c", "a/b/c/d.ab"}));

  // A name too long to take the temporary suffix still gets a temporary file beside it.
  const std::string longName(250, 'n');
  // Where a name may have 255 bytes, as on common Linux file systems, 250 characters leave just 5
  // for a suffix.
  EXPECT_EQ(RootedFile::WriteFile(root, longName, "x", 1, error), RootedError::None) << error;
  // A trailing slash is accepted here because the whole name means folders; WriteFile refuses the
  // same form.
  EXPECT_EQ(RootedFile::MakeDirectories(root, "m/n/", error), RootedError::None) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "m/n"));
  // The seven are a, a/b, a/b/c, a/b/c/d.ab, the long name, m and m/n, so no temporary file
  // remains.
  EXPECT_EQ(Entries(dir.Path()).size(), 7u);
}

// Runs each refused name through WriteFile and Check, then compares both folder trees with their
// state before the loop. A refusal that came after a folder or temporary file had been made would
// show up there.
TEST(RootedFileTest, RefusesBadNamesLinksAndWhatIsInTheWay) {
  testsupport::TempDir outside;
  outside.Write("victim", "outside");
  testsupport::TempDir dir;
  namespace fs = std::filesystem;
  dir.Write("file", "a file");
  fs::create_directories(dir.Path() / "sub/folder");
  fs::create_directories(dir.Path() / "real");
  // Links are planted as the first folder, as a deeper folder and as the final name, since each
  // component of a path has to be examined.
  fs::create_directory_symlink(outside.Path(), dir.Path() / "out");
  fs::create_directory_symlink(outside.Path(), dir.Path() / "sub/out");
  fs::create_symlink(outside.Path() / "victim", dir.Path() / "flink");
  fs::create_symlink(outside.Path() / "victim", dir.Path() / "sub/flink");
  // This link stays below the root and is refused all the same: the rule is about links, not about
  // where they lead.
  fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "inward");
  const auto before = Entries(dir.Path());
  // The path is a std::string because the row with a NUL inside would be cut to "a" in a plain C
  // string.
  const struct {
    std::string path;
    RootedError result;
    const char* error;  // the part of the message that names the cause
  } cases[] = {
      {"", RootedError::BadName, "no name"},
      {"/abs", RootedError::BadName, "absolute"},
      {"\\abs", RootedError::BadName, "absolute"},
      {"..", RootedError::BadName, "\"..\""},
      {"a/../b", RootedError::BadName, "\"..\""},
      {"a\\..\\b", RootedError::BadName, "\"..\""},
      {"a/", RootedError::BadName, "names a folder"},
      {"a/.", RootedError::BadName, "names a folder"},
      {std::string("a\0b", 3), RootedError::BadName, "NUL"},
      {"out/x", RootedError::Link, "out is a symbolic link"},
      {"out/new/x", RootedError::Link, "out is a symbolic link"},
      {"sub/out/x", RootedError::Link, "sub/out is a symbolic link"},
      {"flink", RootedError::Link, "flink is a symbolic link"},
      {"sub/flink", RootedError::Link, "sub/flink is a symbolic link"},
      {"inward/x", RootedError::Link, "inward is a symbolic link"},
      {"file/x", RootedError::Io, "file is not a folder"},
      {"sub/folder", RootedError::Io, "sub/folder is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(RootedFile::WriteFile(dir.Str(), c.path, "x", 1, error), c.result);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Check finds the same without making anything.
    std::string checkError;
    EXPECT_EQ(RootedFile::Check(dir.Str(), c.path, checkError), c.result);
  }
  std::string error;
  EXPECT_EQ(RootedFile::MakeDirectories(dir.Str(), "sub/out/deeper/", error), RootedError::Link);
  // Missing folders are no error for Check: a write could create them, and Check itself leaves
  // them unmade.
  EXPECT_EQ(RootedFile::Check(dir.Str(), "missing/folders/x", error), RootedError::None);
  EXPECT_EQ(Entries(dir.Path()), before);  // nothing made, nothing replaced, no temporary file left
  // The outside folder was reachable through five of the links, so its unchanged content shows
  // that no write went through them.
  EXPECT_EQ(Entries(outside.Path()), std::vector<std::string>{"victim"});
  EXPECT_EQ(testsupport::ReadFile(outside.Path() / "victim"), "outside");
  // An empty root is reported as an I/O error; it does not stand for the current directory.
  EXPECT_EQ(RootedFile::WriteFile("", "x", "x", 1, error), RootedError::Io);
}

// A link that takes the target's place after the file was opened is refused at Commit.
TEST(RootedFileTest, ALinkPlantedBeforeCommitIsRefused) {
  testsupport::TempDir outside;
  testsupport::TempDir dir;
  std::string error;
  // Starts as an error, so a Create that failed to set it could not pass for a success.
  RootedError result = RootedError::Io;
  RootedFile f = RootedFile::Create(dir.Str(), "t.ab", result, error);
  ASSERT_EQ(result, RootedError::None);
  ASSERT_TRUE(f.Write("x", 1, error));
  // The link points to a file that does not exist, so a write that followed it would create
  // "victim" and the last check would find it.
  std::filesystem::create_symlink(outside.Path() / "victim", dir.Path() / "t.ab");
  EXPECT_EQ(f.Commit(error), RootedError::Link);
  // The file object is still alive here, so the refused Commit has itself left no temporary name
  // behind, and the planted link is not replaced.
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"t.ab@"});
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
}

// Has no behaviour of its own; it is a component for the read routines to run on, so that their
// life is tied to a game object.
class Host : public engine::Component {};

// Supplies the engine and the routine starter that asynchronous reads depend on. Members are
// destroyed in reverse order, so the host reference is released before the engine goes.
class EngineReads : public ::testing::Test {
 protected:
  void SetUp() override {
    host = engine::GameObject::Create("GameClient")->AddComponent<Host>();
    // Captures a plain pointer, which does not keep the component alive. The hook must not be
    // called after the host is gone, and TearDown clears it before the members are destroyed.
    client::AppInterface::StartCoroutine = [c = host.get()](engine::Routine r) {
      return c->StartCoroutine(std::move(r));
    };
  }
  void TearDown() override { client::AppInterface::StartCoroutine = nullptr; }

  // Runs frames until done() holds (bounded by wall time: the read is on the network thread).
  int FramesUntil(const std::function<bool()>& done) {
    // Returns 0 when the condition already holds. It also returns normally at the deadline, so
    // callers have to test the condition again themselves.
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      e.RunFrame();
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }

  testsupport::TempDir dir;
  engine::Engine e{engine::EngineOptions{}};
  std::shared_ptr<Host> host;
};

TEST_F(EngineReads, BlockingReadTakesPlainPathsAndFileUrls) {
  const auto path = dir.Write("sub dir/data.bin", "payload").string();
  EXPECT_EQ(FileUtils::GetFileData(path), Bytes("payload"));
  // In a URL the space is written as %20 and must be decoded before the file is opened.
  EXPECT_EQ(FileUtils::GetFileData("file://" + dir.Str() + "/sub%20dir/data.bin"), Bytes("payload"));
  // A failed read gives an empty vector here, so it looks the same as an empty file;
  // GetFileRawData keeps the two apart.
  EXPECT_TRUE(FileUtils::GetFileData(dir.Str() + "/missing").empty());
  EXPECT_TRUE(FileUtils::GetFileData("ftp://example.invalid/x").empty());
}

TEST_F(EngineReads, AsyncReadCallsBackOnALaterFrameWithTheBytesOrNothing) {
  const auto path = dir.Write("a.txt", "async bytes").string();
  std::optional<std::vector<std::uint8_t>> got;
  std::optional<std::vector<std::uint8_t>> gotMissing;
  // The callbacks write to locals by reference, so both have to arrive before the test body ends.
  FileUtils::GetFileDataAsync(path, [&](std::vector<std::uint8_t> b) { got = std::move(b); });
  FileUtils::GetFileDataAsync(dir.Str() + "/missing", [&](std::vector<std::uint8_t> b) { gotMissing = std::move(b); });
  EXPECT_FALSE(got.has_value());  // a frame routine: nothing is delivered in the calling frame
  const int frames = FramesUntil([&] { return got && gotMissing; });
  ASSERT_TRUE(got && gotMissing);
  EXPECT_GE(frames, 1);
  EXPECT_EQ(*got, Bytes("async bytes"));
  EXPECT_TRUE(gotMissing->empty());
  // Finished reads, the failed one included, must not leave a routine running in the engine.
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
}

TEST_F(EngineReads, AsyncReadEndsWithItsHostWithoutCallingBack) {
  const auto path = dir.Write("a.txt", "x").string();
  bool called = false;
  FileUtils::GetFileDataAsync(path, [&](std::vector<std::uint8_t>) { called = true; });
  // Destroying the game object right after the start ends the routine that would have delivered
  // the bytes, although the file exists and can be read.
  e.DestroyImmediate(host->GetGameObject());
  for (int i = 0; i < 100; ++i) {  // well past the read's end
    e.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(called);
}

// A plain test without the fixture, so no engine exists; the file is present, which leaves the
// missing engine as the cause of the empty result.
TEST(FileUtilsNoEngine, BlockingReadWithoutAnEngineIsAnErrorNotACrash) {
  testsupport::TempDir dir;
  engine::LogCapture log;
  EXPECT_TRUE(FileUtils::GetFileData(dir.Write("x", "x").string()).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[FileUtils.GetFileData]: "));
}

}  // namespace
