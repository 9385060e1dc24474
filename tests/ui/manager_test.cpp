// The UI manager over the sample game's boot package, loaded from its bundle: use counts,
// the panel pool, packages that fail, shaders and the default font.
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "assets/AssetDesc.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "uitk/Fonts.h"
#include "uitk/StageCamera.h"
#include "uitk/GComponent.h"
#include "uitk/UIPackage.h"
#include "uitk/UIPanel.h"
#include "uitk/UISettings.h"

using namespace client;

namespace {

class UIManagerTest : public uitest::UiWorld {
 protected:
  UIManager& M() { return UIManager::Instance(); }
};

}  // namespace

TEST_F(UIManagerTest, StartScalesTheRootAndMakesTheUIRoot) {
  EXPECT_GT(UIManager::UISize.x, 0.0f);
  EXPECT_GT(UIManager::UISize.y, 0.0f);
  ASSERT_TRUE(M().uiRoot());
  EXPECT_EQ(M().uiRoot()->GetName(), "_UIRoot");
  ASSERT_TRUE(M().GetCamera());
  EXPECT_TRUE(M().GetCamera()->constantSize());
  EXPECT_EQ(UIManager::GetPackagePath("p"), "ui/p.ab");
  EXPECT_EQ(UIManager::GetPackageDesc("p"), "p_fui");
  EXPECT_EQ(UIManager::GetPackageAtlas("p"), "p_atlas0");
}

TEST_F(UIManagerTest, APackageStaysWhileItHasUsers) {
  Load("ui/ui_initial2.ab", "asset_desc");
  M().AddUIPackage("ui_initial2");
  M().AddUIPackage("ui_initial2");
  ASSERT_TRUE(uitk::UIPackage::GetByName("ui_initial2"));
  M().RemoveUIPackage("ui_initial2");
  EXPECT_TRUE(uitk::UIPackage::GetByName("ui_initial2"));
  EXPECT_EQ(M().GetUIPackageCount("ui_initial2"), 1);
  M().RemoveUIPackage("ui_initial2");
  EXPECT_FALSE(uitk::UIPackage::GetByName("ui_initial2"));
  M().RemoveUIPackage("never_added");  // nothing to do, nothing to break
  EXPECT_EQ(M().GetUIPackageCount("never_added"), 0);
}

TEST_F(UIManagerTest, APackageWhoseBundleIsNotLoadedIsNotCountedAndMakesNoPanel) {
  engine::LogCapture log;
  M().AddUIPackage("ui_initial2");
  EXPECT_EQ(M().GetUIPackageCount("ui_initial2"), 0);
  auto panel = M().CreateUIPanel("ui_initial2", "ui_initial", 1, 1);
  EXPECT_FALSE(panel.gcomponent);
  EXPECT_TRUE(panel.gpanel);  // an empty panel, as the toolkit keeps one
  EXPECT_TRUE(log.Contains("ui_initial2"));
}

TEST_F(UIManagerTest, APanelIsBuiltNamedAndOnTheUILayer) {
  Load("ui/ui_initial2.ab", "asset_desc");
  M().AddUIPackage("ui_initial2");
  auto p = M().CreateUIPanel("ui_initial2", "ui_initial", 3, 1);
  ASSERT_TRUE(p.gcomponent);
  EXPECT_EQ(p.transform->gameObject()->GetName(), "ui_initial2@ui_initial");
  EXPECT_EQ(p.gpanel->sortingOrder(), 3);
  EXPECT_EQ(p.gpanel->fitScreen(), uitk::FitScreen::FitSize);
  EXPECT_TRUE(p.gpanel->container().batching());
  EXPECT_TRUE(p.gcomponent->GetChild("loading_tips"));
  EXPECT_EQ(p.transform->gameObject()->layer(), M().uiLayer());
  EXPECT_EQ(p.transform->parent(), nullptr);  // callers follow with AddToUIRoot
  M().AddToUIRoot(p.transform);
  EXPECT_EQ(p.transform->parent(), &M().uiRoot()->transform());
}

TEST_F(UIManagerTest, AClosedPanelIsReusedUnderItsNewName) {
  Load("ui/ui_initial2.ab", "asset_desc");
  M().AddUIPackage("ui_initial2");
  auto first = M().CreateUIPanel("ui_initial2", "ui_initial", 1, 1);
  auto firstObject = first.transform->GetGameObject();
  first.transform->SetLocalPosition({5.0f, 2.0f, 0.0f});
  M().CloseUIPanel(first.transform, first.gcomponent);
  EXPECT_FALSE(first.gcomponent->IsAlive());
  EXPECT_EQ(first.transform->localPosition().x, 0.0f);
  EXPECT_EQ(M().PooledPanelCount(), 1u);

  auto second = M().CreateUIPanel("ui_initial2", "ui_init_msg_box", 2, 1);
  EXPECT_EQ(second.transform->GetGameObject(), firstObject);
  EXPECT_EQ(firstObject->GetName(), "ui_initial2@ui_init_msg_box");
  ASSERT_TRUE(second.gcomponent);
  EXPECT_TRUE(second.gcomponent->GetChild("okBtn1"));
  EXPECT_EQ(second.gpanel->sortingOrder(), 2);
  EXPECT_EQ(M().PooledPanelCount(), 0u);
  // An empty pool makes a new object.
  auto third = M().CreateUIPanel("ui_initial2", "ui_initial", 1, 1);
  EXPECT_NE(third.transform->GetGameObject(), firstObject);
}

