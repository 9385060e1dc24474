// Loaders: show the sprite that a package item URL names ("uitk://package/item"), or a
// texture given directly. A URL that names no sprite shows nothing and says so in the
// log; loaders do not show components.
#pragma once

#include <memory>
#include <string>

#include "uitk/GObject.h"
#include "uitk/UITexture.h"

namespace uitk {

class GLoader final : public GObject {
 public:
  GLoader();
  const char* TypeName() const override { return "GLoader"; }
  ObjectKind kind() const override { return ObjectKind::Loader; }

  const std::string& url() const { return _url; }
  void SetUrl(std::string url);
  // The shown texture (a sprite, or one given directly).
  const UITexturePtr& texture() const { return _texture; }
  void SetTexture(UITexturePtr texture);
  LoaderFillType fill() const { return _fill; }
  void SetFill(LoaderFillType f) { _fill = f; }
  // With autoSize the loader takes the size of what it shows.
  bool autoSize() const { return _autoSize; }
  void SetAutoSize(bool v) { _autoSize = v; }

  bool HasColor() const override { return true; }
  Color color() const override { return _color; }
  void SetColor(const Color& c) override { _color = c; }

  std::string text() const override { return _url; }
  void SetText(std::string_view url) override { SetUrl(std::string(url)); }

 private:
  std::string _url;
  UITexturePtr _texture;
  LoaderFillType _fill = LoaderFillType::None;
  bool _autoSize = false;
  Color _color{1.0f};
};

}  // namespace uitk
