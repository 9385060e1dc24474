/*
 * Collects the items of a scene and turns them into an ordered list of batches. Materials go in
 * first, because Add drops an item whose material index does not exist yet. Sort then builds the
 * keys, orders the items and groups neighbours; items added later are in no batch until it runs
 * again.
 */
#include "render/SceneList.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace render {

namespace {

// A float as an unsigned number of the same order (negatives below positives).
std::uint32_t OrderedBits(float f) {
  if (std::isnan(f)) f = 0.0f;
  const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
  // Flipping negatives reverses their order: -1 becomes 0x407fffff, below 1 at 0xbf800000.
  return (u & 0x80000000u) != 0 ? ~u : (u | 0x80000000u);
}

}  // namespace

bool ValidMeshData(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) {
  if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) return false;
  for (std::uint32_t i : indices)
    if (i >= vertices.size()) return false;
  return true;
}

void SceneList::Clear() {
  _items.clear();
  _materials.clear();
  _matrices.clear();
  _batches.clear();
}

std::uint16_t SceneList::AddMaterial(const SceneMaterial& material) {
  // Only the last material is compared, so A, B, A stores three entries.
  if (!_materials.empty() && _materials.back() == material) return static_cast<std::uint16_t>(_materials.size() - 1);
  // A full list hands out its last slot, so the item is drawn with that material.
  if (_materials.size() >= kMaxMaterials) return static_cast<std::uint16_t>(kMaxMaterials - 1);
  _materials.push_back(material);
  return static_cast<std::uint16_t>(_materials.size() - 1);
}

void SceneList::Add(MeshId mesh, std::uint16_t material, int queue, float depth, const glm::mat4& model) {
  if (mesh == kNoMesh || material >= _materials.size()) return;
  SceneItem item;
  item.mesh = mesh;
  item.material = material;
  item.queue = static_cast<std::int16_t>(std::clamp(queue, 0, 5000));
  item.depth = depth;
  item.matrix = static_cast<std::uint32_t>(_matrices.size());
  _matrices.push_back(model);
  _items.push_back(item);
}

void SceneList::Sort() {
  for (SceneItem& it : _items) {
    const std::uint64_t queue = static_cast<std::uint64_t>(it.queue) << 48;
    const std::uint64_t depth = OrderedBits(it.depth);
    if (it.queue <= kTransparentQueue) {
      // Queue, material, then mesh keeps equal items adjacent for batching; nearer ones come first
      // within a group.
      it.primary = queue | static_cast<std::uint64_t>(it.material) << 32 | it.mesh;
      it.secondary = depth << 32 | it.matrix;
    } else {
      // Far first; the insertion order breaks ties so that equal depths keep their order.
      it.primary = queue | (~depth & 0xffffffffu) << 16 | it.material;
      it.secondary = static_cast<std::uint64_t>(it.mesh) << 32 | it.matrix;
    }
  }
  // std::sort works in place: no buffer per frame.
  std::sort(_items.begin(), _items.end(), [](const SceneItem& a, const SceneItem& b) {
    return a.primary != b.primary ? a.primary < b.primary : a.secondary < b.secondary;
  });
  _batches.clear();
  for (std::uint32_t i = 0; i < _items.size(); ++i) {
    const SceneItem& it = _items[i];
    if (!_batches.empty()) {
      const SceneItem& head = _items[_batches.back().first];
      // Only neighbours merge, which preserves the back-to-front order.
      if (head.mesh == it.mesh && head.material == it.material) {
        ++_batches.back().count;
        continue;
      }
    }
    _batches.push_back({i, 1});
  }
}

}  // namespace render
