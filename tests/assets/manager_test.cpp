// The asset manager, its requests and the bundle registry against bundles written by the
// engine's writer and loaded through the engine's loader thread.
#include <gtest/gtest.h>

#include "assets/AssetConfig.h"
#include "assets/AssetOperate.h"
#include "assets/AssetTask.h"
#include "assets/UpdateManagerLink.h"
#include "assets_support.h"
#include "config/GameConfig.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"

namespace {

using assetstest::AssetsWorld;
using client::AssetState;
using client::AssetTask;
using client::UnloadBundleTask;
using client::UnloadSceneTask;
using testsupport::TextBundle;

// Drives the asset manager through whole life cycles: a test writes a bundle, requests something
// from it, runs frames until the request has an outcome, reads the object and releases the request
// by its id. Loads, unloads and scene unloads go through one task queue that advances frame by
// frame, so most checks look at the state of a bundle record, its reference count or the queue at
// a chosen frame. A release counts the bundle down, and at 0 an unload is queued behind the work
// already there. Tests therefore wait for the unload before they look at what is gone or write the
// file anew.
class ManagerTest : public AssetsWorld {
 protected:
  std::string Text(const std::string& bundle, const std::string& asset) {
    auto t = M().GetTextAsset(bundle, asset);
    return t ? std::string(t->text()) : "<none>";
  }
  // Runs frames until the bundle has been unloaded and the queue has emptied (an
  // unload task, like any task, ends in the pass after the one it did its work in).
  bool AwaitUnload(const std::string& bundle) {
    // The empty queue also covers other bundles: when one release unloads a bundle and its
    // dependencies, waiting for one name leaves no unload pending for the rest.
    return RunUntil([&] { return Info(bundle).State() == AssetState::Unload && M().GetTaskNum() == 0; });
  }
  // The cast gives null for a task of another kind, so comparing the result with a record checks
  // the kind of the task as well as its bundle.
  const client::AssetBundleInfo* UnloadTarget(std::size_t index) {
    auto* task = dynamic_cast<const UnloadBundleTask*>(M().TaskManager().TaskAt(index));
    return task ? task->BundleInfo() : nullptr;
  }
};

// Asset and streaming requests draw their ids from one counter, here 1, 2 and 3. That leaves 0
// free to mean "no request", both for an empty finish queue and for a refused load.
TEST_F(ManagerTest, IdsStartAtOneForEveryKindAndAnEmptyQueueAnswersZero) {
  Put(TextBundle("ids.ab", {{"t", "text"}}));
  // Preset to the opposite of what is expected, so that a call that left the flag untouched would
  // be noticed.
  bool success = true;
  EXPECT_EQ(M().GetFinishRequest(success), 0);
  EXPECT_FALSE(success);
  EXPECT_EQ(M().LoadAssetAsync("ids.ab", "t"), 1);
  EXPECT_EQ(M().LoadStreamingAssetAsync("none.txt"), 2);
  EXPECT_EQ(M().LoadAssetAsync("ids.ab", "t"), 3);
  Frame();  // the read of the streaming request is started: wait for it rather than spin
  M().GetStreamingAssetInfo("none.txt").LoadOperate()->WaitForRead();
  for (int id : {1, 2, 3}) {
    // The test asks that an outcome arrives, not which one: none.txt is never written here, while
    // both asset loads have their bundle.
    ASSERT_TRUE(Await(id).has_value());
    M().Unload(id);
  }
  EXPECT_TRUE(AwaitUnload("ids.ab"));
}

TEST_F(ManagerTest, LoadedObjectsAreReadByNameAndTypeUntilTheBundleIsUnloaded) {
  engine::BundleWriter w("objects.ab");
  w.AddInlineAsset("greeting", "TextAsset", "hello");
  w.AddAsset("pic", "Texture", testsupport::Png(3, 2), {}, ".png");
  Put(w);
  const int text = M().LoadAssetAsync("objects.ab", "greeting");
  const int pic = M().LoadAssetAsync("objects.ab", "pic");
  EXPECT_EQ(Await(text), true);
  EXPECT_EQ(Await(pic), true);
  EXPECT_EQ(M().GetBundleNum(), 1);

  EXPECT_EQ(Text("objects.ab", "greeting"), "hello");
  // A getter of the wrong type answers null although the name exists, which a caller cannot tell
  // from a missing asset.
  EXPECT_EQ(M().GetTexture2D("objects.ab", "greeting"), nullptr) << "a text asset is not a texture";
  auto texture = M().GetTexture2D("objects.ab", "pic");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(M().GetAssetObj("objects.ab", "pic"), texture);
  EXPECT_EQ(M().GetAssetObj("objects.ab", "missing"), nullptr);

  M().Unload(text);
  M().Unload(pic);
  EXPECT_TRUE(AwaitUnload("objects.ab"));
  EXPECT_EQ(M().GetBundleNum(), 0);
  // The test still holds its pointer, and unloading does not turn that null. IsAlive is what tells
  // a holder that the object behind it is gone.
  EXPECT_FALSE(texture->IsAlive()) << "the bundle's objects go with it";
  EXPECT_EQ(M().GetTexture2D("objects.ab", "pic"), nullptr);
}

TEST_F(ManagerTest, AGetterOnANeverLoadedBundleMakesAnUnloadedRecordWithItsDependencies) {
  M().AddDependency("never.ab", {"never_dep.ab"});
  EXPECT_EQ(M().GetAssetObj("never.ab", "x"), nullptr);
  auto& info = Info("never.ab");
  EXPECT_EQ(info.State(), AssetState::Unload);
  ASSERT_EQ(info.DirectDependencies().size(), 1u);
  // The record points at the records of its dependencies, not just at their names, so the
  // dependency has one too without having been requested.
  EXPECT_EQ(info.DirectDependencies()[0]->AssetBundleName(), "never_dep.ab");

  // Dependencies are bound when the record is made: a later list does not change it.
  M().AddDependency("never.ab", {"other.ab"});
  M().AddDependency("late.ab", {"a.ab"});
  // The second list given for never.ab did not take the place of the first.
  EXPECT_EQ(M().GetDependency("never.ab")->front(), "never_dep.ab");
  // Neither the getter nor the naming of dependencies queues a load.
  EXPECT_EQ(M().GetTaskNum(), 0);
}

TEST_F(ManagerTest, TwoRequestsForOneAssetShareTheLoadAndEachHoldsTheBundle) {
  Put(TextBundle("shared.ab", {{"t", "one text"}}));
  const int a = M().LoadAssetAsync("shared.ab", "t");
  const int b = M().LoadAssetAsync("shared.ab", "t");
  EXPECT_EQ(Await(a), true);
  EXPECT_EQ(Outcome(b), true) << "both finish in the same pass";
  // The count follows requests, not loads: one load served both, yet the bundle is held twice and
  // needs two releases.
  EXPECT_EQ(Info("shared.ab").RefCount(), 2);

  auto obj = M().GetTextAsset("shared.ab", "t");
  M().Unload(a);
  // The count is now 1. The extra frames give an unload queued by mistake the time to run and be
  // seen.
  Frames(3);
  EXPECT_EQ(Info("shared.ab").State(), AssetState::Loaded);
  EXPECT_TRUE(obj->IsAlive());
  M().Unload(b);
  EXPECT_TRUE(AwaitUnload("shared.ab"));
  EXPECT_FALSE(obj->IsAlive());
}

TEST_F(ManagerTest, ARequestReleasedWhileRunningNeverFinishesAndHoldsItsBundleUntilItsLoadEnds) {
  Put(TextBundle("running.ab", {{"t", "text"}}));
  const int id = M().LoadAssetAsync("running.ab", "t");
  M().Unload(id);
  EXPECT_EQ(M().LiveRequestCount(), 1u) << "still running: freed when its load ends";
  // The released request keeps its reference while the load runs; otherwise the bundle could be
  // unloaded underneath it.
  EXPECT_EQ(Info("running.ab").RefCount(), 1);

  // The limit of 50 frames turns a request that is never freed into a failed expectation below
  // instead of an endless loop.
  for (int frame = 0; frame < 50 && M().LiveRequestCount() > 0; ++frame) {
    EXPECT_NE(Info("running.ab").State(), AssetState::Unload) << "frame " << frame;
    Frame();
  }
  EXPECT_EQ(M().LiveRequestCount(), 0u);
  EXPECT_TRUE(AwaitUnload("running.ab"));
  EXPECT_FALSE(Outcome(id).has_value());
}

TEST_F(ManagerTest, AFinishedRequestReleasedBeforeAnyPollIsSkipped) {
  // With the fixture's own polling off, finished requests stay uncollected until this test calls
  // GetFinishRequest itself.
  _autoPoll = false;
  Put(TextBundle("poll.ab", {{"a", "A"}, {"b", "B"}}));
  const int first = M().LoadAssetAsync("poll.ab", "a");
  const int second = M().LoadAssetAsync("poll.ab", "missing");
  // An empty queue means that both loads have ended, although nobody has been told yet. Releasing
  // the first now is therefore a release after its end, not while it is running.
  ASSERT_TRUE(RunUntil([&] { return M().GetTaskNum() == 0; }));
  M().Unload(first);
  bool success = true;
  // The first request ended too, but its id was released, so the poll passes over it and hands out
  // the second.
  EXPECT_EQ(M().GetFinishRequest(success), second);
  EXPECT_FALSE(success) << "a name the bundle lacks fails";
  EXPECT_EQ(M().GetFinishRequest(success), 0);
  M().Unload(second);
  EXPECT_TRUE(AwaitUnload("poll.ab"));
}

TEST_F(ManagerTest, DependenciesAreCountedPerBundleAndUnloadAfterTheirHolders) {
  M().AddDependency("dep_a.ab", {"dep_c.ab"});
  M().AddDependency("dep_b.ab", {"dep_c.ab"});
  for (const char* name : {"dep_a.ab", "dep_b.ab", "dep_c.ab"}) Put(TextBundle(name, {{"t", name}}));
  const int a = M().LoadAssetAsync("dep_a.ab", "t");
  const int b = M().LoadAssetAsync("dep_b.ab", "t");
  EXPECT_EQ(Await(a), true);
  EXPECT_EQ(Await(b), true);
  // Both dep_a.ab and dep_b.ab hold dep_c.ab, which makes 2. Unloading dep_a.ab brings it to 1 and
  // it stays loaded; releasing dep_b.ab brings it to 0.
  EXPECT_EQ(Info("dep_c.ab").RefCount(), 2) << "once per referencing bundle";
  EXPECT_EQ(Info("dep_c.ab").State(), AssetState::Loaded);
  EXPECT_EQ(M().GetBundleNum(), 3);

  M().Unload(a);
  EXPECT_TRUE(AwaitUnload("dep_a.ab"));
  EXPECT_EQ(Info("dep_c.ab").State(), AssetState::Loaded);
  EXPECT_EQ(Info("dep_c.ab").RefCount(), 1);

  M().Unload(b);
  // The holder is queued ahead of its dependency, so dep_c.ab is still there while dep_b.ab is
  // being unloaded.
  EXPECT_EQ(UnloadTarget(0), &Info("dep_b.ab"));
  EXPECT_EQ(UnloadTarget(1), &Info("dep_c.ab"));
  // One frame is enough for both: two tasks of the same type at the head of the queue advance in
  // the same pass.
  Frame();
  EXPECT_EQ(Info("dep_b.ab").State(), AssetState::Unload);
  EXPECT_EQ(Info("dep_c.ab").State(), AssetState::Unload);
  EXPECT_EQ(M().GetBundleNum(), 0);
}

TEST_F(ManagerTest, AnAssetOfABundleWhoseDependencyIsLoadedLaterWaitsForIt) {
  // The dependency's reference from the asset only resolves while it is loaded, so the
  // order of the queue is what makes this load succeed.
  engine::BundleWriter lib("ref_lib.ab");
  lib.AddAsset("pic", "Texture", testsupport::Png(2, 2), {}, ".png");
  Put(lib);
  engine::BundleWriter user("ref_user.ab");
  user.AddDependency("ref_lib.ab");
  // The material names its texture by position: ref 0 is the first entry of the reference list,
  // which is "pic" in ref_lib.ab.
  user.AddInlineAsset("mat", "Material", R"({"textures": {"_MainTex": {"ref": 0}}})", {{"ref_lib.ab", "pic"}});
  Put(user);
  // The bundle file names its dependency for itself; the manager is told separately, and it is
  // this list that makes it load ref_lib.ab along with ref_user.ab.
  M().AddDependency("ref_user.ab", {"ref_lib.ab"});

  const int id = M().LoadAssetAsync("ref_user.ab", "mat");
  ASSERT_EQ(Await(id), true);
  auto mat = M().GetMaterial("ref_user.ab", "mat");
  ASSERT_NE(mat, nullptr);
  EXPECT_NE(mat->GetTexture("_MainTex"), nullptr);
  M().Unload(id);
  // Waiting for the dependency covers the holder too, since a dependency is unloaded after the
  // bundles that hold it.
  EXPECT_TRUE(AwaitUnload("ref_lib.ab"));
}

TEST_F(ManagerTest, AnUnloadQueuedBehindLoadsWaitsUntilTheyHaveEnded) {
  Put(TextBundle("first.ab", {{"t", "1"}}));
  Put(TextBundle("second.ab", {{"t", "2"}}));
  const int first = M().LoadAssetAsync("first.ab", "t");
  ASSERT_EQ(Await(first), true);

  // The order of these two calls matters: the load has to be in the queue before the release adds
  // the unload behind it.
  const int second = M().LoadAssetAsync("second.ab", "t");
  M().Unload(first);
  int frames = 0;
  // This tests whether there is an outcome, not whether it is true, so a failed load ends the loop
  // as well and is caught by the check after it.
  while (!Outcome(second) && frames++ < 50) {
    EXPECT_EQ(Info("first.ab").State(), AssetState::Loaded) << "frame " << frames;
    Frame();
  }
  EXPECT_EQ(Outcome(second), true);
  // The unload was next in line once the loads before it had ended.
  EXPECT_EQ(Info("first.ab").State(), AssetState::Unload);
  M().Unload(second);
  EXPECT_TRUE(AwaitUnload("second.ab"));
}

TEST_F(ManagerTest, ABundleReferencedAgainBeforeItsUnloadRunsStaysLoadedAndUnloadsAtTheNextRelease) {
  Put(TextBundle("again.ab", {{"t", "text"}}));
  const int first = M().LoadAssetAsync("again.ab", "t");
  ASSERT_EQ(Await(first), true);
  auto obj = M().GetTextAsset("again.ab", "t");

  M().Unload(first);  // the count falls to 0: an unload is queued
  // The count goes from 0 back to 1 while the unload is still queued. When its turn comes, the
  // unload finds the bundle held and must leave it loaded.
  const int second = M().LoadAssetAsync("again.ab", "t");
  EXPECT_EQ(Await(second), true);
  EXPECT_EQ(Info("again.ab").State(), AssetState::Loaded);
  EXPECT_TRUE(obj->IsAlive()) << "the same load cycle, the same object";

  // The unload that found the bundle held again must not keep this one from running.
  M().Unload(second);
  // If the skipped unload still counted as pending, the last release would queue nothing and the
  // bundle would stay loaded for good.
  EXPECT_TRUE(AwaitUnload("again.ab"));
  EXPECT_EQ(M().GetBundleNum(), 0);
}

TEST_F(ManagerTest, AfterAnUnloadANewRequestOpensTheFileAgainFromThePathThenCurrent) {
  Put(TextBundle("reopen.ab", {{"t", "old"}}));
  int id = M().LoadAssetAsync("reopen.ab", "t");
  ASSERT_EQ(Await(id), true);
  EXPECT_EQ(Text("reopen.ab", "t"), "old");
  M().Unload(id);
  ASSERT_TRUE(AwaitUnload("reopen.ab"));

  // Same name, other content: "new" can be read only if the file is opened again, while a bundle
  // or object kept from the first cycle would still answer "old".
  Put(TextBundle("reopen.ab", {{"t", "new"}}));
  id = M().LoadAssetAsync("reopen.ab", "t");
  ASSERT_EQ(Await(id), true);
  EXPECT_EQ(Text("reopen.ab", "t"), "new");
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload("reopen.ab"));
}

