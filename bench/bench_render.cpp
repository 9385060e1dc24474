// The renderer on llvmpipe (offscreen EGL): a UI-like frame of 2,000 sprites from one RGBA
// atlas and 200 lines of glyph quads from an R8 atlas, drawn through the Renderer, beside
// a hand-written GL program that draws the same quads with the least a program can do
// (one buffer uploaded per frame, one draw call per atlas) in the same context and run.
// Both end with a one-pixel read-back, so each iteration waits for the rasteriser to
// finish the frame. Also: the CPU time to build the same list under the None backend,
// with the allocations per frame (zero once the list has grown).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/DrawList.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 2000;
constexpr int kLines = 200;
constexpr int kGlyphsPerLine = 40;

struct Quad {
  float x0, y0, x1, y1, u0, v0, u1, v1;
  render::PackedColor color;
};

// The frame's content, made once: where each sprite and glyph goes.
struct Scene {
  std::vector<Quad> sprites;
  std::vector<Quad> glyphs;
  Scene() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, kWidth - 48), y(0, kHeight - 48);
    std::uniform_int_distribution<int> cell(0, 63);
    for (int i = 0; i < kSprites; ++i) {
      const float px = x(rng), py = y(rng);
      const int c = cell(rng);
      const float u = static_cast<float>(c % 8) / 8.0f, v = static_cast<float>(c / 8) / 8.0f;
      sprites.push_back({px, py, px + 48, py + 48, u, v, u + 0.125f, v + 0.125f, 0xffffffffu});
    }
    for (int l = 0; l < kLines; ++l) {
      const float py = static_cast<float>(l % 60) * 12.0f;
      const float px0 = static_cast<float>(l / 60) * 320.0f;
      for (int g = 0; g < kGlyphsPerLine; ++g) {
        const int c = (l * 7 + g * 13) % 256;
        const float u = static_cast<float>(c % 16) / 16.0f, v = static_cast<float>(c / 16) / 16.0f;
        const float px = px0 + static_cast<float>(g) * 8.0f;
        glyphs.push_back({px, py, px + 8, py + 12, u, v, u + 1.0f / 16, v + 1.0f / 16, 0xff20e0ffu});
      }
    }
  }
};

const Scene& TheScene() {
  static const Scene s;
  return s;
}

void Build(render::DrawList& list, render::TextureId atlas, render::TextureId glyphs) {
  list.Clear();
  const render::DrawState sprite{atlas, render::BlendMode::Normal, render::Effect::None};
  const render::DrawState text{glyphs, render::BlendMode::Normal, render::Effect::AlphaMask};
  for (const Quad& q : TheScene().sprites)
    list.AddRect(sprite, q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, q.color);
  for (const Quad& q : TheScene().glyphs) list.AddRect(text, q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, q.color);
}

// One GL renderer for the whole run, with its two atlases.
struct Gpu {
  std::unique_ptr<render::Renderer> r;
  render::TextureId atlas = 0;
  render::TextureId glyphs = 0;
  std::string error;
  Gpu() {
    render::RendererOptions o;
    o.backend = render::Backend::OpenGL;
    o.width = kWidth;
    o.height = kHeight;
    r = render::CreateRenderer(o, &error);
    if (!r) return;
    std::vector<std::uint8_t> rgba(256 * 256 * 4);
    for (int i = 0; i < 256 * 256; ++i) {
      rgba[i * 4] = static_cast<std::uint8_t>(i % 256);
      rgba[i * 4 + 1] = static_cast<std::uint8_t>(i / 256);
      rgba[i * 4 + 2] = 128;
      rgba[i * 4 + 3] = (i % 32) < 28 ? 255 : 0;
    }
    atlas = r->CreateTexture({256, 256, render::PixelFormat::RGBA8, true, false}, rgba.data());
    // A glyph atlas of our own: 16x16 cells of blobs, coverage falling off from the centre.
    std::vector<std::uint8_t> r8(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const int dx = x % 16 - 8, dy = y % 16 - 8;
        r8[y * 256 + x] = static_cast<std::uint8_t>(std::max(0, 255 - (dx * dx + dy * dy) * 4));
      }
    glyphs = r->CreateTexture({256, 256, render::PixelFormat::R8, true, false}, r8.data());
  }
};

Gpu& TheGpu() {
  static Gpu g;
  return g;
}

