#include "NullRenderer.h"

namespace render {

namespace {
constexpr int kMaxSize = 16384;
bool ValidSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSize && h <= kMaxSize; }
}  // namespace

NullRenderer::NullRenderer(const RendererOptions& options)
    : _width(ValidSize(options.width, options.height) ? options.width : 1),
      _height(ValidSize(options.width, options.height) ? options.height : 1) {}

TextureId NullRenderer::CreateTexture(const TextureDesc& desc, const void*) {
  if (!ValidSize(desc.width, desc.height)) return kNoTexture;
  const TextureId id = _nextId++;
  _textures.emplace(id, desc);
  return id;
}

void NullRenderer::UpdateTexture(TextureId, int, int, int, int, const void*) {}

void NullRenderer::DestroyTexture(TextureId id) { _textures.erase(id); }

TargetId NullRenderer::CreateTarget(const TargetDesc& desc) {
  if (!ValidSize(desc.width, desc.height)) return kScreen;
  const TargetId id = _nextId++;
  const TextureId tex = CreateTexture({desc.width, desc.height, desc.format, true, false}, nullptr);
  _targets.emplace(id, Target{desc, tex});
  return id;
}

void NullRenderer::DestroyTarget(TargetId id) {
  auto it = _targets.find(id);
  if (it == _targets.end()) return;
  DestroyTexture(it->second.texture);
  _targets.erase(it);
  if (_current == id) _current = kScreen;
}

TextureId NullRenderer::TargetTexture(TargetId id) const {
  auto it = _targets.find(id);
  return it == _targets.end() ? kNoTexture : it->second.texture;
}

void NullRenderer::BeginFrame() {
  _stats = {};
  _current = kScreen;
}

void NullRenderer::SetTarget(TargetId target) {
  if (target != _current) ++_stats.targetChanges;
  _current = _targets.count(target) ? target : kScreen;
}

void NullRenderer::Clear(const glm::vec4&, bool, bool) {}

void NullRenderer::Draw(const DrawList& list) {
  for (const DrawCmd& cmd : list.commands()) {
    if (cmd.indexCount == 0) continue;
    ++_stats.drawCalls;
    _stats.triangles += cmd.indexCount / 3;
  }
}

bool NullRenderer::ReadPixels(TargetId target, int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) {
  int w = _width, h = _height;
  if (target != kScreen) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return false;
    w = it->second.desc.width;
    h = it->second.desc.height;
  }
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > w || y + height > h) return false;
  // Nothing is drawn: what is read is transparent black.
  rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  return true;
}

}  // namespace render
