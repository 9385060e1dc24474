/*
 * Reads a block of pixels through the texture's own ReadPixels and leaves the source rectangle
 * behind in sRect.
 */
#include "scene_extensions/Texture2DExtension.h"

namespace client {

void Texture2DExtension::ReadPixels(engine::Texture2D& self, std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int32_t dstX, std::int32_t dstY) {
  // Set before the read, which takes the integers themselves and does not depend on sRect.
  sRect = engine::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                       static_cast<float>(height)};
  self.ReadPixels(x, y, width, height, dstX, dstY);
}

}  // namespace client
