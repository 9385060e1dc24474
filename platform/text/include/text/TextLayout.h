// Text layout: a UTF-8 string shaped by HarfBuzz (each run in the first font of the
// chain that has its characters), broken into lines at spaces and between CJK characters
// when it is wider than the box, aligned in the box, with its glyphs rasterised by
// FreeType into the glyph atlas. The size it reports is the size it draws, so layout and
// hit testing agree with the picture.
//
// A layout is made once for a text and a style and kept by whoever shows it; drawing it
// again needs no shaping and no allocation.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "text/Font.h"
#include "text/GlyphAtlas.h"

namespace text {

enum class Align : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float size = 24.0f;           // pixels (em size)
  glm::vec4 color{0, 0, 0, 1};  // straight RGBA 0..1
  Align align = Align::Left;
  VAlign verticalAlign = VAlign::Top;
  float lineSpacing = 3.0f;    // pixels added between lines
  float letterSpacing = 0.0f;  // pixels added after every character
  bool wrap = true;            // break lines wider than the box (needs a box width)
  bool singleLine = false;     // newlines shown as spaces, no wrapping
  float outline = 0.0f;        // stroke width in pixels (0: none)
  glm::vec4 outlineColor{0, 0, 0, 1};
  bool shadow = false;
  glm::vec2 shadowOffset{1.0f, 1.0f};
  glm::vec4 shadowColor{0, 0, 0, 0.6f};
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// One glyph to draw: a rectangle in the layout's space (pixels from the box's top-left)
// and its texels in the atlas. `layer` says which pass it belongs to, drawn in order:
// shadow, outline, fill.
struct LayoutGlyph {
  enum Layer : std::uint8_t { Shadow, Outline, Fill };
  float x0, y0, x1, y1;
  AtlasRegion region;
  Layer layer;
};

struct LayoutLine {
  float x = 0, y = 0;  // top-left of the line box in layout space
  float width = 0, height = 0, baseline = 0;
  std::uint32_t firstGlyph = 0, glyphCount = 0;  // of the Fill layer's glyphs
};

class TextLayout {
 public:
  // The size of the text as laid out (widest line; all lines with their spacing).
  float textWidth() const { return _textWidth; }
  float textHeight() const { return _textHeight; }
  const std::vector<LayoutGlyph>& glyphs() const { return _glyphs; }
  const std::vector<LayoutLine>& lines() const { return _lines; }
  void Clear();

 private:
  friend class TextEngine;
  std::vector<LayoutGlyph> _glyphs;
  std::vector<LayoutLine> _lines;
  float _textWidth = 0, _textHeight = 0;
};

// Shapes, lays out and rasterises. Holds the glyph cache (by font, size, glyph and
// outline) and the atlas; one per renderer (the UI toolkit keeps one per stage).
class TextEngine {
 public:
  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Lays `utf8` out in a box of boxWidth x boxHeight (0 width: no wrapping; 0 height:
  // vertical alignment from the top) with `font` first and then the fallbacks.
  void Layout(std::string_view utf8, const FontPtr& font, const TextStyle& style, float boxWidth, float boxHeight,
              TextLayout& out);
  // The size the text would take (the same shaping, no rasterising).
  glm::vec2 Measure(std::string_view utf8, const FontPtr& font, const TextStyle& style, float boxWidth);

  // The chain after a text's own font (default: FallbackFonts::Default()).
  void SetFallbacks(std::vector<FontPtr> fonts) { _fallbacks = std::move(fonts); }
  const std::vector<FontPtr>& fallbacks() const { return _fallbacks; }

  GlyphAtlas& atlas() { return _atlas; }
  // How many times text was shaped (a steady frame shapes nothing).
  std::uint64_t shapeCount() const { return _shapeCount; }
  std::size_t cachedGlyphs() const { return _glyphCache.size(); }

 private:
  struct Shaped;
  struct CachedGlyph {
    AtlasRegion region;
    float left, top;  // bitmap offset from the pen position (top: up from the baseline)
  };
  const CachedGlyph& Glyph(const Font& font, std::uint32_t glyphIndex, int pixelSize, int outline);
  void Shape(std::string_view utf8, const FontPtr& font, const TextStyle& style, float boxWidth, bool raster,
             TextLayout* out, glm::vec2* size);

  std::vector<FontPtr> _fallbacks;
  GlyphAtlas _atlas;
  std::unordered_map<std::uint64_t, CachedGlyph> _glyphCache;
  std::uint64_t _shapeCount = 0;
  struct Scratch;
  std::unique_ptr<Scratch> _scratch;
};

}  // namespace text
