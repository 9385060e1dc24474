// Images: a UI texture shown with a colour, flipping, filling and blending.
#pragma once

#include <memory>
#include <string>

#include "uitk/GObject.h"
#include "uitk/UITexture.h"

namespace uitk {

class GImage : public GObject {
 public:
  GImage();
  const char* TypeName() const override { return "GImage"; }
  ObjectKind kind() const override { return ObjectKind::Image; }

  const UITexturePtr& texture() const { return _texture; }
  void SetTexture(UITexturePtr texture);
  // Sizes the image to its texture.
  void SetNativeSize();

  bool HasColor() const override { return true; }
  Color color() const override { return _color; }
  void SetColor(const Color& c) override { _color = c; }

  FlipType flip() const { return _flip; }
  void SetFlip(FlipType f) { _flip = f; }
  FillMethod fillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod m) { _fillMethod = m; }
  int fillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int o) { _fillOrigin = o; }
  bool fillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool v) { _fillClockwise = v; }
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float v);
  BlendMode blendMode() const { return _blendMode; }
  void SetBlendMode(BlendMode m) { _blendMode = m; }

  // The shader by name, found through the shader hook (UISettings); the object found (or
  // none) is kept beside the name.
  const std::string& shader() const { return _shader; }
  void SetShader(std::string name);
  const std::shared_ptr<engine::Object>& shaderObject() const { return _shaderObject; }

 private:
  UITexturePtr _texture;
  Color _color{1.0f};
  FlipType _flip = FlipType::None;
  FillMethod _fillMethod = FillMethod::None;
  int _fillOrigin = 0;
  bool _fillClockwise = true;
  float _fillAmount = 1.0f;
  BlendMode _blendMode = BlendMode::Normal;
  std::string _shader;
  std::shared_ptr<engine::Object> _shaderObject;
};

}  // namespace uitk
