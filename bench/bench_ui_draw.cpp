// The UI toolkit's side of drawing: the CPU time a frame takes to build the stage's draw
// list (the None backend collects it; nothing is drawn), for the boot loading view and
// for a UI of 2,000 sprites of one atlas and 200 lines of text, beside a hand-written
// loop that fills a draw list with the same quads. Draw calls (commands) and allocations
// per frame are reported as counters. The same two UIs are also drawn whole on the
// OpenGL backend (llvmpipe, offscreen), each frame ending with a one-pixel read-back as in
// bench_render. Each such frame is followed, in the same iteration, by a hand-written GL
// program drawing the very quads the toolkit built (a copy of its list) from one buffer,
// one draw call per run of a texture, with the least state a program can set; the
// benchmark's time is the toolkit's frame alone, and the counters give the hand-written
// frame's time (handWrittenMs), the ratio of the two and both programs' draw calls.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"
#include "text/GlyphAtlas.h"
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
// headers size them; what the package says of a sprite itself (a nine-slice grid) stays,
// as the content build keeps it.
std::string WithSprites(const std::filesystem::path& dir) {
  nlohmann::json package = nlohmann::json::parse(ReadText(dir / "package.json"));
  nlohmann::json& sprites = package["sprites"];
  if (!sprites.is_object()) sprites = nlohmann::json::object();
  int y = 0, width = 1;
  for (const auto& e : std::filesystem::directory_iterator(dir / "sprites")) {
    const std::string png = ReadText(e.path());
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    const int w = be32(16), h = be32(20);
    sprites[e.path().stem().string()]["rect"] = {0, y, w, h};
    y += h;
    width = std::max(width, w);
  }
  package["atlases"] = nlohmann::json::array({{{"width", width}, {"height", y}}});
  return package.dump();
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

// The reference: the toolkit's quads, copied once, drawn by hand into the same screen
// framebuffer. Its own textures stand for the renderer's, of the same sizes and formats:
// the sprite atlas RGBA, the glyph pages R8. Consecutive commands that sample the same
// texture the same way are one draw call; clip rectangles and masks are not set (the two
// UIs measured have none), so nothing is spent on state a bare program would not need.
class HandWrittenGL {
 public:
  HandWrittenGL(const render::DrawList& list, int width, int height)
      : _vertices(list.vertices()), _indices(list.indices()), _width(width), _height(height) {
    const char* vs = R"(#version 330 core
layout(location = 0) in vec2 p; layout(location = 1) in vec2 t; layout(location = 2) in vec4 c;
uniform vec2 vp; out vec2 vt; out vec4 vc;
void main() { vt = t; vc = c; gl_Position = vec4(p / vp * 2.0 - 1.0, 0.0, 1.0); })";
    const char* fs = R"(#version 330 core
in vec2 vt; in vec4 vc; uniform sampler2D s; uniform int mask; out vec4 o;
void main() { vec4 x = texture(s, vt); vec4 c = mask == 1 ? vec4(vc.rgb, vc.a * x.r) : x * vc; o = vec4(c.rgb * c.a, c.a); })";
    _program = glCreateProgram();
    for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      GLuint sh = glCreateShader(kind);
      glShaderSource(sh, 1, &src, nullptr);
      glCompileShader(sh);
      glAttachShader(_program, sh);
      glDeleteShader(sh);
    }
    glLinkProgram(_program);
    _maskLoc = glGetUniformLocation(_program, "mask");
    glGenTextures(2, _tex);
    std::vector<std::uint8_t> rgba(64 * 64 * 4, 200),
        r8(static_cast<std::size_t>(text::GlyphAtlas::kPageSize) * text::GlyphAtlas::kPageSize, 200);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, _tex[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, _tex[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, text::GlyphAtlas::kPageSize, text::GlyphAtlas::kPageSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, r8.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    for (const render::DrawCmd& c : list.commands()) {
      if (c.indexCount == 0) continue;
      const bool mask = c.effect == render::Effect::AlphaMask;
      if (!_runs.empty() && _runs.back().texture == c.texture && _runs.back().mask == mask &&
          _runs.back().first + _runs.back().count == c.firstIndex) {
        _runs.back().count += c.indexCount;
      } else {
        _runs.push_back({c.texture, mask, c.firstIndex, c.indexCount});
      }
    }
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(render::Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(render::Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(render::Vertex), reinterpret_cast<void*>(16));
  }
  ~HandWrittenGL() {
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
    glDeleteTextures(2, _tex);
  }
  // A frame into whatever framebuffer is bound (the renderer's screen between its
  // frames), ended by a one-pixel read as the toolkit's is.
  void Frame() {
    glViewport(0, 0, _width, _height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(glGetUniformLocation(_program, "vp"), static_cast<float>(_width), static_cast<float>(_height));
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(render::Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t)),
                 _indices.data(), GL_STREAM_DRAW);
    int bound = -1;
    for (const Run& r : _runs) {
      if (bound != static_cast<int>(r.mask)) {
        bound = static_cast<int>(r.mask);
        glBindTexture(GL_TEXTURE_2D, _tex[r.mask ? 1 : 0]);
        glUniform1i(_maskLoc, bound);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
    }
    std::uint8_t px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  }
  std::size_t drawCalls() const { return _runs.size(); }

 private:
  struct Run {
    render::TextureId texture;
    bool mask;
    std::uint32_t first, count;
  };
  std::vector<render::Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<Run> _runs;
  int _width, _height;
  GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _tex[2] = {0, 0};
  GLint _maskLoc = -1;
};

// The toolkit's frame on the GL backend (the list built, drawn and the frame finished),
// each followed by the hand-written program's frame of the same quads.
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
  HandWrittenGL reference(list, 1280, 720);
  reference.Frame();
  using Clock = std::chrono::steady_clock;
  double ours = 0, theirs = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    frame();
    const auto t1 = Clock::now();
    reference.Frame();
    const auto t2 = Clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
    ours += a;
    theirs += b;
    ++frames;
    state.SetIterationTime(a);
  }
  state.counters["drawCalls"] = s.renderer->stats().drawCalls;
  state.counters["handWrittenDrawCalls"] = static_cast<double>(reference.drawCalls());
  state.counters["quads"] = static_cast<double>(list.indices().size() / 6);
  if (frames > 0 && theirs > 0) {
    state.counters["handWrittenMs"] = theirs / static_cast<double>(frames) * 1e3;
    state.counters["ratio"] = ours / theirs;
  }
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
BENCHMARK(BM_UiFrameGL_BootLoadingView)->UseManualTime()->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_UiFrameGL_Sprites2000Text200)->UseManualTime()->Unit(benchmark::kMillisecond);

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
