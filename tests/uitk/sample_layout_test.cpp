// The sample's screens as designed for the landscape stage: every shown object of the
// boot screens and the HUD lies inside the 1280 x 720 stage, their texts fit their
// boxes, and the message box stands in the middle. Built from the content sources the
// way `gcpack ui` builds them (the atlas is made up here from the pictures' sizes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Json.h"
#include "gl_pictures.h"
#include "render/Renderer.h"
#include "uitk/GImage.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"
#include "uitk/StageDraw.h"
#include "uitk/UIPanel.h"
#include "uitk_test.h"

using namespace uitk;

namespace uitktest {
namespace {

// The package source with an "atlases" and "sprites" part added: the pictures one
// above the other, at the sizes their PNG headers give; a sprite's "scale9" and "tile"
// from the source are kept, as gcpack ui keeps them.
std::string PackageWithSprites(const std::filesystem::path& dir) {
  engine::Json doc;
  EXPECT_TRUE(engine::ParseJson(testsupport::ReadFile(dir / "package.json"), doc)) << dir;
  const engine::Json given = doc.contains("sprites") ? doc["sprites"] : engine::Json::object();
  engine::Json sprites = engine::Json::object();
  int y = 0, width = 1;
  for (const auto& e : std::filesystem::directory_iterator(dir / "sprites")) {
    if (e.path().extension() != ".png") continue;
    const std::string png = testsupport::ReadFile(e.path());
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    const int w = be32(16), h = be32(20);
    const std::string name = e.path().stem().string();
    engine::Json& sprite = sprites[name] = {{"rect", {0, y, w, h}}};
    if (given.contains(name))
      for (const char* member : {"scale9", "tile"})
        if (given[name].contains(member)) sprite[member] = given[name][member];
    y += h;
    width = std::max(width, w);
  }
  doc["atlases"] = engine::Json::array({{{"width", width}, {"height", std::max(1, y)}}});
  doc["sprites"] = sprites;
  return doc.dump();
}

class SampleLayoutTest : public UitkTest {
 protected:
  SampleLayoutTest() {
    // As the UI manager starts: the 720 x 1280 design on the landscape screen.
    RootView::inst().SetContentScaleFactor(720, 1280);
    const auto ui = testsupport::SourceDir() / "examples/sample/content/ui";
    for (const char* pkg : {"ui_initial2", "sample_hud"}) {
      loader.descriptions[pkg] = PackageWithSprites(ui / pkg);
      EXPECT_NE(UIPackage::AddPackage(pkg, loader.Fn()), nullptr) << pkg;
    }
  }

  GComponentPtr Open(const char* pkg, const char* layout, int order) {
    auto go = engine::GameObject::Create(std::string(pkg) + "@" + layout);
    auto panel = go->AddComponent<UIPanel>();
    panel->SetPackageName(pkg);
    panel->SetComponentName(layout);
    panel->SetSortingOrder(order, true);
    panel->SetFitScreen(FitScreen::FitSize);
    panel->CreateUI();
    objects.push_back(go);
    return panel->ui();
  }

  // Every shown object below `obj`: its box on the stage lies inside the stage, and a
  // text's laid-out size fits its box (the box is what the layout was designed for).
  void ExpectInside(const GObject& obj, const std::string& path) {
    const std::string here = path + "/" + obj.GetName();
    if (!obj.internalVisible()) return;
    if (obj.kind() != ObjectKind::Group) {
      const Rect r = obj.TransformRect(Rect{0, 0, obj.width(), obj.height()}, nullptr);
      EXPECT_GE(r.x, -0.5f) << here;
      EXPECT_GE(r.y, -0.5f) << here;
      EXPECT_LE(r.xMax(), 1280.5f) << here;
      EXPECT_LE(r.yMax(), 720.5f) << here;
    }
    if (const auto* t = dynamic_cast<const GTextField*>(&obj); t != nullptr && !t->text().empty()) {
      EXPECT_LE(t->textWidth(), t->width() + 0.5f) << here << " \"" << t->text() << "\"";
      EXPECT_LE(t->textHeight(), t->height() + 0.5f) << here << " \"" << t->text() << "\"";
    }
    if (const auto* c = dynamic_cast<const GComponent*>(&obj))
      for (const auto& child : c->children()) ExpectInside(*child, here);
  }

  std::vector<std::shared_ptr<engine::GameObject>> objects;
};

// The atlas of a package source as `gcpack ui` lays it out above: the pictures one
// above the other.
std::shared_ptr<engine::Texture2D> AtlasOf(const std::filesystem::path& dir, const char* name) {
  std::vector<std::shared_ptr<engine::Texture2D>> pics;
  int width = 1, height = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir / "sprites")) {
    if (e.path().extension() != ".png") continue;
    const std::string png = testsupport::ReadFile(e.path());
    pics.push_back(engine::Texture2D::FromImage(
        e.path().stem().string(), std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size())));
    width = std::max(width, pics.back()->width());
    height += pics.back()->height();
  }
  auto atlas = std::make_shared<engine::Texture2D>(name, width, std::max(1, height));
  int y = 0;
  for (const auto& p : pics) {
    for (int py = 0; py < p->height(); ++py)
      for (int px = 0; px < p->width(); ++px) atlas->SetPixel(px, y + py, p->GetPixel(px, py));
    y += p->height();
  }
  return atlas;
}

