// The boot screens over the sample game's boot package: the loading view's texts,
// percentage, versions and animation, the message box's two modes pressed through the
// stage, the boot preload's waits, and the initial state through the machine.
#include <gtest/gtest.h>

#include <cmath>

#include "../ui/ui_world.h"
#include "assets/AssetDesc.h"
#include "assets/ShaderDesc.h"
#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "core/GameStateMachine.h"
#include "core/InitModule.h"
#include "core/StartupStates.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "scene/SkeletonAnimation.h"
#include "skeleton/Armature.h"
#include "uitk/Controller.h"
#include "uitk/GComponent.h"
#include "uitk/GGraph.h"
#include "uitk/GImage.h"
#include "uitk/GProgressBar.h"
#include "uitk/UISettings.h"
#include "update/UserRecord.h"

using namespace client;

namespace {

// Runs the boot views on a UiWorld. The views belong to the InitModule singleton and outlast each
// test's engine, so the constructor sets up the shared state they read and the destructor takes
// down what they built.
class BootScreens : public uitest::UiWorld {
 protected:
  explicit BootScreens(engine::RuntimePlatform p = engine::RuntimePlatform::Android) : UiWorld(p) {
    // The map is static: a "LogEnable" left by another test would make this one's preload create
    // the console.
    GameConfig::ClientConfigMap.clear();
    GameConfig::ClientConfigMap["AppVersion"] = "1.2.3";
    // Stands in for the binding that the entry component would make, as these tests create none.
    // The current engine is looked up at each call, so the function holds no reference to an
    // engine that has ended.
    AppInterface::StartCoroutine = [](engine::Routine r) {
      return engine::Engine::Current().StartRoutineOwnedBy(0, std::move(r));
    };
    UserRecord::Instance().InitDB();
  }
  ~BootScreens() override {
    // The module outlives the engine: nothing of this one may reach the next test.
    View().CloseView();
    Box().CloseView();
    InitModule::Instance().UnloadInitRes();
    // The view keeps its text while closed, so without this the next test would open with the old
    // one.
    View().SetLoadingText("");
  }
  InitLoadingView& View() { return InitModule::Instance().GetInitLoadingView(); }
  InitMsgBox& Box() { return InitModule::Instance().GetInitMsgBox(); }

  // Runs the boot preload to its end.
  void Preload() {
    bool done = false;
    // The coroutine reaches done through the lambda's captures, so the lambda and done must both
    // outlive it; waiting below keeps them in scope while it runs. The bound of 3000 turns a
    // preload that never ends into a failure.
    auto run = [&]() -> engine::Routine {
      co_await InitModule::Instance().PreloadAsset();
      done = true;
    };
    engine::Engine::Current().StartRoutineOwnedBy(0, run());
    ASSERT_TRUE(RunUntil([&] { return done; }, 3000));
  }
  // A missing root or child gives "<missing>", so the comparison fails with a readable value
  // instead of following a null pointer.
  static std::string Text(const std::shared_ptr<uitk::GComponent>& root, const char* child) {
    auto c = root ? root->GetChild(child) : nullptr;
    return c ? c->text() : "<missing>";
  }
  // Taps the middle of a child, in stage pixels.
  void TapChild(const std::shared_ptr<uitk::GComponent>& root, const char* child) {
    auto c = root->GetChild(child);
    ASSERT_TRUE(c) << child;
    // The centre is computed in the child's own space and then converted: for a child of 100 by 40
    // the local point is (50, 20), wherever its parents place it.
    const glm::vec2 p = c->LocalToGlobal({c->width() / 2.0f, c->height() / 2.0f});
    Tap(p.x, p.y);
  }
};

// The platform has to be handed to the base constructor, because the world is built for it before
// a test body runs.
class BootScreensOnIphone : public BootScreens {
 protected:
  BootScreensOnIphone() : BootScreens(engine::RuntimePlatform::IPhonePlayer) {}
};

}  // namespace

