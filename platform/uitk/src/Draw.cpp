// The stage drawn into a draw list (see StageDraw.h).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Context.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/RenderTexture.h"
#include "uitk/Filter.h"
#include "uitk/GComponent.h"
#include "uitk/GGraph.h"
#include "uitk/GImage.h"
#include "uitk/GLoader.h"
#include "uitk/GTextField.h"
#include "uitk/StageDraw.h"
#include "uitk/UIPanel.h"

namespace uitk {

namespace {

using detail::Context;

// The affine part of a 3x3 matrix applied to a point.
glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0], m[0][1] * p.x + m[1][1] * p.y + m[2][1]};
}

glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2][0] = t.x;
  m[2][1] = t.y;
  return m;
}

constexpr int kMaxTiles = 4096;       // quads of one tiled image at most
constexpr int kEllipseSegments = 64;  // around a whole ellipse

// What the tree hands down to each object.
struct Paint {
  glm::mat3 m;
  float alpha;
  bool grayed;
};

// A texture's region in texture coordinates from the top-left (the draw list's), and a
// mapping from the sprite's own 0..1 coordinates (t down) into it.
struct SpriteMap {
  render::TextureId texture = render::kNoTexture;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool rotated = false;
  glm::vec2 operator()(float s, float t) const {
    // A sprite kept turned in its atlas is stored a quarter turn clockwise: its top-left
    // corner lies at the region's top-right.
    if (rotated) return {u0 + (1.0f - t) * (u1 - u0), v0 + s * (v1 - v0)};
    return {u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
  }
};

render::PackedColor Pack(Color c, float alpha, bool grayed) {
  if (grayed) {
    const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
    c.r = c.g = c.b = l;
  }
  c.a *= alpha;
  return render::PackColor(c);
}

render::BlendMode ToBlend(BlendMode b) {
  switch (b) {
    case BlendMode::Add:
      return render::BlendMode::Add;
    case BlendMode::Multiply:
      return render::BlendMode::Multiply;
    case BlendMode::Screen:
      return render::BlendMode::Screen;
    case BlendMode::Off:
      return render::BlendMode::Off;
    default:
      return render::BlendMode::Normal;
  }
}

class Drawer {
 public:
  Drawer(Context& c, render::DrawList& list) : _c(c), _list(list) {}

  void Object(GObject& obj, const Paint& parent, bool force = false) {
    if (!force && !obj.internalVisible()) return;
    Paint p{parent.m * obj.LocalMatrix(), parent.alpha * obj.alpha(), parent.grayed || obj.grayed()};
    if (p.alpha <= 0.0f && !force) return;
    switch (obj.kind()) {
      case ObjectKind::Image:
        Image(static_cast<GImage&>(obj), p);
        break;
      case ObjectKind::Loader:
        Loader(static_cast<GLoader&>(obj), p);
        break;
      case ObjectKind::Graph:
        Graph(static_cast<GGraph&>(obj), p);
        break;
      case ObjectKind::Text:
      case ObjectKind::TextInput:
        Text(static_cast<GTextField&>(obj), p);
        break;
      case ObjectKind::Group:
        break;
      case ObjectKind::Object:
        break;
      default:
        if (auto* comp = dynamic_cast<GComponent*>(&obj)) Component(*comp, p);
        break;
    }
  }

  void Component(GComponent& comp, const Paint& p) {
    const bool clips = comp.overflow() != OverflowType::Visible;
    // A turned (or sheared) component clips by its own outline through the stencil; the
    // bounding box still goes in as a clip rectangle, which bounds the stencil passes.
    const bool turned = clips && (std::abs(p.m[1][0]) > 1e-5f || std::abs(p.m[0][1]) > 1e-5f);
    if (clips) {
      glm::vec2 lo(INFINITY), hi(-INFINITY);
      for (glm::vec2 q : {glm::vec2(0), glm::vec2(comp.width(), 0), glm::vec2(0, comp.height()), comp.size()}) {
        const glm::vec2 t = Apply(p.m, q);
        lo = glm::min(lo, t);
        hi = glm::max(hi, t);
      }
      _list.PushClipRect({lo.x, lo.y, hi.x, hi.y});
      if (turned) {
        _list.BeginMask();
        SpriteMap none;
        Quad({}, p, none, FlipType::None, 0, 0, comp.width(), comp.height(), 0, 0, 0, 0, 0xffffffffu);
        _list.EndMask();
      }
    }
    GObject* mask = comp.mask();
    Paint inner = p;
    inner.m = p.m * Translate(comp.ContentOffset());
    if (mask != nullptr) {
      _list.BeginMask(comp.reversedMask());
      Object(*mask, inner, true);
      _list.EndMask();
    }
    for (const auto& child : comp.children())
      if (child.get() != mask) Object(*child, inner);
    if (mask != nullptr) _list.PopMask();
    if (turned) _list.PopMask();
    if (clips) _list.PopClipRect();
  }

