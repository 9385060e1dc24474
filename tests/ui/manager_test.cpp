// The UI manager over the sample game's boot package, loaded from its bundle: use counts,
// the panel pool, packages that fail, shaders and the default font.
#include <gtest/gtest.h>

#include "assets/AssetDesc.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "ui_world.h"
#include "uitk/Fonts.h"
#include "uitk/GComponent.h"
#include "uitk/StageCamera.h"
#include "uitk/UIPackage.h"
#include "uitk/UIPanel.h"
#include "uitk/UISettings.h"

using namespace client;

namespace {

// The tests share one manager instance yet count users from zero and start with an empty pool, so
// they rely on the base fixture to give each of them a fresh manager.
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
  // Bundle, description and atlas names are all derived from the package name. The test of broken
  // packages builds its bundles by the same pattern.
  EXPECT_EQ(UIManager::GetPackagePath("p"), "ui/p.ab");
  EXPECT_EQ(UIManager::GetPackageDesc("p"), "p_fui");
  EXPECT_EQ(UIManager::GetPackageAtlas("p"), "p_atlas0");
}

TEST_F(UIManagerTest, TheStageCameraDrawsTheUILayerAloneOverBlack) {
  auto cam = M().GetCamera();
  ASSERT_TRUE(cam);
  auto go = cam->GetGameObject();
  EXPECT_EQ(go->GetName(), "Stage Camera");
  EXPECT_EQ(cam->clearFlags(), engine::CameraClearFlags::SolidColor);
  EXPECT_EQ(cam->backgroundColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  // The layer's number is looked up by name and turned into a mask with that single bit set. The
  // assertion comes before the shift, as shifting by a negative number is undefined.
  const int ui = engine::LayerMask::NameToLayer("UI");
  ASSERT_GT(ui, 0);
  EXPECT_EQ(cam->cullingMask(), 1 << ui);
  EXPECT_FALSE(cam->allowHDR());
  EXPECT_FALSE(cam->allowMSAA());
  // A camera the game makes later draws first: the UI stays on top of the scene.
  auto sceneCam = engine::GameObject::Create("scene camera")->AddComponent<engine::Camera>();
  EXPECT_GT(cam->depth(), sceneCam->depth());
  auto stage = go->GetComponent<uitk::StageCamera>();
  ASSERT_TRUE(stage);
  EXPECT_TRUE(stage->constantSize());
  EXPECT_EQ(stage->cachedCamera(), cam);

  // A second start (a new run) finds the same object and sets it up again.
  cam->SetCullingMask(engine::Camera::kEverything);
  M().Start();
  EXPECT_EQ(M().GetCamera(), cam);
  EXPECT_EQ(cam->cullingMask(), 1 << ui);
}

TEST_F(UIManagerTest, APackageStaysWhileItHasUsers) {
  // The bundle has to be loaded before the package is added, since adding does not load it; the
  // next test leaves this step out.
  Load("ui/ui_initial2.ab", "asset_desc");
  // Two adds make two users. The first removal leaves a count of 1 and the package in place, and
  // the second brings it to 0 and drops the package from the toolkit.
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
  // Nothing was loaded beforehand. The failed add must not raise the count, or the package would
  // seem to be in use without being there.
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
  // The object is named package@layout, which tells panels apart in the scene and changes when a
  // pooled object is used again.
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
  // The object is held by a shared pointer, so it cannot be freed and its address given to
  // another, which would make the comparison below meaningless.
  auto firstObject = first.transform->GetGameObject();
  // Moved away from the origin so that the reset made on closing can be seen.
  first.transform->SetLocalPosition({5.0f, 2.0f, 0.0f});
  M().CloseUIPanel(first.transform, first.gcomponent);
  // Closing disposes the content but keeps the panel's object, which waits in the pool.
  EXPECT_FALSE(first.gcomponent->IsAlive());
  EXPECT_EQ(first.transform->localPosition().x, 0.0f);
  EXPECT_EQ(M().PooledPanelCount(), 1u);

  // A different layout on purpose: the pool hands out any free panel object, whatever it showed
  // before, and fills it anew.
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

TEST_F(UIManagerTest, APanelClosedTwiceIsPooledOnce) {
  Load("ui/ui_initial2.ab", "asset_desc");
  M().AddUIPackage("ui_initial2");
  auto p = M().CreateUIPanel("ui_initial2", "ui_initial", 1, 1);
  M().CloseUIPanel(p.transform, p.gcomponent);
  M().CloseUIPanel(p.transform, p.gcomponent);
  EXPECT_EQ(M().PooledPanelCount(), 1u);
  // With the pool holding the object twice, these two calls would get the same one, and building b
  // would take the content away from a.
  auto a = M().CreateUIPanel("ui_initial2", "ui_initial", 1, 1);
  auto b = M().CreateUIPanel("ui_initial2", "ui_init_msg_box", 2, 1);
  EXPECT_NE(a.transform, b.transform);
  EXPECT_TRUE(a.gcomponent && a.gcomponent->IsAlive());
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
  // The package itself is still good after the failed lookups, and a layout it does have can be
  // built.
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
  // A valid atlas and sprite, written without the outer braces so that each case can add its own
  // part. The three cases that use it are sound JSON up to the one thing they get wrong, so the
  // logged reason can be tied to it.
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
    // Each case has its own package, bad0 to bad3, so nothing kept from an earlier one can answer
    // for it.
    const std::string name = "bad" + std::to_string(n++);
    engine::BundleWriter w("ui/" + name + ".ab");
    w.AddAsset(name + "_fui", "TextAsset", c.desc, {}, ".bytes");
    w.AddInlineAsset("asset_desc", "AssetDesc", "{}", {{"", name + "_fui"}});
    // The bundle must be written to the packaged files before Load can find it.
    Put(w, packaged);
    Load("ui/" + name + ".ab", "asset_desc");
    // Counted after loading and before the add, so that a difference can only come from the add or
    // from the panel created after it.
    const auto rootChildren = M().uiRoot()->transform().childCount();
    // A new capture for each case: a reason logged by an earlier one cannot satisfy this check.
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
  // The failed lookup must not be remembered. If the null were cached, the same name would still
  // give null after the bundle is loaded.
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
  // Two things must agree: the settings name the default font, and the font manager has a font
  // registered under that very name. Text that asks for the default finds it through the name.
  EXPECT_EQ(uitk::UISettings::Get().defaultFont, UIManager::kDefaultFontName);
  auto registered = std::dynamic_pointer_cast<uitk::DynamicFont>(uitk::FontManager::GetFont(UIManager::kDefaultFontName));
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->nativeFont(), font);
}

namespace {

// A flat board that SetTexture can show a sprite on: a mesh filter with a shared mesh
// asset, and a renderer with a material.
struct Board {
  std::shared_ptr<engine::GameObject> go = engine::GameObject::Create("board");
  // Three vertices mark this mesh as untouched, since the quad that SetTexture builds has four.
  std::shared_ptr<engine::Mesh> asset = std::make_shared<engine::Mesh>("shared");
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("mat");
  // A known texture put in beforehand, so a test can tell whether the material was changed.
  std::shared_ptr<engine::Texture2D> before = std::make_shared<engine::Texture2D>("before", 2, 2);
  // Each flag leaves out one part that SetTexture needs. Without a renderer the material exists
  // but is attached to nothing.
  Board(bool filter = true, bool renderer = true, bool withMaterial = true) {
    const std::vector<glm::vec3> v{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    const std::vector<std::int32_t> t{0, 1, 2};
    asset->SetVertices(v);
    asset->SetTriangles(t);
    material->SetMainTexture(before);
    if (filter) go->AddComponent<engine::MeshFilter>()->SetSharedMesh(asset);
    if (renderer) {
      auto r = go->AddComponent<engine::MeshRenderer>();
      if (withMaterial) r->SetSharedMaterial(material);
    }
  }
};

}  // namespace

TEST_F(UIManagerTest, SetTextureLaysASpriteOnAQuadAtAHundredPixelsAUnit) {
  Load("ui/ui_initial2.ab", "asset_desc");
  M().AddUIPackage("ui_initial2");
  const std::string url = "uitk://ui_initial2/btn_up";  // a 200 x 80 sprite
  uitk::PackageItem* item = uitk::UIPackage::GetItemByURL(url);
  ASSERT_NE(item, nullptr);
  const auto texture = item->Load();
  ASSERT_TRUE(texture);
  const auto desc = AssetManager::Instance().GetAssetDesc("ui/ui_initial2.ab", "asset_desc");
  ASSERT_TRUE(desc);
  const auto atlas = desc->GetObject<engine::Texture2D>(UIManager::GetPackageAtlas("ui_initial2"));
  ASSERT_TRUE(atlas);
  ASSERT_EQ(texture->nativeTexture(), atlas);

  Board board;
  // Starting from -1 shows that the call writes both sizes. At 100 pixels a unit, 200 x 80 gives
  // 2.0 x 0.8.
  float w = -1.0f, h = -1.0f;
  M().SetTexture(board.go, url, w, h);
  EXPECT_FLOAT_EQ(w, 2.0f);
  EXPECT_FLOAT_EQ(h, 0.8f);
  EXPECT_EQ(board.material->mainTexture(), atlas);

  const auto mesh = board.go->GetComponent<engine::MeshFilter>()->sharedMesh();
  ASSERT_NE(mesh, board.asset) << "the shared mesh asset must not be edited";
  EXPECT_EQ(board.asset->vertices.size(), 3u);
  // The quad lies flat in the xz plane with y at 0. Its corners run from the origin along x, then
  // to the far corner, then back to the z axis.
  EXPECT_EQ(mesh->vertices, (std::vector<glm::vec3>{{0, 0, 0}, {2, 0, 0}, {2, 0, 0.8f}, {0, 0, 0.8f}}));
  // Both triangles share the diagonal from corner 0 to corner 2 and are wound the same way, so
  // they face the same side.
  EXPECT_EQ(mesh->triangles, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
  const uitk::Rect r = texture->uvRect();
  EXPECT_GT(r.width, 0.0f);
  // The sprite is one part of the atlas, so its texture rectangle is its pixel size divided by
  // that of the whole atlas.
  EXPECT_FLOAT_EQ(r.width, 200.0f / static_cast<float>(atlas->width()));
  EXPECT_FLOAT_EQ(r.height, 80.0f / static_cast<float>(atlas->height()));
  // The texture coordinates follow the corner order of the vertices; another order would turn or
  // mirror the picture.
  EXPECT_EQ(mesh->uv, (std::vector<glm::vec2>{{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()},
                                              {r.xMin(), r.yMax()}}));
  EXPECT_EQ(mesh->boundsMax, glm::vec3(2.0f, 0.0f, 0.8f));

  // Again with another sprite: the same mesh is rebuilt, the scratch arrays hold the last quad.
  M().SetTexture(board.go, "uitk://ui_initial2/box_bg", w, h);  // 56 x 36
  EXPECT_FLOAT_EQ(w, 0.56f);
  EXPECT_FLOAT_EQ(h, 0.36f);
  // The first call gave the board a mesh of its own in place of the shared asset. Later calls
  // refill that mesh, so changing the sprite does not add a new one each time.
  EXPECT_EQ(board.go->GetComponent<engine::MeshFilter>()->sharedMesh(), mesh);
  EXPECT_EQ(mesh->vertices.size(), 4u);
  // The scratch array is static and shared by all calls, so it holds the corners of the latest
  // quad only. Index 2 is the far corner, 56 and 36 pixels at a hundred to the unit.
  EXPECT_EQ(UIManager::Vertices[2], glm::vec3(0.56f, 0.0f, 0.36f));
}

TEST_F(UIManagerTest, SetTextureWithoutAPlaceOrAPictureChangesNothingAndGivesZero) {
  Load("ui/ui_initial2.ab", "asset_desc");
  M().AddUIPackage("ui_initial2");
  struct Case {
    const char* what;
    bool filter, renderer, material;
    std::string url;
  };
  // Each case lacks one thing: a part of the board in the first three, a usable sprite address in
  // the rest.
  const Case cases[] = {
      {"no mesh renderer", true, false, true, "uitk://ui_initial2/btn_up"},
      {"no mesh filter", false, true, true, "uitk://ui_initial2/btn_up"},
      {"no material", true, true, false, "uitk://ui_initial2/btn_up"},
      {"no such item", true, true, true, "uitk://ui_initial2/nope"},
      {"a package not added", true, true, true, "uitk://elsewhere/btn_up"},
      {"a component, not a sprite", true, true, true, "uitk://ui_initial2/ui_initial"},
      {"not a URL", true, true, true, "btn_up"},
      {"empty", true, true, true, ""},
  };
  for (const auto& c : cases) {
    Board board(c.filter, c.renderer, c.material);
    float w = -1.0f, h = -1.0f;
    M().SetTexture(board.go, c.url, w, h);
    EXPECT_EQ(w, 0.0f) << c.what;
    EXPECT_EQ(h, 0.0f) << c.what;
    // Everything has to be checked before anything is changed. With the material missing, for
    // example, the filter is there and could already have been given a new mesh.
    EXPECT_EQ(board.material->mainTexture(), board.before) << c.what;
    // One case has no filter at all, so its mesh is compared only where there is one; the asset
    // itself is checked in every case.
    if (auto f = board.go->GetComponent<engine::MeshFilter>()) {
      EXPECT_EQ(f->sharedMesh(), board.asset) << c.what;
    }
    EXPECT_EQ(board.asset->vertices.size(), 3u) << c.what;
  }
  float w = -1.0f, h = -1.0f;
  // A null object is accepted as well, and both sizes are still written as zero.
  M().SetTexture(nullptr, "uitk://ui_initial2/btn_up", w, h);
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(h, 0.0f);
}
