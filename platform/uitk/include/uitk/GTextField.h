// Text fields and text inputs.
//
// Text is kept and handed to the renderer with its format; the toolkit lays out no
// glyphs, so a text field keeps the size it was given.
#pragma once

#include <memory>
#include <string>

#include "uitk/Fonts.h"
#include "uitk/GObject.h"

namespace uitk {

class GTextField : public GObject {
 public:
  GTextField();
  const char* TypeName() const override { return "GTextField"; }
  ObjectKind kind() const override { return ObjectKind::Text; }

  std::string text() const override { return _text; }
  void SetText(std::string_view text) override;

  bool HasColor() const override { return true; }
  Color color() const override { return _color; }
  void SetColor(const Color& c) override { _color = c; }

  // A font family name; empty means the default font.
  const std::string& font() const { return _font; }
  void SetFont(std::string family) { _font = std::move(family); }
  // The registered font the name resolves to (the default font when it names none).
  std::shared_ptr<BaseFont> ResolvedFont() const;
  float fontSize() const { return _fontSize; }
  void SetFontSize(float s) { _fontSize = s; }
  AlignType align() const { return _align; }
  void SetAlign(AlignType a) { _align = a; }
  VertAlignType verticalAlign() const { return _verticalAlign; }
  void SetVerticalAlign(VertAlignType a) { _verticalAlign = a; }
  bool singleLine() const { return _singleLine; }
  void SetSingleLine(bool v) { _singleLine = v; }

 protected:
  virtual void HandleTextChanged() {}
  std::string _text;

 private:
  Color _color{0.0f, 0.0f, 0.0f, 1.0f};
  std::string _font;
  float _fontSize = 24.0f;
  AlignType _align = AlignType::Left;
  VertAlignType _verticalAlign = VertAlignType::Top;
  bool _singleLine = false;
};

// A text the player edits. Touching it gives it the stage's focus (onFocusIn), touching
// elsewhere takes the focus away (onFocusOut); text typed while it has the focus
// (Stage::InjectText) is added to it and dispatches onChanged.
class GTextInput final : public GTextField {
 public:
  GTextInput();
  const char* TypeName() const override { return "GTextInput"; }
  ObjectKind kind() const override { return ObjectKind::TextInput; }

  const std::string& promptText() const { return _prompt; }
  void SetPromptText(std::string t) { _prompt = std::move(t); }
  // Characters (not bytes) at most; 0: no limit.
  int maxLength() const { return _maxLength; }
  void SetMaxLength(int n) { _maxLength = n < 0 ? 0 : n; }
  bool editable() const { return _editable; }
  void SetEditable(bool v) { _editable = v; }
  bool displayAsPassword() const { return _password; }
  void SetDisplayAsPassword(bool v) { _password = v; }
  bool focused() const;

  // Typed input, added at the end (there is no caret): a '\b' removes the last
  // character; nothing goes beyond maxLength. Dispatches onChanged when the text changed.
  void TypeText(std::string_view typed);

  EventListener onChanged{this, EventType::Changed};
  EventListener onFocusIn{this, EventType::FocusIn};
  EventListener onFocusOut{this, EventType::FocusOut};
  EventListener* FindListener(EventType type) override;

 protected:
  void DisposeContent() override;

 private:
  std::string _prompt;
  int _maxLength = 0;
  bool _editable = true;
  bool _password = false;
};

}  // namespace uitk
