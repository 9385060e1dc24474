// A UI texture: a rectangle of an engine texture (a sprite of a package atlas, or a whole
// texture wrapped for an image). The toolkit never decodes pixels: it keeps the engine
// texture object it was given and the numbers that place the sprite in it.
#pragma once

#include <memory>
#include <optional>

#include "engine/Object.h"
#include "uitk/Types.h"

namespace uitk {

class UITexture {
 public:
  // A whole engine texture of that size in pixels.
  UITexture(std::shared_ptr<engine::Object> nativeTexture, float width, float height);
  // A region of an atlas: uvRect in texture coordinates (0 to 1, origin at the bottom
  // left, as textures are sampled).
  UITexture(std::shared_ptr<engine::Object> nativeTexture, Rect uvRect, float width, float height, bool rotated);

  const std::shared_ptr<engine::Object>& nativeTexture() const { return _native; }
  float width() const { return _width; }
  float height() const { return _height; }
  const Rect& uvRect() const { return _uvRect; }
  // The sprite is stored turned by 90 degrees in the atlas.
  bool rotated() const { return _rotated; }
  void SetRotated(bool v) { _rotated = v; }
  // The size of the source picture before any trimming.
  float sourceWidth() const { return _sourceWidth; }
  float sourceHeight() const { return _sourceHeight; }
  void SetSourceSize(float w, float h) { _sourceWidth = w, _sourceHeight = h; }
  // Nine-slice: the middle rectangle (pixels of the sprite, from its top-left) that
  // stretches while the corners keep their size and the edges stretch one way.
  const std::optional<Rect>& scale9Grid() const { return _scale9Grid; }
  void SetScale9Grid(std::optional<Rect> grid) { _scale9Grid = grid; }
  // Tiled: repeated at its own size over the image instead of stretched.
  bool tiled() const { return _tiled; }
  void SetTiled(bool v) { _tiled = v; }

 private:
  std::shared_ptr<engine::Object> _native;
  Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  float _width = 0.0f;
  float _height = 0.0f;
  float _sourceWidth = 0.0f;
  float _sourceHeight = 0.0f;
  bool _rotated = false;
  bool _tiled = false;
  std::optional<Rect> _scale9Grid;
};

using UITexturePtr = std::shared_ptr<UITexture>;

}  // namespace uitk
