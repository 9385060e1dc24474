// The operation the scripts call on a 2D texture: reading pixels of the current render
// target into it (tex:ReadPixels(0, 0, w, h, 0, 0)).
//
// Main thread only: the scratch rectangle is shared by all calls.
#pragma once

#include <cstdint>

#include "engine/Assets.h"
#include "engine/GUI.h"

namespace client {

class Texture2DExtension {
 public:
  // Scratch, reused by every call and never read across calls.
  static inline engine::Rect sRect{};

  // Copies the rectangle (x, y, width, height) of the current render target into the
  // texture with its corner at (dstX, dstY).
  static void ReadPixels(engine::Texture2D& self, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t dstX, std::int32_t dstY);
};

}  // namespace client
