// What a font holds inside: the file's bytes, the FreeType face that rasterises and the
// HarfBuzz font that shapes (both reading those bytes).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <vector>

#include "text/Font.h"

namespace text {

// The process's FreeType library (made on first use).
FT_Library FreeTypeLibrary();

struct Font::Impl {
  std::vector<std::uint8_t> bytes;
  FT_Face face = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;
  int unitsPerEm = 1000;
  int ascender = 0, descender = 0, height = 0;  // font units; descender negative
  int currentPixelSize = 0;                     // the size the FreeType face is set to
  int shapeScale = 0;                           // the pixel size the HarfBuzz font is scaled to
  ~Impl();
};

}  // namespace text