void BM_RendererFrame(benchmark::State& state) {
  Gpu& g = TheGpu();
  if (!g.r) return state.SkipWithError(("no OpenGL context: " + g.error).c_str());
  render::DrawList list;
  std::vector<std::uint8_t> px;
  for (auto _ : state) {
    Build(list, g.atlas, g.glyphs);
    g.r->BeginFrame();
    g.r->Clear({0.1f, 0.1f, 0.1f, 1.0f}, true, true);
    g.r->Draw(list);
    g.r->EndFrame();
    g.r->ReadPixels(render::kScreen, 0, 0, 1, 1, px);
  }
  state.counters["draw_calls"] = g.r->stats().drawCalls;
  state.counters["quads"] = static_cast<double>(list.indices().size() / 6);
}
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond);

// The reference: what a hand-written program needs for the same picture.
void BM_HandWrittenGL(benchmark::State& state) {
  Gpu& g = TheGpu();
  if (!g.r) return state.SkipWithError(("no OpenGL context: " + g.error).c_str());
  // Its own atlases, of the renderer's sizes and formats.
  GLuint tex[2];
  glGenTextures(2, tex);
  std::vector<std::uint8_t> rgba(256 * 256 * 4, 200), r8(256 * 256, 200);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, tex[0]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, tex[1]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 256, 256, 0, GL_RED, GL_UNSIGNED_BYTE, r8.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

  const char* vs = R"(#version 330 core
layout(location = 0) in vec2 p; layout(location = 1) in vec2 t; layout(location = 2) in vec4 c;
uniform vec2 vp; out vec2 vt; out vec4 vc;
void main() { vt = t; vc = c; gl_Position = vec4(p / vp * 2.0 - 1.0, 0.0, 1.0); })";
  const char* fs = R"(#version 330 core
in vec2 vt; in vec4 vc; uniform sampler2D s; uniform int mask; out vec4 o;
void main() { vec4 x = texture(s, vt); vec4 c = mask == 1 ? vec4(vc.rgb, vc.a * x.r) : x * vc; o = vec4(c.rgb * c.a, c.a); })";
  GLuint prog = glCreateProgram();
  for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    glAttachShader(prog, s);
    glDeleteShader(s);
  }
  glLinkProgram(prog);
  struct V {
    float x, y, u, v;
    std::uint32_t c;
  };
  std::vector<V> verts;
  for (const auto* set : {&TheScene().sprites, &TheScene().glyphs})
    for (const Quad& q : *set) {
      const V quad[6] = {{q.x0, q.y0, q.u0, q.v0, q.color}, {q.x1, q.y0, q.u1, q.v0, q.color},
                         {q.x1, q.y1, q.u1, q.v1, q.color}, {q.x0, q.y0, q.u0, q.v0, q.color},
                         {q.x1, q.y1, q.u1, q.v1, q.color}, {q.x0, q.y1, q.u0, q.v1, q.color}};
      verts.insert(verts.end(), quad, quad + 6);
    }
  GLuint vao, vbo;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(8));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(16));
  glUseProgram(prog);
  glUniform2f(glGetUniformLocation(prog, "vp"), kWidth, kHeight);
  const GLint maskLoc = glGetUniformLocation(prog, "mask");
  const auto spriteVerts = static_cast<GLsizei>(TheScene().sprites.size() * 6);
  const auto glyphVerts = static_cast<GLsizei>(TheScene().glyphs.size() * 6);
  // Draws into the renderer's screen framebuffer, which is bound between its frames.
  glViewport(0, 0, kWidth, kHeight);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  std::uint8_t px[4];
  for (auto _ : state) {
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glUniform1i(maskLoc, 0);
    glDrawArrays(GL_TRIANGLES, 0, spriteVerts);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glUniform1i(maskLoc, 1);
    glDrawArrays(GL_TRIANGLES, spriteVerts, glyphVerts);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  }
  state.counters["draw_calls"] = 2;
  state.counters["quads"] = static_cast<double>(verts.size() / 6);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(prog);
  glDeleteTextures(2, tex);
}
BENCHMARK(BM_HandWrittenGL)->Unit(benchmark::kMillisecond);

// Building the frame's list with the None backend collecting it: CPU only.
void BM_BuildDrawListNone(benchmark::State& state) {
  render::RendererOptions o;
  o.width = kWidth;
  o.height = kHeight;
  auto r = render::CreateRenderer(o);
  render::DrawList list;
  for (int i = 0; i < 3; ++i) Build(list, 1, 2);  // grown once
  long allocations = 0;
  for (auto _ : state) {
    const long before = testsupport::AllocationCount();
    Build(list, 1, 2);
    r->BeginFrame();
    r->Draw(list);
    r->EndFrame();
    allocations += testsupport::AllocationCount() - before;
  }
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["draw_calls"] = r->stats().drawCalls;
}
BENCHMARK(BM_BuildDrawListNone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
