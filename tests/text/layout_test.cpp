/*
 * Checks fonts, text layout and the glyph atlas against real system fonts. Most tests lay a short
 * text out through a TextEngine and compare the lines and glyphs with values derived from other
 * measurements, since exact widths depend on the font. The later tests follow glyphs into the
 * atlas: caching, upload to a renderer, filling up, and layout without allocation. Layout objects
 * are sometimes reused on purpose, so Layout has to replace what they held before.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"
#include "text/TextLayout.h"

namespace {

// A file that cannot be read gives an empty vector, which the size check in the first test
// catches.
std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

text::FontPtr Latin() { return text::FallbackFonts::System(text::FallbackFonts::kLatinFont); }

TEST(TextFont, HostileFilesAreRefused) {
  std::vector<std::uint8_t> good = ReadFile(text::FallbackFonts::kLatinFont);
  ASSERT_GT(good.size(), 1000u);
  std::vector<std::uint8_t> garbage(4096);
  // A fixed pattern and not random bytes, so that a failure repeats.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
  // A valid header with the tables cut off.
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 200);
  std::vector<std::uint8_t> empty;
  // Each refusal must give both a null font and a message; error is fresh in every round, so a
  // message cannot be left over from the one before.
  for (auto* bytes : {&garbage, &truncated, &empty}) {
    std::string error;
    EXPECT_EQ(text::Font::FromBytes("bad", *bytes, 0, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // The bytes are good and only the face index is out of range; the same bytes load with face 0
  // below.
  EXPECT_EQ(text::Font::FromBytes("bad face", good, 5, &error), nullptr);
  EXPECT_EQ(text::Font::FromFile("/nonexistent.ttf", 0, &error), nullptr);
  auto font = text::Font::FromBytes("ok", good, 0, &error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_TRUE(font->HasGlyph('A'));
  EXPECT_GT(font->Ascender(20), 10.0f);
}

TEST(TextFont, DefaultChainCoversLatinAndChinese) {
  const auto& chain = text::FallbackFonts::Default();
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_TRUE(chain[0]->HasGlyph('A'));
  // The first font must lack this character, or the check on the second would not show that the
  // fallback is needed.
  EXPECT_FALSE(chain[0]->HasGlyph(U'载'));
  EXPECT_TRUE(chain[1]->HasGlyph(U'载'));
}

TEST(TextLayoutTest, SizeGrowsWithTextAndMeasureMatchesLayout) {
  text::TextEngine engine;
  text::TextStyle style;
  style.size = 20;
  text::TextLayout a, b;
  engine.Layout("Hi", Latin(), style, 0, 0, a);
  engine.Layout("Hello, world", Latin(), style, 0, 0, b);
  EXPECT_GT(a.textWidth(), 10.0f);
  // Twelve characters against two: a factor of three leaves room for narrow letters.
  EXPECT_GT(b.textWidth(), a.textWidth() * 3);
  EXPECT_EQ(a.lines().size(), 1u);
  EXPECT_NEAR(a.textHeight(), 24.0f, 3.0f);  // one line of a 20 px font
  // Exact equality is intended: measuring and laying out must agree to the last bit, not just
  // closely.
  EXPECT_EQ(engine.Measure("Hello, world", Latin(), style, 0), glm::vec2(b.textWidth(), b.textHeight()));
  // Every glyph lies inside the text's box.
  for (const auto& g : b.glyphs()) {
    // One pixel of slack on each side allows for glyph pictures that reach slightly past the box.
    EXPECT_GE(g.x0, -1.0f);
    EXPECT_LE(g.x1, b.textWidth() + 1.0f);
    EXPECT_GE(g.y0, -1.0f);
    EXPECT_LE(g.y1, b.textHeight() + 1.0f);
  }
  // Letter spacing adds to every character.
  style.letterSpacing = 2;
  // Two characters at 2 each make the 4, so the spacing follows the last character as well.
  EXPECT_NEAR(engine.Measure("Hi", Latin(), style, 0).x, a.textWidth() + 4, 1.0f);
}

TEST(TextLayoutTest, WrapsAtSpacesAndBetweenChineseCharactersWithinTheBox) {
  text::TextEngine engine;
  text::TextStyle style;
  style.size = 20;
  struct Case {
    const char* text;
    // The first text can break at its spaces; the second has none, so it fits its box only if
    // lines may break between characters.
    float box;
  } cases[] = {{"the quick brown fox jumps over the lazy dog", 120}, {"正在加载游戏资源请稍候正在检查更新", 100}};
  for (const Case& c : cases) {
    text::TextLayout layout;
    engine.Layout(c.text, Latin(), style, c.box, 0, layout);
    EXPECT_GE(layout.lines().size(), 3u) << c.text;
    for (const auto& line : layout.lines()) EXPECT_LE(line.width, c.box) << c.text;
    // The text height must end exactly where the last line does.
    EXPECT_NEAR(layout.textHeight(), layout.lines().back().y + layout.lines().back().height, 0.01f);
  }
  // A word is never split between lines when it fits one.
  text::TextLayout words;
  // The box is as wide as "aaaa bb", so a break inside the word would fit two more letters on the
  // first line. The whole of "bbbb" has to move down instead.
  engine.Layout("aaaa bbbb", Latin(), style, engine.Measure("aaaa bb", Latin(), style, 0).x, 0, words);
  ASSERT_EQ(words.lines().size(), 2u);
  EXPECT_NEAR(words.lines()[1].width, engine.Measure("bbbb", Latin(), style, 0).x, 1.0f);
  // Newlines break, and single-line texts ignore them.
  text::TextLayout two;
  engine.Layout("a\nb", Latin(), style, 0, 0, two);
  EXPECT_EQ(two.lines().size(), 2u);
  style.singleLine = true;
  // The same layout object held two lines a moment ago; a count of one also shows that the old
  // lines were dropped.
  engine.Layout("a\nb", Latin(), style, 0, 0, two);
  EXPECT_EQ(two.lines().size(), 1u);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  text::TextEngine engine;
  text::TextStyle style;
  style.size = 16;
  const float w = engine.Measure("abc", Latin(), style, 0).x;
  // The centred position is rounded to a whole pixel: a width of 25 in the box of 200 would give
  // 87.5, so 88, and the right-aligned one 175.
  const float expected[] = {0.0f, std::round((200 - w) / 2), 200 - w};
  const text::Align aligns[] = {text::Align::Left, text::Align::Center, text::Align::Right};
  for (int i = 0; i < 3; ++i) {
    style.align = aligns[i];
    style.verticalAlign = text::VAlign::Bottom;
    text::TextLayout layout;
    engine.Layout("abc", Latin(), style, 200, 100, layout);
    EXPECT_NEAR(layout.lines()[0].x, expected[i], 0.5f);
    // With bottom alignment the line's lower edge meets the box height of 100.
    EXPECT_NEAR(layout.lines()[0].y + layout.lines()[0].height, 100.0f, 0.5f);
  }
}

TEST(TextLayoutTest, GlyphsAreCachedAndTheAtlasUploadsOnlyWhatChanged) {
  text::TextEngine engine;
  text::TextStyle style;
  style.size = 18;
  text::TextLayout layout;
  engine.Layout("cache me 缓存", Latin(), style, 0, 0, layout);
  const std::size_t cached = engine.cachedGlyphs();
  EXPECT_EQ(cached, 8u);                  // c a h e m, the space, and the two Chinese characters
  // The cache holds one entry per distinct character, while the layout has one glyph per
  // occurrence: seven letters, with c and e twice, and two Chinese characters.
  EXPECT_EQ(layout.glyphs().size(), 9u);  // the space has no picture
  engine.Layout("cache me 缓存", Latin(), style, 0, 0, layout);
  // The same text in the same style must find every glyph in the cache.
  EXPECT_EQ(engine.cachedGlyphs(), cached);
  // Outline and shadow add layers drawn under the fill; the outline glyphs are their own.
  style.outline = 2;
  style.shadow = true;
  engine.Layout("cache", Latin(), style, 0, 0, layout);
  // Five letters in three layers. The layers follow one another whole, so shadow starts at 0,
  // outline at 5 and fill at 10.
  ASSERT_EQ(layout.glyphs().size(), 15u);
  EXPECT_EQ(layout.glyphs()[0].layer, text::LayoutGlyph::Shadow);
  EXPECT_EQ(layout.glyphs()[5].layer, text::LayoutGlyph::Outline);
  EXPECT_EQ(layout.glyphs()[10].layer, text::LayoutGlyph::Fill);
  // Both entries are the first letter, c; its outline picture must be wider than its fill.
  EXPECT_GT(layout.glyphs()[5].region.width, layout.glyphs()[10].region.width);

  auto renderer = render::CreateRenderer({});
  ASSERT_NE(renderer, nullptr);
  // The glyphs added so far are still waiting on the CPU side; Upload hands them to the renderer
  // and clears the flag.
  EXPECT_TRUE(engine.atlas().dirty());
  engine.atlas().Upload(*renderer);
  EXPECT_FALSE(engine.atlas().dirty());
  EXPECT_NE(engine.atlas().Texture(0), render::kNoTexture);
  // Some coverage was written where a glyph sits.
  const auto& g = layout.glyphs()[10];
  // A page is one square of coverage bytes, kPageSize to a row, so the glyph's row y starts at
  // (region.y + y) * kPageSize + region.x. Values above 128 count as inked.
  const auto& px = engine.atlas().pixels(g.region.page);
  int inked = 0;
  for (int y = 0; y < g.region.height; ++y)
    for (int x = 0; x < g.region.width; ++x)
      inked += px[static_cast<std::size_t>(g.region.y + y) * text::GlyphAtlas::kPageSize + g.region.x + x] > 128;
  EXPECT_GT(inked, 5);
}

TEST(TextLayoutTest, ALaidOutTextDrawnAgainAllocatesNothing) {
  text::TextEngine engine;
  text::TextStyle style;
  text::TextLayout layout;
  // Fetched once beforehand, so that looking up the font is not part of the measured call.
  const text::FontPtr font = Latin();
  engine.Layout("steady 稳定", font, style, 300, 0, layout);
  // Laying the same text out again into a warm layout reuses every buffer.
  engine.Layout("steady 稳定", font, style, 300, 0, layout);
  // The counter covers the whole process, so nothing but the layout call may stand between the two
  // readings.
  const auto before = testsupport::AllocationCount();
  engine.Layout("steady 稳定", font, style, 300, 0, layout);
  EXPECT_EQ(testsupport::AllocationCount(), before);
}

TEST(TextLayoutTest, AFullAtlasAddsPagesThenRefuses) {
  text::GlyphAtlas atlas;
  std::vector<std::uint8_t> block(200 * 200, 255);
  int pagesSeen = 0;
  text::AtlasRegion r;
  // The bound only keeps the loop finite should Add never refuse; r would then hold a valid page
  // and the last check would fail.
  for (int i = 0; i < 1000; ++i) {
    r = atlas.Add(200, 200, block.data(), 200);
    if (r.page < 0) break;
    // Pages count from zero, so the highest index plus one is the number in use.
    pagesSeen = std::max(pagesSeen, r.page + 1);
  }
  // Every allowed page must have been used before the refusal, which is reported as page -1.
  EXPECT_EQ(pagesSeen, text::GlyphAtlas::kMaxPages);
  EXPECT_EQ(r.page, -1);
}

}  // namespace
