/*
 * Reads, writes and path joining of FileUtils are checked here, with files kept in a temporary
 * directory that each test needing one makes for itself. The first groups run without an engine.
 * The EngineReads fixture owns an engine and points AppInterface::StartCoroutine at a component in
 * it, so an asynchronous read moves on only while a test runs frames. The last test has no engine
 * at all and expects a blocking read to give an empty result and a logged error.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/AppInterface.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "testsupport/TestSupport.h"
#include "update/FileUtils.h"

using client::FileUtils;

namespace {

// Takes its length from the view, so a NUL inside survives only if the caller passes a sized
// std::string; a bare literal would end at its first NUL.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(CombinePath, JoinsWithThePathRulesThenUsesSlashes) {
  struct Case {
    const char* path1;
    const char* path2;
    const char* expected;
  };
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
  // The length 4 is given because the literal holds a NUL: without it the file would contain just
  // "a" and the test would miss reads that stop early.
  const auto path = dir.Write("f.bin", std::string("a\0b\xff", 4)).string();
  EXPECT_EQ(FileUtils::GetFileRawData(path), Bytes(std::string("a\0b\xff", 4)));
  EXPECT_EQ(FileUtils::GetStringFromFile(path), std::string("a\0b\xff", 4));
  EXPECT_EQ(FileUtils::GetFileRawData(dir.Write("empty", "").string()), std::vector<std::uint8_t>{});

  // Three ways of not being a file: a name that does not exist, a directory, and an empty path. An
  // existing empty file, just above, gives an empty vector instead of none.
  for (const auto& missing : {(dir.Path() / "nope").string(), dir.Str(), std::string()}) {
    EXPECT_EQ(FileUtils::GetFileRawData(missing), std::nullopt) << missing;
    EXPECT_EQ(FileUtils::GetStringFromFile(missing), std::nullopt) << missing;
  }
}

TEST(FileUtilsFiles, TextReadDropsOneByteOrderMarkButRawReadKeepsIt) {
  testsupport::TempDir dir;
  const auto path = dir.Write("bom.txt", "\xEF\xBB\xBF{\"a\":1}").string();
  EXPECT_EQ(FileUtils::GetStringFromFile(path), "{\"a\":1}");
  // Three bytes of mark plus the seven of {"a":1} make 10.
  EXPECT_EQ(FileUtils::GetFileRawData(path)->size(), 10u);
}

TEST(FileUtilsFiles, WriteCreatesOrReplacesAndReportsWhatItCannotWrite) {
  testsupport::TempDir dir;
  const auto path = (dir.Path() / "out.txt").string();
  // The first text is 21 bytes and the second 3, so a write that did not truncate would leave a
  // visible tail.
  ASSERT_TRUE(FileUtils::WriteStringToFile(path, "first version, longer"));
  ASSERT_TRUE(FileUtils::WriteStringToFile(path, "h\xC3\xA9"));
  EXPECT_EQ(testsupport::ReadFile(path), "h\xC3\xA9");  // replaced, no mark in front

  engine::LogCapture log;
  EXPECT_FALSE(FileUtils::WriteStringToFile((dir.Path() / "no-such-dir" / "x").string(), "x"));
  EXPECT_FALSE(FileUtils::WriteStringToFile(dir.Str(), "x"));  // a directory is in the way
  EXPECT_EQ(log.Count("[FileUtils.WriteStringToFile]: "), 2u);
}

// Adds nothing to Component; it exists so that routines have an owner that can be destroyed.
class Host : public engine::Component {};

class EngineReads : public ::testing::Test {
 protected:
  void SetUp() override {
    host = engine::GameObject::Create("GameClient")->AddComponent<Host>();
    // The lambda holds a plain pointer, which stays valid because the fixture's host member shares
    // ownership until after TearDown.
    client::AppInterface::StartCoroutine = [c = host.get()](engine::Routine r) {
      return c->StartCoroutine(std::move(r));
    };
  }
  // The hook is global and outlives the fixture, so it must be cleared before the component it
  // points to goes away.
  void TearDown() override { client::AppInterface::StartCoroutine = nullptr; }

  // Runs frames until done() holds (bounded by wall time: the read is on the network thread).
  int FramesUntil(const std::function<bool()>& done) {
    // The count is returned on a time-out as well, so callers must check their condition again
    // afterwards. It is 0 when done() holds from the start.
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
  // The URL form is percent-decoded: sub%20dir has to reach the directory "sub dir" made above.
  EXPECT_EQ(FileUtils::GetFileData("file://" + dir.Str() + "/sub%20dir/data.bin"), Bytes("payload"));
  // This call has no none value: a failed read and an empty file look the same to the caller.
  EXPECT_TRUE(FileUtils::GetFileData(dir.Str() + "/missing").empty());
  EXPECT_TRUE(FileUtils::GetFileData("ftp://example.invalid/x").empty());
}

TEST_F(EngineReads, AsyncReadCallsBackOnALaterFrameWithTheBytesOrNothing) {
  const auto path = dir.Write("a.txt", "async bytes").string();
  // The optional tells "not called yet" from "called with no bytes", which is how the missing file
  // is reported.
  std::optional<std::vector<std::uint8_t>> got;
  std::optional<std::vector<std::uint8_t>> gotMissing;
  FileUtils::GetFileDataAsync(path, [&](std::vector<std::uint8_t> b) { got = std::move(b); });
  FileUtils::GetFileDataAsync(dir.Str() + "/missing", [&](std::vector<std::uint8_t> b) { gotMissing = std::move(b); });
  EXPECT_FALSE(got.has_value());  // a frame routine: nothing is delivered in the calling frame
  const int frames = FramesUntil([&] { return got && gotMissing; });
  ASSERT_TRUE(got && gotMissing);
  EXPECT_GE(frames, 1);
  EXPECT_EQ(*got, Bytes("async bytes"));
  EXPECT_TRUE(gotMissing->empty());
  // Both routines must have ended, the failed read's too.
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
}

TEST_F(EngineReads, AsyncReadEndsWithItsHostWithoutCallingBack) {
  const auto path = dir.Write("a.txt", "x").string();
  bool called = false;
  FileUtils::GetFileDataAsync(path, [&](std::vector<std::uint8_t>) { called = true; });
  // The host member still keeps the component's memory alive; it is the destruction of its object
  // that must end the routine.
  e.DestroyImmediate(host->GetGameObject());
  for (int i = 0; i < 100; ++i) {  // well past the read's end
    e.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(called);
}

TEST(FileUtilsNoEngine, BlockingReadWithoutAnEngineIsAnErrorNotACrash) {
  testsupport::TempDir dir;
  engine::LogCapture log;
  // The file exists, so the empty result comes from the lack of an engine and not from a bad path.
  EXPECT_TRUE(FileUtils::GetFileData(dir.Write("x", "x").string()).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[FileUtils.GetFileData]: "));
}

}  // namespace
