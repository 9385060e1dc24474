/*
 * Turns UTF-8 text into positioned glyph rectangles, or just a size. Layout and Measure both go
 * through Shape, which decodes characters, picks a font for each, shapes runs with HarfBuzz,
 * breaks the glyphs into lines and, when given a layout to fill, places them pass by pass. Glyph
 * supplies the bitmaps, rasterising each on first use and storing it in the atlas. Working buffers
 * sit in a Scratch that each Shape call overwrites, so one engine's calls must not overlap. The
 * FreeType size and HarfBuzz scale are remembered in the font itself, because engines can share
 * fonts.
 */
#include "text/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "FontImpl.h"

namespace text {

namespace {

struct Codepoint {
  char32_t cp;
  std::uint32_t byte;  // offset of its first byte in the text
  std::uint8_t font;   // index into the chain
};

// Decodes one UTF-8 sequence; malformed bytes come out as U+FFFD one byte at a time.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  // The caller must ensure i < s.size(); every path below advances i by at least one, so a
  // decoding loop ends.
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  if (b0 < 0x80) return ++i, b0;
  // n is the number of continuation bytes: one for leads 0xC2 to 0xDF, two for 0xE0 to 0xEF, three
  // for 0xF0 to 0xF4. Bytes 0x80 to 0xC1 cannot start a sequence and give 0.
  int n = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : 0;
  if (n == 0) return ++i, 0xFFFD;
  for (int k = 1; k <= n; ++k)
    if (!cont(i + static_cast<std::size_t>(k))) return ++i, 0xFFFD;
  // The mask keeps the lead byte's payload, and each continuation adds six bits. For E4 B8 AD the
  // value goes 0x4, 0x138, 0x4E2D.
  char32_t cp = b0 & (0x3F >> n);
  for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
  i += static_cast<std::size_t>(n) + 1;
  // Overlong forms, surrogates and values past U+10FFFF are refused after i has moved on, so such
  // a sequence yields a single U+FFFD.
  if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0xFFFD;
  return cp;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// Ideographs, kana and hangul break between any two characters; closing punctuation is
// kept with what it follows.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}
bool NoBreakBefore(char32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case ',':
    case '.':
    case '!':
    case '?':
    case ':':
    case ';':
    case ')':
      return true;
    default:
      return false;
  }
}

// Rounds to a whole pixel, so 24.4 and 24 share cached glyphs. The upper limit also keeps the size
// within the 12 bits it has in the glyph cache key.
int PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, 1024); }

}  // namespace

// One shaped glyph, or a placeholder for a newline. Advances and offsets are in pixels, with dy
// upwards.
struct TextEngine::Shaped {
  std::uint32_t glyph;
  std::uint32_t cp;  // index into the codepoints of the cluster's first character
  float advance, dx, dy;
  std::uint8_t font;
};

// Kept between calls so that the vectors and the HarfBuzz buffer reuse their memory. The raw
// pointers in `chain` are meant for the Shape call that filled them.
struct TextEngine::Scratch {
  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<Codepoint> cps;
  std::vector<Shaped> shaped;
  std::vector<const Font*> chain;
  FT_Stroker stroker = nullptr;
  ~Scratch() {
    hb_buffer_destroy(buffer);
    if (stroker) FT_Stroker_Done(stroker);
  }
};

void TextLayout::Clear() {
  _glyphs.clear();
  _lines.clear();
  _textWidth = _textHeight = 0;
}

TextEngine::TextEngine() : _fallbacks(FallbackFonts::Default()), _scratch(std::make_unique<Scratch>()) {
  _glyphCache.reserve(512);
}
TextEngine::~TextEngine() = default;

