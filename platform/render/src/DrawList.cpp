/*
 * Collects 2D geometry into one vertex array, one index array and a list of draw commands, each
 * covering a contiguous run of indices. Geometry passes through CommandFor, which extends the last
 * command when the state matches and otherwise starts a new one. The clip and mask stacks are read
 * at that moment, so they must be set before the geometry they affect. A mask runs through
 * BeginMask, its shape, EndMask, the content, then PopMask, which appends commands that undo its
 * stencil writes.
 */
#include "render/DrawList.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace render {

namespace {
std::uint8_t ToByte(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Rounds to the nearest step, so 0.5 becomes 127.5 and then 128, and a colour unpacked and
  // packed again keeps its bytes.
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

// Red sits in the lowest byte and alpha in the highest: opaque red packs to 0xff0000ff.
PackedColor PackColor(const glm::vec4& c) {
  return static_cast<PackedColor>(ToByte(c.r)) | static_cast<PackedColor>(ToByte(c.g)) << 8 |
         static_cast<PackedColor>(ToByte(c.b)) << 16 | static_cast<PackedColor>(ToByte(c.a)) << 24;
}

glm::vec4 UnpackColor(PackedColor c) {
  return {static_cast<float>(c & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
          static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 24) & 0xff) / 255.0f};
}

ClipRect ClipRect::Intersect(const ClipRect& o) const {
  // Spans 0..10 and 20..30 give x0 = 20 and x1 = 10; x1 is then raised to 20, a width of zero.
  ClipRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  // An empty intersection stays empty rather than turning inside out.
  if (r.x1 < r.x0) r.x1 = r.x0;
  if (r.y1 < r.y0) r.y1 = r.y0;
  return r;
}

void DrawList::Clear() {
  _vertices.clear();
  _indices.clear();
  _commands.clear();
  _clips.clear();
  _masks.clear();
  _params.clear();
}

// Answers the position plus one, which leaves 0 free to mean the defaults in params(): the first
// block is 1 and is read from _params[0]. Equal blocks are stored again under a new index, which
// also splits a batch.
std::uint32_t DrawList::AddParams(const EffectParams& p) {
  _params.push_back(p);
  return static_cast<std::uint32_t>(_params.size());
}

const EffectParams& DrawList::params(std::uint32_t index) const {
  static const EffectParams kDefaults{};
  return index == 0 || index > _params.size() ? kDefaults : _params[index - 1];
}

// Each entry is already cut down by those below it, so the top alone is the clip in force and a
// pop needs no recomputing.
void DrawList::PushClipRect(const ClipRect& r) { _clips.push_back(_clips.empty() ? r : _clips.back().Intersect(r)); }

void DrawList::PopClipRect() {
  assert(!_clips.empty());
  if (!_clips.empty()) _clips.pop_back();
}

const ClipRect& DrawList::clipRect() const {
  static const ClipRect kUnbounded{};
  return _clips.empty() ? kUnbounded : _clips.back();
}

namespace {
// Far beyond any target, so the covering quad of a reversed mask covers whatever it is
// drawn into (the clip rectangle in force still bounds it).
constexpr float kCover = 1.0e6f;
}  // namespace

// With no outer mask, a reversed mask raises everything to 1 with the covering quad, then its
// shape lowers its own area back to 0, so content tested against 1 is kept outside the shape.
void DrawList::BeginMask(bool reversed) {
  // Pushed before the quad is added, because CommandFor takes the stencil state from the top
  // record; firstIndex therefore also counts the quad's six indices.
  _masks.push_back({static_cast<std::uint32_t>(_indices.size()), 0, reversed, true});
  if (reversed) {
    _maskCover = true;
    AddRect({}, -kCover, -kCover, kCover, kCover, 0, 0, 0, 0, 0xffffffffu);
    _maskCover = false;
  }
}

void DrawList::EndMask() {
  assert(!_masks.empty() && _masks.back().open);
  if (_masks.empty() || !_masks.back().open) return;
  MaskRecord& m = _masks.back();
  m.indexCount = static_cast<std::uint32_t>(_indices.size()) - m.firstIndex;
  m.open = false;
}

void DrawList::PopMask() {
  assert(!_masks.empty());
  if (_masks.empty()) return;
  if (_masks.back().open) EndMask();
  const MaskRecord m = _masks.back();
  // Replaying the mask's indices undoes what they did to the stencil, restoring the outer
  // depth, so a sibling drawn after the mask is not clipped by it. The replay reuses the
  // vertices already in the list, so it costs indices only. A reversed mask raises its
  // shape back first and then lowers the covering quad.
  const auto depth = static_cast<std::uint8_t>(_masks.size() - 1);
  // The depth is worked out before this pop, so it equals the stencilRef that CommandFor gave the
  // mask's own geometry.
  _masks.pop_back();
  const std::uint32_t cover = m.reversed ? 6 : 0;
  const std::uint32_t shapeFirst = m.firstIndex + cover;
  const std::uint32_t shapeEnd = m.firstIndex + m.indexCount;
  const StencilOp made = m.reversed ? StencilOp::Decrement : StencilOp::Increment;
  const StencilOp undo = m.reversed ? StencilOp::Increment : StencilOp::Decrement;
  // Fixed up front so that neither replay visits the commands they append.
  const std::size_t count = _commands.size();
  auto replay = [&](std::uint32_t first, std::uint32_t end, StencilOp was, StencilOp op) {
    for (std::size_t i = 0; i < count; ++i) {
      // A copy, since the push_back below may move the commands to new storage.
      const DrawCmd src = _commands[i];
      if (src.stencil != was || src.stencilRef != depth) continue;
      // Earlier masks at the same depth match on operation and reference too; the overlap with
      // this mask's index range is what leaves them out.
      const std::uint32_t lo = std::max(src.firstIndex, first);
      const std::uint32_t hi = std::min(src.firstIndex + src.indexCount, end);
      if (lo >= hi) continue;
      DrawCmd cmd = src;
      cmd.stencil = op;
      cmd.firstIndex = static_cast<std::uint32_t>(_indices.size());
      cmd.indexCount = hi - lo;
      _indices.insert(_indices.end(), _indices.begin() + lo, _indices.begin() + hi);
      _commands.push_back(cmd);
    }
  };
  if (shapeEnd > shapeFirst) replay(shapeFirst, shapeEnd, made, undo);
  if (cover != 0) replay(m.firstIndex, m.firstIndex + cover, StencilOp::Increment, StencilOp::Decrement);
}

// With two closed masks, content tests against 2; a third one being opened also has reference 2,
// but changes the stencil. The reference returned lasts only until another command is added.
DrawCmd& DrawList::CommandFor(const DrawState& state) {
  // The stencil state follows from the open masks: geometry of an open mask increments
  // from the depth outside it; everything else tests against the innermost closed mask.
  StencilOp op = StencilOp::Test;
  std::uint8_t ref = 0;
  if (!_masks.empty()) {
    const MaskRecord& m = _masks.back();
    if (m.open) {
      op = m.reversed && !_maskCover ? StencilOp::Decrement : StencilOp::Increment;
      ref = static_cast<std::uint8_t>(_masks.size() - 1);
    } else {
      op = StencilOp::Test;
      ref = static_cast<std::uint8_t>(_masks.size());
    }
  }
  const ClipRect& clip = clipRect();
  if (!_commands.empty()) {
    DrawCmd& last = _commands.back();
    if (last.texture == state.texture && last.blend == state.blend && last.effect == state.effect &&
        last.params == state.params && last.stencil == op && last.stencilRef == ref && last.clip == clip &&
        last.firstIndex + last.indexCount == _indices.size()) {
      return last;
    }
  }
  DrawCmd& cmd = _commands.emplace_back();
  cmd.texture = state.texture;
  cmd.blend = state.blend;
  cmd.effect = state.effect;
  cmd.params = state.params;
  cmd.stencil = op;
  cmd.stencilRef = ref;
  cmd.clip = clip;
  cmd.firstIndex = static_cast<std::uint32_t>(_indices.size());
  cmd.indexCount = 0;
  return cmd;
}

void DrawList::AddQuad(const DrawState& state, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], PackedColor color) {
  // Must come before the indices are appended: CommandFor compares the last command's end with
  // _indices.size() and starts a new command there.
  DrawCmd& cmd = CommandFor(state);
  const auto base = static_cast<std::uint32_t>(_vertices.size());
  for (int i = 0; i < 4; ++i) _vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, color});
  // Two triangles share the diagonal from corner 0 to 2, so the corners must run around the
  // outline. A base of 8 gives 8, 9, 10 and 8, 10, 11.
  const std::uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  _indices.insert(_indices.end(), idx, idx + 6);
  cmd.indexCount += 6;
}

void DrawList::AddRect(const DrawState& state, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                       float v1, PackedColor color) {
  const glm::vec2 pos[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  AddQuad(state, pos, uv, color);
}

void DrawList::AddTriangles(const DrawState& state, std::span<const Vertex> vertices,
                            std::span<const std::uint32_t> indices) {
  if (vertices.empty() || indices.empty()) return;
  DrawCmd& cmd = CommandFor(state);
  const auto base = static_cast<std::uint32_t>(_vertices.size());
  _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  for (std::uint32_t i : indices) {
    assert(i < vertices.size());
    // Where asserts are compiled out, an index past the end is clamped to the last vertex: 7 among
    // three vertices becomes base + 2.
    _indices.push_back(base + std::min<std::uint32_t>(i, static_cast<std::uint32_t>(vertices.size() - 1)));
  }
  cmd.indexCount += static_cast<std::uint32_t>(indices.size());
}

}  // namespace render
