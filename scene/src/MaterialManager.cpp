/*
 * Lends out copies of the materials that a description lists and takes them back for reuse. Start
 * prepares an empty pool for each usable material that is not shared; CreateMaterial takes a
 * pooled copy or makes a new one, and FreeMaterial puts it back under the material's name. Shared
 * materials bypass the pools. Start has to come first, since without a description CreateMaterial
 * gives null.
 */
#include "scene/MaterialManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace client {

namespace {

void Destroy(const std::shared_ptr<engine::Material>& material) {
  // With no engine left, nothing is destroyed here; the material goes when its last reference
  // does.
  if (engine::Engine::Exists()) engine::Engine::Current().DestroyImmediate(material);
}

}  // namespace

void MaterialManager::Start(std::shared_ptr<MaterialDesc> materialDesc) {
  _materialDesc = std::move(materialDesc);
  if (!_materialDesc) {
    engine::Log::Warning("MaterialManager: started without a material description; no material can be created");
    return;
  }
  _materialDesc->Init();
  for (std::size_t i = 0; i < _materialDesc->GetMaterialCount(); ++i) {
    const MaterialItem* item = _materialDesc->GetMaterialItemByIndex(i);
    if (item->isShared || !item->material) continue;
    // A pool that already exists under this name keeps its copies, since try_emplace adds only
    // missing keys.
    _materialPool.try_emplace(item->material->GetName());
  }
}

std::shared_ptr<engine::Material> MaterialManager::CreateMaterial(std::string_view name) {
  if (!_materialDesc) return nullptr;
  const MaterialItem* item = _materialDesc->GetMaterialItem(name);
  // An unknown name and an original that is no longer alive both give null, so callers have to
  // check.
  if (item == nullptr || !engine::IsAlive(item->material)) return nullptr;
  if (item->isShared) return item->material;
  // The copy freed last goes out first, as its last user left it.
  if (auto it = _materialPool.find(name); it != _materialPool.end() && !it->second.empty()) {
    auto material = std::move(it->second.back());
    it->second.pop_back();
    return material;
  }
  return item->material->Copy();
}

void MaterialManager::FreeMaterial(const std::shared_ptr<engine::Material>& material) {
  if (!material) return;
  const MaterialItem* item = _materialDesc ? _materialDesc->GetMaterialItem(material->GetName()) : nullptr;
  if (item == nullptr) {
    Destroy(material);
    return;
  }
  // The description's own material is not a copy: pooling it would hand the original out
  // to be changed by whoever takes it next.
  if (item->isShared || item->material == material) return;
  if (!material->IsAlive()) return;
  auto& pool = _materialPool[material->GetName()];
  if (std::find(pool.begin(), pool.end(), material) != pool.end()) return;  // freed twice
  if (pool.size() >= kMaxPooledPerName) {
    engine::Log::Warning("MaterialManager: the pool of " + material->GetName() + " is full (" +
                         std::to_string(kMaxPooledPerName) + "); the freed copy is destroyed");
    Destroy(material);
    return;
  }
  pool.push_back(material);
}

std::size_t MaterialManager::PooledCount(std::string_view name) const {
  const auto it = _materialPool.find(name);
  return it == _materialPool.end() ? 0 : it->second.size();
}

void MaterialManager::Reset() {
  _materialDesc.reset();
  _materialPool.clear();
}

}  // namespace client