TEST_F(ManagerTest, TheSixthLoadStartsInThePassInWhichTheFirstFiveEnd) {
  // "t3": appended, not `"t" + std::to_string(i)`, whose temporary makes GCC 12 at -O2
  // report a -Wrestrict overlap in the string's insert that cannot happen.
  const auto named = [](int i) { return std::string("t").append(std::to_string(i)); };
  std::vector<std::pair<std::string, std::string>> texts;
  for (int i = 0; i <= 6; ++i) texts.emplace_back(named(i), std::to_string(i));
  Put(TextBundle("six.ab", texts));
  // Opening the bundle through t0 first leaves only the asset loads t1 to t6 for the queue, so the
  // counts below are not disturbed by the bundle's own load.
  const int opener = M().LoadAssetAsync("six.ab", "t0");
  ASSERT_EQ(Await(opener), true);

  std::vector<int> ids;
  for (int i = 1; i <= 6; ++i) ids.push_back(M().LoadAssetAsync("six.ab", named(i)));
  Frame();
  ASSERT_EQ(M().GetTaskNum(), 6);
  // Six tasks are queued and the limit is five, so index 5, the sixth, has to wait.
  EXPECT_EQ(AssetTask::CurTaskNum(), 5);
  EXPECT_FALSE(M().TaskManager().TaskAt(5)->IsRunning());
  // The five running loads end in this pass, which takes the queue from 6 to 1. Their places are
  // free at once, so the sixth starts without losing a frame.
  Frame();
  ASSERT_EQ(M().GetTaskNum(), 1);
  EXPECT_TRUE(M().TaskManager().TaskAt(0)->IsRunning()) << "started in the pass in which the others ended";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Outcome(ids[i]), true);
  EXPECT_EQ(Await(ids[5]), true);

  M().Unload(opener);
  for (int id : ids) M().Unload(id);
  EXPECT_TRUE(AwaitUnload("six.ab"));
}

