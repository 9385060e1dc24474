// The operations the scripts call on images: flipping, filling, blending, shaders, the
// blur filter, and textures from an engine texture, a streaming file or a web address.
// Numbers outside an enumeration's range change nothing and say so in the log.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Assets.h"
#include "uitk/GImage.h"
#include "update/HttpRequest.h"

namespace client {

class GImageExtension {
 public:
  // 0 none, 1 horizontal, 2 vertical, 3 both.
  static void SetFlipType(uitk::GImage& image, std::int32_t flip);
  // 0 none, 1 horizontal, 2 vertical, 3 radial 90, 4 radial 180, 5 radial 360.
  static void SetFillMethod(uitk::GImage& image, std::int32_t method);
  static void SetFillOrigin(uitk::GImage& image, std::int32_t origin);
  static void SetFillClockwise(uitk::GImage& image, bool clockwise);
  static void SetFillAmount(uitk::GImage& image, float amount);
  // Wraps the whole texture as a UI texture and shows it; nil shows nothing.
  static void SetTexture(uitk::GImage& image, const std::shared_ptr<engine::Texture2D>& texture);
  // 0 normal, 1 none, 2 add, 3 multiply, 4 screen, 5 erase, 6 mask, 7 below, 8 off,
  // 9 UI model, 10 custom 2, 11 custom 3.
  static void SetBlendMode(uitk::GImage& image, std::int32_t mode);
  static void SetShader(uitk::GImage& image, const std::string& shaderName);
  // The texture of a streaming file the asset manager holds (read before); with
  // nativeSize the image takes the texture's source size. An empty path, or a file the
  // manager does not hold as a texture, changes nothing.
  static void SetSAssetSprite(uitk::GImage& image, const std::string& path, std::optional<bool> nativeSize);
  // true: a blur filter, unless it has one already (it replaces any other filter);
  // false: the blur filter goes, any other filter stays.
  static void SetBlur(uitk::GImage& image, bool isBlur);
  // Fetches a picture over HTTP and shows it as SetTexture does. A failed request calls
  // failCallback (when given) with the error text; an answer that is no picture changes
  // nothing. Once the image is disposed, the answer changes nothing and calls nothing.
  static void SetUrl(uitk::GImage& image, const std::string& url, HttpRequest::HttpFailCallback failCallback);
};

}  // namespace client
