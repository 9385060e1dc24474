/*
 * Packs glyph coverage into square pages held in memory and mirrors them to renderer textures on
 * request. Add finds room through Place, copies the texels and widens the page's band of changed
 * rows. Upload sends that band, or the whole page when it has no texture yet, and then empties the
 * band. Because the pixels stay here, the textures can be made again for another renderer.
 */
#include "text/GlyphAtlas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace text {

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Place(Page& page, int w, int h, int& x, int& y) {
  // Shelf packing: the first shelf tall enough (but not wastefully taller) with room
  // on its right; else a new shelf under the last one.
  for (Shelf& s : page.shelves) {
    // The height test limits waste: a shelf 40 high takes glyphs 28 to 40 high, since 28 * 4 = 112
    // = 40 * 3 - 8. The constant 8 loosens the limit for low shelves.
    if (h <= s.height && h * 4 >= s.height * 3 - 8 && s.x + w <= kPageSize) {
      x = s.x;
      y = s.y;
      s.x += w;
      return true;
    }
  }
  if (page.nextShelfY + h > kPageSize || w > kPageSize) return false;
  page.shelves.push_back({page.nextShelfY, h, w});
  x = 0;
  y = page.nextShelfY;
  page.nextShelfY += h;
  return true;
}

AtlasRegion GlyphAtlas::Add(int width, int height, const std::uint8_t* coverage, int pitch) {
  AtlasRegion r;
  if (width <= 0 || height <= 0) return r;
  // Padding goes on both sides, so a 10 x 12 glyph occupies 12 x 14 texels.
  const int w = width + 2 * kPadding, h = height + 2 * kPadding;
  int x = 0, y = 0;
  std::size_t index = 0;
  bool placed = false;
  // Pages are tried from the oldest, so room left in earlier ones is still used after a new page
  // is added.
  for (; index < _pages.size(); ++index)
    if ((placed = Place(_pages[index], w, h, x, y))) break;
  if (!placed) {
    // Size is checked before a page is added, so an oversized glyph does not use one up, and the
    // Place call on the fresh page below cannot fail.
    if (_pages.size() >= kMaxPages || w > kPageSize || h > kPageSize) {
      if (!_fullWarned) {
        std::fprintf(stderr, "text: glyph atlas full (%d pages); further glyphs are not drawn\n", kMaxPages);
        _fullWarned = true;
      }
      return r;
    }
    Page& p = _pages.emplace_back();
    // Zero is no coverage; the padding is never written afterwards and relies on this fill.
    p.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
    p.shelves.reserve(64);
    index = _pages.size() - 1;
    Place(p, w, h, x, y);
  }
  Page& page = _pages[index];
  for (int row = 0; row < height; ++row) {
    std::memcpy(&page.pixels[static_cast<std::size_t>(y + kPadding + row) * kPageSize + x + kPadding],
                coverage + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(width));
  }
  // The band grows to cover both old and new changes, padding rows included.
  page.dirtyY0 = std::min(page.dirtyY0, y);
  page.dirtyY1 = std::max(page.dirtyY1, y + h);
  r.page = static_cast<int>(index);
  r.x = x + kPadding;
  r.y = y + kPadding;
  r.width = width;
  r.height = height;
  return r;
}

bool GlyphAtlas::dirty() const {
  return std::any_of(_pages.begin(), _pages.end(),
                     [](const Page& p) { return p.dirtyY0 < p.dirtyY1 || p.texture == render::kNoTexture; });
}

void GlyphAtlas::Upload(render::Renderer& renderer) {
  // Texture ids belong to the renderer that made them, so all are forgotten and each page is
  // marked as changed from top to bottom.
  if (_renderer != &renderer) {
    for (Page& p : _pages) {
      p.texture = render::kNoTexture;
      p.dirtyY0 = 0;
      p.dirtyY1 = kPageSize;
    }
    _renderer = &renderer;
  }
  for (Page& p : _pages) {
    if (p.texture == render::kNoTexture) {
      render::TextureDesc desc;
      desc.width = kPageSize;
      desc.height = kPageSize;
      desc.format = render::PixelFormat::R8;
      p.texture = renderer.CreateTexture(desc, p.pixels.data());
      // Creation has sent all the pixels. An empty band is start kPageSize and end 0, so the next
      // min and max in Add take the new glyph's rows exactly.
      p.dirtyY0 = kPageSize;
      p.dirtyY1 = 0;
      continue;
    }
    if (p.dirtyY0 >= p.dirtyY1) continue;
    // Whole rows of the changed band are contiguous in the page, so they go up without a
    // copy.
    renderer.UpdateTexture(p.texture, 0, p.dirtyY0, kPageSize, p.dirtyY1 - p.dirtyY0,
                           &p.pixels[static_cast<std::size_t>(p.dirtyY0) * kPageSize]);
    p.dirtyY0 = kPageSize;
    p.dirtyY1 = 0;
  }
}

render::TextureId GlyphAtlas::Texture(int page) const {
  // Also covers page -1, the mark of a region that was never placed.
  if (page < 0 || page >= static_cast<int>(_pages.size())) return render::kNoTexture;
  return _pages[static_cast<std::size_t>(page)].texture;
}

void GlyphAtlas::Reset(render::Renderer* renderer) {
  // Textures must go before the pages are cleared, since the pages hold the only ids.
  if (renderer && renderer == _renderer)
    for (Page& p : _pages)
      if (p.texture != render::kNoTexture) renderer->DestroyTexture(p.texture);
  _pages.clear();
  _renderer = nullptr;
  _fullWarned = false;
}

}  // namespace text
