// Packages from descriptions (good and bad), panels in scene objects, fonts, the stage
// camera, one-shot sounds, the shader hook and engine objects shown in graphs.

#include "UitkTest.h"
#include "engine/Camera.h"
#include "engine/Json.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "uitk/Dump.h"
#include "uitk/Fonts.h"
#include "uitk/GButton.h"
#include "uitk/GGraph.h"
#include "uitk/GGroup.h"
#include "uitk/GImage.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"
#include "uitk/StageCamera.h"
#include "uitk/UIPanel.h"
#include "uitk/UISettings.h"

using namespace uitk;
using uitktest::UitkTest;

namespace {

// Panel() looks up package ui_initial2 when it calls CreateUI, so a test calls AddBootPackage
// first. If the package lacks the component, the helper still returns a panel, whose ui() is null.
// The loader and the engine come from the base fixture.
class PackageTest : public UitkTest {
 protected:
  // A panel on a new scene object, made the way the UI manager makes them.
  std::shared_ptr<UIPanel> Panel(const std::string& component, FitScreen fit, int order) {
    auto go = engine::GameObject::Create("ui_initial2@" + component);
    auto panel = go->AddComponent<UIPanel>();
    panel->SetPackageName("ui_initial2");
    panel->SetComponentName(component);
    panel->SetFitScreen(fit);
    panel->container().SetRenderMode(RenderMode::ScreenSpaceOverlay);
    // Package name, component name and fit have to be set by now, because the component is made
    // and fitted in this call and not at the panel's first frame. Tests can use ui() as soon as
    // the helper returns.
    panel->CreateUI();
    panel->container().SetBatching(true);
    panel->SetSortingOrder(order, true);
    return panel;
  }
};

}  // namespace

// Follows one package from its loader calls through its items to a built component. The names
// asked of the loader come from the package name: "_fui" is appended for the description and
// "_atlas0" for the first texture.
TEST_F(PackageTest, PackageGivesItsComponentsAndSpritesFromTheAtlas) {
  auto pkg = AddBootPackage();
  ASSERT_TRUE(pkg);
  // An ASSERT, because the lines below index both entries. Two calls mean the atlas is fetched
  // while the package is added, before any sprite asks for it.
  ASSERT_EQ(loader.calls.size(), 2u);
  EXPECT_EQ(loader.calls[0].name, "ui_initial2_fui");
  EXPECT_EQ(loader.calls[0].extension, ".bytes");
  EXPECT_EQ(loader.calls[0].type, ResourceType::Description);
  EXPECT_EQ(loader.calls[1].name, "ui_initial2_atlas0");
  EXPECT_EQ(loader.calls[1].type, ResourceType::Texture);
  EXPECT_EQ(UIPackage::AddPackage("ui_initial2", loader.Fn()), pkg);  // already there: the loader is not asked again
  EXPECT_EQ(loader.calls.size(), 2u);

  PackageItem* bg = UIPackage::GetItemByURL("uitk://ui_initial2/bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->type(), PackageItemType::Image);
  UITexturePtr tex = bg->Load();
  EXPECT_EQ(tex->nativeTexture(), loader.textures["ui_initial2_atlas0"]);
  EXPECT_FLOAT_EQ(tex->width(), 720);
  EXPECT_FLOAT_EQ(tex->height(), 400);
  // Texture coordinates from the bottom left: the top 400 rows of a 512-row atlas.
  EXPECT_FLOAT_EQ(tex->uvRect().x, 0.0f);
  // Here 1 - 400/512 = 0.21875 is the lower edge of the sprite. With the height of 0.78125 it
  // reaches exactly 1.0, the top of the atlas.
  EXPECT_FLOAT_EQ(tex->uvRect().y, 1.0f - 400.0f / 512.0f);
  EXPECT_FLOAT_EQ(tex->uvRect().width, 720.0f / 1024.0f);
  EXPECT_FLOAT_EQ(tex->uvRect().height, 400.0f / 512.0f);
  UITexturePtr turned = UIPackage::GetItemByURL("uitk://ui_initial2/tips_bg")->Load();
  EXPECT_TRUE(turned->rotated());
  EXPECT_FLOAT_EQ(turned->width(), 60);  // shown upright: the stored height across
  EXPECT_EQ(UIPackage::GetItemByURL("uitk://ui_initial2/Button")->type(), PackageItemType::Component);
  EXPECT_EQ(UIPackage::GetItemByURL("uitk://ui_initial2/none"), nullptr);
  EXPECT_EQ(UIPackage::GetItemByURL("ui_initial2/bg"), nullptr);

  auto view = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("ui_initial2", "ui_initial"));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->size(), glm::vec2(720, 1280));
  // Built objects share the atlas texture of the package: the pointer is the very one the loader
  // gave out, not a copy.
  EXPECT_EQ(view->GetChild("bg")->As<GImage>()->texture()->nativeTexture(), loader.textures["ui_initial2_atlas0"]);
  EXPECT_EQ(view->GetChild("bg")->size(), glm::vec2(720, 1280));  // the designed size, not the sprite's
  EXPECT_EQ(view->GetChild("anim")->kind(), ObjectKind::Graph);
  EXPECT_EQ(view->GetChild("progress")->kind(), ObjectKind::Group);
  auto* bar = view->GetChild("progress_bar")->As<GProgressBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->xy(), glm::vec2(160, 1100));
  // A group is a sibling and not a parent: progress_value is found directly under the view and
  // merely points at its group.
  EXPECT_EQ(view->GetChild("progress_value")->group(), view->GetChild("progress")->As<GGroup>());
  EXPECT_EQ(view->GetChild("loading_tips")->As<GTextField>()->fontSize(), 22);
  // The colour's alpha byte 0xcc is 204, and 204/255 gives 0.8 as a float.
  EXPECT_FLOAT_EQ(view->GetChild("app_version")->color().a, 0xcc / 255.0f);
  EXPECT_EQ(view->resourceURL(), "uitk://ui_initial2/ui_initial");
}