TEST_F(ManagerTest, AnAssetLoadThatLeadsTheQueueBeforeItsBundleIsLoadedFinishesAtOnce) {
  // Normally the bundle's open is queued ahead of its asset loads; here it is not.
  auto& info = Info("precheck.ab");
  // This request is made by hand and not by the manager, so it has no id to poll and reports its
  // end through the callback.
  client::AssetLoadRequest request;
  std::optional<bool> finished;
  request.InitLoadAssetRequest(&info, "t", [&](client::AssetLoadRequest& r) { finished = r.IsSuccess(); });
  ASSERT_TRUE(M().AddTask(std::make_shared<client::LoadAssetTask>(&info, &request)));
  engine::LogCapture log;
  Frame();
  // An empty optional does not equal false, so this also fails if the callback was never called.
  EXPECT_EQ(finished, false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[LoadAssetTask:PreCheck Fail] precheck.ab t False True False"));
  EXPECT_EQ(M().GetTaskNum(), 0) << "dropped, not retried";
  // Without an id there is nothing to pass to Unload; Reset lets go instead, and the count on the
  // record must come out at 0.
  request.Reset();
  Frames(2);
  EXPECT_EQ(info.RefCount(), 0);
}

TEST_F(ManagerTest, ARequestOnADependencyCycleFailsAndLogsTheCycle) {
  // cyc_top.ab is not on the cycle but leads into it, so the logged path starts at cyc_1.ab.
  // cyc_self.ab is the shortest cycle, a bundle that depends on itself.
  M().AddDependency("cyc_top.ab", {"cyc_1.ab"});
  M().AddDependency("cyc_1.ab", {"cyc_2.ab"});
  M().AddDependency("cyc_2.ab", {"cyc_1.ab"});
  M().AddDependency("cyc_self.ab", {"cyc_self.ab"});
  struct Case {
    const char* bundle;
    const char* cycle;
  };
  for (const Case c :
       {Case{"cyc_top.ab", "cyc_1.ab -> cyc_2.ab -> cyc_1.ab"}, Case{"cyc_self.ab", "cyc_self.ab -> cyc_self.ab"}}) {
    SCOPED_TRACE(c.bundle);
    engine::LogCapture log;
    const int asset = M().LoadAssetAsync(c.bundle, "x");
    const int scene = M().LoadSceneAsync(c.bundle, "x");
    // No frame has run: the cycle is found during the request call, so the failure can be polled
    // at once and no task is queued.
    Poll();
    EXPECT_EQ(Outcome(asset), false);
    EXPECT_EQ(Outcome(scene), false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.cycle));
    EXPECT_EQ(M().GetTaskNum(), 0);
    EXPECT_EQ(Info(c.bundle).RefCount(), 0) << "nothing on the cycle is referenced";
    // A failed request keeps its id until it is released, just like one that succeeded.
    M().Unload(asset);
    M().Unload(scene);
    EXPECT_EQ(M().LiveRequestCount(), 0u);
  }
  EXPECT_EQ(M().GetTaskNum(), 0);
}

