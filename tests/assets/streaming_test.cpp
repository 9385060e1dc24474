// Streaming assets: plain packaged files read through the engine's web request and kept
// as text or a texture while requests hold them.
#include <gtest/gtest.h>

#include "assets/AssetOperate.h"
#include "assets_support.h"
#include "engine/Log.h"

namespace {

using assetstest::AssetsWorld;
using client::AssetState;

class StreamingTest : public AssetsWorld {
 protected:
  static constexpr const char* kBg = "ui_initial/bg.png";

  StreamingTest() { _app.Write(std::string("StreamingAssets/") + kBg, testsupport::Png(4, 3)); }

  client::StreamingAssetInfo& Record(const std::string& path) { return M().GetStreamingAssetInfo(path); }
  // Frames until the request has finished, sleeping on the engine's read in between
  // rather than spinning frames while the network thread reads the file.
  std::optional<bool> AwaitRead(std::int32_t id, const std::string& path) {
    for (int i = 0; i < 10 && !Outcome(id); ++i) {
      Frame();
      if (const auto& op = Record(path).LoadOperate()) op->WaitForRead();
    }
    return Outcome(id);
  }
  bool AwaitUnload(const std::string& path) {
    return RunUntil([&] { return Record(path).IsUnloaded() && M().GetTaskNum() == 0; });
  }
};

TEST_F(StreamingTest, TwoRequestsShareOneReadAndTheTextureGoesWithTheLastRelease) {
  const int a = M().LoadStreamingAssetAsync(kBg);
  const int b = M().LoadStreamingAssetAsync(kBg);
  EXPECT_EQ(AwaitRead(a, kBg), true);
  EXPECT_EQ(AwaitRead(b, kBg), true);
  EXPECT_EQ(Record(kBg).RefCount(), 2);

  auto texture = M().GetSAssetTexture(kBg);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(M().GetSAssetTexture(kBg), texture) << "made once, then the same object";

  M().Unload(a);
  Frames(3);
  EXPECT_TRUE(Record(kBg).IsLoaded());
  EXPECT_TRUE(texture->IsAlive());
  M().Unload(b);
  EXPECT_TRUE(AwaitUnload(kBg));
  EXPECT_FALSE(texture->IsAlive());
  EXPECT_EQ(M().GetSAssetTexture(kBg), nullptr);
}

TEST_F(StreamingTest, ANewRequestAfterTheUnloadReadsTheFileAgainIntoANewTexture) {
  int id = M().LoadStreamingAssetAsync(kBg);
  ASSERT_EQ(AwaitRead(id, kBg), true);
  auto first = M().GetSAssetTexture(kBg);
  M().Unload(id);
  ASSERT_TRUE(AwaitUnload(kBg));

  _app.Write(std::string("StreamingAssets/") + kBg, testsupport::Png(7, 5));
  id = M().LoadStreamingAssetAsync(kBg);
  ASSERT_EQ(AwaitRead(id, kBg), true);
  auto second = M().GetSAssetTexture(kBg);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->width(), 7);
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload(kBg));
}

TEST_F(StreamingTest, ARequestMadeBeforeTheUnloadRunsKeepsTheFileAndTheNextReleaseUnloadsIt) {
  const int first = M().LoadStreamingAssetAsync(kBg);
  ASSERT_EQ(AwaitRead(first, kBg), true);
  auto texture = M().GetSAssetTexture(kBg);
  M().Unload(first);  // the count falls to 0: an unload is queued
  const int second = M().LoadStreamingAssetAsync(kBg);
  EXPECT_EQ(AwaitRead(second, kBg), true);
  EXPECT_TRUE(Record(kBg).IsLoaded());
  EXPECT_TRUE(texture->IsAlive());

  // The unload that found the file held again must not keep this one from running.
  M().Unload(second);
  EXPECT_TRUE(AwaitUnload(kBg));
  EXPECT_FALSE(texture->IsAlive());
}

TEST_F(StreamingTest, AFileThatCannotBeReadFailsAndTheTextReadBeforeStays) {
  _app.Write("StreamingAssets/notes.txt", "first words");
  int id = M().LoadStreamingAssetAsync("notes.txt");
  ASSERT_EQ(AwaitRead(id, "notes.txt"), true);
  EXPECT_EQ(M().GetSAssetText("notes.txt"), "first words");
  {
    engine::LogCapture log;
    EXPECT_EQ(M().GetSAssetTexture("notes.txt"), nullptr) << "text is no picture";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is not a picture"));
  }
  M().Unload(id);
  ASSERT_TRUE(AwaitUnload("notes.txt"));
  EXPECT_EQ(M().GetSAssetText("notes.txt"), "first words");

  std::filesystem::remove(Streaming() / "notes.txt");
  engine::LogCapture log;
  id = M().LoadStreamingAssetAsync("notes.txt");
  EXPECT_EQ(AwaitRead(id, "notes.txt"), false);
  EXPECT_EQ(M().GetSAssetText("notes.txt"), "first words");
  EXPECT_EQ(Record("notes.txt").State(), AssetState::Loaded) << "loaded, if unsuccessfully";
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload("notes.txt"));

  // Never loaded, and no path at all: none, and the request fails.
  EXPECT_EQ(M().GetSAssetText("never.txt"), std::nullopt);
  const int empty = M().LoadStreamingAssetAsync("");
  EXPECT_EQ(Await(empty), false);
  M().Unload(empty);
  EXPECT_TRUE(AwaitUnload(""));
}

}  // namespace