// Table-driven: each description must be refused, with the expected reason found somewhere in the
// message. CheckDescription and AddPackage run on the same text, so the two cannot drift apart
// unnoticed.
TEST_F(PackageTest, BadDescriptionsAddNothingAndSayWhy) {
  struct Case {
    const char* what;
    std::string json;
    const char* reason;
  };
  // Ends in a comma, so it has to go right after an opening brace and be followed by another key.
  // It is used again after the loop for a description that is valid in itself.
  const std::string sprites = R"("atlases": [{"width": 64, "height": 64}], "sprites": {"s": {"rect": [0, 0, 8, 8]}},)";
  // Each reason is a substring of the message. Some numbers: a rect at x 60 and 8 wide ends at 68,
  // past the 64 of its atlas; a grid at 2 and 8 wide ends at 10, past its 8-wide sprite. The tiny
  // numbers must be accepted, so that case has a missing group as its real fault, and meeting that
  // reason shows parsing got past them. The NUL case passes an explicit length, since a plain C
  // string would end at the NUL. Offset 47 is where the truncated text stops.
  const Case cases[] = {
      {"not JSON", "{components: ", "the description is not JSON"},
      {"no components", "{}", "has no \"components\""},
      {"unknown kind", R"({"components": {"A": {"children": [{"kind": "widget", "name": "w"}]}}})",
       "component 'A' child 'w': unknown kind 'widget'"},
      {"missing sprite",
       "{" + sprites + R"("components": {"A": {"children": [{"kind": "image", "name": "i", "sprite": "nope"}]}}})",
       "child 'i': it refers to sprite 'nope', which the atlas lacks"},
      {"sprite outside the atlas",
       R"({"atlases": [{"width": 64, "height": 64}], "sprites": {"s": {"rect": [60, 0, 8, 8]}},
          "components": {"A": {}}})",
       "sprite 's': its rect lies outside atlas 0"},
      {"sprite of a missing atlas", R"({"sprites": {"s": {"rect": [0, 0, 8, 8]}}, "components": {"A": {}}})",
       "lies in atlas 0, which the package lacks"},
      {"missing source component",
       R"({"components": {"A": {"children": [{"kind": "button", "name": "b", "src": "Nope"}]}}})",
       "its source component 'Nope' is missing"},
      {"kind against source", R"({"components": {"P": {"extension": "progressBar"},
          "A": {"children": [{"kind": "button", "name": "b", "src": "P"}]}}})",
       "it is a button but its source 'P' is a progressBar"},
      {"component in itself", R"({"components": {"A": {"children": [{"kind": "component", "name": "b", "src": "B"}]},
          "B": {"children": [{"kind": "component", "name": "a", "src": "A"}]}}})",
       "contains itself"},
      {"gear on a missing page", R"({"components": {"A": {"controllers": [{"name": "c", "pages": ["x"]}],
          "children": [{"kind": "text", "name": "t", "gear": {"controller": "c", "pages": ["zz"]}}]}}})",
       "its gear names page 'zz', which controller 'c' lacks"},
      {"group that is no group", R"({"components": {"A": {"children": [{"kind": "text", "name": "t", "group": "u"},
          {"kind": "text", "name": "u"}]}}})",
       "its group 'u' is not a group"},
      {"wrong type", R"({"components": {"A": {"children": [{"kind": "text", "name": "t", "xy": "12"}]}}})",
       "child 't': \"xy\" is not an array of 2 numbers"},
      {"bad colour", R"({"components": {"A": {"children": [{"kind": "text", "name": "t", "color": "#12"}]}}})", "is not a colour"},
      {"nine-slice grid outside its sprite", R"({"atlases": [{"width": 64, "height": 64}],
          "sprites": {"s": {"rect": [0, 0, 8, 8], "scale9": [2, 2, 8, 2]}}, "components": {"A": {}}})",
       "sprite 's': its \"scale9\" grid lies outside the sprite"},
      {"polygon without points", R"({"components": {"A": {"children": [{"kind": "graph", "name": "g", "shape": "polygon"}]}}})",
       "child 'g': a polygon needs \"points\""},
      {"polygon of two points", R"({"components": {"A": {"children": [{"kind": "graph", "name": "g", "shape": "polygon",
          "points": [0, 0, 4, 4]}]}}})", "\"points\" needs x, y pairs of 3 points or more"},
      {"mask that is no child", R"({"components": {"A": {"mask": "m", "children": [{"kind": "image", "name": "i"}]}}})",
       "its mask 'm' is not one of its children"},
      {"unknown autosize", R"({"components": {"A": {"children": [{"kind": "text", "name": "t", "autoSize": "grow"}]}}})",
       "child 't'"},
      {"transition on a missing child", R"({"components": {"A": {"transitions": [{"name": "t",
          "items": [{"type": "alpha", "target": "ghost", "value": [1]}]}]}}})",
       "transition 't': an item targets 'ghost'"},
      // Hostile texts: each a clean refusal, never a read out of bounds (the sanitizers watch).
      {"a number of 5000 digits",
       R"({"components": {"A": {"children": [{"kind": "text", "name": "t", "alpha": 5)" + std::string(5000, '0') +
           "}]}}}",
       "number overflow parsing"},
      {"a huge exponent", R"({"components": {"A": {"children": [{"kind": "text", "name": "t", "alpha": 1e999999}]}}})",
       "number overflow parsing '1e999999'"},
      {"a tiny number is a number",
       R"({"components": {"A": {"children": [{"kind": "text", "name": "t", "xy": [0.)" + std::string(5000, '0') +
           R"(1, -1e-999999], "group": "g"}]}}})",
       "its group 'g' is not a group"},
      {"deep nesting", R"({"components": {"A": )" + std::string(100000, '[') + std::string(100000, ']') + "}}",
       "nests deeper than 256 levels"},
      {"invalid UTF-8", "{\"components\": {\"A\xff\": {}}}", "ill-formed UTF-8"},
      {"a NUL byte", std::string("{\"components\": {\"A\": {}}}\0", 27), "a NUL byte in the text"},
      {"truncated", R"({"components": {"A": {"children": [{"kind": "te)",
       "missing closing quote; last read: '\"te' at offset 47"},
  };
  // All cases can share the name "bad" only because a refused package is not registered. Were one
  // left behind, the next AddPackage would return it without asking the loader, and the later
  // cases would test nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // AddPackage gets its text through the loader while CheckDescription takes it as an argument,
    // so both have to be given the same string.
    loader.descriptions["bad"] = c.json;
    // Made anew for each case, so that the counts below cover this case alone: no line after the
    // check, exactly one after the failed add.
    engine::LogCapture log;
    // The content build's check gives the same verdict, without a log line or a package.
    const std::string checked = UIPackage::CheckDescription("bad", c.json);
    EXPECT_NE(checked.find(c.reason), std::string::npos) << checked;
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(UIPackage::AddPackage("bad", loader.Fn()), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UIPackage: package 'bad'"));
    // The message prints the last captured line to show what was logged instead. The test for an
    // empty list is needed because back() on an empty vector is undefined.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    // One line in all, so the package name and the reason found above stand in the same message.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(UIPackage::GetByName("bad"), nullptr);
  }

  // No description at all, and an atlas that the loader does not have.
  engine::LogCapture log;
  EXPECT_EQ(UIPackage::AddPackage("absent", loader.Fn()), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "absent_fui was not found"));
  // With textures withheld, the next description passes its checks and fails at the atlas, which
  // shows that a package is not registered until its textures are there.
  loader.giveTextures = false;
  loader.descriptions["noatlas"] = "{" + sprites + R"("components": {"A": {}}})";
  EXPECT_EQ(UIPackage::AddPackage("noatlas", loader.Fn()), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "atlas texture noatlas_atlas0 was not found"));
  // Checked once at the end for all the failures above, under whatever name they were tried.
  EXPECT_TRUE(UIPackage::GetPackageNames().empty());
}

