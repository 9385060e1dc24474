// Images, texts, text inputs, loaders, graphs and groups.
#include <algorithm>

#include "Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "uitk/GGraph.h"
#include "uitk/GGroup.h"
#include "uitk/GImage.h"
#include "uitk/GLoader.h"
#include "uitk/GTextField.h"
#include "uitk/Stage.h"
#include "uitk/UISettings.h"
#include "uitk/UIPackage.h"

namespace uitk {

// ---------------------------------------------------------------------------------------
// UITexture

UITexture::UITexture(std::shared_ptr<engine::Object> nativeTexture, float width, float height)
    : _native(std::move(nativeTexture)), _width(width), _height(height), _sourceWidth(width), _sourceHeight(height) {}

// The size comes from the caller and is not derived from uvRect; the source size starts out equal
// to it.
UITexture::UITexture(std::shared_ptr<engine::Object> nativeTexture, Rect uvRect, float width, float height, bool rotated)
    : _native(std::move(nativeTexture)),
      _uvRect(uvRect),
      _width(width),
      _height(height),
      _sourceWidth(width),
      _sourceHeight(height),
      _rotated(rotated) {}

// ---------------------------------------------------------------------------------------
// GImage

GImage::GImage() {
  displayObject()->SetName("GImage");
  SetShader(ShaderLookup::kImageShader);
}

// Leaves the image's size as it is; SetNativeSize is the separate step that takes over the
// texture's size, and it does nothing while no texture is set.
void GImage::SetTexture(UITexturePtr texture) { _texture = std::move(texture); }

void GImage::SetNativeSize() {
  if (_texture) SetSize(_texture->width(), _texture->height());
}

void GImage::SetFillAmount(float v) { _fillAmount = std::clamp(v, 0.0f, 1.0f); }

void GImage::SetShader(std::string name) {
  _shader = std::move(name);
  // Looks up by the member because name has just been moved from. Name and shader object change
  // together here, so they stay in step.
  _shaderObject = ShaderLookup::GetShader(_shader);
}

// ---------------------------------------------------------------------------------------
// GTextField and GTextInput

GTextField::GTextField() { displayObject()->SetName("GTextField"); }

// Setting the text it already has does no layout and sends no notification. Otherwise the layout
// is redone before HandleTextChanged runs.
void GTextField::SetText(std::string_view text) {
  if (text == _text) return;
  _text.assign(text);
  Relayout();
  HandleTextChanged();
}

std::shared_ptr<BaseFont> GTextField::ResolvedFont() const { return FontManager::GetFont(_font); }

GTextInput::GTextInput() { displayObject()->SetName("GTextInput"); }

bool GTextInput::focused() const { return Stage::focus() == this; }

namespace {

// Counts the bytes that are not of the form 10xxxxxx, since a UTF-8 character has exactly one such
// byte: "aé" is three bytes and gives 2.
std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (const char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

// Pops continuation bytes from the end until a lead byte has gone too, so no half character is
// left behind. An empty string stays empty.
void PopUtf8(std::string& s) {
  while (!s.empty()) {
    const auto ch = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((ch & 0xC0) != 0x80) return;  // the lead byte of the character
  }
}

}  // namespace

// Applies typed input character by character, with '\b' deleting the last one. The limit counts
// characters, not bytes, and 0 means no limit. Input over the limit is dropped, but a later
// backspace makes room again: with a limit of 3 and "abc" in the field, typing "\bde" gives "ab",
// then "abd", and the "e" is dropped.
void GTextInput::TypeText(std::string_view typed) {
  if (!_editable) return;
  const std::string before = _text;
  std::size_t count = Utf8Length(_text);
  for (std::size_t i = 0; i < typed.size();) {
    if (typed[i] == '\b') {
      if (!_text.empty()) {
        PopUtf8(_text);
        --count;
      }
      ++i;
      continue;
    }
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(typed[i]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    // A sequence cut off at the end of the input yields only the bytes that are there, so i ends
    // exactly at typed.size().
    len = std::min(len, typed.size() - i);
    if (_maxLength == 0 || count < static_cast<std::size_t>(_maxLength)) {
      _text.append(typed.substr(i, len));
      ++count;
    }
    i += len;
  }
  // Compares the end result, so the whole call notifies at most once, and typing "x\b" into an
  // unlimited field reports nothing.
  if (_text != before) {
    Relayout();
    HandleTextChanged();
    onChanged.Call(_text);
  }
}

EventListener* GTextInput::FindListener(EventType type) {
  switch (type) {
    case EventType::Changed: return &onChanged;
    case EventType::FocusIn: return &onFocusIn;
    case EventType::FocusOut: return &onFocusOut;
    default: return GTextField::FindListener(type);
  }
}

void GTextInput::DisposeContent() {
  onChanged.Clear();
  onFocusIn.Clear();
  onFocusOut.Clear();
}

// ---------------------------------------------------------------------------------------
// GLoader

GLoader::GLoader() { displayObject()->SetName("GLoader"); }

void GLoader::SetUrl(std::string url) {
  if (url == _url) return;
  _url = std::move(url);
  // The old texture goes before the lookup, so an empty or unknown URL leaves the loader without a
  // picture instead of showing the previous one.
  _texture.reset();
  if (_url.empty()) return;
  PackageItem* item = UIPackage::GetItemByURL(_url);
  if (item == nullptr || item->type() != PackageItemType::Image) {
    engine::Log::Warning("GLoader {}: '{}' names no sprite of an added package", GetName(), _url);
    return;
  }
  SetTexture(item->Load());
}

void GLoader::SetTexture(UITexturePtr texture) {
  _texture = std::move(texture);
  if (_texture && _autoSize) SetSize(_texture->width(), _texture->height());
}

// ---------------------------------------------------------------------------------------
// GGraph and GameObjectWrapper

GameObjectWrapper::GameObjectWrapper(std::shared_ptr<engine::GameObject> target) : engine::Object("GameObjectWrapper"), _target(std::move(target)) {}

GameObjectWrapper::~GameObjectWrapper() = default;

void GameObjectWrapper::SetTarget(std::shared_ptr<engine::GameObject> target, bool cloneMaterial) {
  // Stored ahead of the early return so that a call with the same target can still change the
  // flag.
  _cloneMaterial = cloneMaterial;
  if (target == _target) return;
  if (_target && _target->IsAlive()) _target->transform().SetParent(nullptr, false);
  _target = std::move(target);
  Place();
}

void GameObjectWrapper::AttachTo(GGraph* host) {
  if (host == _host) return;
  _host = host;
  if (_host == nullptr) {
    if (_target && _target->IsAlive()) _target->transform().SetParent(nullptr, false);
    return;
  }
  Place();
}

// Called from both SetTarget and AttachTo, so target and host may arrive in either order; nothing
// is parented until both are present and alive.
void GameObjectWrapper::Place() {
  if (_host == nullptr || !_target || !_target->IsAlive()) return;
  const auto& display = _host->displayObject();
  if (display && display->IsAlive()) _target->transform().SetParent(&display->transform(), false);
}

void GameObjectWrapper::Dispose() {
  if (!IsAlive()) return;
  // Makes the graph drop its reference, which comes back through AttachTo(nullptr) and unparents
  // the target before it is destroyed.
  if (_host != nullptr) _host->SetEngineObject(nullptr);
  if (_target && _target->IsAlive() && engine::Engine::Exists()) engine::Engine::Current().DestroyImmediate(_target);
  _target.reset();
  if (auto self = weak_from_this().lock(); self && engine::Engine::Exists()) engine::Engine::Current().DestroyImmediate(self);
}

GGraph::GGraph() { displayObject()->SetName("GGraph"); }

void GGraph::DrawRect(float lineSize, const Color& lineColor, const Color& fillColor) {
  _shape = GraphShape::Rect;
  _lineSize = lineSize;
  _lineColor = lineColor;
  _fillColor = fillColor;
}

void GGraph::DrawEllipse(float lineSize, const Color& lineColor, const Color& fillColor) {
  // DrawRect stores the line and fill values but also sets the shape to Rect, so the real shape
  // has to be set after it.
  DrawRect(lineSize, lineColor, fillColor);
  _shape = GraphShape::Ellipse;
}

void GGraph::DrawPolygon(std::vector<glm::vec2> points, float lineSize, const Color& lineColor, const Color& fillColor) {
  DrawRect(lineSize, lineColor, fillColor);
  _shape = GraphShape::Polygon;
  _points = std::move(points);
}

void GGraph::Clear() {
  _shape = GraphShape::Empty;
  _points.clear();
}

void GGraph::SetEngineObject(std::shared_ptr<GameObjectWrapper> wrapper) {
  if (wrapper == _wrapper) return;
  if (_wrapper) _wrapper->AttachTo(nullptr);
  _wrapper = std::move(wrapper);
  if (!_wrapper) return;
  // A wrapper sits in one graph at a time. The former host lets go first, which resets the
  // wrapper's _host; AttachTo then places it under this graph.
  if (_wrapper->_host != nullptr && _wrapper->_host != this) _wrapper->_host->SetEngineObject(nullptr);
  _wrapper->AttachTo(this);
}

bool GGraph::HitTestSelf(glm::vec2 local) const {
  if (_shape == GraphShape::Empty || !GObject::HitTestSelf(local)) return false;
  if (_shape == GraphShape::Rect) return true;
  if (_shape == GraphShape::Polygon) {
    // Even-odd crossing test.
    bool inside = false;
    for (std::size_t i = 0, j = _points.size() - 1; i < _points.size(); j = i++) {
      const glm::vec2 a = _points[i], b = _points[j];
      // Counts the edges crossed to the right of the point; an odd count is inside. For a square
      // from (0,0) to (10,10), point (5,5) crosses only the edge at x = 10 and hits, while (12,5)
      // crosses none. The first condition also skips horizontal edges, which would divide by zero.
      if ((a.y > local.y) != (b.y > local.y) && local.x < (b.x - a.x) * (local.y - a.y) / (b.y - a.y) + a.x)
        inside = !inside;
    }
    return inside;
  }
  const float rx = width() / 2.0f, ry = height() / 2.0f;
  // Scales the ellipse to a unit circle. At 100 by 50, point (90,25) gives 0.64 and hits; (90,45)
  // gives 1.28 and misses.
  const float dx = (local.x - rx) / rx, dy = (local.y - ry) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

void GGraph::DisposeContent() {
  if (_wrapper) {
    // Dispose makes this graph release _wrapper while it is still running, so the local copy keeps
    // the wrapper alive until it returns.
    auto w = _wrapper;
    w->Dispose();
    _wrapper.reset();
  }
}

// ---------------------------------------------------------------------------------------
// GGroup

GGroup::GGroup() {
  displayObject()->SetName("GGroup");
  _touchable = false;
}

void GGroup::SetPosition(float x, float y, float z) {
  // Taken before the base call overwrites the old position. Members are siblings under the same
  // parent, not children, so they are shifted by the difference: moving the group from x 10 to 15
  // takes a member from 40 to 45. A change of z alone moves no member.
  const float dx = x - _x, dy = y - _y;
  GObject::SetPosition(x, y, z);
  GComponent* p = parent();
  if (p == nullptr || (dx == 0.0f && dy == 0.0f)) return;
  for (const auto& c : p->children())
    if (c->group() == this) c->SetXY(c->x() + dx, c->y() + dy);
}

// Members are told through their own handler, because they hang under the group's parent and not
// under the group.
void GGroup::HandleVisibleChanged() {
  GObject::HandleVisibleChanged();
  if (GComponent* p = parent())
    for (const auto& c : p->children())
      if (c->group() == this) c->HandleVisibleChanged();
}

}  // namespace uitk
