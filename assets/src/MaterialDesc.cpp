/*
 * Builds a list of materials from a stored descriptor and finds them by name or by position.
 * Create accepts two forms: without "materials" it takes the references in order, with it each
 * entry picks a reference by index and can mark it shared. In both forms one bad reference fails
 * the whole load. The name lookup uses a map that is built on the first search and kept from then
 * on.
 */
#include "assets/MaterialDesc.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace client {

namespace {

engine::DataAssetSource SourceOf(std::string name, const std::vector<MaterialItem>& items) {
  engine::DataAssetSource s{std::move(name), std::string(MaterialDesc::kDataType), "{}", {}};
  // One reference is stored per item, in item order and with null materials included, so position
  // i means the same in both lists.
  for (const auto& item : items) s.references.push_back(item.material);
  return s;
}

// The caller must have checked that i is in range. Null comes back both for an empty reference and
// for an object of another type, with a different error for each.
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

// The base class is initialised before the member, so SourceOf reads items before they are moved
// into _materialList.
MaterialDesc::MaterialDesc(std::vector<MaterialItem> items, std::string name)
    : engine::DataAsset(SourceOf(std::move(name), items)), _materialList(std::move(items)) {}

std::shared_ptr<engine::DataAsset> MaterialDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  rapidjson::Document doc;
  doc.Parse(source.json.data(), source.json.size());
  if (doc.HasParseError()) {
    error = std::string("MaterialDesc: not valid JSON: ") + rapidjson::GetParseError_En(doc.GetParseError());
    return nullptr;
  }
  if (!doc.IsObject()) {
    error = "MaterialDesc: the data must be a JSON object";
    return nullptr;
  }
  std::vector<MaterialItem> items;
  // The short form: with two references and the data {}, the result is two items in reference
  // order, neither of them shared.
  if (!doc.HasMember("materials")) {
    for (std::size_t i = 0; i < source.references.size(); ++i) {
      auto material = MaterialRef(source, i, error);
      if (!material) return nullptr;
      items.push_back({std::move(material), false});
    }
    return std::make_shared<MaterialDesc>(std::move(items), source.name);
  }
  const auto& list = doc["materials"];
  if (!list.IsArray()) {
    error = "MaterialDesc: \"materials\" must be a list of {\"ref\": N, \"shared\": bool}";
    return nullptr;
  }
  for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
    const auto& entry = list[i];
    const std::string where = "MaterialDesc: material " + std::to_string(i);
    if (!entry.IsObject() || !entry.HasMember("ref") || !entry["ref"].IsUint()) {
      error = where + " must be {\"ref\": N, \"shared\": bool}";
      return nullptr;
    }
    bool shared = false;
    if (auto it = entry.FindMember("shared"); it != entry.MemberEnd()) {
      if (!it->value.IsBool()) {
        error = where + ": \"shared\" must be true or false";
        return nullptr;
      }
      shared = it->value.GetBool();
    }
    // N counts from 0, so with two references 0 and 1 are valid and 2 fails with "names reference
    // 2 of 2". This check must stay ahead of MaterialRef, which indexes without one.
    const unsigned ref = entry["ref"].GetUint();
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

void MaterialDesc::Init() {
  // The filled optional marks the map as built, even when it holds no entries. Materials renamed
  // afterwards are still found under their old name only.
  if (_materialMap) return;
  _materialMap.emplace();
  // The map stores positions in _materialList. Null materials are skipped, and try_emplace keeps
  // the first of two equal names.
  for (std::size_t i = 0; i < _materialList.size(); ++i)
    if (const auto& m = _materialList[i].material) _materialMap->try_emplace(m->GetName(), i);
}

const MaterialItem* MaterialDesc::GetMaterialItem(std::string_view name) {
  Init();
  const auto it = _materialMap->find(name);
  // The pointer leads into _materialList and does not own the item.
  return it == _materialMap->end() ? nullptr : &_materialList[it->second];
}

const MaterialItem* MaterialDesc::GetMaterialItemByIndex(std::size_t index) const {
  return index < _materialList.size() ? &_materialList[index] : nullptr;
}

}  // namespace client