TEST_F(SampleLayoutTest, SampleScreensAsTheyLook) {
  const auto ui = testsupport::SourceDir() / "examples/sample/content/ui";
  GLPictures gl;
  ASSERT_NE(gl.renderer, nullptr) << gl.error;
  std::map<const engine::Object*, render::TextureId> ids;
  std::vector<std::shared_ptr<engine::Texture2D>> textures;
  for (const char* pkg : {"ui_initial2", "sample_hud"}) {
    textures.push_back(AtlasOf(ui / pkg, pkg));
    // The packages hold the loader's stand-in atlases; the pictures drawn are these.
    ids[loader.textures[std::string(pkg) + "_atlas0"].get()] = gl.Upload(*textures.back());
  }
  const std::string bgPng = testsupport::ReadFile(ui / "ui_initial/bg.png");
  auto bg =
      engine::Texture2D::FromImage("bg", std::span(reinterpret_cast<const std::uint8_t*>(bgPng.data()), bgPng.size()));
  render::TextureDesc bgDesc{bg->width(), bg->height()};
  ids[bg.get()] = gl.renderer->CreateTexture(bgDesc, bg->pixels().data());  // filtered: it is stretched
  StageDraw::SetRenderer(gl.renderer.get());
  StageDraw::SetTextureResolver([&](const engine::Object& o) {
    auto it = ids.find(&o);
    return it == ids.end() ? render::kNoTexture : it->second;
  });
  // The stage (1280 x 720) at half size.
  auto shot = [&](const std::string& name) {
    render::DrawList list;
    StageDraw::BuildDrawList(list, 640, 360);
    ExpectGolden(name, gl.Draw(list, 640, 360, {0, 0, 0, 1}));
  };

  // The loading view as the boot shows it.
  auto loading = Open("ui_initial2", "ui_initial", 1);
  ASSERT_NE(loading, nullptr);
  loading->GetChild("bg")->As<GImage>()->SetTexture(std::make_shared<UITexture>(bg, 1280.0f, 720.0f));
  loading->GetChild("progress_bar")->As<GProgressBar>()->SetValue(45);
  loading->GetChild("progress_value")->SetText("45%");
  loading->GetChild("loading_tips")->SetText("正在下载资源 Downloading resources");
  loading->GetChild("app_version")->SetText("AppVersion: 1.0.0");
  loading->GetChild("res_version")->SetText("ResVersion: 3");
  shot("sample_loading");
  // A message box over it.
  auto box = Open("ui_initial2", "ui_init_msg_box", 2);
  ASSERT_NE(box, nullptr);
  box->GetChild("title")->SetText("提示");
  box->GetChild("content")->SetText("网络连接失败，请检查网络后重试。\nThe connection failed.");
  box->GetController("btn_controller")->SetSelectedIndex(1);
  shot("sample_msgbox");
  // The play screen: the boot screens gone, the HUD over the scene.
  for (auto& go : objects) go->SetActive(false);
  auto hud = Open("sample_hud", "hud", 3);
  ASSERT_NE(hud, nullptr);
  hud->GetChild("title")->SetText("Sample, resource version 3");
  hud->GetChild("status")->SetText("online");
  hud->GetChild("status")->SetColor({0.2f, 0.8f, 0.2f, 1.0f});
  hud->GetChild("view")->SetText("3 objects in view");
  hud->GetChild("motd")->SetText("Welcome to the sample server. Tap Quit to leave.");
  shot("sample_hud");
}

TEST_F(SampleLayoutTest, BootScreensAndHudLieInsideTheStage) {
  ASSERT_EQ(RootView::inst().width(), 1280.0f);
  ASSERT_EQ(RootView::inst().height(), 720.0f);
  auto loading = Open("ui_initial2", "ui_initial", 1);
  ASSERT_NE(loading, nullptr);
  // The texts the boot shows, at their longest.
  loading->GetChild("loading_tips")->SetText("正在检查资源更新，请稍候……");
  loading->GetChild("progress_value")->SetText("100%");
  loading->GetChild("app_version")->SetText("AppVersion: 10.20.300");
  loading->GetChild("res_version")->SetText("ResVersion: 123456");
  loading->GetChild("game_tips")->SetText("小提示：连接无线网络下载更快");
  loading->GetChild("game_tips")->SetVisible(true);
  loading->GetChild("game_tips_bg")->SetVisible(true);
  ExpectInside(*loading, "ui_initial");

  auto box = Open("ui_initial2", "ui_init_msg_box", 2);
  ASSERT_NE(box, nullptr);
  box->GetChild("title")->SetText("提示");
  box->GetChild("content")->SetText("当前使用的是移动网络，需要下载 12.5 MB 的更新，是否继续？");
  for (int page : {0, 1}) {
    box->GetController("btn_controller")->SetSelectedIndex(page);
    ExpectInside(*box, "ui_init_msg_box");
  }
  // The box's frame stands in the middle of the stage.
  const GObjectPtr frame = box->GetChild("frame");
  const Rect r = frame->TransformRect(Rect{0, 0, frame->width(), frame->height()}, nullptr);
  EXPECT_NEAR(r.x + r.width / 2, 640.0f, 1.0f);
  EXPECT_NEAR(r.y + r.height / 2, 360.0f, 1.0f);
  // Its buttons lie inside the frame.
  for (const char* b : {"okBtn", "cancelBtn", "okBtn1"}) {
    const GObjectPtr btn = box->GetChild(b);
    const Rect br = btn->TransformRect(Rect{0, 0, btn->width(), btn->height()}, nullptr);
    EXPECT_TRUE(br.x >= r.x && br.xMax() <= r.xMax() && br.y >= r.y && br.yMax() <= r.yMax()) << b;
  }

  auto hud = Open("sample_hud", "hud", 3);
  ASSERT_NE(hud, nullptr);
  hud->GetChild("title")->SetText("Sample, resource version 123456");
  hud->GetChild("status")->SetText("online: 3 players");
  hud->GetChild("motd")->SetText("Welcome to the sample server. The message of the day spans two lines at most.");
  ExpectInside(*hud, "hud");
}

}  // namespace
}  // namespace uitktest