TEST_F(BootScreens, TheLoadingViewShowsItsTextsVersionsAndPercentage) {
  // Stored before the view opens, since the version label is checked right after opening with no
  // further call to refresh it.
  UserRecord::Instance().SetInt("ResVersion", 42);
  Preload();
  View().SetLoadingText("before open");  // kept while closed, shown on open
  EXPECT_FALSE(View().IsOpen());
  View().OpenView();
  ASSERT_TRUE(View().IsOpen());
  auto root = View().rootComponent();
  ASSERT_TRUE(root);
  EXPECT_EQ(Text(root, "loading_tips"), "before open");
  EXPECT_EQ(Text(root, "app_version"), "AppVersion: 1.2.3");
  EXPECT_EQ(Text(root, "res_version"), "ResVersion: 42");
  EXPECT_TRUE(root->GetChild("progress")->visible());

  View().SetLoadingPercent(37.2f);
  // The bar keeps the fraction while the label rounds up: 37.2 shows as "38%", and the whole 40
  // stays "40%". The tolerance absorbs the error of 37.2f, which has no exact binary form.
  EXPECT_NEAR(root->GetChild("progress_bar")->As<uitk::GProgressBar>()->value(), 37.2, 1e-4);
  EXPECT_EQ(Text(root, "progress_value"), "38%");
  View().SetLoadingPercent(40.0f);
  EXPECT_EQ(Text(root, "progress_value"), "40%");

  View().SetGameTips("a tip");
  EXPECT_EQ(Text(root, "game_tips"), "a tip");
  EXPECT_TRUE(root->GetChild("game_tips")->visible());
  EXPECT_TRUE(root->GetChild("game_tips_bg")->visible());
  View().ShowLoading(false);
  EXPECT_FALSE(root->GetChild("progress")->visible());
  View().ShowLoadingText(false);
  EXPECT_FALSE(root->GetChild("loading_tips")->visible());
  View().ShowLoadingBar(false);
  EXPECT_FALSE(root->GetChild("progress_bar")->visible());

  // The preloaded background shows; the animation plays in the graph.
  auto bg = root->GetChild("bg")->As<uitk::GImage>();
  ASSERT_TRUE(bg);
  EXPECT_TRUE(bg->visible());
  ASSERT_TRUE(bg->texture());
  // The graph holds a wrapper and the wrapper's target is the animation object, so both links are
  // checked before the component is asked for.
  auto wrapper = root->GetChild("anim")->As<uitk::GGraph>()->engineObject();
  ASSERT_TRUE(wrapper && wrapper->target());
  auto anim = wrapper->target()->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(anim && anim->armature());
  Frame();
  EXPECT_TRUE(anim->armature()->isPlaying());
  EXPECT_EQ(anim->armature()->lastAnimationName(), "show");
}

TEST_F(BootScreens, OpeningTwiceBuildsOncAndClosedSettersTouchNothing) {
  Preload();
  View().OpenView();
  auto first = View().rootComponent();
  View().OpenView();
  // The same pointer shows that the second open kept the existing panel instead of building
  // another.
  EXPECT_EQ(View().rootComponent(), first);
  // Fetched before closing, while the panel can still be walked. Holding the pointers lets the
  // test ask IsAlive once the objects are destroyed.
  auto animObj = first->GetChild("anim")->As<uitk::GGraph>()->engineObject()->target();
  View().CloseView();
  EXPECT_FALSE(View().IsOpen());
  EXPECT_FALSE(first->IsAlive());
  Frame();
  EXPECT_FALSE(animObj->IsAlive());  // the animation object goes with the view
  View().CloseView();                // a second close does nothing
  // There is no panel to update here. The text is still stored for the next open, as the check
  // below shows.
  View().SetLoadingPercent(50.0f);
  View().SetLoadingText("later");
  EXPECT_EQ(View().loadingText(), "later");
  View().OpenView();  // reopened from the pool, with the stored text
  EXPECT_EQ(Text(View().rootComponent(), "loading_tips"), "later");
  // Zero means that the reopened view took its panel out of the pool, so none is left waiting
  // there.
  EXPECT_EQ(UIManager::Instance().PooledPanelCount(), 0u);
}

// Only the view's own package is loaded by hand, so the panel can be built while its background
// has nothing to show.
TEST_F(BootScreens, WithoutTheBackgroundPictureTheBgChildIsHidden) {
  // No preload: neither the picture nor the boot bundle's animation object is there.
  Load("ui/ui_initial2.ab", "asset_desc");
  View().OpenView();
  auto root = View().rootComponent();
  ASSERT_TRUE(root);
  EXPECT_FALSE(root->GetChild("bg")->visible());
}

// Nothing here calls ShowLoading(false): opening the view on this platform hides the group, while
// the same steps on Android leave it visible.
TEST_F(BootScreensOnIphone, TheProgressGroupIsHidden) {
  Preload();
  View().OpenView();
  ASSERT_TRUE(View().rootComponent());
  EXPECT_FALSE(View().rootComponent()->GetChild("progress")->visible());
}

TEST_F(BootScreens, TheMessageBoxInBothModesAnswersTaps) {
  Preload();
  View().OpenView();
  int ok = 0, cancel = 0;
  auto& box = InitModule::Instance().ShowMsgBox();
  ASSERT_TRUE(box.IsOpen());
  auto root = box.rootComponent();
  ASSERT_TRUE(root);
  box.SetTitle("title");
  box.SetContent("content");
  EXPECT_EQ(Text(root, "title"), "title");
  EXPECT_EQ(Text(root, "content"), "content");

  // True selects the two-button mode, page 0 of the controller, with okBtn and cancelBtn in use.
  // False selects page 1, where okBtn1 is the one button that answers.
  box.SetBtn(true, [&] { ++ok; }, [&] { ++cancel; });
  EXPECT_EQ(root->GetController("btn_controller")->selectedIndex(), 0);
  EXPECT_FALSE(root->GetChild("okBtn1")->internalVisible());
  TapChild(root, "cancelBtn");
  EXPECT_EQ(cancel, 1);
  TapChild(root, "okBtn");
  EXPECT_EQ(ok, 1);

  // The step of 10 tells the callbacks apart: 1 from the earlier tap plus 10 makes 11, whereas a
  // first callback still attached would make it 12.
  box.SetBtn(false, [&] { ok += 10; }, [&] { ++cancel; });
  EXPECT_EQ(root->GetController("btn_controller")->selectedIndex(), 1);
  EXPECT_TRUE(root->GetChild("okBtn1")->internalVisible());
  // Switching modes must also drop the handlers of the two buttons no longer in use, not just
  // change the page.
  EXPECT_EQ(root->GetChild("cancelBtn")->onClick.count(), 0u);
  EXPECT_EQ(root->GetChild("okBtn")->onClick.count(), 0u);
  TapChild(root, "okBtn1");
  EXPECT_EQ(ok, 11);
  EXPECT_EQ(cancel, 1);

  // The callbacks close the box themselves; it never closes on its own.
  EXPECT_TRUE(box.IsOpen());
  box.CloseView();
  EXPECT_FALSE(box.IsOpen());
  EXPECT_FALSE(root->IsAlive());
  box.SetTitle("ignored while closed");
}