TEST_F(ManagerTest, AScenesLoadIsSharedWithinALoadCycleAndItsReleaseUnloadsTheSceneBeforeTheBundle) {
  engine::BundleWriter w("town.ab");
  w.AddScene("Assets/Scenes/town.scene", R"({"roots": [{"name": "house"}]})");
  Put(w);
  const int first = M().LoadSceneAsync("town.ab", "town");
  ASSERT_EQ(Await(first), true);
  auto scene = engine::SceneManager::GetSceneByPath("Assets/Scenes/town.scene");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->roots().size(), 1u);
  // The bundle has no scene of this name. The request still succeeds, because within one load
  // cycle it shares the scene already loaded and the name is not looked up again.
  const int second = M().LoadSceneAsync("town.ab", "any name");
  EXPECT_EQ(Await(second), true);
  // Loading town a second time would show up here as 3.
  EXPECT_EQ(engine::SceneManager::sceneCount(), 2) << "the second request loaded nothing new";

  M().Unload(second);
  M().Unload(first);
  ASSERT_GE(M().GetTaskNum(), 2);
  EXPECT_NE(dynamic_cast<const UnloadSceneTask*>(M().TaskManager().TaskAt(0)), nullptr);
  EXPECT_TRUE(AwaitUnload("town.ab"));
  EXPECT_EQ(engine::SceneManager::GetSceneByPath("Assets/Scenes/town.scene"), nullptr);
}

