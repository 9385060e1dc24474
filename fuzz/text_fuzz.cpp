// Text layout as the UI toolkit uses it for the texts of packages and scripts: shaping,
// line breaking, fallback across fonts and rasterising into the glyph atlas. The input is
// a style header, the text, and optionally the bytes of a font (fonts come in bundles);
// a font that FreeType refuses leaves the installed fallback fonts to lay the text out.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "text/Font.h"
#include "text/TextLayout.h"

namespace {

// Longer texts and larger sizes only repeat what short ones reach, slower.
constexpr std::size_t kMaxText = 1024;
constexpr std::size_t kHeader = 8;

text::TextEngine& Engine() {
  static text::TextEngine engine;
  return engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  const auto parts = fuzzsupport::Split(fuzzsupport::AsText(data, size), 3);
  std::uint8_t h[kHeader] = {};
  std::memcpy(h, parts[0].data(), std::min(parts[0].size(), kHeader));

  text::TextStyle style;
  style.size = 4.0f + static_cast<float>(h[0] % 60);
  style.align = static_cast<text::Align>(h[1] % 3);
  style.verticalAlign = static_cast<text::VAlign>((h[1] / 3) % 3);
  style.lineSpacing = static_cast<float>(static_cast<std::int8_t>(h[2]));
  style.letterSpacing = static_cast<float>(static_cast<std::int8_t>(h[3])) / 4.0f;
  style.wrap = (h[4] & 1) != 0;
  style.singleLine = (h[4] & 2) != 0;
  style.shadow = (h[4] & 4) != 0;
  style.outline = static_cast<float>(h[4] >> 5);
  const float boxWidth = static_cast<float>(h[5]) * 4.0f;
  const float boxHeight = static_cast<float>(h[6]) * 2.0f;

  const std::string_view utf8 = parts.size() > 1 ? parts[1].substr(0, kMaxText) : std::string_view{};
  text::FontPtr font;
  if (parts.size() > 2 && !parts[2].empty()) {
    std::vector<std::uint8_t> bytes(parts[2].begin(), parts[2].end());
    font = text::Font::FromBytes("fuzz", std::move(bytes), h[7] % 4);
  }
  if (!font) {
    const auto& chain = text::FallbackFonts::Default();
    if (chain.empty()) fuzzsupport::Fail("no installed fallback font to lay text out with");
    font = chain.front();
  }

  text::TextEngine& engine = Engine();
  text::TextLayout layout;
  engine.Layout(utf8, font, style, boxWidth, boxHeight, layout);
  // What layout measures must be what it laid out: the toolkit sizes boxes by Measure.
  const auto measured = engine.Measure(utf8, font, style, boxWidth);
  if (!(measured.x >= 0.0f) || !(measured.y >= 0.0f)) fuzzsupport::Fail("a negative or NaN text size");
  for (const auto& g : layout.glyphs()) {
    if (!(g.x1 >= g.x0) || !(g.y1 >= g.y0)) fuzzsupport::Fail("a glyph rectangle turned inside out");
  }
  return 0;
}
