/*
 * Holds a list of materials, each with a shared flag, and finds them by name or by position.
 * Create accepts two stored forms: without a "materials" member every reference of the source
 * becomes an item, and with one the list picks references by number and sets the flags. Lookup by
 * name goes through a map that Init builds on first use, while lookup by position reads the list
 * directly.
 */
#include "assets/MaterialDesc.h"

#include "engine/Json.h"

namespace client {

namespace {

// Lists the materials as references in item order. The shared flags do not go into the source,
// whose JSON stays an empty object.
engine::DataAssetSource SourceOf(std::string name, const std::vector<MaterialItem>& items) {
  engine::DataAssetSource s{std::move(name), std::string(MaterialDesc::kDataType), "{}", {}};
  for (const auto& item : items) s.references.push_back(item.material);
  return s;
}

// The index must be below the number of references; both callers ensure that before the call. Null
// means failure, with error telling an empty reference from one of another type.
std::shared_ptr<engine::Material> MaterialRef(const engine::DataAssetSource& source, std::size_t i,
                                              std::string& error) {
  const auto& ref = source.references[i];
  auto material = std::dynamic_pointer_cast<engine::Material>(ref);
  if (!material)
    error = "MaterialDesc: reference " + std::to_string(i) +
            (ref ? std::string(" is a ") + ref->TypeName() + ", not a material" : std::string(" is empty"));
  return material;
}

}  // namespace

MaterialDesc::MaterialDesc() : MaterialDesc(std::vector<MaterialItem>{}) {}

// The base class is initialised before the members, so SourceOf still sees the full items before
// they are moved into _materialList.
MaterialDesc::MaterialDesc(std::vector<MaterialItem> items, std::string name)
    : engine::DataAsset(SourceOf(std::move(name), items)), _materialList(std::move(items)) {}

std::shared_ptr<engine::DataAsset> MaterialDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  engine::Json doc;
  if (engine::JsonError why; !engine::ParseJson(source.json, doc, &why)) {
    error = std::string("MaterialDesc: not valid JSON: ") + why.Text();
    return nullptr;
  }
  if (!doc.is_object()) {
    error = "MaterialDesc: the data must be a JSON object";
    return nullptr;
  }
  std::vector<MaterialItem> items;
  // In the short form the order of the references is the order of the items, and none of them is
  // shared.
  if (!doc.contains("materials")) {
    for (std::size_t i = 0; i < source.references.size(); ++i) {
      auto material = MaterialRef(source, i, error);
      if (!material) return nullptr;
      items.push_back({std::move(material), false});
    }
    return std::make_shared<MaterialDesc>(std::move(items), source.name);
  }
  const auto& list = doc["materials"];
  if (!list.is_array()) {
    error = "MaterialDesc: \"materials\" must be a list of {\"ref\": N, \"shared\": bool}";
    return nullptr;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& entry = list[i];
    const std::string where = "MaterialDesc: material " + std::to_string(i);
    if (!entry.is_object() || !entry.contains("ref") || !engine::JsonIsUint(entry["ref"])) {
      error = where + " must be {\"ref\": N, \"shared\": bool}";
      return nullptr;
    }
    bool shared = false;
    if (auto it = entry.find("shared"); it != entry.end()) {
      if (!it->is_boolean()) {
        error = where + ": \"shared\" must be true or false";
        return nullptr;
      }
      shared = it->get<bool>();
    }
    const unsigned ref = entry["ref"].get<unsigned>();
    // References count from zero: with three of them 0 to 2 are valid, and 3 fails with "names
    // reference 3 of 3".
    if (ref >= source.references.size()) {
      error = where + " names reference " + std::to_string(ref) + " of " + std::to_string(source.references.size());
      return nullptr;
    }
    auto material = MaterialRef(source, ref, error);
    if (!material) return nullptr;
    items.push_back({std::move(material), shared});
  }
  return std::make_shared<MaterialDesc>(std::move(items), source.name);
}

void MaterialDesc::RegisterFactory() {
  if (!engine::DataAssetRegistry::IsRegistered(kDataType))
    engine::DataAssetRegistry::Register(std::string(kDataType), &MaterialDesc::Create);
}

// The map holds positions in _materialList. For materials named a, b, a it stores a as 0 and b as
// 1, since try_emplace keeps the first. Items without a material get no entry, but
// GetMaterialItemByIndex can still return them.
void MaterialDesc::Init() {
  if (_materialMap) return;
  _materialMap.emplace();
  for (std::size_t i = 0; i < _materialList.size(); ++i)
    if (const auto& m = _materialList[i].material) _materialMap->try_emplace(m->GetName(), i);
}

// The pointer leads into _materialList, so it is good only while this descriptor lives and the
// list is not changed.
const MaterialItem* MaterialDesc::GetMaterialItem(std::string_view name) {
  Init();
  const auto it = _materialMap->find(name);
  return it == _materialMap->end() ? nullptr : &_materialList[it->second];
}

const MaterialItem* MaterialDesc::GetMaterialItemByIndex(std::size_t index) const {
  return index < _materialList.size() ? &_materialList[index] : nullptr;
}

}  // namespace client
