#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "EngineState.h"
#include "SceneDraw.h"
#include "engine/Application.h"
#include "engine/Layers.h"
#include "engine/QualitySettings.h"
#include "engine/Transform.h"
#include "render/Renderer.h"

namespace engine {

bool Camera::CullsLayer(int layer) const {
  // Shifting by a negative or too large count is undefined, so layers out of range are answered
  // before the shift.
  if (layer < 0 || layer >= LayerMask::kLayerCount) return false;
  return (static_cast<std::uint32_t>(_cullingMask) >> layer & 1u) != 0;
}

void Camera::SetFieldOfView(float degrees) {
  // A projection of 0 or 180 degrees (or NaN) has no image; the nearest usable angle is
  // kept instead of a value every later conversion would have to guard against.
  if (std::isnan(degrees)) return;
  _fieldOfView = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

std::shared_ptr<RenderTexture> Camera::targetTexture() const {
  return engine::IsAlive(_targetTexture.get()) ? _targetTexture : nullptr;
}

void Camera::SetRect(const glm::vec4& r) {
  if (std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z) || std::isnan(r.w)) return;
  const float x = std::clamp(r.x, 0.0f, 1.0f);
  const float y = std::clamp(r.y, 0.0f, 1.0f);
  _rect = {x, y, std::clamp(r.z, 0.0f, 1.0f - x), std::clamp(r.w, 0.0f, 1.0f - y)};
}

glm::ivec2 Camera::TargetSize() const {
  const RenderTexture* rt = _targetTexture.get();
  if (engine::IsAlive(rt) && rt->width() > 0) return {rt->width(), rt->height()};
  return {Screen::width(), Screen::height()};
}

glm::ivec4 Camera::pixelRect() const {
  const glm::ivec2 size = TargetSize();
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  const int x0 = static_cast<int>(std::lround(_rect.x * w));
  const int y0 = static_cast<int>(std::lround(_rect.y * h));
  const int x1 = static_cast<int>(std::lround((_rect.x + _rect.z) * w));
  const int y1 = static_cast<int>(std::lround((_rect.y + _rect.w) * h));
  const int px = std::min(x0, std::max(0, size.x - 1));
  const int py = std::min(y0, std::max(0, size.y - 1));
  return {px, py, std::max(1, x1 - px), std::max(1, y1 - py)};
}

int Camera::pixelWidth() const { return pixelRect().z; }

int Camera::pixelHeight() const { return pixelRect().w; }

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  if (t == nullptr) return glm::mat4(1.0f);
  const glm::mat3 axes = glm::mat3_cast(t->rotation());  // columns: right, up, forward
  const glm::mat3 inv = glm::transpose(axes);
  glm::mat4 m(inv);
  m[3] = glm::vec4(-(inv * t->position()), 1.0f);
  return m;
}

glm::mat4 Camera::projectionMatrix() const {
  // The inverse of what ScreenToWorldPoint does, so that what is drawn at a pixel is what
  // a ray through that pixel meets.
  const glm::vec2 e = HalfExtent();
  const float n = _nearClipPlane;
  const float f = std::abs(_farClipPlane - n) < 1e-6f ? n + 1e-3f : _farClipPlane;
  glm::mat4 p(0.0f);
  if (_orthographic) {
    p[0][0] = 1.0f / e.x;
    p[1][1] = 1.0f / e.y;
    p[2][2] = 2.0f / (f - n);
    p[3][2] = -(f + n) / (f - n);
    p[3][3] = 1.0f;
  } else {
    p[0][0] = 1.0f / e.x;
    p[1][1] = 1.0f / e.y;
    p[2][2] = (f + n) / (f - n);
    p[3][2] = -2.0f * f * n / (f - n);
    p[2][3] = 1.0f;  // w is the distance along the view
  }
  return p;
}

int Camera::AntiAliasingSamples() const {
  const int q = QualitySettings::antiAliasing();
  return _allowMSAA && q >= 2 ? q : 1;
}

void Camera::AddDrawSource(std::shared_ptr<DrawSource> source) {
  if (!source) return;
  for (const Source& s : _drawSources)
    if (s.key == source.get() && !s.source.expired()) return;
  _drawSources.push_back({source.get(), source});
}

void Camera::RemoveDrawSource(const DrawSource* source) {
  std::erase_if(_drawSources, [source](const Source& s) { return s.key == source; });
}