  // The state an image or loader draws with: a blur filter blurs the sprite within its
  // own region of the atlas, a colour filter applies its matrix; otherwise plain or grey.
  render::DrawState StateFor(const GObject& obj, const Paint& p, const SpriteMap& map, const UITexture& tex,
                             render::BlendMode blend) {
    render::DrawState st{map.texture, blend, p.grayed ? render::Effect::Grayed : render::Effect::None};
    const Filter* f = obj.filter().get();
    if (f == nullptr) return st;
    if (const auto* blur = dynamic_cast<const BlurFilter*>(f)) {
      if (blur->blurSize <= 0.0f || tex.width() <= 0 || tex.height() <= 0) return st;
      render::EffectParams e;
      e.region = {map.u0, map.v0, map.u1, map.v1};
      // Taps one and a half sprite pixels apart per unit of blur size.
      const float sw = map.rotated ? tex.height() : tex.width(), sh = map.rotated ? tex.width() : tex.height();
      const float k = 1.5f * blur->blurSize;
      e.blurStep = {k * (map.u1 - map.u0) / sw, k * (map.v1 - map.v0) / sh};
      st.effect = render::Effect::Blur;
      st.params = _list.AddParams(e);
    } else if (const auto* color = dynamic_cast<const ColorFilter*>(f)) {
      render::EffectParams e;
      const auto& m = color->matrix;  // rows of r, g, b, a factors and an offset
      for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) e.colorMatrix[col][row] = m[static_cast<std::size_t>(row * 5 + col)];
        e.colorOffset[row] = m[static_cast<std::size_t>(row * 5 + 4)];
      }
      st.effect = render::Effect::ColorMatrix;
      st.params = _list.AddParams(e);
    }
    return st;
  }

  // --- images and loaders

  SpriteMap Map(const UITexture& tex) const {
    SpriteMap map;
    if (tex.nativeTexture() && _c.textureResolver) map.texture = _c.textureResolver(*tex.nativeTexture());
    const Rect& uv = tex.uvRect();  // from the bottom left
    map.u0 = uv.x;
    map.u1 = uv.x + uv.width;
    map.v0 = 1.0f - (uv.y + uv.height);
    map.v1 = 1.0f - uv.y;
    map.rotated = tex.rotated();
    return map;
  }

  // A rectangle of the object (x0..x1, y0..y1 local) showing the sprite's part s0..s1,
  // t0..t1 (0..1 of the sprite), flipped as asked.
  void Quad(const render::DrawState& st, const Paint& p, const SpriteMap& map, FlipType flip, float x0, float y0,
            float x1, float y1, float s0, float t0, float s1, float t1, render::PackedColor color) {
    if (x1 <= x0 || y1 <= y0) return;
    const bool fh = flip == FlipType::Horizontal || flip == FlipType::Both;
    const bool fv = flip == FlipType::Vertical || flip == FlipType::Both;
    auto S = [&](float s) { return fh ? 1.0f - s : s; };
    auto T = [&](float t) { return fv ? 1.0f - t : t; };
    const glm::vec2 pos[4] = {Apply(p.m, {x0, y0}), Apply(p.m, {x1, y0}), Apply(p.m, {x1, y1}), Apply(p.m, {x0, y1})};
    const glm::vec2 uv[4] = {map(S(s0), T(t0)), map(S(s1), T(t0)), map(S(s1), T(t1)), map(S(s0), T(t1))};
    _list.AddQuad(st, pos, uv, color);
  }

  void Image(GImage& img, const Paint& p) {
    const UITexturePtr& tex = img.texture();
    if (!tex) return;
    const SpriteMap map = Map(*tex);
    const render::DrawState st = StateFor(img, p, map, *tex, ToBlend(img.blendMode()));
    const render::PackedColor color = Pack(img.color(), p.alpha, false);
    const float w = img.width(), h = img.height();
    if (img.fillMethod() != FillMethod::None) {
      Fill(img, p, st, map, color);
      return;
    }
    const float sw = tex->width(), sh = tex->height();
    if (tex->scale9Grid() && sw > 0 && sh > 0) {
      const Rect& g = *tex->scale9Grid();
      // Corners keep their size unless the image is smaller than two of them.
      float l = g.x, r = sw - g.xMax(), t = g.y, b = sh - g.yMax();
      if (l + r > w && l + r > 0) {
        const float k = w / (l + r);
        l *= k, r *= k;
      }
      if (t + b > h && t + b > 0) {
        const float k = h / (t + b);
        t *= k, b *= k;
      }
      const float xs[4] = {0, l, w - r, w}, ys[4] = {0, t, h - b, h};
      const float ss[4] = {0, g.x / sw, g.xMax() / sw, 1}, ts[4] = {0, g.y / sh, g.yMax() / sh, 1};
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
          Quad(st, p, map, img.flip(), xs[col], ys[row], xs[col + 1], ys[row + 1], ss[col], ts[row], ss[col + 1],
               ts[row + 1], color);
      return;
    }
    if (tex->tiled() && sw > 0 && sh > 0) {
      const int cols = static_cast<int>(std::ceil(w / sw)), rows = static_cast<int>(std::ceil(h / sh));
      if (cols * rows <= kMaxTiles) {
        for (int row = 0; row < rows; ++row)
          for (int col = 0; col < cols; ++col) {
            const float x0 = col * sw, y0 = row * sh;
            const float x1 = std::min(w, x0 + sw), y1 = std::min(h, y0 + sh);
            Quad(st, p, map, img.flip(), x0, y0, x1, y1, 0, 0, (x1 - x0) / sw, (y1 - y0) / sh, color);
          }
        return;
      }
    }
    Quad(st, p, map, img.flip(), 0, 0, w, h, 0, 0, 1, 1, color);
  }

  // The fill methods: a part of the image by its fill amount. Horizontal and vertical
  // shorten it from their origin (0: left or top, 1: right or bottom); the radial ones
  // sweep from the origin about a corner (90: 0 top-left, 1 top-right, 2 bottom-left,
  // 3 bottom-right), an edge's middle (180: 0 top, 1 bottom, 2 left, 3 right) or the
  // centre (360: starting at 0 top, 1 right, 2 bottom, 3 left), clockwise on screen
  // unless told otherwise.
  void Fill(GImage& img, const Paint& p, const render::DrawState& st, const SpriteMap& map, render::PackedColor color) {
    const float a = std::clamp(img.fillAmount(), 0.0f, 1.0f);
    if (a <= 0.0f) return;
    const float w = img.width(), h = img.height();
    const int o = img.fillOrigin();
    switch (img.fillMethod()) {
      case FillMethod::Horizontal:
        if (o == 1)
          Quad(st, p, map, img.flip(), w * (1 - a), 0, w, h, 1 - a, 0, 1, 1, color);
        else
          Quad(st, p, map, img.flip(), 0, 0, w * a, h, 0, 0, a, 1, color);
        return;
      case FillMethod::Vertical:
        if (o == 1)
          Quad(st, p, map, img.flip(), 0, h * (1 - a), w, h, 0, 1 - a, 1, 1, color);
        else
          Quad(st, p, map, img.flip(), 0, 0, w, h * a, 0, 0, 1, a, color);
        return;
      default:
        break;
    }
    const float deg = std::numbers::pi_v<float> / 180.0f;
    glm::vec2 centre;
    float start = 0.0f, sweep = 0.0f;  // radians, clockwise positive (y grows down)
    const bool cw = img.fillClockwise();
    if (img.fillMethod() == FillMethod::Radial90) {
      const glm::vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
      const float starts[4] = {0, 90, 270, 180};  // clockwise start: along the edge
      centre = corners[std::clamp(o, 0, 3)];
      start = starts[std::clamp(o, 0, 3)] * deg;
      sweep = 90 * deg;
    } else if (img.fillMethod() == FillMethod::Radial180) {
      const glm::vec2 mids[4] = {{w / 2, 0}, {w / 2, h}, {0, h / 2}, {w, h / 2}};
      const float starts[4] = {0, 180, 270, 90};
      centre = mids[std::clamp(o, 0, 3)];
      start = starts[std::clamp(o, 0, 3)] * deg;
      sweep = 180 * deg;
    } else {
      const float starts[4] = {270, 0, 90, 180};
      centre = {w / 2, h / 2};
      start = starts[std::clamp(o, 0, 3)] * deg;
      sweep = 360 * deg;
    }
    if (!cw) start += sweep, sweep = -sweep;
    sweep *= a;
    // The sector clipped to the image: the centre, the edge point where the sweep
    // starts, every corner it passes and the edge point where it ends.
    auto edgePoint = [&](float ang) {
      const glm::vec2 d(std::cos(ang), std::sin(ang));
      float t = INFINITY;
      if (d.x > 1e-6f) t = std::min(t, (w - centre.x) / d.x);
      if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
      if (d.y > 1e-6f) t = std::min(t, (h - centre.y) / d.y);
      if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
      if (!std::isfinite(t)) t = 0;
      return centre + d * t;
    };
    std::vector<glm::vec2>& pts = _c.scratchPoints;
    pts.clear();
    pts.push_back(centre);
    pts.push_back(edgePoint(start));
    // Corners in the order the sweep meets them.
    struct Hit {
      float at;
      glm::vec2 p;
    } hits[4];
    int nh = 0;
    for (glm::vec2 q : {glm::vec2(0, 0), glm::vec2(w, 0), glm::vec2(w, h), glm::vec2(0, h)}) {
      if (q == centre) continue;
      float rel = std::atan2(q.y - centre.y, q.x - centre.x) - start;
      const float two = 2 * std::numbers::pi_v<float>;
      if (sweep >= 0) {
        rel = std::fmod(std::fmod(rel, two) + two, two);
        if (rel > 1e-5f && rel < sweep - 1e-5f) hits[nh++] = {rel, q};
      } else {
        rel = std::fmod(std::fmod(-rel, two) + two, two);
        if (rel > 1e-5f && rel < -sweep - 1e-5f) hits[nh++] = {rel, q};
      }
    }
    // At most four: an insertion sort (std::sort on the small array trips GCC's bounds
    // warning at -O3).
    for (int i = 1; i < nh; ++i)
      for (int j = i; j > 0 && hits[j].at < hits[j - 1].at; --j) std::swap(hits[j], hits[j - 1]);
    for (int i = 0; i < nh; ++i) pts.push_back(hits[i].p);
    pts.push_back(edgePoint(start + sweep));
    FanFromFirst(st, p, pts, color, &map, img.flip(), w, h);
  }

  // Triangles centre-first (a convex outline), optionally textured by local position.
  void FanFromFirst(const render::DrawState& st, const Paint& p, const std::vector<glm::vec2>& pts,
                    render::PackedColor color, const SpriteMap* map, FlipType flip, float w, float h) {
    if (pts.size() < 3) return;
    auto& vs = _c.scratchVertices;
    auto& is = _c.scratchIndices;
    vs.clear();
    is.clear();
    const bool fh = flip == FlipType::Horizontal || flip == FlipType::Both;
    const bool fv = flip == FlipType::Vertical || flip == FlipType::Both;
    for (glm::vec2 q : pts) {
      const glm::vec2 t = Apply(p.m, q);
      glm::vec2 uv(0.0f);
      if (map != nullptr && w > 0 && h > 0) {
        const float s = q.x / w, tt = q.y / h;
        uv = (*map)(fh ? 1 - s : s, fv ? 1 - tt : tt);
      }
      vs.push_back({t.x, t.y, uv.x, uv.y, color});
    }
    for (std::uint32_t i = 1; i + 1 < vs.size(); ++i) is.insert(is.end(), {0u, i, i + 1});
    _list.AddTriangles(st, vs, is);
  }

  void Loader(GLoader& l, const Paint& p) {
    const UITexturePtr& tex = l.texture();
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    const SpriteMap map = Map(*tex);
    const render::DrawState st = StateFor(l, p, map, *tex, render::BlendMode::Normal);
    float w = tex->width(), h = tex->height();
    const float sx = l.width() / w, sy = l.height() / h;
    switch (l.fill()) {
      case LoaderFillType::None:
        break;
      case LoaderFillType::Scale:
        w *= std::min(sx, sy), h *= std::min(sx, sy);
        break;
      case LoaderFillType::ScaleMatchHeight:
        w *= sy, h *= sy;
        break;
      case LoaderFillType::ScaleMatchWidth:
        w *= sx, h *= sx;
        break;
      case LoaderFillType::ScaleFree:
        w = l.width(), h = l.height();
        break;
    }
    if (l.autoSize()) w = l.width(), h = l.height();
    // Shown in the middle of the loader.
    const float x0 = (l.width() - w) / 2, y0 = (l.height() - h) / 2;
    Quad(st, p, map, FlipType::None, x0, y0, x0 + w, y0 + h, 0, 0, 1, 1, Pack(l.color(), p.alpha, false));
  }

  // --- graphs

  void Graph(GGraph& g, const Paint& p) {
    const render::DrawState st{};
    const float w = g.width(), h = g.height(), line = std::max(0.0f, g.lineSize());
    const render::PackedColor fill = Pack(g.color(), p.alpha, p.grayed);
    const render::PackedColor stroke = Pack(g.lineColor(), p.alpha, p.grayed);
    const bool hasFill = g.color().a > 0, hasLine = line > 0 && g.lineColor().a > 0;
    SpriteMap none;
    switch (g.shape()) {
      case GraphShape::Empty:
        return;
      case GraphShape::Rect:
        if (hasFill) Quad(st, p, none, FlipType::None, line, line, w - line, h - line, 0, 0, 0, 0, fill);
        if (hasLine) {
          Quad(st, p, none, FlipType::None, 0, 0, w, line, 0, 0, 0, 0, stroke);
          Quad(st, p, none, FlipType::None, 0, h - line, w, h, 0, 0, 0, 0, stroke);
          Quad(st, p, none, FlipType::None, 0, line, line, h - line, 0, 0, 0, 0, stroke);
          Quad(st, p, none, FlipType::None, w - line, line, w, h - line, 0, 0, 0, 0, stroke);
        }
        if (!hasLine && hasFill && line > 0)  // an invisible line leaves the fill its room
          Quad(st, p, none, FlipType::None, 0, 0, w, h, 0, 0, 0, 0, fill);
        return;
      case GraphShape::Ellipse: {
        const glm::vec2 c(w / 2, h / 2);
        auto& pts = _c.scratchPoints;
        if (hasFill) {
          pts.clear();
          pts.push_back(c);
          for (int i = 0; i <= kEllipseSegments; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kEllipseSegments;
            pts.push_back(c + glm::vec2(std::cos(a) * (w / 2 - line), std::sin(a) * (h / 2 - line)));
          }
          FanFromFirst(st, p, pts, fill, nullptr, FlipType::None, 0, 0);
        }
        if (hasLine) {
          pts.clear();
          for (int i = 0; i <= kEllipseSegments; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kEllipseSegments;
            const glm::vec2 d(std::cos(a), std::sin(a));
            pts.push_back(c + d * glm::vec2(w / 2, h / 2));
            pts.push_back(c + d * glm::vec2(std::max(0.0f, w / 2 - line), std::max(0.0f, h / 2 - line)));
          }
          Strip(st, p, pts, stroke);
        }
        return;
      }
      case GraphShape::Polygon: {
        const auto& poly = g.polygonPoints();
        if (poly.size() < 3) return;
        if (hasFill) Polygon(st, p, poly, fill);
        if (hasLine) {
          auto& pts = _c.scratchPoints;
          for (std::size_t i = 0; i < poly.size(); ++i) {
            const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            glm::vec2 d = b - a;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len <= 0) continue;
            const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (line / 2);
            // Each edge a quad along it, extended by half the line to close the corners.
            d = d / len * (line / 2);
            pts.assign({a - d + n, a - d - n, b + d + n, b + d - n});
            Strip(st, p, pts, stroke);
          }
        }
        return;
      }
    }
  }

  // The points, transformed, as the scratch vertices (untextured); the scratch indices
  // emptied for the caller to fill.
  void LoadScratch(const Paint& p, const std::vector<glm::vec2>& pts, render::PackedColor color) {
    auto& vs = _c.scratchVertices;
    vs.clear();
    _c.scratchIndices.clear();
    for (glm::vec2 q : pts) {
      const glm::vec2 t = Apply(p.m, q);
      vs.push_back({t.x, t.y, 0, 0, color});
    }
  }

  // A triangle strip given as pairs of points.
  void Strip(const render::DrawState& st, const Paint& p, const std::vector<glm::vec2>& pts,
             render::PackedColor color) {
    auto& vs = _c.scratchVertices;
    auto& is = _c.scratchIndices;
    LoadScratch(p, pts, color);
    for (std::uint32_t i = 0; i + 3 < vs.size(); i += 2) is.insert(is.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
    _list.AddTriangles(st, vs, is);
  }

  // Ear clipping: concave outlines too (not self-crossing ones).
  void Polygon(const render::DrawState& st, const Paint& p, const std::vector<glm::vec2>& poly,
               render::PackedColor color) {
    auto& vs = _c.scratchVertices;
    auto& is = _c.scratchIndices;
    LoadScratch(p, poly, color);
    float area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      area += a.x * b.y - b.x * a.y;
    }
    auto& left = _c.scratchPoints;  // indices of the corners left, kept as x of a vec2
    left.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) left.emplace_back(static_cast<float>(i), 0.0f);
    auto idx = [&](std::size_t k) { return static_cast<std::uint32_t>(left[k].x); };
    auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
      return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const float sign = area >= 0 ? 1.0f : -1.0f;
    std::size_t guard = 0;
    while (left.size() > 3 && guard++ < poly.size() * poly.size()) {
      bool clipped = false;
      for (std::size_t k = 0; k < left.size(); ++k) {
        const std::size_t kp = (k + left.size() - 1) % left.size(), kn = (k + 1) % left.size();
        const glm::vec2 a = poly[idx(kp)], b = poly[idx(k)], c = poly[idx(kn)];
        if (cross(a, b, c) * sign <= 0) continue;  // a reflex corner is no ear
        bool inside = false;
        for (std::size_t j = 0; j < left.size() && !inside; ++j) {
          if (j == kp || j == k || j == kn) continue;
          const glm::vec2 q = poly[idx(j)];
          inside = cross(a, b, q) * sign > 0 && cross(b, c, q) * sign > 0 && cross(c, a, q) * sign > 0;
        }
        if (inside) continue;
        is.insert(is.end(), {idx(kp), idx(k), idx(kn)});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
        clipped = true;
        break;
      }
      if (!clipped) break;
    }
    if (left.size() == 3) is.insert(is.end(), {idx(0), idx(1), idx(2)});
    _list.AddTriangles(st, vs, is);
  }

  // --- text

  void Text(GTextField& t, const Paint& p) {
    const text::TextLayout& layout = t.layout();
    if (layout.glyphs().empty()) return;
    text::GlyphAtlas& atlas = _c.textEngine.atlas();
    // New glyphs go up before the quads that sample them are recorded: a page's texture
    // exists only once it has been uploaded.
    if (_c.renderer != nullptr && atlas.dirty()) atlas.Upload(*_c.renderer);
    const render::PackedColor colors[3] = {Pack(t.shadowColor(), p.alpha, p.grayed),
                                           Pack(t.strokeColor(), p.alpha, p.grayed),
                                           Pack(t.color(), p.alpha, p.grayed)};
    const float inv = 1.0f / static_cast<float>(text::GlyphAtlas::kPageSize);
    for (const text::LayoutGlyph& g : layout.glyphs()) {
      const render::DrawState st{atlas.Texture(g.region.page), render::BlendMode::Normal, render::Effect::AlphaMask};
      const glm::vec2 pos[4] = {Apply(p.m, {g.x0, g.y0}), Apply(p.m, {g.x1, g.y0}), Apply(p.m, {g.x1, g.y1}),
                                Apply(p.m, {g.x0, g.y1})};
      const float u0 = static_cast<float>(g.region.x) * inv, v0 = static_cast<float>(g.region.y) * inv;
      const float u1 = static_cast<float>(g.region.x + g.region.width) * inv;
      const float v1 = static_cast<float>(g.region.y + g.region.height) * inv;
      const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      _list.AddQuad(st, pos, uv, colors[g.layer]);
    }
  }

 private:
  Context& _c;
  render::DrawList& _list;
};

