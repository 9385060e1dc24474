// Fonts: one face of a TrueType/OpenType file (a collection gives several), loaded from
// a file or from bytes, checked by FreeType before anything else reads it. A font is
// immutable once loaded and shared by every layout that uses it; main thread only (the
// FreeType face is not thread-safe).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class Font {
 public:
  // Null and a reason in *error for data FreeType refuses (truncated, not a font, no
  // scalable outlines, no glyphs).
  static std::shared_ptr<Font> FromBytes(std::string name, std::vector<std::uint8_t> bytes, int faceIndex = 0,
                                         std::string* error = nullptr);
  static std::shared_ptr<Font> FromFile(const std::string& path, int faceIndex = 0, std::string* error = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return _name; }
  // A number unique among the fonts of the process (the glyph cache's key; pointers may
  // be reused once a font goes).
  std::uint32_t id() const { return _id; }
  bool HasGlyph(char32_t codepoint) const;
  // Metrics at a pixel size: ascender above the baseline, descender below it (positive),
  // and the font's own line height.
  float Ascender(float size) const;
  float Descender(float size) const;
  float LineHeight(float size) const;

  struct Impl;
  Impl& impl() const { return *_impl; }

 private:
  Font(std::string name, std::unique_ptr<Impl> impl);
  std::string _name;
  std::uint32_t _id;
  std::unique_ptr<Impl> _impl;
};

using FontPtr = std::shared_ptr<Font>;

// The fonts a text falls back to when its own font lacks a character, in order. The
// default chain ends in the installed CJK font and DejaVu Sans, so Chinese and Latin
// texts show whatever font a package names. System fonts are loaded once per process.
class FallbackFonts {
 public:
  static constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  static constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The process-wide chain (loaded on first use; a missing file is skipped with a log
  // line on standard error once).
  static const std::vector<FontPtr>& Default();
  // A font of a file, loaded once per process (null when it cannot be loaded).
  static FontPtr System(const std::string& path, int faceIndex = 0);
};

}  // namespace text