TEST_F(ManagerTest, ABundleWithoutAScenesFailsASceneRequest) {
  Put(TextBundle("noscene.ab", {{"t", "text"}}));
  const int id = M().LoadSceneAsync("noscene.ab", "town");
  // Only the scene is missing. The bundle itself did open and is held by the failed request, so it
  // still has to be released and unloaded.
  EXPECT_EQ(Await(id), false);
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload("noscene.ab"));
}

TEST_F(ManagerTest, InResourceModeAssetsComeFromTheBuiltInResources) {
  testsupport::TempDir unused;
  std::filesystem::create_directories(ResourcesDir());
  _app.Write("Resources/resources.json",
             R"({"assets": [{"name": "ui/boot/hello", "type": "TextAsset", "data": "built in"}]})");
  // The flag has to be set before the manager is made and started. It is erased right after,
  // because the configuration is shared by the process and would put later tests in this mode; the
  // manager keeps the mode it started with.
  client::GameConfig::SetClientConfig("ResRawMode", "true");
  _manager = std::make_unique<client::AssetManager>(client::AssetManagerOptions{.clock = _clock.Fn()});
  _manager->Start();
  client::GameConfig::ClientConfigMap.erase("ResRawMode");
  ASSERT_TRUE(M().IsResourceMode());

  // The resource name comes from the bundle name up to its dot plus the asset name: "ui/boot.ab"
  // and "hello" give "ui/boot/hello". That is why "nodot" fails below, having no dot to cut at.
  const int id = M().LoadAssetAsync("ui/boot.ab", "hello");
  EXPECT_EQ(Await(id), true);
  EXPECT_EQ(Text("ui/boot.ab", "hello"), "built in");
  EXPECT_EQ(Info("ui/boot.ab").AssetBundle(), nullptr);
  EXPECT_EQ(Info("ui/boot.ab").LoadAssetBundleAsync(), nullptr);

  engine::LogCapture log;
  const int noDot = M().LoadAssetAsync("nodot", "hello");
  EXPECT_EQ(Await(noDot), false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nodot has no \".\""));
  M().Unload(id);
  M().Unload(noDot);
  EXPECT_TRUE(AwaitUnload("ui/boot.ab"));
  EXPECT_TRUE(AwaitUnload("nodot"));
}

