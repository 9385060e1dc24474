// The UI toolkit's side of drawing: the CPU time a frame takes to build the stage's draw
// list (the None backend collects it; nothing is drawn), for the boot loading view and
// for a UI of 2,000 sprites of one atlas and 200 lines of text, beside a hand-written
// loop that fills a draw list with the same quads. Draw calls (commands) and allocations
// per frame are reported as counters. The same two UIs are also drawn whole on the
// OpenGL backend (llvmpipe, offscreen), each frame ending with a one-pixel read-back as in
// bench_render, whose BM_HandWrittenGL draws the same number of quads by hand: compare
// BM_UiFrameGL_Sprites2000Text200 with it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"
#include "uitk/GImage.h"
#include "uitk/GTextField.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/StageDraw.h"
#include "uitk/UIPackage.h"
#include "uitk/UIPanel.h"

namespace {

class AtlasObject final : public engine::Object {
 public:
  using engine::Object::Object;
  const char* TypeName() const override { return "Texture"; }
};

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A package source with its sprites placed one above the other, as the pictures' PNG
// headers size them.
std::string WithSprites(const std::filesystem::path& dir) {
  std::string json = ReadText(dir / "package.json");
  std::ostringstream sprites;
  int y = 0, width = 1;
  bool first = true;
  for (const auto& e : std::filesystem::directory_iterator(dir / "sprites")) {
    const std::string png = ReadText(e.path());
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    const int w = be32(16), h = be32(20);
    sprites << (first ? "" : ",") << '"' << e.path().stem().string() << "\": {\"rect\": [0, " << y << ", " << w << ", "
            << h << "]}";
    first = false;
    y += h;
    width = std::max(width, w);
  }
  return "{\"atlases\": [{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(y) +
         "}], \"sprites\": {" + sprites.str() + "}," + json.substr(json.find('{') + 1);
}

struct Stage {
  explicit Stage(bool gl = false) : engine(Options()) {
    render::RendererOptions o;
    if (gl) o.backend = render::Backend::OpenGL;
    renderer = render::CreateRenderer(o, &error);
    if (!renderer) return;
    uitk::StageDraw::SetRenderer(renderer.get());
    uitk::StageDraw::SetTextureResolver([](const engine::Object&) { return render::TextureId(1); });
    uitk::RootView::inst().SetContentScaleFactor(720, 1280);
  }
  ~Stage() { uitk::Stage::Reset(); }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.screenWidth = 1280;
    o.screenHeight = 720;
    return o;
  }
  uitk::ResourceLoader Loader(std::string desc) {
    return [this, desc](const std::string&, const std::string&,
                        uitk::ResourceType type) -> std::optional<uitk::PackageResource> {
      uitk::PackageResource r;
      r.releaseMode = uitk::ReleaseMode::None;
      if (type == uitk::ResourceType::Description) {
        r.bytes = desc;
        return r;
      }
      r.object = atlas;
      return r;
    };
  }
  engine::Engine engine;
  std::unique_ptr<render::Renderer> renderer;
  std::string error;
  std::shared_ptr<AtlasObject> atlas = std::make_shared<AtlasObject>("atlas");
};