// The engine's textures upload themselves to its renderer on first use.
render::TextureId DefaultResolver(const engine::Object& o) {
  if (auto* t = dynamic_cast<engine::Texture2D*>(const_cast<engine::Object*>(&o))) return t->GpuTexture();
  if (auto* rt = dynamic_cast<engine::RenderTexture*>(const_cast<engine::Object*>(&o))) return rt->GpuTexture();
  return render::kNoTexture;
}

void EnsureDefaults(Context& c) {
  if (!c.textureResolver) c.textureResolver = DefaultResolver;
  // Glyphs go to the renderer the engine draws with, unless one was set for the stage.
  if (!c.rendererSet) c.renderer = &engine::Engine::Current().renderer();
}

}  // namespace

void StageDraw::BuildDrawList(render::DrawList& list, int width, int height) {
  list.Clear();
  Context& c = detail::Ctx();
  EnsureDefaults(c);
  if (c.rootsDirty) detail::SortRoots(c);
  const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  glm::mat3 base(1.0f);
  if (sw > 0 && sh > 0) {
    base[0][0] = static_cast<float>(width) / sw;
    base[1][1] = static_cast<float>(height) / sh;
  }
  Drawer d(c, list);
  // Roots are kept top-most first: draw from the last.
  for (std::size_t i = c.roots.size(); i-- > 0;) {
    const detail::RootEntry& e = c.roots[i];
    if (e.root.expired()) continue;
    GComponent* r = e.raw;
    if (r->kind() == ObjectKind::Container) {
      const auto* pc = static_cast<const PanelContainer*>(r);
      if (!pc->IsActive() || pc->renderMode() != RenderMode::ScreenSpaceOverlay) continue;
    }
    d.Object(*r, Paint{base, 1.0f, false});
  }
}