TEST_F(UIManagerTest, AnUnknownLayoutGivesAnEmptyPanelAndALogLine) {
  engine::LogCapture log;
  Load("ui/ui_initial2.ab", "asset_desc");
  M().AddUIPackage("ui_initial2");
  auto p = M().CreateUIPanel("ui_initial2", "no_such_layout", 1, 1);
  EXPECT_FALSE(p.gcomponent);
  EXPECT_TRUE(log.Contains("no_such_layout"));
  auto c = M().CreateUIComponent("ui_initial2", "no_such_layout");
  EXPECT_FALSE(c.gcomponent);
  auto ok = M().CreateUIComponent("ui_initial2", "Button");
  ASSERT_TRUE(ok.gcomponent);
  EXPECT_TRUE(ok.transform);
  M().CloseUIComponent(ok.transform, ok.gcomponent);
  EXPECT_FALSE(ok.gcomponent->IsAlive());
}

TEST_F(UIManagerTest, BrokenPackagesFailWithAClearLineAndLeaveNothingOnTheRoot) {
  struct Case {
    const char* what;
    std::string desc;
    std::string reason;
  };
  const std::string atlas = R"("atlases": [{"width": 64, "height": 64}], "sprites": {"a": {"atlas": 0, "rect": [0, 0, 8, 8]}})";
  const Case cases[] = {
      {"not JSON", "{nope", "JSON"},
      {"no components", "{" + atlas + "}", "components"},
      {"unknown kind", "{" + atlas + R"(, "components": {"x": {"children": [{"kind": "wobble"}]}}})", "wobble"},
      {"missing sprite", "{" + atlas + R"(, "components": {"x": {"children": [{"kind": "image", "sprite": "nope"}]}}})",
       "nope"},
  };
  const auto packaged = _app.Path() / "StreamingAssets" / "android";
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "bad" + std::to_string(n++);
    engine::BundleWriter w("ui/" + name + ".ab");
    w.AddAsset(name + "_fui", "TextAsset", c.desc, {}, ".bytes");
    w.AddInlineAsset("asset_desc", "AssetDesc", "{}", {{"", name + "_fui"}});
    Put(w, packaged);
    Load("ui/" + name + ".ab", "asset_desc");
    const auto rootChildren = M().uiRoot()->transform().childCount();
    engine::LogCapture log;
    M().AddUIPackage(name);
    EXPECT_EQ(M().GetUIPackageCount(name), 0) << c.what;
    EXPECT_TRUE(log.Contains(c.reason)) << c.what;
    auto p = M().CreateUIPanel(name, "x", 1, 1);
    EXPECT_FALSE(p.gcomponent) << c.what;
    EXPECT_EQ(M().uiRoot()->transform().childCount(), rootChildren) << c.what;
  }
}

TEST_F(UIManagerTest, UIShadersAreAskedForAgainUntilTheirBundleIsThere) {
  EXPECT_EQ(M().GetUIShader("uitk/Image"), nullptr);  // shader.ab not loaded: not cached
  Load("shader.ab", "shader_desc");
  auto shader = M().GetUIShader("uitk/Image");
  ASSERT_TRUE(shader);
  EXPECT_EQ(uitk::ShaderLookup::GetShader("uitk/Image"), shader);  // the toolkit's hook
  EXPECT_EQ(M().GetUIShader("missing"), nullptr);
}

TEST_F(UIManagerTest, TheDefaultFontIsRegisteredUnderItsFamily) {
  Load("default.ab", "asset_desc");
  auto desc = AssetManager::Instance().GetAssetDesc("default.ab", "asset_desc");
  ASSERT_TRUE(desc);
  auto font = desc->GetObject<engine::Font>("font");
  ASSERT_TRUE(font);
  M().SetDefaultFont(font);
  EXPECT_EQ(uitk::UISettings::Get().defaultFont, UIManager::kDefaultFontName);
  auto registered = std::dynamic_pointer_cast<uitk::DynamicFont>(uitk::FontManager::GetFont(UIManager::kDefaultFontName));
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->nativeFont(), font);
}