void Camera::Render(render::Renderer& renderer, render::DrawList& list) {
  std::erase_if(_drawSources, [](const Source& s) { return s.source.expired(); });
  RenderTexture* rt = targetTexture().get();
  render::TargetId target = render::kScreen;
  int w = Screen::width();
  int h = Screen::height();
  if (rt != nullptr) {
    target = rt->RenderTarget();
    w = rt->width();
    h = rt->height();
    // A target that cannot be made (an empty texture) takes no drawing at all, rather
    // than the camera's drawing landing on the screen.
    if (target == render::kScreen) return;
  }
  // Whether another camera drew into this target earlier in the frame (an overlay camera
  // then leaves its colour alone).
  std::int64_t& drawnFrame = rt != nullptr ? rt->_cameraFrame : Engine::Current().state().screenCameraFrame;
  const bool firstInTarget = drawnFrame != Time::frameCount();
  drawnFrame = Time::frameCount();
  const bool hooked = _hookFrame == Time::frameCount() && engine::IsAlive(_hookImage.get()) &&
                      renderer.backend() != render::Backend::None;
  if (hooked) {
    // The hooks made the camera's picture (its clear and sources, then their effects): it
    // goes into the target whole. An opaque clear replaces what is there; the others let
    // the picture below show where the image is clear.
    const render::TextureId image = _hookImage->GpuTexture();
    renderer.SetTarget(target);
    list.Clear();
    const bool opaque = _clearFlags == CameraClearFlags::SolidColor || _clearFlags == CameraClearFlags::Skybox;
    const bool replaces = opaque && !(_overlay && !firstInTarget);
    list.AddRect({image, replaces ? render::BlendMode::Off : render::BlendMode::Normal, render::Effect::None}, 0, 0,
                 static_cast<float>(w), static_cast<float>(h), 0, 0, 1, 1, 0xffffffffu);
    renderer.Draw(list);
    if (rt != nullptr) rt->MarkDrawn();
    return;
  }
  const int samples = renderer.backend() != render::Backend::None ? AntiAliasingSamples() : 1;
  if (samples > 1) {
    // Drawn multisampled, then resolved into the target by drawing the image there. The
    // image starts clear each frame, so a camera that clears only depth, or nothing, lets
    // what the target holds show through where it drew nothing.
    if (!_msaaImage)
      _msaaImage = std::make_shared<RenderTexture>("CameraMSAA", w, h);
    else if (_msaaImage->width() != w || _msaaImage->height() != h)
      _msaaImage->Resize(w, h);
    _msaaImage->SetAntiAliasing(samples);
    const render::TargetId image = _msaaImage->RenderTarget();
    if (image != render::kScreen) {
      renderer.SetTarget(image);
      const bool opaque = _clearFlags == CameraClearFlags::SolidColor || _clearFlags == CameraClearFlags::Skybox;
      const bool replaces = opaque && !(_overlay && !firstInTarget);
      if (!replaces) renderer.Clear({0, 0, 0, 0}, true, true);
      DrawSources(renderer, list, w, h, firstInTarget);
      _msaaImage->MarkDrawn();
      renderer.SetTarget(target);
      list.Clear();
      list.AddRect({_msaaImage->GpuTexture(), replaces ? render::BlendMode::Off : render::BlendMode::Normal,
                    render::Effect::None},
                   0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0, 1, 1, 0xffffffffu);
      renderer.Draw(list);
      if (rt != nullptr) rt->MarkDrawn();
      return;
    }
  }
  renderer.SetTarget(target);
  DrawSources(renderer, list, w, h, firstInTarget);
  if (rt != nullptr) rt->MarkDrawn();
}

void Camera::RenderInto(render::Renderer& renderer, render::DrawList& list, RenderTexture& image) {
  std::erase_if(_drawSources, [](const Source& s) { return s.source.expired(); });
  const render::TargetId target = image.RenderTarget();
  if (target == render::kScreen) return;
  renderer.SetTarget(target);
  DrawSources(renderer, list, image.width(), image.height(), true);
  image.MarkDrawn();
}

