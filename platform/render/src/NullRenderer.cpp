/*
 * Keeps the books of a renderer without touching a graphics device. Creation calls check their
 * input and hand out ids, and the maps behind those ids decide which later calls have an effect.
 * BeginFrame resets the counters and the recorded draws, SetTarget picks the target noted with
 * each record, and Draw and DrawScene add to both the counts and, for scenes, the records. A scene
 * list must be sorted before DrawScene, because the batches it walks are built by the sort.
 */
#include "NullRenderer.h"

namespace render {

namespace {
constexpr int kMaxSize = 16384;
bool ValidSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSize && h <= kMaxSize; }
}  // namespace

// Both sides are checked as a pair, so 0 by 600 becomes 1 by 1 and not 1 by 600.
NullRenderer::NullRenderer(const RendererOptions& options)
    : _width(ValidSize(options.width, options.height) ? options.width : 1),
      _height(ValidSize(options.width, options.height) ? options.height : 1) {}

// Only the description is kept; the pixels are ignored. A size outside 1 to 16384 gives kNoTexture
// and uses up no id.
TextureId NullRenderer::CreateTexture(const TextureDesc& desc, const void*) {
  if (!ValidSize(desc.width, desc.height)) return kNoTexture;
  const TextureId id = _nextId++;
  _textures.emplace(id, desc);
  return id;
}

void NullRenderer::UpdateTexture(TextureId, int, int, int, int, const void*) {}

void NullRenderer::DestroyTexture(TextureId id) { _textures.erase(id); }

// Failure is reported as kScreen. The target and its texture take two ids from one counter: on a
// fresh renderer the target is 1 and its texture 2. The size has passed the same check, so the
// inner CreateTexture succeeds.
TargetId NullRenderer::CreateTarget(const TargetDesc& desc) {
  if (!ValidSize(desc.width, desc.height)) return kScreen;
  const TargetId id = _nextId++;
  const TextureId tex = CreateTexture({desc.width, desc.height, desc.format, true, false}, nullptr);
  _targets.emplace(id, Target{desc, tex});
  return id;
}

// The target owns its texture, so both go together. If it was current, drawing falls back to the
// screen.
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
  _recorded.clear();
  _current = kScreen;
}

void NullRenderer::SetTarget(TargetId target) {
  if (target != _current) ++_stats.targetChanges;
  // An id that is not in the map selects the screen, so _current does not name a missing target.
  _current = _targets.count(target) ? target : kScreen;
}

void NullRenderer::Clear(const glm::vec4&, bool, bool) {}

void NullRenderer::Draw(const DrawList& list) {
  for (const DrawCmd& cmd : list.commands()) {
    // Empty commands count as no draw call.
    if (cmd.indexCount == 0) continue;
    ++_stats.drawCalls;
    _stats.triangles += cmd.indexCount / 3;
  }
}

MeshId NullRenderer::CreateMesh(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) {
  if (!ValidMeshData(vertices, indices)) return kNoMesh;
  ++_stats.meshUploads;
  const MeshId id = _nextId++;
  _meshes.emplace(id, static_cast<std::uint32_t>(indices.size() / 3));
  return id;
}

// An unknown id or invalid data keeps the old triangle count.
void NullRenderer::UpdateMesh(MeshId id, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) {
  auto it = _meshes.find(id);
  if (it == _meshes.end() || !ValidMeshData(vertices, indices)) return;
  ++_stats.meshUploads;
  it->second = static_cast<std::uint32_t>(indices.size() / 3);
}

void NullRenderer::DestroyMesh(MeshId id) { _meshes.erase(id); }

void NullRenderer::DrawScene(const SceneList& list) {
  // Counted as the GL backend draws: one call a batch, a state change where the program
  // and keywords, the material or the mesh differ from the batch before.
  const auto items = list.items();
  const auto materials = list.materials();
  int lastMaterial = -1;
  MeshId lastMesh = kNoMesh;
  for (const SceneBatch& b : list.batches()) {
    const SceneItem& head = items[b.first];
    auto mesh = _meshes.find(head.mesh);
    if (mesh == _meshes.end()) continue;
    if (head.material != lastMaterial) {
      ++_stats.stateChanges;
      lastMaterial = head.material;
    }
    if (head.mesh != lastMesh) {
      ++_stats.stateChanges;
      lastMesh = head.mesh;
    }
    ++_stats.drawCalls;
    _stats.triangles += mesh->second * b.count;
    _stats.sceneItems += b.count;
    // Records are per item, not per batch: a batch of 3 is one draw call but three records, in
    // sorted order.
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i)
      _recorded.push_back({_current, items[i].mesh, materials[items[i].material], list.matrices()[items[i].matrix]});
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
  // The rectangle must lie wholly inside the target. On this path, as for an unknown target, rgba
  // is left untouched.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > w || y + height > h) return false;
  // Nothing is drawn: what is read is transparent black.
  rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  return true;
}

}  // namespace render
