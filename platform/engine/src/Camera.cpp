#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Layers.h"
#include "engine/ParticleSystem.h"
#include "engine/QualitySettings.h"
#include "engine/Transform.h"
#include "render/Renderer.h"

namespace engine {

bool Camera::CullsLayer(int layer) const {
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

int Camera::pixelWidth() const {
  const RenderTexture* rt = _targetTexture.get();
  return engine::IsAlive(rt) && rt->width() > 0 ? rt->width() : Screen::width();
}

int Camera::pixelHeight() const {
  const RenderTexture* rt = _targetTexture.get();
  return engine::IsAlive(rt) && rt->height() > 0 ? rt->height() : Screen::height();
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
    list.AddRect({image, opaque ? render::BlendMode::Off : render::BlendMode::Normal, render::Effect::None}, 0, 0,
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
    if (!_msaaImage) _msaaImage = std::make_shared<RenderTexture>("CameraMSAA", w, h);
    else if (_msaaImage->width() != w || _msaaImage->height() != h) _msaaImage->Resize(w, h);
    _msaaImage->SetAntiAliasing(samples);
    const render::TargetId image = _msaaImage->RenderTarget();
    if (image != render::kScreen) {
      renderer.SetTarget(image);
      const bool opaque = _clearFlags == CameraClearFlags::SolidColor || _clearFlags == CameraClearFlags::Skybox;
      if (!opaque) renderer.Clear({0, 0, 0, 0}, true, true);
      DrawSources(renderer, list, w, h);
      _msaaImage->MarkDrawn();
      renderer.SetTarget(target);
      list.Clear();
      list.AddRect({_msaaImage->GpuTexture(), opaque ? render::BlendMode::Off : render::BlendMode::Normal,
                    render::Effect::None},
                   0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0, 1, 1, 0xffffffffu);
      renderer.Draw(list);
      if (rt != nullptr) rt->MarkDrawn();
      return;
    }
  }
  renderer.SetTarget(target);
  DrawSources(renderer, list, w, h);
  if (rt != nullptr) rt->MarkDrawn();
}

void Camera::RenderInto(render::Renderer& renderer, render::DrawList& list, RenderTexture& image) {
  std::erase_if(_drawSources, [](const Source& s) { return s.source.expired(); });
  const render::TargetId target = image.RenderTarget();
  if (target == render::kScreen) return;
  renderer.SetTarget(target);
  DrawSources(renderer, list, image.width(), image.height());
  image.MarkDrawn();
}

void Camera::DrawSources(render::Renderer& renderer, render::DrawList& list, int w, int h) {
  switch (_clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      renderer.Clear(_backgroundColor, true, true);
      break;
    case CameraClearFlags::Depth:
      renderer.Clear(_backgroundColor, false, true);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  // Walk by index: a source may add or remove sources while it builds.
  for (std::size_t i = 0; i < _drawSources.size(); ++i) {
    std::shared_ptr<DrawSource> source = _drawSources[i].source.lock();
    if (!source) continue;
    list.Clear();
    source->BuildDrawList(list, *this, w, h);
    renderer.Draw(list);
  }
  // The particle systems the camera sees, over what it drew.
  list.Clear();
  ParticleSystem::BuildDrawList(list, *this, w, h);
  if (!list.empty()) renderer.Draw(list);
}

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
  const float w = static_cast<float>(std::max(1, pixelWidth()));
  const float h = static_cast<float>(std::max(1, pixelHeight()));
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
  return {(n.x + 1.0f) * 0.5f * w, (n.y + 1.0f) * 0.5f * h, z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const Transform* t = transform();
  if (t == nullptr) return glm::vec3(0.0f);
  const float w = static_cast<float>(std::max(1, pixelWidth()));
  const float h = static_cast<float>(std::max(1, pixelHeight()));
  const glm::vec2 n(2.0f * screen.x / w - 1.0f, 2.0f * screen.y / h - 1.0f);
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
  return Ray(pos + dir * _nearClipPlane, dir);
}

}  // namespace engine
