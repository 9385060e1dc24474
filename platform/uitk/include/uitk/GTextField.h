// Text fields and text inputs.
//
// A text field shapes its text with the toolkit's text engine (HarfBuzz and FreeType,
// falling back to the installed fonts for characters its font lacks) and keeps the
// layout until its text, style or box changes; the stage draws that layout, so what is
// measured (textWidth, autosize, hit testing) is what is drawn.
#pragma once

#include <memory>
#include <string>

#include "text/TextLayout.h"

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
  void SetFont(std::string family);
  // The registered font the name resolves to (the default font when it names none).
  std::shared_ptr<BaseFont> ResolvedFont() const;
  float fontSize() const { return _fontSize; }
  void SetFontSize(float s);
  AlignType align() const { return _align; }
  void SetAlign(AlignType a);
  VertAlignType verticalAlign() const { return _verticalAlign; }
  void SetVerticalAlign(VertAlignType a);
  bool singleLine() const { return _singleLine; }
  void SetSingleLine(bool v);
  // Pixels added after each character and between lines.
  float letterSpacing() const { return _letterSpacing; }
  void SetLetterSpacing(float v);
  float lineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float v);
  // An outline of that width (0: none) and a drop shadow (a colour with alpha 0: none).
  float stroke() const { return _stroke; }
  const Color& strokeColor() const { return _strokeColor; }
  void SetStroke(float width, const Color& color);
  glm::vec2 shadowOffset() const { return _shadowOffset; }
  const Color& shadowColor() const { return _shadowColor; }
  void SetShadow(glm::vec2 offset, const Color& color);
  // None keeps the given size; Both sizes the field to its text; Height keeps the width
  // and takes the text's height; Shrink draws the text smaller until it fits.
  AutoSizeType autoSize() const { return _autoSize; }
  void SetAutoSize(AutoSizeType a);

  // The laid-out text's size, from the same shaping that draws it.
  float textWidth() const;
  float textHeight() const;
  // The layout the stage draws (laid out now if anything changed).
  const text::TextLayout& layout() const;
  // What is shown: the text, or for inputs the prompt or the password's dots.
  virtual std::string_view displayText() const { return _text; }

 protected:
  virtual void HandleTextChanged() {}
  void HandleSizeChanged() override;
  // Something that moves glyphs changed: lay out again (and autosize) now.
  void Relayout();
  std::string _text;

 private:
  void ApplyAutoSize();
  text::TextStyle Style(float size) const;

  Color _color{0.0f, 0.0f, 0.0f, 1.0f};
  std::string _font;
  float _fontSize = 24.0f;
  AlignType _align = AlignType::Left;
  VertAlignType _verticalAlign = VertAlignType::Top;
  bool _singleLine = false;
  float _letterSpacing = 0.0f;
  float _lineSpacing = 3.0f;
  float _stroke = 0.0f;
  Color _strokeColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec2 _shadowOffset{0.0f};
  Color _shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  AutoSizeType _autoSize = AutoSizeType::None;
  bool _sizing = false;  // inside ApplyAutoSize: its own size change does not relayout
  mutable bool _layoutDirty = true;
  mutable std::uint64_t _layoutGeneration = 0;  // the text engine the layout came from
  mutable text::TextLayout _layout;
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
  void SetPromptText(std::string t);
  // Characters (not bytes) at most; 0: no limit.
  int maxLength() const { return _maxLength; }
  void SetMaxLength(int n) { _maxLength = n < 0 ? 0 : n; }
  bool editable() const { return _editable; }
  void SetEditable(bool v) { _editable = v; }
  bool displayAsPassword() const { return _password; }
  void SetDisplayAsPassword(bool v);
  bool focused() const;
  std::string_view displayText() const override;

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
  mutable std::string _shown;  // the password's dots
};

}  // namespace uitk
