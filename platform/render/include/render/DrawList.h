// A frame's 2D geometry as the renderer consumes it: vertices, indices and a list of
// commands, each a run of triangles that share one texture and one state. The UI toolkit
// (and later the scene's overlays) fill a list each frame; the list is cleared, never
// freed, so a steady frame allocates nothing once the buffers have grown.
//
// Coordinates are target pixels with the origin at the top left and y growing down, the
// way the UI lays itself out; the renderer maps them onto the target it draws into.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace render {

// A texture the renderer owns; 0 is "none", which samples as opaque white, so untextured
// shapes use the same program as sprites.
using TextureId = std::uint32_t;
inline constexpr TextureId kNoTexture = 0;

// RGBA, 8 bits per channel, packed as the bytes R, G, B, A in memory order (straight
// alpha: the renderer premultiplies in the shader).
using PackedColor = std::uint32_t;
PackedColor PackColor(const glm::vec4& rgba);  // channels 0..1, clamped
glm::vec4 UnpackColor(PackedColor c);

struct Vertex {
  float x, y;  // target pixels
  float u, v;  // texture coordinates, 0..1, v = 0 at the top row of the texture
  PackedColor color;
};

enum class BlendMode : std::uint8_t {
  Normal,    // source over
  Add,       // additive (glows)
  Multiply,  // darkens by the source
  Screen,    // lightens by the source
  Off,       // the source replaces what is there (opaque blits)
};

// How the fragment program treats the sampled texel.
enum class Effect : std::uint8_t {
  None,       // texel × vertex colour
  Grayed,     // luminance of texel × vertex colour (the toolkit's grayed objects)
  AlphaMask,  // texel's red channel as coverage, vertex colour as colour (glyph atlases)
  // A gaussian-like blur of five taps along each axis of the command's EffectParams
  // (blurStep apart), kept within its region so that a sprite of an atlas does not take in
  // its neighbours; one axis zero blurs along the other only (the separable passes of a
  // full-screen blur).
  Blur,
  // The command's colour matrix applied to the straight colour (texel × vertex colour):
  // colour grading of a camera's image, the toolkit's colour filters.
  ColorMatrix,
};
inline constexpr int kEffectCount = 5;

// What the Blur and ColorMatrix effects need beyond a texel and a colour. A command names
// its parameters by index (DrawList::AddParams); 0 is none.
struct EffectParams {
  glm::mat4 colorMatrix{1.0f};  // ColorMatrix: rgba' = colorMatrix * rgba + colorOffset
  glm::vec4 colorOffset{0.0f};
  glm::vec4 region{0.0f, 0.0f, 1.0f, 1.0f};  // Blur: u0, v0, u1, v1 that the taps stay within
  glm::vec2 blurStep{0.0f};                  // Blur: between taps, in texture coordinates
};

// A clip rectangle in target pixels (x0,y0 inclusive, x1,y1 exclusive); the default
// clips nothing.
struct ClipRect {
  float x0 = -std::numeric_limits<float>::infinity();
  float y0 = -std::numeric_limits<float>::infinity();
  float x1 = std::numeric_limits<float>::infinity();
  float y1 = std::numeric_limits<float>::infinity();
  bool Unbounded() const { return x0 == -std::numeric_limits<float>::infinity(); }
  ClipRect Intersect(const ClipRect& o) const;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// Shape masks use the stencil buffer: a mask's geometry is drawn with Increment (no
// colour written), the masked content with Test at the new depth, and the mask's geometry
// again with Decrement when it ends. A reversed mask first raises the whole area of the
// enclosing masks with a covering quad and then lowers its own shape (Decrement), so
// that its content too is "equal to the new depth" and masks nest inside it as inside any
// other; it ends by undoing both in reverse order.
enum class StencilOp : std::uint8_t { Test, Increment, Decrement };

struct DrawCmd {
  TextureId texture = kNoTexture;
  BlendMode blend = BlendMode::Normal;
  Effect effect = Effect::None;
  StencilOp stencil = StencilOp::Test;
  std::uint8_t stencilRef = 0;  // Test passes where the stencil equals this (0: no mask)
  std::uint32_t params = 0;     // EffectParams of the list (DrawList::params), 0: none
  ClipRect clip;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// The state that the next geometry is drawn with; a change of any field starts a new
// command, the same state extends the last one.
struct DrawState {
  TextureId texture = kNoTexture;
  BlendMode blend = BlendMode::Normal;
  Effect effect = Effect::None;
  std::uint32_t params = 0;  // from AddParams, for Blur and ColorMatrix
  friend bool operator==(const DrawState&, const DrawState&) = default;
};

class DrawList {
 public:
  // Empties the list and keeps its storage.
  void Clear();

  // Clip rectangles nest: a pushed one is intersected with the one in force.
  void PushClipRect(const ClipRect& r);
  void PopClipRect();
  const ClipRect& clipRect() const;

  // Shape masks (see StencilOp). Between BeginMask and EndMask geometry goes into the
  // mask; after EndMask, everything is clipped by it until PopMask, which removes the
  // mask's geometry from the stencil again. Masks nest.
  void BeginMask(bool reversed = false);
  void EndMask();
  void PopMask();
  int maskDepth() const { return static_cast<int>(_masks.size()); }

  // A quad given by its four corners in order top-left, top-right, bottom-right,
  // bottom-left (any affine transform already applied) and their texture coordinates.
  void AddQuad(const DrawState& state, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], PackedColor color);
  // An axis-aligned rectangle with a texture rectangle (u0,v0 top-left; u1,v1 bottom-right).
  void AddRect(const DrawState& state, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               PackedColor color);
  // Keeps effect parameters for the commands that follow and answers their index for
  // DrawState::params (kept until Clear, like the geometry).
  std::uint32_t AddParams(const EffectParams& p);
  // The parameters of an index; an unknown index gives the defaults.
  const EffectParams& params(std::uint32_t index) const;

  // Triangles: indices are relative to the first of the given vertices.
  void AddTriangles(const DrawState& state, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);

  const std::vector<Vertex>& vertices() const { return _vertices; }
  const std::vector<std::uint32_t>& indices() const { return _indices; }
  const std::vector<DrawCmd>& commands() const { return _commands; }
  bool empty() const { return _commands.empty(); }

 private:
  struct MaskRecord {
    std::uint32_t firstIndex;  // the mask's own geometry, replayed by PopMask
    std::uint32_t indexCount;
    bool reversed;  // its first six indices are the covering quad
    bool open;      // between BeginMask and EndMask
  };
  DrawCmd& CommandFor(const DrawState& state);

  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<DrawCmd> _commands;
  std::vector<ClipRect> _clips;
  std::vector<MaskRecord> _masks;
  std::vector<EffectParams> _params;
  bool _maskCover = false;  // the covering quad of a reversed mask is being added
};

}  // namespace render