void Measure(benchmark::State& state, render::DrawList& list, auto build) {
  build();  // warm: buffers grown, texts laid out, glyphs in the atlas
  long allocations = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const long before = testsupport::AllocationCount();
    build();
    allocations += testsupport::AllocationCount() - before;
    ++frames;
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["drawCalls"] = static_cast<double>(list.commands().size());
  state.counters["quads"] = static_cast<double>(list.indices().size() / 6);
  state.counters["allocsPerFrame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// The toolkit's frame on the GL backend: the list built, drawn and the frame finished.
void MeasureGL(benchmark::State& state, Stage& s, render::DrawList& list) {
  // One atlas texture of the GL renderer stands for the package atlases.
  std::vector<std::uint8_t> rgba(64 * 64 * 4, 200);
  const render::TextureId atlas = s.renderer->CreateTexture({64, 64}, rgba.data());
  uitk::StageDraw::SetTextureResolver([atlas](const engine::Object&) { return atlas; });
  std::vector<std::uint8_t> px;
  auto frame = [&] {
    uitk::StageDraw::BuildDrawList(list, 1280, 720);
    s.renderer->BeginFrame();
    s.renderer->Clear({0.1f, 0.1f, 0.1f, 1.0f}, true, true);
    s.renderer->Draw(list);
    s.renderer->EndFrame();
    s.renderer->ReadPixels(render::kScreen, 0, 0, 1, 1, px);
  };
  frame();
  for (auto _ : state) frame();
  state.counters["drawCalls"] = s.renderer->stats().drawCalls;
  state.counters["quads"] = static_cast<double>(list.indices().size() / 6);
}

void OpenLoadingView(Stage& s) {
  const auto dir = std::filesystem::path(CLIENT_SOURCE_DIR) / "examples/sample/content/ui/ui_initial2";
  uitk::UIPackage::AddPackage("ui_initial2", s.Loader(WithSprites(dir)));
  auto go = engine::GameObject::Create("ui_initial2@ui_initial");
  auto panel = go->AddComponent<uitk::UIPanel>();
  panel->SetPackageName("ui_initial2");
  panel->SetComponentName("ui_initial");
  panel->SetSortingOrder(1, true);
  panel->SetFitScreen(uitk::FitScreen::FitSize);
  panel->CreateUI();
  auto ui = panel->ui();
  ui->GetChild("loading_tips")->SetText("正在下载资源 Downloading resources");
  ui->GetChild("app_version")->SetText("AppVersion: 1.0.0");
  ui->GetChild("res_version")->SetText("ResVersion: 3");
}

void BM_UiDraw_BootLoadingView(benchmark::State& state) {
  Stage s;
  OpenLoadingView(s);
  render::DrawList list;
  Measure(state, list, [&] { uitk::StageDraw::BuildDrawList(list, 1280, 720); });
}
BENCHMARK(BM_UiDraw_BootLoadingView)->Unit(benchmark::kMicrosecond);

void BM_UiFrameGL_BootLoadingView(benchmark::State& state) {
  Stage s(true);
  if (!s.renderer) return state.SkipWithError(("no OpenGL context: " + s.error).c_str());
  OpenLoadingView(s);
  render::DrawList list;
  MeasureGL(state, s, list);
}
BENCHMARK(BM_UiFrameGL_BootLoadingView)->Unit(benchmark::kMillisecond);

constexpr int kSprites = 2000;
constexpr int kLines = 200;

void BigUi(Stage& s) {
  uitk::UIPackage::AddPackage("bench", s.Loader(R"({"atlases": [{"width": 64, "height": 64}],
    "sprites": {"dot": {"rect": [0, 0, 16, 16]}}, "components": {"C": {"size": [1, 1]}}})"));
  auto tex = uitk::UIPackage::GetItemByURL("uitk://bench/dot")->Load();
  auto root = std::make_shared<uitk::GComponent>();
  root->SetSize(1280, 720);
  uitk::RootView::inst().AddChild(root);
  for (int i = 0; i < kSprites; ++i) {
    auto img = std::make_shared<uitk::GImage>();
    img->SetTexture(tex);
    img->SetSize(12, 12);
    img->SetXY(static_cast<float>(i % 100) * 12.8f, static_cast<float>(i / 100) * 14.0f);
    root->AddChild(img);
  }
  for (int i = 0; i < kLines; ++i) {
    auto t = std::make_shared<uitk::GTextField>();
    t->SetFontSize(12);
    t->SetSize(320, 14);
    t->SetXY(static_cast<float>(i / 50) * 320.0f, 290.0f + static_cast<float>(i % 50) * 8.5f);
    t->SetText("Line " + std::to_string(i) + ": the quick brown fox");
    root->AddChild(t);
  }
}

void BM_UiDraw_Sprites2000Text200(benchmark::State& state) {
  Stage s;
  BigUi(s);
  render::DrawList list;
  Measure(state, list, [&] { uitk::StageDraw::BuildDrawList(list, 1280, 720); });
}
BENCHMARK(BM_UiDraw_Sprites2000Text200)->Unit(benchmark::kMicrosecond);

void BM_UiFrameGL_Sprites2000Text200(benchmark::State& state) {
  Stage s(true);
  if (!s.renderer) return state.SkipWithError(("no OpenGL context: " + s.error).c_str());
  BigUi(s);
  render::DrawList list;
  MeasureGL(state, s, list);
}
BENCHMARK(BM_UiFrameGL_Sprites2000Text200)->Unit(benchmark::kMillisecond);

// The reference: the same number of quads (2,000 sprites and 200 lines of about 26
// glyphs) written straight into a draw list, two runs.
void BM_UiDraw_HandWrittenQuads(benchmark::State& state) {
  render::DrawList list;
  const render::DrawState sprite{1}, glyph{2, render::BlendMode::Normal, render::Effect::AlphaMask};
  auto build = [&] {
    list.Clear();
    for (int i = 0; i < kSprites; ++i) {
      const float x = static_cast<float>(i % 100) * 12.8f, y = static_cast<float>(i / 100) * 14.0f;
      list.AddRect(sprite, x, y, x + 12, y + 12, 0, 0, 0.25f, 0.25f, 0xffffffffu);
    }
    for (int i = 0; i < kLines * 26; ++i) {
      const float x = static_cast<float>(i % 26) * 7.0f, y = static_cast<float>(i / 26) * 8.5f;
      list.AddRect(glyph, x, y, x + 7, y + 9, 0, 0, 0.01f, 0.01f, 0xff000000u);
    }
  };
  Measure(state, list, build);
}
BENCHMARK(BM_UiDraw_HandWrittenQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