TEST_F(ManagerTest, ARequestPoolThatIsUsedUpRefusesLoadsUntilOneIsReleased) {
  _manager =
      std::make_unique<client::AssetManager>(client::AssetManagerOptions{.requestCapacity = 2, .clock = _clock.Fn()});
  Put(TextBundle("pool.ab", {{"t", "text"}}));
  const int a = M().LoadAssetAsync("pool.ab", "t");
  const int b = M().LoadAssetAsync("pool.ab", "t");
  engine::LogCapture log;
  // The refusal is id 0, and it uses up no number: the next request that is accepted gets 3.
  EXPECT_EQ(M().LoadAssetAsync("pool.ab", "t"), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "all 2 requests are live"));
  // The load must end before the release, since a request released while running keeps its place
  // in the pool until then.
  EXPECT_EQ(Await(a), true);
  M().Unload(a);
  EXPECT_EQ(M().LoadAssetAsync("pool.ab", "t"), 3);
  EXPECT_EQ(Await(3), true);
  M().Unload(b);
  M().Unload(3);
  EXPECT_TRUE(AwaitUnload("pool.ab"));
}

TEST_F(ManagerTest, TheReleaseOfUnusedAssetsKeepsWhatRequestsHold) {
  Put(TextBundle("held.ab", {{"t", "text"}}));
  const int id = M().LoadAssetAsync("held.ab", "t");
  ASSERT_EQ(Await(id), true);
  M().UnloadUnusedAsset();
  // The release of unused assets is a task in the queue, so nothing has been let go of until the
  // queue is empty.
  ASSERT_TRUE(RunUntil([&] { return M().GetTaskNum() == 0; }));
  // The object is fetched only after the release, so no pointer of the test's own could be what
  // kept it alive.
  auto obj = M().GetTextAsset("held.ab", "t");
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(obj->IsAlive());
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload("held.ab"));
}

