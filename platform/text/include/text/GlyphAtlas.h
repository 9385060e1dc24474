// The glyph atlas: pages of 8-bit coverage (R8) into which rasterised glyphs are packed
// on shelves, so a whole text (or a whole UI) draws from one texture. Pages are added
// when one fills, up to kMaxPages; beyond that a glyph is refused (drawn as nothing) and
// one line says so. The pixels live here; Upload sends what changed since the last
// upload (whole rows of the changed band, one UpdateTexture a page) to the renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Renderer.h"

namespace text {

struct AtlasRegion {
  int page = -1;  // -1: no region (an empty glyph, or the atlas was full)
  int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 8;
  static constexpr int kPadding = 1;  // empty texels around each glyph against bleeding

  GlyphAtlas() = default;
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  ~GlyphAtlas();

  // A region of width x height texels filled from `coverage` (rows from the top, `pitch`
  // bytes apart), or a region with page -1 when nothing fits.
  AtlasRegion Add(int width, int height, const std::uint8_t* coverage, int pitch);

  // Makes the pages' textures in the renderer and uploads what changed. A different
  // renderer than last time gets every page afresh (its ids are its own).
  void Upload(render::Renderer& renderer);
  // The page's texture in the renderer of the last upload (kNoTexture before).
  render::TextureId Texture(int page) const;

  int pageCount() const { return static_cast<int>(_pages.size()); }
  const std::vector<std::uint8_t>& pixels(int page) const { return _pages[static_cast<std::size_t>(page)].pixels; }
  bool dirty() const;
  // Lets go of every page and texture (the renderer's textures are destroyed when it is
  // the one of the last upload and `renderer` is given).
  void Reset(render::Renderer* renderer = nullptr);

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    std::vector<std::uint8_t> pixels;
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    int dirtyY0 = kPageSize, dirtyY1 = 0;  // rows [y0, y1) changed since the last upload
    render::TextureId texture = render::kNoTexture;
  };
  bool Place(Page& page, int w, int h, int& x, int& y);

  std::vector<Page> _pages;
  render::Renderer* _renderer = nullptr;
  bool _fullWarned = false;
};

}  // namespace text