TEST_F(PackageTest, CheckingADescriptionNamesItsFontsAndAddsNothing) {
  const std::string json = R"({"components": {"A": {"children": [
      {"kind": "text", "name": "t1", "font": "serif"}, {"kind": "text", "name": "t2"},
      {"kind": "textInput", "name": "t3", "font": "mono"}, {"kind": "text", "name": "t4", "font": "serif"}]}}})";
  // Filled beforehand to show that the call replaces the content of the list and does not append
  // to it.
  std::vector<std::string> fonts{"left over"};
  EXPECT_EQ(UIPackage::CheckDescription("good", json, &fonts), "");
  // Sorted and without duplicates: t1 and t4 both name "serif", which is listed once, t2 names no
  // font and adds nothing, and text inputs count as well as texts.
  EXPECT_EQ(fonts, (std::vector<std::string>{"mono", "serif"}));
  EXPECT_EQ(UIPackage::GetByName("good"), nullptr);
  EXPECT_TRUE(UIPackage::GetPackageNames().empty());
}

// A missing component and a missing package are logged as different errors, so the log tells which
// of the two is wrong. The caller gets null in each case.
TEST_F(PackageTest, MissingComponentOrPackageGivesNothing) {
  ASSERT_TRUE(AddBootPackage());
  engine::LogCapture log;
  EXPECT_EQ(UIPackage::CreateObject("ui_initial2", "nope"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "package 'ui_initial2' has no component 'nope'"));
  EXPECT_EQ(UIPackage::CreateObject("ghost", "ui_initial"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "package 'ghost' is not added"));
  EXPECT_EQ(UIPackage::CreateObjectFromURL("not a url"), nullptr);
}