// ---------------------------------------------------------------------------------------
// Downloads on demand

class DownloadTest : public ManagerTest {
 protected:
  DownloadTest() {
    // The member initializer of the fake has already run when the constructor body starts, so the
    // service handed over here is not null.
    M().SetDownloadService(_downloads);
    Put(TextBundle("dl.ab", {{"t", "text"}}));
  }
  std::shared_ptr<assetstest::FakeDownloads> _downloads = std::make_shared<assetstest::FakeDownloads>();
};

TEST_F(DownloadTest, OnlyALoadWithTheFlagAsksAndItOpensOnceTheFileHasFinished) {
  _downloads->needed = {"dl.ab"};
  _downloads->queueable = {"dl.ab"};
  int id = M().LoadAssetAsync("dl.ab", "t");
  EXPECT_EQ(Await(id), true);
  // Without the flag the bundle opens from the file at hand, even though the service lists it as
  // needed.
  EXPECT_TRUE(_downloads->asked.empty());
  M().Unload(id);
  // The download question belongs to the opening of a bundle, so it has to be unloaded before the
  // second request can ask.
  ASSERT_TRUE(AwaitUnload("dl.ab"));

  id = M().LoadAssetAsync("dl.ab", "t", true);
  // The service is asked during the call itself, before any frame has run.
  EXPECT_EQ(_downloads->asked, std::vector<std::string>{"dl.ab"});
  Frames(5);
  EXPECT_FALSE(Outcome(id).has_value()) << "the bundle waits for its download";
  EXPECT_EQ(_downloads->inserted, std::vector<std::string>{"dl.ab"});
  EXPECT_EQ(_downloads->ListenerCount(), 1u);
  _downloads->Finish("other.ab", true);
  Frames(2);
  EXPECT_FALSE(Outcome(id).has_value()) << "another file's report is not this one's";
  _downloads->Finish("dl.ab", false);  // a failed download still lets the bundle open
  EXPECT_EQ(_downloads->ListenerCount(), 0u);
  EXPECT_EQ(Await(id), true);
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload("dl.ab"));
}

