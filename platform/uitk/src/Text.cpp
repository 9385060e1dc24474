// Text fields: their layout through the text engine, autosize, and the fonts the
// engine's font objects give.
#include <cmath>

#include "Context.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "uitk/GTextField.h"

namespace uitk {

namespace detail {

// Finds the text engine's font for a UI font, parsing the bytes of each native font once and
// keeping the result in c.textFonts under the native object's address. It gives null when the font
// is not dynamic, has no native font, or could not be parsed, and layout() hands that null on to
// the engine.
text::FontPtr TextFontFor(Context& c, const BaseFont* font) {
  const auto* dyn = dynamic_cast<const DynamicFont*>(font);
  if (dyn == nullptr || !dyn->nativeFont()) return nullptr;
  const engine::Object* key = dyn->nativeFont().get();
  auto it = c.textFonts.find(key);
  // An address can be used again by a new object once the old one is gone, so an entry counts only
  // while its weak reference still leads to this same object.
  if (it != c.textFonts.end() && it->second.native.lock().get() == key) return it->second.font;
  Context::TextFont entry{dyn->nativeFont(), nullptr};
  if (const auto* ef = dynamic_cast<const engine::Font*>(key)) {
    std::string error;
    entry.font = text::Font::FromBytes(ef->GetName(), ef->bytes(), 0, &error);
    if (!entry.font)
      engine::Log::Warning("UI font '{}' not usable ({}); its texts use the fallback fonts", font->name(), error);
  }
  // A failed parse is stored as well, with a null font, so the warning is not repeated at each
  // layout.
  c.textFonts[key] = entry;
  return entry.font;
}

}  // namespace detail

namespace {
text::Align ToAlign(AlignType a) {
  return a == AlignType::Center ? text::Align::Center : a == AlignType::Right ? text::Align::Right : text::Align::Left;
}
text::VAlign ToVAlign(VertAlignType a) {
  return a == VertAlignType::Middle   ? text::VAlign::Middle
         : a == VertAlignType::Bottom ? text::VAlign::Bottom
                                      : text::VAlign::Top;
}
}  // namespace

text::TextStyle GTextField::Style(float size) const {
  text::TextStyle s;
  s.size = size;
  s.color = _color;
  s.align = ToAlign(_align);
  s.verticalAlign = ToVAlign(_verticalAlign);
  s.lineSpacing = _lineSpacing;
  s.letterSpacing = _letterSpacing;
  s.singleLine = _singleLine;
  // With Both the width comes out of the layout, so there is no width to wrap to.
  s.wrap = !_singleLine && _autoSize != AutoSizeType::Both;
  s.outline = _stroke;
  s.outlineColor = _strokeColor;
  // A clear colour or a zero offset would show nothing, so either one turns the shadow off.
  s.shadow = _shadowColor.a > 0.0f && (_shadowOffset.x != 0.0f || _shadowOffset.y != 0.0f);
  s.shadowOffset = _shadowOffset;
  s.shadowColor = _shadowColor;
  return s;
}

// Lays the text out on demand and keeps the result until a setter marks it dirty or the context's
// generation moves on.
const text::TextLayout& GTextField::layout() const {
  detail::Context& c = detail::Ctx();
  if (!_layoutDirty && _layoutGeneration == c.generation) return _layout;
  _layoutDirty = false;
  _layoutGeneration = c.generation;
  const text::FontPtr font = detail::TextFontFor(c, ResolvedFont().get());
  const std::string_view shown = displayText();
  const float boxW = _autoSize == AutoSizeType::Both ? 0.0f : width();
  float size = _fontSize;
  c.textEngine.Layout(shown, font, Style(size), boxW, height(), _layout);
  if (_autoSize == AutoSizeType::Shrink && width() > 0 && height() > 0) {
    // Smaller steps until it fits (or a floor at a quarter of the size).
    for (int step = 0; step < 12 && (_layout.textWidth() > width() || _layout.textHeight() > height()); ++step) {
      // The tighter direction decides: text 160 wide in a box 100 wide gives 0.625, so size 40
      // becomes 25. The lower bound of 1 keeps an empty measure from dividing by zero.
      const float fit =
          std::min(width() / std::max(1.0f, _layout.textWidth()), height() / std::max(1.0f, _layout.textHeight()));
      // Each step takes off at least 5 percent, since wrapped text does not shrink in proportion:
      // size 30 with a fit of 0.98 goes to 28 (28.5 rounded down).
      size = std::max(_fontSize / 4, std::floor(size * std::min(0.95f, fit)));
      c.textEngine.Layout(shown, font, Style(size), boxW, height(), _layout);
      if (size <= _fontSize / 4) break;
    }
  }
  return _layout;
}

float GTextField::textWidth() const { return layout().textWidth(); }
float GTextField::textHeight() const { return layout().textHeight(); }

// For changes that can alter the measured size. Setters that leave the box alone only mark the
// layout dirty.
void GTextField::Relayout() {
  _layoutDirty = true;
  ApplyAutoSize();
}

// Fits the box to the text for Both and Height; Shrink works on the font size inside layout()
// instead. Setting the size comes back through HandleSizeChanged, and _sizing stops that from
// starting another round.
void GTextField::ApplyAutoSize() {
  if (_autoSize != AutoSizeType::Both && _autoSize != AutoSizeType::Height) return;
  if (_sizing) return;
  _sizing = true;
  const text::TextLayout& l = layout();
  if (_autoSize == AutoSizeType::Both)
    SetSize(l.textWidth(), l.textHeight());
  else
    SetHeight(l.textHeight());
  _sizing = false;
}

void GTextField::HandleSizeChanged() {
  GObject::HandleSizeChanged();
  if (_sizing) {
    // Autosize's own change: the box grew to the text, which is laid out already; only
    // alignment inside the new box moves glyphs.
    _layoutDirty = true;
    return;
  }
  Relayout();
}

void GTextField::SetFont(std::string family) {
  _font = std::move(family);
  Relayout();
}
void GTextField::SetFontSize(float s) {
  _fontSize = s;
  Relayout();
}
void GTextField::SetAlign(AlignType a) {
  _align = a;
  _layoutDirty = true;
}
void GTextField::SetVerticalAlign(VertAlignType a) {
  _verticalAlign = a;
  _layoutDirty = true;
}
void GTextField::SetSingleLine(bool v) {
  _singleLine = v;
  Relayout();
}
void GTextField::SetLetterSpacing(float v) {
  _letterSpacing = v;
  Relayout();
}
void GTextField::SetLineSpacing(float v) {
  _lineSpacing = v;
  Relayout();
}
void GTextField::SetStroke(float width, const Color& color) {
  _stroke = width;
  _strokeColor = color;
  _layoutDirty = true;
}
void GTextField::SetShadow(glm::vec2 offset, const Color& color) {
  _shadowOffset = offset;
  _shadowColor = color;
  _layoutDirty = true;
}
void GTextField::SetAutoSize(AutoSizeType a) {
  _autoSize = a;
  Relayout();
}

void GTextInput::SetPromptText(std::string t) {
  _prompt = std::move(t);
  Relayout();
}
void GTextInput::SetDisplayAsPassword(bool v) {
  _password = v;
  Relayout();
}

// The prompt stands in for empty text and is shown readable even in a password field. The dots
// live in _shown, so a view of them holds only until the next call rebuilds it.
std::string_view GTextInput::displayText() const {
  if (_text.empty()) return _prompt;
  if (!_password) return _text;
  // One dot a character.
  std::size_t n = 0;
  // Counts the bytes that start a UTF-8 character: "aé" is three bytes, the last a continuation
  // byte, and gives two dots.
  for (unsigned char ch : _text) n += (ch & 0xC0) != 0x80;
  _shown.clear();
  for (std::size_t i = 0; i < n; ++i) _shown += "\xE2\x80\xA2";
  return _shown;
}

}  // namespace uitk
