/*
 * Opens font data with FreeType and HarfBuzz over one shared byte buffer, and keeps a process-wide
 * cache of system fonts for fallback. FromFile reads the bytes and passes them to FromBytes, which
 * checks the face, repairs odd metrics and builds the HarfBuzz objects before a Font exists.
 * FallbackFonts::Default builds its chain through System, which remembers failures as well as
 * fonts.
 */
#include "text/Font.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "FontImpl.h"

namespace text {

// The static is initialised once, so a failed start stays null and is not tried again; FromBytes
// reports it on each call.
FT_Library FreeTypeLibrary() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Each handle is tested because FromBytes can fail with only some of them made. The `bytes` member
// is destroyed after this body has run, so the face and the blob are released while their memory
// still exists.
Font::Impl::~Impl() {
  if (hbFont) hb_font_destroy(hbFont);
  if (hbFace) hb_face_destroy(hbFace);
  if (blob) hb_blob_destroy(blob);
  if (face) FT_Done_Face(face);
}

namespace {
std::atomic<std::uint32_t> g_nextFontId{1};
}

Font::Font(std::string name, std::unique_ptr<Impl> impl)
    : _name(std::move(name)), _id(g_nextFontId.fetch_add(1)), _impl(std::move(impl)) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::string name, std::vector<std::uint8_t> bytes, int faceIndex,
                                      std::string* error) {
  auto fail = [&](const char* why) -> std::shared_ptr<Font> {
    if (error) *error = why;
    return nullptr;
  };
  FT_Library lib = FreeTypeLibrary();
  if (!lib) return fail("FreeType could not start");
  if (bytes.size() < 12) return fail("too short to be a font");
  if (faceIndex < 0) return fail("negative face index");
  auto impl = std::make_unique<Impl>();
  // FT_New_Memory_Face does not copy its input, so the bytes must first be in the object that
  // lives as long as the face.
  impl->bytes = std::move(bytes);
  // FreeType validates the table directory and the tables it needs for the face; a file
  // it accepts can still have damaged glyphs, which fail one by one when loaded.
  if (FT_New_Memory_Face(lib, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), faceIndex, &impl->face) !=
      0) {
    impl->face = nullptr;
    return fail("not a font FreeType can read");
  }
  FT_Face f = impl->face;
  if (!FT_IS_SCALABLE(f)) return fail("no scalable outlines");
  if (f->num_glyphs <= 0) return fail("no glyphs");
  if (f->units_per_EM == 0) return fail("zero units per em");
  // HasGlyph looks characters up through the selected map, so its code points mean Unicode only
  // after this call succeeds.
  if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) return fail("no Unicode character map");
  impl->unitsPerEm = f->units_per_EM;
  impl->ascender = f->ascender;
  impl->descender = f->descender;
  impl->height = f->height;
  // A font without a usable ascender gets 80% of its em: 800 for 1000 units, 1638 for 2048.
  if (impl->ascender <= 0) impl->ascender = f->units_per_EM * 8 / 10;
  // Keeps the line height from being less than ascender plus descender: 800 and -200 raise a
  // height of 900 to 1000.
  if (impl->height < impl->ascender - impl->descender) impl->height = impl->ascender - impl->descender;

  // The blob borrows the buffer and has no destroy callback. Moving `impl` later moves only the
  // pointer to it, so the address stays good.
  impl->blob = hb_blob_create(reinterpret_cast<const char*>(impl->bytes.data()),
                              static_cast<unsigned>(impl->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  impl->hbFace = hb_face_create(impl->blob, static_cast<unsigned>(faceIndex));
  impl->hbFont = hb_font_create(impl->hbFace);
  if (hb_face_get_glyph_count(impl->hbFace) == 0) return fail("HarfBuzz finds no glyphs");
  // The constructor is private, which rules out make_shared.
  return std::shared_ptr<Font>(new Font(std::move(name), std::move(impl)));
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, int faceIndex, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  // The path also serves as the font's name.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromBytes(path, std::move(bytes), faceIndex, error);
}

// Index 0 is FreeType's answer for a character the map lacks.
bool Font::HasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(_impl->face, codepoint) != 0; }

float Font::Ascender(float size) const { return size * static_cast<float>(_impl->ascender) / _impl->unitsPerEm; }
// Font units store the descender as negative; the sign is flipped to give a distance: -200 of 1000
// units at size 16 gives 3.2.
float Font::Descender(float size) const { return -size * static_cast<float>(_impl->descender) / _impl->unitsPerEm; }
float Font::LineHeight(float size) const { return size * static_cast<float>(_impl->height) / _impl->unitsPerEm; }

FontPtr FallbackFonts::System(const std::string& path, int faceIndex) {
  // Loaded once per process, kept to the end: a system font does not change while we run.
  static std::map<std::pair<std::string, int>, FontPtr> cache;
  auto key = std::make_pair(path, faceIndex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string error;
  FontPtr font = Font::FromFile(path, faceIndex, &error);
  if (!font) std::fprintf(stderr, "text: fallback font %s not loaded: %s\n", path.c_str(), error.c_str());
  // A null is stored too, so a missing file is opened and logged once per path and face index.
  cache.emplace(key, font);
  return font;
}

const std::vector<FontPtr>& FallbackFonts::Default() {
  static const std::vector<FontPtr> chain = [] {
    std::vector<FontPtr> v;
    // Latin first: DejaVu's Latin is better than the CJK font's, and the CJK font covers
    // what DejaVu lacks.
    for (const char* path : {kLatinFont, kCjkFont})
      if (auto f = System(path)) v.push_back(std::move(f));
    return v;
  }();
  return chain;
}

}  // namespace text