TEST_F(DownloadTest, ADownloadThatNeverReportsIsAbandonedAfterFiveSeconds) {
  _downloads->needed = {"dl.ab"};
  _downloads->queueable = {"dl.ab"};
  const int id = M().LoadAssetAsync("dl.ab", "t", true);
  // The wait has to be under way before the clock is moved, because the five seconds run from its
  // start.
  Frames(2);
  _clock.now += std::chrono::milliseconds(4999);
  Frames(2);
  EXPECT_FALSE(Outcome(id).has_value());
  // 4999 ms is still waiting and 5000 ms is not: the limit itself already counts as run out.
  _clock.now += std::chrono::milliseconds(1);
  EXPECT_EQ(Await(id), true) << "opened from the file at hand";
  EXPECT_EQ(_downloads->ListenerCount(), 1u) << "a late report is still expected";
  _downloads->Finish("dl.ab", true);
  EXPECT_EQ(_downloads->ListenerCount(), 0u);
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload("dl.ab"));
}

TEST_F(DownloadTest, ADownloadNoLongerListedIsDoneAtOnceAndItsListenerGoesWithTheBundle) {
  _downloads->needed = {"dl.ab"};  // needed, but the update manager has no task for it
  const int id = M().LoadAssetAsync("dl.ab", "t", true);
  EXPECT_EQ(Await(id), true);
  // A listener was registered although no download will report to it, so something other than a
  // report has to remove it.
  EXPECT_EQ(_downloads->ListenerCount(), 1u);
  M().Unload(id);
  ASSERT_TRUE(AwaitUnload("dl.ab"));
  // The listener points at the download operation, which the unload dropped: a report
  // arriving now must find no listener rather than a freed one.
  EXPECT_EQ(_downloads->ListenerCount(), 0u);
  // There is no expectation here: the check is that the late report reaches nobody and the call
  // returns.
  _downloads->Finish("dl.ab", true);
}

TEST_F(ManagerTest, WithTheUpdateManagerConnectedACurrentBundleOpensWithoutWaiting) {
  // The link goes both ways: the manager gets a download service, and the process-wide update
  // manager gets a provider that reaches back into this manager, which is why it is cleared at the
  // end.
  client::ConnectUpdateManager(M());
  ASSERT_NE(M().GetDownloadService(), nullptr);
  Put(TextBundle("current.ab", {{"t", "text"}}));
  const int id = M().LoadAssetAsync("current.ab", "t", true);  // no file list: nothing to fetch
  EXPECT_EQ(Await(id), true);
  M().Unload(id);
  EXPECT_TRUE(AwaitUnload("current.ab"));
  // This test's manager goes before the update manager does.
  client::ResDownloadMgr::Instance().SetDependencyProvider({});
}

// ---------------------------------------------------------------------------------------

TEST_F(ManagerTest, TheTwoDirectoriesAreTheOnesThePathCacheUses) {
  // Both paths end in a slash, because callers append file names to them directly, as the checks
  // below do.
  EXPECT_EQ(client::AssetConfig::StreamingAssetsPath(), Streaming().string() + "/android/");
  EXPECT_EQ(client::AssetConfig::PersistentDataPath(), _data.Str() + "/");
  auto& cache = client::AssetPathCache::Instance();
  // A bundle that no file list names resolves to the streaming directory and not to the persistent
  // one.
  EXPECT_EQ(cache.GetBundlePath("unlisted.ab"), client::AssetConfig::StreamingAssetsPath() + "unlisted.ab");
  EXPECT_EQ(cache.GetFileListPath(), client::AssetConfig::StreamingAssetsPath() + "filelist.db");
}

}  // namespace