// The returned reference survives later insertions, because an unordered_map does not move its
// elements when it grows.
const TextEngine::CachedGlyph& TextEngine::Glyph(const Font& font, std::uint32_t glyphIndex, int pixelSize,
                                                 int outline) {
  // The fields occupy separate bits: font from 48, size from 36, glyph from 8, outline below that.
  // Shape limits the size to 1024 and the outline to 32, so neither loses bits to its mask.
  const std::uint64_t key =
      static_cast<std::uint64_t>(font.id() & 0xFFFF) << 48 | static_cast<std::uint64_t>(pixelSize & 0xFFF) << 36 |
      static_cast<std::uint64_t>(glyphIndex & 0x3FFFFF) << 8 | static_cast<std::uint64_t>(outline & 0xFF);
  if (auto it = _glyphCache.find(key); it != _glyphCache.end()) return it->second;
  CachedGlyph g{};
  Font::Impl& f = font.impl();
  // The size is state of the shared face, so the font records it and the call is made only on a
  // change.
  if (f.currentPixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
    f.currentPixelSize = pixelSize;
  }
  // A glyph that fails to load (damaged outlines) is cached as empty: drawn as nothing.
  if (FT_Load_Glyph(f.face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    if (outline == 0) {
      if (FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f.face->glyph->bitmap;
        // A negative pitch means rows stored from the bottom up, while the atlas expects them from
        // the top; such a bitmap gets no region.
        if (bm.pitch >= 0)
          g.region = _atlas.Add(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch);
        g.left = static_cast<float>(f.face->glyph->bitmap_left);
        g.top = static_cast<float>(f.face->glyph->bitmap_top);
      }
    } else {
      FT_Glyph glyph = nullptr;
      if (!_scratch->stroker) FT_Stroker_New(FreeTypeLibrary(), &_scratch->stroker);
      if (_scratch->stroker && FT_Get_Glyph(f.face->glyph, &glyph) == 0) {
        // The stroker's radius is in 1/64 pixel, so an outline of 2 becomes 128.
        FT_Stroker_Set(_scratch->stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // The arguments 0, 1 ask for the outer border and let the call replace the glyph. The
        // result is a fattened shape, not a hollow ring, which is why the fill has to be drawn
        // over it.
        if (FT_Glyph_StrokeBorder(&glyph, _scratch->stroker, 0, 1) == 0 &&
            FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
          auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
          if (bg->bitmap.pitch >= 0)
            g.region = _atlas.Add(static_cast<int>(bg->bitmap.width), static_cast<int>(bg->bitmap.rows),
                                  bg->bitmap.buffer, bg->bitmap.pitch);
          g.left = static_cast<float>(bg->left);
          g.top = static_cast<float>(bg->top);
        }
        // `glyph` is whichever object the steps above left, so this one release serves success and
        // failure alike.
        FT_Done_Glyph(glyph);
      }
    }
  }
  // Stored whatever the outcome, so a glyph the atlas refused is not rasterised again on the next
  // request.
  return _glyphCache.emplace(key, g).first->second;
}

// A null `out` ends the work once the size is known, before any glyph is rasterised. The size and
// the drawn lines thus come from the same breaking code.
void TextEngine::Shape(std::string_view utf8, const FontPtr& font, const TextStyle& style, float boxWidth, bool raster,
                       TextLayout* out, glm::vec2* size) {
  ++_shapeCount;
  Scratch& s = *_scratch;
  s.chain.clear();
  if (font) s.chain.push_back(font.get());
  // The text's own font is not repeated if it is also a fallback. The limit of 255 keeps chain
  // indexes within the eight bits of Codepoint::font.
  for (const FontPtr& f : _fallbacks)
    if (f && f != font && s.chain.size() < 255) s.chain.push_back(f.get());
  if (out) out->Clear();
  if (s.chain.empty()) {
    if (size) *size = {0, 0};
    return;
  }
  const int px = PixelSize(style.size);
  const float fpx = static_cast<float>(px);
  const bool wrap = style.wrap && !style.singleLine && boxWidth > 0;
  // Rounded to whole pixels, so a width of 0.4 draws no outline.
  const int outline = std::clamp(static_cast<int>(std::lround(style.outline)), 0, 32);

  // Characters and the font of each: the first of the chain that has it. Spaces and
  // marks stay in the font before them, so a run is not split by them.
  s.cps.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto at = static_cast<std::uint32_t>(i);
    char32_t c = DecodeUtf8(utf8, i);
    if (c == '\r') continue;
    if (style.singleLine && c == '\n') c = ' ';
    std::uint8_t fi = 0;
    const bool weak = IsSpace(c) || (c >= 0x300 && c <= 0x36F) || c == 0x200D || c == 0xFE0F;
    if (weak && !s.cps.empty() && s.chain[s.cps.back().font]->HasGlyph(c)) {
      fi = s.cps.back().font;
    } else if (c != '\n') {
      // If no font has the character, index 0 stands and the first font shows its missing-glyph
      // shape.
      for (std::size_t k = 0; k < s.chain.size(); ++k)
        if (s.chain[k]->HasGlyph(c)) {
          fi = static_cast<std::uint8_t>(k);
          break;
        }
    }
    s.cps.push_back({c, at, fi});
  }

  // Shape run by run (a run: same font, no newline) into one glyph sequence with the
  // index of each glyph's first character.
  s.shaped.clear();
  for (std::size_t a = 0; a < s.cps.size();) {
    if (s.cps[a].cp == '\n') {
      // The placeholder keeps the newline's position in the glyph sequence. The line loop ends a
      // line there and starts the next one after it, so it is in no line and is never drawn.
      s.shaped.push_back({0, static_cast<std::uint32_t>(a), 0, 0, 0, 0});
      ++a;
      continue;
    }
    std::size_t b = a + 1;
    while (b < s.cps.size() && s.cps[b].cp != '\n' && s.cps[b].font == s.cps[a].font) ++b;
    const Font& f = *s.chain[s.cps[a].font];
    hb_font_t* hf = f.impl().hbFont;
    // Setting the scale makes HarfBuzz drop its caches of the font, so only on a change.
    if (f.impl().shapeScale != px) {
      // A scale of 64 units per pixel (1536 for 24 pixels) makes the division by 64 below return
      // pixels with their fractions.
      hb_font_set_scale(hf, px * 64, px * 64);
      f.impl().shapeScale = px;
    }
    hb_buffer_clear_contents(s.buffer);
    const std::uint32_t begin = s.cps[a].byte;
    const std::uint32_t end = b < s.cps.size() ? s.cps[b].byte : static_cast<std::uint32_t>(utf8.size());
    // The whole text is passed with the run's offset and length. HarfBuzz can then see the
    // neighbouring characters, and its cluster values are offsets into the whole text, comparable
    // with Codepoint::byte.
    hb_buffer_add_utf8(s.buffer, utf8.data(), static_cast<int>(utf8.size()), begin, static_cast<int>(end - begin));
    hb_buffer_guess_segment_properties(s.buffer);
    hb_shape(hf, s.buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(s.buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(s.buffer, nullptr);
    std::size_t ci = a;
    for (unsigned g = 0; g < n; ++g) {
      // Clusters are byte offsets; find the character they start at (runs are short and
      // clusters grow left to right in the scripts we lay out).
      while (ci + 1 < b && s.cps[ci + 1].byte <= info[g].cluster) ++ci;
      while (ci > a && s.cps[ci].byte > info[g].cluster) --ci;
      // Letter spacing is added once per cluster, so a base letter and its separate mark, or the
      // glyphs of one ligature, are not pulled apart.
      const bool clusterStart = g == 0 || info[g].cluster != info[g - 1].cluster;
      s.shaped.push_back({info[g].codepoint, static_cast<std::uint32_t>(ci),
                          static_cast<float>(pos[g].x_advance) / 64.0f + (clusterStart ? style.letterSpacing : 0.0f),
                          static_cast<float>(pos[g].x_offset) / 64.0f, static_cast<float>(pos[g].y_offset) / 64.0f,
                          s.cps[a].font});
    }
    a = b;
  }

  // Lines: greedy breaking at the last opportunity before the box's edge.
  struct LineSpan {
    std::size_t first, last;  // [first, last) of shaped
    float width;
  };
  std::size_t lineStart = 0;
  float widest = 0, totalHeight = 0;
  int lineCount = 0;
  const Font& primary = *s.chain[0];
  // The first font's metrics are the least any line gets, which gives an empty line its height.
  const float asc = primary.Ascender(fpx), desc = primary.Descender(fpx);

  auto emitLine = [&](LineSpan span) {
    // Spaces at the end of a wrapped line take no room.
    float w = span.width;
    // Only the measured width shrinks; the spaces stay in the span. Advances of 10, 10 and a
    // trailing space of 5 give a width of 20, so centred and right-aligned lines ignore the space.
    for (std::size_t k = span.last; k > span.first; --k) {
      const Shaped& g = s.shaped[k - 1];
      if (!IsSpace(s.cps[g.cp].cp) && s.cps[g.cp].cp != '\n') break;
      w -= g.advance;
    }
    float lineAsc = asc, lineDesc = desc;
    // A taller fallback font raises just the lines it appears on.
    for (std::size_t k = span.first; k < span.last; ++k) {
      const Font& f = *s.chain[s.shaped[k].font];
      lineAsc = std::max(lineAsc, f.Ascender(fpx));
      lineDesc = std::max(lineDesc, f.Descender(fpx));
    }
    // With ascent 22.3 and descent 5.2 the line is 28 high and its baseline lies 22 below its top.
    const float lineH = std::ceil(lineAsc + lineDesc);
    if (lineCount > 0) totalHeight += style.lineSpacing;
    if (out) {
      LayoutLine line;
      line.y = totalHeight;
      line.width = w;
      line.height = lineH;
      line.baseline = totalHeight + std::round(lineAsc);
      line.firstGlyph = static_cast<std::uint32_t>(span.first);  // shaped index for now
      line.glyphCount = static_cast<std::uint32_t>(span.last - span.first);
      out->_lines.push_back(line);
    }
    totalHeight += lineH;
    widest = std::max(widest, w);
    ++lineCount;
  };

  float x = 0;
  std::size_t lastBreak = 0;  // shaped index a line may start at (0: none yet)
  float widthAtBreak = 0;
  for (std::size_t k = 0; k < s.shaped.size(); ++k) {
    const Shaped& g = s.shaped[k];
    const char32_t c = s.cps[g.cp].cp;
    if (c == '\n') {
      emitLine({lineStart, k, x});
      lineStart = k + 1;
      x = 0;
      lastBreak = 0;
      continue;
    }
    if (k > lineStart) {
      const char32_t prev = s.cps[s.shaped[k - 1].cp].cp;
      // Glyphs of one cluster share a character index, and no break opportunity is recorded
      // between them.
      const bool sameCluster = s.shaped[k - 1].cp == g.cp;
      // A line may start at this glyph after a space or next to a CJK character, but not with a
      // space or closing punctuation.
      if (!sameCluster && !IsSpace(c) && !NoBreakBefore(c) && (IsSpace(prev) || IsCjk(c) || IsCjk(prev))) {
        lastBreak = k;
        widthAtBreak = x;
      }
    }
    // Spaces may run past the edge, since emitLine discounts them. Requiring k > lineStart leaves
    // at least one glyph on each line, so a box narrower than a glyph cannot stall the loop.
    if (wrap && k > lineStart && x + g.advance > boxWidth && !IsSpace(c)) {
      // Without an opportunity on this line, a long word is cut just before the glyph that
      // overflows.
      std::size_t at = lastBreak > lineStart ? lastBreak : k;
      const float w = lastBreak > lineStart ? widthAtBreak : x;
      emitLine({lineStart, at, w});
      lineStart = at;
      x = 0;
      // Glyphs between the break and k move to the new line and are counted again. With "ab cde"
      // at 10 per glyph and a box of 50, "e" overflows at x = 50; the line breaks before "c", and
      // x restarts at 20 for "cd".
      for (std::size_t j = at; j < k; ++j) x += s.shaped[j].advance;
      lastBreak = 0;
    }
    x += g.advance;
  }
  // Runs even with nothing left, so empty text has one line and a final newline adds an empty one.
  emitLine({lineStart, s.shaped.size(), x});

  // Negative letter or line spacing may pull the lines tighter than nothing; the text
  // still takes no less than no room, or a box sized by it would turn inside out.
  const float textW = std::max(0.0f, std::ceil(widest));
  const float textH = std::max(0.0f, totalHeight);
  if (size) *size = {textW, textH};
  if (!out) return;
  out->_textWidth = textW;
  out->_textHeight = textH;
  (void)raster;

  // Place the lines in the box and make the glyph quads, layer by layer.
  const float areaW = boxWidth > 0 ? boxWidth : textW;
  for (LayoutLine& line : out->_lines) {
    // With no box width, lines align within the widest one. A line wider than the box has negative
    // slack, so centring or right alignment starts it left of the box.
    const float slack = areaW - line.width;
    line.x = style.align == Align::Center ? std::round(slack / 2) : style.align == Align::Right ? slack : 0.0f;
  }
  std::size_t fillCount = 0;
  const bool hasOutline = outline > 0;
  // The numbers are LayoutGlyph::Layer values in drawing order, and -1 drops a pass.
  const int passes[3] = {style.shadow ? 0 : -1, hasOutline ? 1 : -1, 2};
  for (int pass : passes) {
    if (pass < 0) continue;
    // The shadow of outlined text is cast by the stroked shape, so it matches the outer edge of
    // what is drawn.
    const int glyphOutline = pass == 1 || (pass == 0 && hasOutline) ? outline : 0;
    const glm::vec2 offset = pass == 0 ? style.shadowOffset : glm::vec2(0.0f);
    for (LayoutLine& line : out->_lines) {
      const std::size_t first = line.firstGlyph, count = line.glyphCount;
      // Until now firstGlyph held an index into the shaped glyphs. Only the fill pass, which must
      // come last, replaces it with an index into _glyphs; the earlier passes still need the old
      // meaning.
      if (pass == 2) line.firstGlyph = static_cast<std::uint32_t>(out->_glyphs.size());
      float pen = line.x;
      std::uint32_t made = 0;
      for (std::size_t k = first; k < first + count; ++k) {
        const Shaped& g = s.shaped[k];
        const Font& f = *s.chain[g.font];
        const CachedGlyph& cg = Glyph(f, g.glyph, px, glyphOutline);
        if (cg.region.page >= 0) {
          // The pen keeps its fractions and only the drawn position is rounded, so rounding errors
          // do not add up along the line. Vertical offsets are subtracted because y grows
          // downwards here: baseline 22 and top 17 put the glyph at y = 5.
          const float gx = std::round(pen + g.dx + cg.left) + offset.x;
          const float gy = line.baseline - g.dy - cg.top + offset.y;
          out->_glyphs.push_back({gx, gy, gx + static_cast<float>(cg.region.width),
                                  gy + static_cast<float>(cg.region.height), cg.region,
                                  static_cast<LayoutGlyph::Layer>(pass)});
          ++made;
        }
        // Advances even when nothing was drawn, which is how spaces make their gap.
        pen += g.advance;
      }
      if (pass == 2) {
        // Replaces the shaped count, which included glyphs without a picture.
        line.glyphCount = made;
        fillCount += made;
      } else {
        line.firstGlyph = static_cast<std::uint32_t>(first);
      }
    }
  }
  (void)fillCount;
}

void TextEngine::Layout(std::string_view utf8, const FontPtr& font, const TextStyle& style, float boxWidth,
                        float boxHeight, TextLayout& out) {
  Shape(utf8, font, style, boxWidth, true, &out, nullptr);
  if (boxHeight > 0 && style.verticalAlign != VAlign::Top) {
    // A box of 100 with text 41 high leaves 59: the middle shifts by 30, the bottom by 59. Text
    // taller than the box gives a negative shift and rises above its top. Glyphs and lines move
    // together so they keep agreeing.
    const float slack = boxHeight - out._textHeight;
    const float dy = style.verticalAlign == VAlign::Middle ? std::round(slack / 2) : slack;
    for (LayoutGlyph& g : out._glyphs) g.y0 += dy, g.y1 += dy;
    for (LayoutLine& l : out._lines) l.y += dy, l.baseline += dy;
  }
}

// Leaves the atlas and glyph cache untouched, but counts as a shaping in shapeCount.
glm::vec2 TextEngine::Measure(std::string_view utf8, const FontPtr& font, const TextStyle& style, float boxWidth) {
  glm::vec2 size{0.0f};
  Shape(utf8, font, style, boxWidth, false, nullptr, &size);
  return size;
}

}  // namespace text
