// Drawing the stage: every root (the root view and the open screen-space panels, the
// lowest sorting order first) and every shown object in it, with its transform, alpha
// (multiplied down the tree), colour and grey, into a draw list in the pixels of the
// target. Images come from their atlases (nine-slice, tiled, flipped, filled), graphs
// are tessellated, texts come from their cached layouts and the glyph atlas, components
// that clip push clip rectangles and masks go through the draw list's stencil masks.
//
// A steady frame allocates nothing: the list keeps its storage and nothing is laid out
// again unless it changed.
#pragma once

#include <functional>
#include <memory>

#include "engine/DrawSource.h"
#include "render/DrawList.h"
#include "render/Renderer.h"
#include "text/GlyphAtlas.h"

namespace engine {
class Object;
}

namespace uitk {

class GObject;

class StageDraw {
 public:
  // Fills `list` (cleared first) with the stage for a target of width x height pixels;
  // stage coordinates (screen pixels) are scaled to it.
  static void BuildDrawList(render::DrawList& list, int width, int height);
  // Only one object and what it holds, with `object`'s parents' transform, alpha and
  // grey applied (for tests and for drawing a component into a texture).
  static void BuildObjectDrawList(render::DrawList& list, GObject& object);

  // The renderer the glyph atlas is uploaded to (null: the engine's renderer).
  static void SetRenderer(render::Renderer* renderer);
  // How the renderer's texture of an engine texture object is found; the default (also
  // after null) knows the engine's textures and render textures.
  using TextureResolver = std::function<render::TextureId(const engine::Object&)>;
  static void SetTextureResolver(TextureResolver resolver);
  // The atlas the texts' glyphs are in (its pages are the textures text quads name).
  static const text::GlyphAtlas& glyphAtlas();
};

// The stage as a draw source of the stage camera.
class StageDrawSource final : public engine::DrawSource {
 public:
  void BuildDrawList(render::DrawList& list, const engine::Camera& camera, int width, int height) override;
};

}  // namespace uitk
