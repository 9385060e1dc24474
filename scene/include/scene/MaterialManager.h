// MaterialManager: materials by name from the material description. A shared item's
// material is handed out itself, the same object to every caller; any other item is
// copied, and copies that callers free go back to a pool of that name for the next caller.
//
// Started once during boot with the default asset descriptor's "material_desc". Main
// thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/MaterialDesc.h"
#include "base/Singleton.h"
#include "engine/Assets.h"

namespace client {

class MaterialManager : public Singleton<MaterialManager> {
 public:
  // The pool of one name holds at most this many free copies; a copy freed beyond it is
  // destroyed (with a warning) rather than kept without bound.
  static constexpr std::size_t kMaxPooledPerName = 256;

  // Keeps the description; with one, initialises it and makes an empty pool for every
  // item that is not shared, in list order. None leaves the manager without materials.
  void Start(std::shared_ptr<MaterialDesc> materialDesc);

  // The item's material (shared), a pooled copy, or a new copy; none for a name the
  // description does not list (or before Start).
  std::shared_ptr<engine::Material> CreateMaterial(std::string_view name);

  // Gives a material back. One whose name no item has is destroyed; a shared item's
  // material, and an item's own material (the original, not a copy), are left alone; a
  // copy goes back to the pool of its name. A copy already in the pool, or destroyed, is
  // not pooled again.
  void FreeMaterial(const std::shared_ptr<engine::Material>& material);

  const std::shared_ptr<MaterialDesc>& GetMaterialDesc() const { return _materialDesc; }
  // Free copies in the pool of a name (0 for a name without a pool).
  std::size_t PooledCount(std::string_view name) const;

  // Drops the description and the pools: for a next engine in the same process.
  void Reset();

 private:
  friend class Singleton<MaterialManager>;
  MaterialManager() = default;

  std::shared_ptr<MaterialDesc> _materialDesc;
  std::map<std::string, std::vector<std::shared_ptr<engine::Material>>, std::less<>> _materialPool;
};

}  // namespace client
