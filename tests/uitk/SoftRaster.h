// A small software rasteriser of draw lists for the pixel tests: triangles with the
// top-left fill rule, nearest sampling, the three effects, the blend modes, clip
// rectangles and the stencil masks, as the GPU backend draws them. With it the pictures
// the toolkit builds are compared with golden PNGs on any machine.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/DrawList.h"

namespace uitktest {

// Draws a draw list on the CPU into a float colour buffer and a byte stencil buffer of the same
// size. Draw cuts a command's index run into triangles, Triangle finds the pixel centres they
// cover, and Shade checks or changes the stencil there, then samples, applies the effect and
// blends. Both buffers carry over between Draw calls, so the order of commands decides the
// picture. Textures have to be registered before the Draw that uses them, and Rgba8 turns the
// result into bytes.
struct SoftTexture {
  int width = 0, height = 0;
  int channels = 4;  // 4: RGBA, 1: coverage
  // Borrowed, rows tightly packed; the memory has to live until the last Draw that samples it.
  const std::uint8_t* pixels = nullptr;
};

class SoftRaster {
 public:
  SoftRaster(int w, int h, glm::vec4 clear) : _w(w), _h(h), _color(static_cast<std::size_t>(w * h) * 4), _stencil(static_cast<std::size_t>(w * h)) {
    for (int i = 0; i < w * h; ++i)
      for (int k = 0; k < 4; ++k) _color[static_cast<std::size_t>(i) * 4 + k] = clear[k];
  }
  std::map<render::TextureId, SoftTexture> textures;

  void Draw(const render::DrawList& list) {
    const auto& vs = list.vertices();
    const auto& is = list.indices();
    for (const render::DrawCmd& cmd : list.commands())
      for (std::uint32_t i = cmd.firstIndex; i + 3 <= cmd.firstIndex + cmd.indexCount; i += 3)
        Triangle(cmd, vs[is[i]], vs[is[i + 1]], vs[is[i + 2]]);
  }