void Camera::DrawSources(render::Renderer& renderer, render::DrawList& list, int w, int h, bool firstInTarget) {
  // The view within the target, in rows from the top as the renderer counts them. The
  // target drawn into may be the hooks' image rather than the camera's own target; the
  // rect is taken of whichever it is.
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const int x0 = static_cast<int>(std::lround(_rect.x * fw));
  const int x1 = static_cast<int>(std::lround((_rect.x + _rect.z) * fw));
  const int yTop = static_cast<int>(std::lround((1.0f - _rect.y - _rect.w) * fh));
  const int yBottom = static_cast<int>(std::lround((1.0f - _rect.y) * fh));
  const int viewport[4] = {x0, yTop, std::max(1, x1 - x0), std::max(1, yBottom - yTop)};
  const bool clearColor = !(_overlay && !firstInTarget);
  switch (_clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      renderer.ClearRect(viewport[0], viewport[1], viewport[2], viewport[3], _backgroundColor, clearColor, true);
      break;
    case CameraClearFlags::Depth:
      renderer.ClearRect(viewport[0], viewport[1], viewport[2], viewport[3], _backgroundColor, false, true);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  // The renderers and the particle systems the camera sees, under its 2D sources.
  DrawSceneRenderers(*this, renderer, viewport);
  // Walk by index: a source may add or remove sources while it builds.
  for (std::size_t i = 0; i < _drawSources.size(); ++i) {
    std::shared_ptr<DrawSource> source = _drawSources[i].source.lock();
    if (!source) continue;
    list.Clear();
    source->BuildDrawList(list, *this, w, h);
    renderer.Draw(list);
  }
}

// Half the view in world units when orthographic, or at depth 1 when perspective. At 60 degrees
// and 1920x1080 that is tan(30°) = 0.577 high and 1.026 wide.
glm::vec2 Camera::HalfExtent() const {
  const float w = static_cast<float>(std::max(1, pixelWidth()));
  const float h = static_cast<float>(std::max(1, pixelHeight()));
  const float halfHeight =
      _orthographic ? _orthographicSize : std::tan(_fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
  return {halfHeight * w / h, halfHeight};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const Transform* t = transform();
  if (t == nullptr) return glm::vec3(0.0f);
  const glm::ivec4 pr = pixelRect();
  const float w = static_cast<float>(pr.z);
  const float h = static_cast<float>(pr.w);
  const glm::quat rot = t->rotation();
  const glm::vec3 v = world - t->position();
  const float x = glm::dot(v, rot * glm::vec3(1, 0, 0));
  const float y = glm::dot(v, rot * glm::vec3(0, 1, 0));
  const float z = glm::dot(v, rot * glm::vec3(0, 0, 1));
  const glm::vec2 e = HalfExtent();
  glm::vec2 n(0.0f);  // -1 to 1 across the view
  if (_orthographic) {
    n = {x / e.x, y / e.y};
  } else if (std::abs(z) > 1e-7f) {
    n = {x / (z * e.x), y / (z * e.y)};
  }
  return {static_cast<float>(pr.x) + (n.x + 1.0f) * 0.5f * w, static_cast<float>(pr.y) + (n.y + 1.0f) * 0.5f * h, z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const Transform* t = transform();
  if (t == nullptr) return glm::vec3(0.0f);
  const glm::ivec4 pr = pixelRect();
  const float w = static_cast<float>(pr.z);
  const float h = static_cast<float>(pr.w);
  const glm::vec2 n(2.0f * (screen.x - static_cast<float>(pr.x)) / w - 1.0f,
                    2.0f * (screen.y - static_cast<float>(pr.y)) / h - 1.0f);
  const glm::vec2 e = HalfExtent();
  const float across = _orthographic ? 1.0f : screen.z;
  return t->position() + t->forward() * screen.z + t->right() * (n.x * e.x * across) + t->up() * (n.y * e.y * across);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
  const Transform* t = transform();
  if (t == nullptr) return {};
  if (_orthographic) return Ray(ScreenToWorldPoint({screenPoint.x, screenPoint.y, _nearClipPlane}), t->forward());
  // Through the camera's position (taken at distance 1, so a near plane of 0 still gives
  // a direction); it starts where it crosses the near plane.
  const glm::vec3 pos = t->position();
  const glm::vec3 dir = ScreenToWorldPoint({screenPoint.x, screenPoint.y, 1.0f}) - pos;
  // dir reaches exactly 1 along the forward axis, so scaling it by the near distance lands on the
  // near plane, even for points off centre.
  return Ray(pos + dir * _nearClipPlane, dir);
}

}  // namespace engine