TEST_F(PackageTest, RemovingAPackageReleasesItsAtlasAsTheLoaderAsked) {
  auto pkg = AddBootPackage();
  // The view is a temporary that is let go at the end of this statement. The image stays in use
  // through its own reference.
  auto img = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("ui_initial2", "ui_initial"))->GetChild("bg");
  // Copied out of the loader's map, which is cleared further down, so that the texture can still
  // be asked whether it is alive after the package has gone.
  auto atlas = loader.textures["ui_initial2_atlas0"];
  UIPackage::RemovePackage("nothing");  // no such package: nothing happens
  UIPackage::RemovePackage("ui_initial2");
  // The check waits a frame, so a destroy that is deferred within the frame has been carried out
  // by then.
  Frames(1);
  EXPECT_FALSE(atlas->IsAlive());  // destroyed, as its destroy method said
  EXPECT_EQ(UIPackage::GetItemByURL("uitk://ui_initial2/bg"), nullptr);
  // The image still holds the same pointer although the texture is dead: removing a package does
  // not reach into objects already made from it.
  EXPECT_EQ(img->As<GImage>()->texture()->nativeTexture(), atlas);  // made objects stay as they are

  // Emptied so that the entry read after the second load is the texture of that load and not the
  // destroyed one.
  loader.textures.clear();
  // Has to be set before the package is added again, since that load is the one whose texture must
  // outlive its package.
  loader.releaseMode = ReleaseMode::Unload;
  ASSERT_TRUE(AddBootPackage());
  auto kept = loader.textures["ui_initial2_atlas0"];
  UIPackage::RemovePackage("ui_initial2");
  Frames(1);
  EXPECT_TRUE(kept->IsAlive());  // unloaded: the bundle owns it
}

