// MaterialDesc: the materials the material manager hands out by name, each marked shared
// (one object for every caller) or not (callers get copies, pooled by name).
//
// Stored form (docs/assets.md): a data asset of type "MaterialDesc" whose references are
// materials. Its JSON is {} (every reference a material that is not shared, in order) or
// {"materials": [{"ref": N, "shared": true|false}, ...]}.
//
// The descriptor lives as long as its bundle's objects. Main thread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"

namespace client {

struct MaterialItem {
  std::shared_ptr<engine::Material> material;
  bool isShared = false;
};

class MaterialDesc : public engine::DataAsset {
 public:
  static constexpr std::string_view kDataType = "MaterialDesc";
  static constexpr std::string_view kDefaultName = "material_desc";

  MaterialDesc();
  explicit MaterialDesc(std::vector<MaterialItem> items, std::string name = std::string(kDefaultName));

  // Makes descriptors from their stored form; nullptr and the reason for JSON that is not
  // an object, an entry that is not {"ref": N[, "shared": bool]} with N among the
  // references, or a reference that is empty or not a material.
  static std::shared_ptr<engine::DataAsset> Create(const engine::DataAssetSource& source, std::string& error);
  static void RegisterFactory();

  // Builds the table by material name once, in list order; a name that several items
  // share gives the first of them.
  void Init();
  bool IsInitialised() const { return _materialMap.has_value(); }

  // The item of that material name, or none. Builds the table first when Init was not
  // called.
  const MaterialItem* GetMaterialItem(std::string_view name);
  std::size_t GetMaterialCount() const { return _materialList.size(); }
  // The item at index, or none when index is not below the count.
  const MaterialItem* GetMaterialItemByIndex(std::size_t index) const;

 private:
  std::vector<MaterialItem> _materialList;
  std::optional<std::map<std::string, std::size_t, std::less<>>> _materialMap;
};

}  // namespace client