TEST_F(BootScreens, ThePreloadWaitsForItsRequestsAndSkipsTheConsoleWithTheLogOff) {
  Preload();
  // Finished requests stay listed after the preload; UnloadInitRes is what empties the list.
  EXPECT_EQ(InitModule::Instance().loadReqList().size(), 2u);
  EXPECT_TRUE(AssetManager::Instance().GetShaderDesc("shader.ab", "shader_desc"));
  EXPECT_TRUE(AssetManager::Instance().GetAssetDesc("default.ab", "asset_desc"));
  EXPECT_TRUE(AssetManager::Instance().GetAssetDesc("ui/ui_initial2.ab", "asset_desc"));
  EXPECT_FALSE(InitModule::Instance().console());
  InitModule::Instance().UnloadInitRes();
  EXPECT_TRUE(InitModule::Instance().loadReqList().empty());
}

TEST_F(BootScreens, WithTheLogOnTheConsoleIsMadeAndSurvivesSceneLoads) {
  // Must be set before Preload, which decides on the console while it runs.
  GameConfig::ClientConfigMap["LogEnable"] = "true";
  engine::BundleWriter console("console.ab");
  console.AddInlineAsset("console", "GameObject", R"({"name": "console"})");
  Put(console, _app.Path() / "StreamingAssets" / "android");
  Preload();
  auto c = InitModule::Instance().console();
  ASSERT_TRUE(c);
  _engine.LoadEmptyScene("next");
  // The extra frame lets any destruction put off by the scene load take effect before the console
  // is checked.
  Frame();
  EXPECT_TRUE(c->IsAlive());
}

TEST_F(BootScreens, ThePreloadEndsWhenItsBundlesAreMissing) {
  engine::LogCapture log;
  // The bundles are removed after the fixture has built its world, so it is the preload's own
  // requests that find nothing.
  std::filesystem::remove_all(_app.Path() / "StreamingAssets");
  Preload();  // every request fails, and the preload still ends
  View().OpenView();
  // IsOpen can be true while the root component is null, so code using an open view still has to
  // check the root.
  EXPECT_TRUE(View().IsOpen());
  EXPECT_FALSE(View().rootComponent());  // the package's bundle is not there: no panel content
}

namespace {
// Takes the place of the state after Init and counts entries, so the test sees the transition
// without running the real state's work.
struct EnteredProbe : GameStateBase {
  int entered = 0;
  void StateEnter() override { ++entered; }
  void StateUpdate() override {}
  void StateQuit() override {}
};
}  // namespace

TEST_F(BootScreens, TheInitialStatePreloadsOpensTheViewAndMovesOn) {
  GameConfig::ClientConfigMap["ResRawMode"] = "false";
  auto& sm = GameStateMachine::Instance();
  // The machine is a singleton that keeps its states. Static objects mean that a repeated run in
  // the same process still counts on the probe that was registered, which is why the count is
  // reset below.
  static auto init = std::make_shared<InitialState>();
  static auto probe = std::make_shared<EnteredProbe>();
  if (!sm.HasState(GameStateID::Init)) sm.AddState(GameStateID::Init, init);
  if (!sm.HasState(GameStateID::FirstEnter)) sm.AddState(GameStateID::FirstEnter, probe);
  probe->entered = 0;
  sm.ChangeState(GameStateID::Init);
  // The condition itself advances the machine, since this fixture has no entry component to do so.
  ASSERT_TRUE(RunUntil([&] {
    sm.Update();
    return probe->entered > 0;
  }, 3000));
  ASSERT_TRUE(View().IsOpen());
  EXPECT_EQ(Text(View().rootComponent(), "app_version"), "AppVersion: 1.2.3");
  EXPECT_EQ(Text(View().rootComponent(), "res_version"), "ResVersion: 0");
  ASSERT_TRUE(GameConfig::DefaultAssetDesc());
  EXPECT_EQ(uitk::UISettings::Get().defaultFont, UIManager::kDefaultFontName);
}