void StageDraw::BuildObjectDrawList(render::DrawList& list, GObject& object) {
  list.Clear();
  Context& c = detail::Ctx();
  EnsureDefaults(c);
  Paint p{glm::mat3(1.0f), 1.0f, false};
  // The parents' transform, alpha and grey, as the stage would hand them down.
  if (GComponent* parent = object.parent()) {
    p.m = parent->LocalToGlobalMatrix() * Translate(parent->ContentOffset());
    for (GObject* a = parent; a != nullptr; a = a->parent()) {
      p.alpha *= a->alpha();
      p.grayed = p.grayed || a->grayed();
    }
  }
  Drawer(c, list).Object(object, p);
}

void StageDraw::SetRenderer(render::Renderer* renderer) {
  Context& c = detail::Ctx();
  c.renderer = renderer;
  c.rendererSet = renderer != nullptr;
}

void StageDraw::SetTextureResolver(TextureResolver resolver) { detail::Ctx().textureResolver = std::move(resolver); }

const text::GlyphAtlas& StageDraw::glyphAtlas() { return detail::Ctx().textEngine.atlas(); }

void StageDrawSource::BuildDrawList(render::DrawList& list, const engine::Camera&, int width, int height) {
  StageDraw::BuildDrawList(list, width, height);
}

}  // namespace uitk