// Covers the panel from fitting to destruction: size and place for each fit mode, order among
// panels in hit tests and in the stage dump, and what happens to the component when its scene
// object goes.
TEST_F(PackageTest, PanelHostsTheComponentFittedAndSorted) {
  ASSERT_TRUE(AddBootPackage());
  RootView::inst().SetContentScaleFactor(720, 1280);
  auto loading = Panel("ui_initial", FitScreen::FitSize, 1);
  ASSERT_TRUE(loading->ui());
  // The component was designed 720 by 1280, so fitting to the size really resizes it here and
  // swaps the proportions.
  EXPECT_EQ(loading->ui()->size(), glm::vec2(1280, 720));  // the root view's size
  EXPECT_EQ(loading->ui()->xy(), glm::vec2(0, 0));
  EXPECT_TRUE(loading->container().batching());
  EXPECT_EQ(loading->ui()->displayObject()->transform().parent(), &loading->GetGameObject()->transform());

  struct Fit {
    FitScreen mode;
    glm::vec2 size, xy;
  };
  // The box is designed 560 by 360 and the root view is 1280 by 720. Fitting the width gives 1280
  // by 360 with y at (720 - 360) / 2 = 180; fitting the height gives 560 by 720 with x at (1280 -
  // 560) / 2 = 360. With no fit it stays at the origin.
  const Fit fits[] = {
      {FitScreen::None, {560, 360}, {0, 0}},
      {FitScreen::FitWidthAndSetMiddle, {1280, 360}, {0, 180}},
      {FitScreen::FitHeightAndSetCenter, {560, 720}, {360, 0}},
  };
  for (const auto& f : fits) {
    auto box = Panel("ui_init_msg_box", f.mode, 2);
    ASSERT_TRUE(box->ui());
    EXPECT_EQ(box->ui()->size(), f.size);
    EXPECT_EQ(box->ui()->xy(), f.xy);
    box->ui()->Center(true);  // as the UI manager does after creating it
    // Centring works from the fitted size, not the designed one: the unfitted box lands at (360,
    // 180), while the fitted ones are already in place and do not move.
    EXPECT_EQ(box->ui()->xy(), glm::vec2((1280 - f.size.x) / 2, (720 - f.size.y) / 2));
    // Taken away before the next mode is tried, because a box left behind would be hit below and
    // add a root to the dump.
    engine.Destroy(box->GetGameObject());
  }
  // Lets the queued destroys finish before the hit tests and the count of roots.
  Frames(1);

  // The message box is above the loading view; touches find it first.
  auto box = Panel("ui_init_msg_box", FitScreen::None, 2);
  box->ui()->Center(true);
  // The middle of the view. The centred box spans 360 to 920 across and 180 to 540 down, so it
  // covers this point but not the (20, 20) tried below.
  GObject* hit = Stage::HitTest({640, 360});
  ASSERT_NE(hit, nullptr);
  // The touch may land on a child of the box, so the test asks for descent and not for the box
  // itself.
  EXPECT_TRUE(hit->IsDescendantOf(box->ui().get()));
  EXPECT_TRUE(Stage::HitTest({20, 20})->IsDescendantOf(loading->ui().get()));

  engine::Json doc;
  // Parsing the dump also proves that it is well-formed JSON; the lookups below depend on it.
  ASSERT_TRUE(engine::ParseJson(DumpStageJson(), doc));
  const auto& roots = doc["roots"];
  ASSERT_EQ(roots.size(), 3u);  // the root view, then the panels, top-most last
  EXPECT_EQ(roots[0]["kind"], "root");
  EXPECT_EQ(roots[1]["component"], "ui_initial");
  EXPECT_EQ(roots[2]["component"], "ui_init_msg_box");
  EXPECT_EQ(roots[2]["ui"]["name"], "ui_init_msg_box");

  // A destroyed panel takes its component with it.
  auto ui = box->ui();
  engine.Destroy(box->GetGameObject());
  Frames(1);
  // The local reference keeps the memory valid, so the destroyed component can still be asked
  // whether it is alive.
  EXPECT_FALSE(ui->IsAlive());
  // The loading view covers the same point, so the touch now falls through to it and a non-null
  // hit is expected.
  EXPECT_FALSE(Stage::HitTest({640, 360})->IsDescendantOf(ui.get()));
}

