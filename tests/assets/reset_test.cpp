// Starting the asset manager over: what a reset lets go of (requests, tasks, records,
// loaded bundles and scenes), IDs that stay unique across it, a bundle still opening when
// it came, and the process-wide manager carried from one engine to the next.
#include <gtest/gtest.h>

#include <memory>

#include "assets/AssetOperate.h"
#include "assets/AssetTask.h"
#include "assets_support.h"
#include "engine/AssetBundle.h"
#include "engine/SceneManager.h"

namespace {

using assetstest::AssetsWorld;
using client::AssetManager;
using client::AssetTask;
using testsupport::TextBundle;

class ResetTest : public AssetsWorld {
 protected:
  std::string Text(const std::string& bundle, const std::string& asset) {
    auto t = M().GetTextAsset(bundle, asset);
    return t ? std::string(t->text()) : "<none>";
  }
};

TEST_F(ResetTest, AResetLetsGoOfEverythingAndAnOldIdNeverReleasesANewRequest) {
  Put(TextBundle("a.ab", {{"t", "one"}}));
  engine::BundleWriter town("town.ab");
  town.AddScene("Assets/Scenes/town.scene", R"({"roots": [{"name": "house"}]})");
  Put(town);
  _app.Write("StreamingAssets/s.txt", "streamed");

  const int held = M().LoadAssetAsync("a.ab", "t");
  const int scene = M().LoadSceneAsync("town.ab", "town");
  const int stream = M().LoadStreamingAssetAsync("s.txt");
  ASSERT_EQ(Await(held), true);
  ASSERT_EQ(Await(scene), true);
  M().GetStreamingAssetInfo("s.txt").LoadOperate()->WaitForRead();
  ASSERT_EQ(Await(stream), true);
  ASSERT_EQ(M().GetSAssetText("s.txt"), "streamed");
  const int queued = M().LoadAssetAsync("a.ab", "t");  // still in the queue
  M().AddDependency("x.ab", {"a.ab"});
  M().SetMaxTaskNum(2);
  auto text = M().GetTextAsset("a.ab", "t");
  ASSERT_TRUE(text);
  ASSERT_TRUE(engine::AssetBundle::Find("a.ab"));

  M().Reset();
  EXPECT_EQ(M().LiveRequestCount(), 0u);
  EXPECT_EQ(M().GetTaskNum(), 0);
  EXPECT_EQ(M().GetBundleNum(), 0);
  EXPECT_EQ(AssetTask::CurTaskNum(), 0);
  EXPECT_EQ(AssetTask::MaxTaskNum(), AssetTask::kDefaultMaxTaskNum);
  EXPECT_EQ(M().GetDependency("x.ab"), nullptr);
  EXPECT_EQ(Text("a.ab", "t"), "<none>");
  EXPECT_FALSE(M().GetSAssetText("s.txt").has_value());
  EXPECT_FALSE(text->IsAlive()) << "the bundle is unloaded with its objects";
  EXPECT_FALSE(engine::AssetBundle::Find("a.ab"));
  bool success = true;
  EXPECT_EQ(M().GetFinishRequest(success), 0);
  Frame();
  EXPECT_EQ(engine::SceneManager::GetSceneByPath("Assets/Scenes/town.scene"), nullptr);

  M().Start();
  const int fresh = M().LoadAssetAsync("a.ab", "t");
  EXPECT_GT(fresh, queued);
  ASSERT_EQ(Await(fresh), true) << "the bundle opens again";
  for (int old : {held, scene, stream, queued}) M().Unload(old);
  Frames(3);
  EXPECT_EQ(M().LiveRequestCount(), 1u);
  EXPECT_EQ(Text("a.ab", "t"), "one");
  M().Unload(fresh);
  EXPECT_TRUE(RunUntil([&] { return M().GetBundleNum() == 0 && M().GetTaskNum() == 0; }));
}

TEST_F(ResetTest, ABundleStillOpeningIsUnloadedOnceItHasOpened) {
  Put(TextBundle("a.ab", {{"t", "one"}}));
  M().LoadAssetAsync("a.ab", "t");
  M().Update();  // the open starts on the loader thread
  M().Reset();
  M().Start();
  Frame();  // the open lands, and nobody holds it
  EXPECT_FALSE(engine::AssetBundle::Find("a.ab"));
  const int again = M().LoadAssetAsync("a.ab", "t");
  EXPECT_EQ(Await(again), true) << "a second open of the name is not refused";
  EXPECT_EQ(Text("a.ab", "t"), "one");
  M().Unload(again);
  EXPECT_TRUE(RunUntil([&] { return M().GetBundleNum() == 0 && M().GetTaskNum() == 0; }));
}

// The process-wide manager outlives an engine; after a reset the next engine's files are
// the ones read, although bundle and file have the same names.
TEST(ResetAcrossEngines, TheNextEngineReadsItsOwnFiles) {
  auto& m = AssetManager::Instance();
  std::string seen[2];
  for (int run = 0; run < 2; ++run) {
    testsupport::TempDir app, data;
    const std::string word = run == 0 ? "first" : "second";
    app.Write("StreamingAssets/s.txt", word);
    testsupport::WriteBundle(TextBundle("a.ab", {{"t", word}}), app.Path() / "StreamingAssets" / "android");
    ASSERT_FALSE(HasFailure());
    auto eng = std::make_unique<engine::Engine>(
        engine::EngineOptions{.streamingAssetsPath = (app.Path() / "StreamingAssets").string(),
                              .persistentDataPath = data.Str()});
    m.Start();
    const int bundle = m.LoadAssetAsync("a.ab", "t");
    const int file = m.LoadStreamingAssetAsync("s.txt");
    int finished = 0;
    for (int i = 0; i < 50 && finished < 2; ++i) {
      eng->WaitForLoads(10.0);
      if (const auto& op = m.GetStreamingAssetInfo("s.txt").LoadOperate()) op->WaitForRead();
      eng->RunFrame();
      m.Update();
      bool ok = false;
      for (int id; (id = m.GetFinishRequest(ok)) != 0;)
        if (id == bundle || id == file) ++finished;
    }
    ASSERT_EQ(finished, 2);
    auto text = m.GetTextAsset("a.ab", "t");
    seen[run] = (text ? std::string(text->text()) : "<none>") + "/" + m.GetSAssetText("s.txt").value_or("<none>");
    // The requests are never released: the engine goes with them held, as at the end of
    // a run, and the manager is reset afterwards.
    eng.reset();
    m.Reset();
    EXPECT_EQ(m.LiveRequestCount(), 0u);
    EXPECT_EQ(m.GetBundleNum(), 0);
  }
  EXPECT_EQ(seen[0], "first/first");
  EXPECT_EQ(seen[1], "second/second");
}

}  // namespace