  std::vector<std::uint8_t> Rgba8() const {
    std::vector<std::uint8_t> out(_color.size());
    // Blending leaves values unclamped, so Add may pass 1; they are held to 0..1 only here. A
    // clear of 0.1 gives 25.5 and rounds to 26.
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(_color[i], 0.0f, 1.0f) * 255.0f));
    return out;
  }
  int width() const { return _w; }
  int height() const { return _h; }

 private:
  glm::vec4 Sample(render::TextureId id, float u, float v) const {
    auto it = textures.find(id);
    // An unknown or absent texture counts as opaque white, so untextured shapes show their plain
    // vertex colour.
    if (id == render::kNoTexture || it == textures.end() || it->second.pixels == nullptr) return glm::vec4(1.0f);
    const SoftTexture& t = it->second;
    // A u of exactly 1 would land on column width, one past the end; the clamp brings it back to
    // the last texel.
    const int x = std::clamp(static_cast<int>(std::floor(u * t.width)), 0, t.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * t.height)), 0, t.height - 1);
    const std::uint8_t* p = t.pixels + (static_cast<std::size_t>(y) * t.width + x) * t.channels;
    if (t.channels == 1) return {p[0] / 255.0f, 0, 0, 1};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }

  // Twice the signed area of a, b and the point; with y pointing down it is positive when the
  // three run clockwise on the screen.
  static float Edge(const render::Vertex& a, const render::Vertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
  }
  // Two neighbouring triangles run along their shared edge in opposite directions, so just one of
  // them owns a pixel centre lying on it and blending happens once.
  static bool TopLeft(const render::Vertex& a, const render::Vertex& b) {
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
  }

  void Triangle(const render::DrawCmd& cmd, render::Vertex a, render::Vertex b, render::Vertex c) {
    float area = Edge(a, b, c.x, c.y);
    if (area == 0) return;
    // Both windings are drawn: swapping the copies of b and c makes the edge tests below expect
    // positive values.
    if (area < 0) std::swap(b, c), area = -area;
    const float cx0 = std::max({0.0f, cmd.clip.x0}), cy0 = std::max({0.0f, cmd.clip.y0});
    const float cx1 = std::min({static_cast<float>(_w), cmd.clip.x1}), cy1 = std::min({static_cast<float>(_h), cmd.clip.y1});
    const int x0 = std::max(static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))), static_cast<int>(std::ceil(cx0 - 0.5f)));
    const int y0 = std::max(static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))), static_cast<int>(std::ceil(cy0 - 0.5f)));
    const int x1 = std::min(static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))), static_cast<int>(cx1 + 0.5f) - 1);
    const int y1 = std::min(static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))), static_cast<int>(cy1 + 0.5f) - 1);
    const bool tl0 = TopLeft(b, c), tl1 = TopLeft(c, a), tl2 = TopLeft(a, b);
    const glm::vec4 ca = render::UnpackColor(a.color), cb = render::UnpackColor(b.color), cc = render::UnpackColor(c.color);
    for (int y = std::max(0, y0); y <= std::min(_h - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(_w - 1, x1); ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        // The bounds above can include one column too many: a clip end of 20.5 gives x1 = 20,
        // whose centre 20.5 is rejected here.
        if (px < cmd.clip.x0 || px >= cmd.clip.x1 || py < cmd.clip.y0 || py >= cmd.clip.y1) continue;
        const float w0 = Edge(b, c, px, py), w1 = Edge(c, a, px, py), w2 = Edge(a, b, px, py);
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
        const float l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
        Shade(cmd, x, y, l0 * a.u + l1 * b.u + l2 * c.u, l0 * a.v + l1 * b.v + l2 * c.v, ca * l0 + cb * l1 + cc * l2);
      }
  }

  void Shade(const render::DrawCmd& cmd, int x, int y, float u, float v, glm::vec4 col) {
    std::uint8_t& st = _stencil[static_cast<std::size_t>(y) * _w + x];
    switch (cmd.stencil) {
      case render::StencilOp::Increment:
        // Comparing with the reference confines a nested mask to its parent and counts overlapping
        // mask triangles once: after 0 becomes 1, the next triangle no longer matches 0.
        if (st == cmd.stencilRef && Sample(cmd.texture, u, v).a * col.a > 0.01f) ++st;
        return;
      case render::StencilOp::Decrement:
        if (st == cmd.stencilRef + 1) --st;
        return;
      case render::StencilOp::Test:
        if (st != cmd.stencilRef) return;
        break;
      case render::StencilOp::TestBelow:
        if (st >= cmd.stencilRef) return;
        break;
    }
    glm::vec4 t = Sample(cmd.texture, u, v);
    glm::vec4 src;
    switch (cmd.effect) {
      case render::Effect::None: src = t * col; break;
      case render::Effect::Grayed: {
        const float l = t.r * 0.299f + t.g * 0.587f + t.b * 0.114f;
        src = glm::vec4(l, l, l, t.a) * col;
        break;
      }
      // The red channel is coverage, so glyph pages with one channel work; the colour comes from
      // the vertices alone.
      case render::Effect::AlphaMask: src = glm::vec4(col.r, col.g, col.b, col.a * t.r); break;
    }
    float* d = &_color[(static_cast<std::size_t>(y) * _w + x) * 4];
    for (int k = 0; k < 3; ++k) {
      switch (cmd.blend) {
        case render::BlendMode::Add: d[k] += src[k] * src.a; break;
        case render::BlendMode::Multiply: d[k] = d[k] * (1 - src.a) + d[k] * src[k] * src.a; break;
        case render::BlendMode::Screen: d[k] = d[k] + src[k] * src.a * (1 - d[k]); break;
        case render::BlendMode::Off: d[k] = src[k]; break;
        case render::BlendMode::Normal: d[k] = src[k] * src.a + d[k] * (1 - src.a); break;
      }
    }
    // Alpha accumulates the same way for the blending modes; only Off replaces it.
    d[3] = cmd.blend == render::BlendMode::Off ? src.a : src.a + d[3] * (1 - src.a);
  }

  int _w, _h;
  std::vector<float> _color;
  std::vector<std::uint8_t> _stencil;
};

}  // namespace uitktest