// A box opened and closed again within its first frame (a tap that lands the frame after it
// opened) stays closed when the panel starts; a panel configured without CreateUI still
// makes its component when it starts.
TEST_F(PackageTest, PanelClosedBeforeItsFirstFrameStaysClosed) {
  ASSERT_TRUE(AddBootPackage());
  auto closed = Panel("ui_init_msg_box", FitScreen::FitSize, 2);
  ASSERT_TRUE(closed->ui());
  // No frame has run yet, so the panel has still to start. If starting simply made a component
  // whenever ui() is null, the closed box would come back.
  closed->ui()->Dispose();

  auto go = engine::GameObject::Create("ui_initial2@ui_initial");
  auto configured = go->AddComponent<UIPanel>();
  configured->SetPackageName("ui_initial2");
  configured->SetComponentName("ui_initial");
  // Setting the names alone makes nothing; the component comes when the panel starts, in the
  // frames below.
  EXPECT_EQ(configured->ui(), nullptr);

  Frames(2);
  EXPECT_EQ(closed->ui(), nullptr);
  EXPECT_EQ(closed->container().numChildren(), 0);
  ASSERT_TRUE(configured->ui());
  EXPECT_EQ(configured->ui()->GetName(), "ui_initial");
}

// A failed CreateUI leaves the panel usable: the same panel is then given other names and made to
// create again, twice, as a pool would do.
TEST_F(PackageTest, PanelThatCannotCreateItsComponentStaysEmptyAndCanBeReused) {
  ASSERT_TRUE(AddBootPackage());
  engine::LogCapture log;
  auto panel = Panel("missing", FitScreen::FitSize, 1);
  EXPECT_EQ(panel->ui(), nullptr);
  EXPECT_EQ(panel->container().numChildren(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no component 'missing'"));
  // Nothing else is on the stage, so null shows that an empty panel takes no touches itself.
  EXPECT_EQ(Stage::HitTest({640, 360}), nullptr);

  // Closed and taken again from a pool: a new component under the new name.
  panel->SetComponentName("ui_init_msg_box");
  panel->CreateUI();
  auto first = panel->ui();
  ASSERT_TRUE(first);
  first->Dispose();
  // Checked with no frame in between: disposing the component clears the panel's reference at
  // once, so CreateUI can follow directly.
  EXPECT_EQ(panel->ui(), nullptr);
  panel->SetComponentName("ui_initial");
  panel->CreateUI();
  ASSERT_TRUE(panel->ui());
  EXPECT_EQ(panel->ui()->GetName(), "ui_initial");
  // The disposed component has left the container, so the new one is its only child.
  EXPECT_EQ(panel->container().numChildren(), 1);
}

TEST_F(PackageTest, BootScreensWorkThroughTheirNamedChildren) {
  ASSERT_TRUE(AddBootPackage());
  // The panel returned by the helper is dropped right here. Its scene object keeps it going, and
  // the test holds on to the component.
  auto view = Panel("ui_initial", FitScreen::FitSize, 1)->ui();
  view->GetChild("loading_tips")->SetText("Loading...");
  view->GetChild("progress_bar")->As<GProgressBar>()->SetValue(37.2);
  // 37.2 percent of the bar's full width of 400 is 148.8. The width changes within SetValue, with
  // no frame needed.
  EXPECT_FLOAT_EQ(view->GetChild("progress_bar")->As<GComponent>()->GetChild("bar")->width(), 400 * 0.372f);
  view->GetChild("progress")->SetVisible(false);
  // Hiding the group reaches its members through internalVisible, although they are not its
  // children. loading_tips lies outside the group and stays shown.
  EXPECT_FALSE(view->GetChild("progress_bar")->internalVisible());
  EXPECT_FALSE(view->GetChild("progress_value")->internalVisible());
  EXPECT_TRUE(view->GetChild("loading_tips")->internalVisible());

  auto box = Panel("ui_init_msg_box", FitScreen::None, 2)->ui();
  box->Center(true);
  Controller* ctl = box->GetController("btn_controller");
  // Page 1 is the single-button layout: the pair okBtn and cancelBtn goes and okBtn1 comes,
  // through the gears of the children and without a call to each.
  ctl->SetSelectedIndex(1);
  EXPECT_FALSE(box->GetChild("okBtn")->internalVisible());
  EXPECT_FALSE(box->GetChild("cancelBtn")->internalVisible());
  EXPECT_TRUE(box->GetChild("okBtn1")->internalVisible());
  int ok = 0;
  auto okBtn1 = box->GetChild("okBtn1");
  okBtn1->onClick.Set([&] { ++ok; });
  // Worked out after centring, because the box has moved; a fixed point would depend on the
  // layout.
  const glm::vec2 at = okBtn1->LocalToGlobal({100, 40});
  Down(at.x, at.y);
  EXPECT_EQ(okBtn1->As<GComponent>()->GetController("button")->selectedPage(), std::optional<std::string>("down"));
  Up(at.x + 500, at.y);  // released elsewhere: the button comes back up, no click
  EXPECT_EQ(okBtn1->As<GComponent>()->GetController("button")->selectedPage(), std::optional<std::string>("up"));
  Tap(at.x, at.y);
  // Exactly one: the press released 500 further right did not count, and the tap after it did.
  EXPECT_EQ(ok, 1);
  // The hidden pair is not touchable where it would be.
  const glm::vec2 cancelAt = box->GetChild("cancelBtn")->LocalToGlobal({100, 40});
  // Something else of the box may lie at that point, so either no hit at all or a hit outside the
  // hidden button passes.
  EXPECT_FALSE(Stage::HitTest(cancelAt) != nullptr && Stage::HitTest(cancelAt)->IsDescendantOf(box->GetChild("cancelBtn").get()));
}

// The text field is never told about the registrations: its font resolves differently from call to
// call as the manager changes, so a font may be registered after the texts that name it.
TEST_F(PackageTest, FontsResolveByFamilyWithTheDefaultAsFallback) {
  auto text = std::make_shared<GTextField>();
  // With no font named and no default set, there is nothing to fall back on and the result is
  // null.
  EXPECT_EQ(text->ResolvedFont(), nullptr);
  auto native = std::make_shared<engine::Object>("font");
  FontManager::RegisterFont(std::make_shared<DynamicFont>("FZZhunYuan-M02", native));
  UISettings::Get().defaultFont = "FZZhunYuan-M02";
  ASSERT_NE(text->ResolvedFont(), nullptr);
  EXPECT_EQ(text->ResolvedFont()->name(), "FZZhunYuan-M02");
  EXPECT_EQ(static_cast<DynamicFont*>(text->ResolvedFont().get())->nativeFont(), native);
  text->SetFont("Heading");
  EXPECT_EQ(text->ResolvedFont()->name(), "FZZhunYuan-M02");  // not registered: the default
  // The second argument is the family that texts ask for; the font keeps its own name, which is
  // what name() gives below. Without that argument, as above, the font is found under its own
  // name.
  FontManager::RegisterFont(std::make_shared<DynamicFont>("heading-bold", nullptr), "Heading");
  EXPECT_EQ(text->ResolvedFont()->name(), "heading-bold");
  FontManager::UnregisterFont("Heading");
  EXPECT_EQ(text->ResolvedFont()->name(), "FZZhunYuan-M02");
}

TEST_F(PackageTest, StageCameraIsOneObjectNamedStageCamera) {
  EXPECT_EQ(StageCamera::main(), nullptr);
  StageCamera::Ensure();
  // Called twice on purpose: the second call must find the first object and not add another, which
  // the count below checks.
  StageCamera::Ensure();
  int named = 0;
  // The camera lives among the roots of the persistent scene, which is why loading another scene
  // further down leaves it in place.
  for (const auto& go : engine.persistentScene().roots())
    if (go->GetName() == "Stage Camera") ++named;
  EXPECT_EQ(named, 1);
  auto cam = StageCamera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->GetGameObject()->GetName(), "Stage Camera");
  auto engineCamera = cam->GetGameObject()->GetComponent<engine::Camera>();
  ASSERT_TRUE(engineCamera);
  EXPECT_EQ(cam->cachedCamera(), engineCamera);
  // A camera taken off the object comes back with the next Ensure.
  engine.DestroyImmediate(engineCamera);
  // engineCamera still holds a reference, so null here means that a destroyed camera is not handed
  // out even while its memory exists.
  EXPECT_EQ(cam->cachedCamera(), nullptr);
  StageCamera::Ensure();
  EXPECT_TRUE(cam->cachedCamera());
  EXPECT_FALSE(cam->constantSize());
  // Changed from its default of false so that it marks this instance: a camera made anew after the
  // scene load would not have it set.
  cam->SetConstantSize(true);
  engine.LoadEmptyScene("Next");  // it survives scene loads
  EXPECT_TRUE(StageCamera::main()->constantSize());
}

TEST_F(PackageTest, OneShotSoundsGoToThePlayerWithTheirVolume) {
  std::vector<std::pair<std::string, float>> played;
  // The player gets the finished volume, with the stage volume already applied, so it has no need
  // to scale it again.
  Stage::SetSoundPlayer([&](const std::shared_ptr<engine::Object>& clip, float v) { played.emplace_back(clip->GetName(), v); });
  Stage::SetSoundVolume(0.5f);
  auto clip = std::make_shared<engine::Object>("click");
  Stage::PlayOneShotSound(clip);
  Stage::PlayOneShotSound(clip, 0.6f);
  Stage::PlayOneShotSound(nullptr);
  // The pointer stays non-null but its object is dead. Such a clip is dropped just like the null
  // one above, which leaves two sounds played out of four calls.
  engine.DestroyImmediate(clip);
  Stage::PlayOneShotSound(clip);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_FLOAT_EQ(played[0].second, 0.5f);
  // The stage volume times the call's own: 0.5 * 0.6 = 0.3. The first call gave no volume and came
  // out at the plain 0.5.
  EXPECT_FLOAT_EQ(played[1].second, 0.3f);
}

TEST_F(PackageTest, ImagesAskTheShaderHookByName) {
  std::vector<std::string> asked;
  auto gray = std::make_shared<engine::Object>("gray");
  ShaderLookup::SetHook([&](const std::string& name) -> std::shared_ptr<engine::Object> {
    asked.push_back(name);
    return name == "ui/gray" ? gray : nullptr;
  });
  auto img = std::make_shared<GImage>();
  // An image with no shader set asks for the default image shader; the hook does not know that
  // name, and its null is passed on.
  EXPECT_EQ(img->shaderObject(), nullptr);
  img->SetShader("ui/gray");
  EXPECT_EQ(img->shaderObject(), gray);
  // One question for each name, in this order: the default first, then the one that was set.
  EXPECT_EQ(asked, (std::vector<std::string>{ShaderLookup::kImageShader, "ui/gray"}));
}

TEST_F(PackageTest, GraphShowsAWrappedEngineObject) {
  ASSERT_TRUE(AddBootPackage());
  auto view = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("ui_initial2", "ui_initial"));
  auto* graph = view->GetChild("anim")->As<GGraph>();
  auto anim = engine::GameObject::Create("anim object");
  auto wrapper = std::make_shared<GameObjectWrapper>(anim);
  graph->SetEngineObject(wrapper);
  EXPECT_EQ(anim->transform().parent(), &graph->displayObject()->transform());
  EXPECT_EQ(wrapper->host(), graph);
  // Emptied, detached and disposed, as the loading view closes: the object stays.
  graph->SetEngineObject(nullptr);
  // Taking the wrapper out of the graph leaves the object without a parent; it does not return to
  // wherever it was before.
  EXPECT_EQ(anim->transform().parent(), nullptr);
  // The target is let go before the wrapper is disposed. The last part of the test shows the other
  // case, where a wrapper still holding its object takes it along.
  wrapper->SetTarget(nullptr);
  wrapper->Dispose();
  EXPECT_FALSE(wrapper->IsAlive());
  EXPECT_TRUE(anim->IsAlive());
  // Still wrapped when the graph goes: it goes too.
  auto other = engine::GameObject::Create("other");
  // The graph holds the only lasting reference to this wrapper, so what happens to the object
  // depends on the graph alone.
  graph->SetEngineObject(std::make_shared<GameObjectWrapper>(other));
  view->Dispose();
  // Disposal runs from the view through the graph and the wrapper to the object at once, with no
  // frame in between.
  EXPECT_FALSE(other->IsAlive());
}
