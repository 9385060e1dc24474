#include "assets/AssetDesc.h"

#include "engine/Json.h"

namespace client {

namespace {

// A descriptor made by code is stored as the content build would store it: its objects
// as its references, and no JSON of its own.
engine::DataAssetSource SourceOf(std::string name, const std::vector<engine::ObjectPtr>& objects) {
  return engine::DataAssetSource{std::move(name), std::string(AssetDesc::kDataType), "{}", objects};
}

}  // namespace

AssetDesc::AssetDesc() : AssetDesc(std::vector<engine::ObjectPtr>{}) {}

AssetDesc::AssetDesc(std::vector<engine::ObjectPtr> objects, std::string name)
    : engine::DataAsset(SourceOf(std::move(name), objects)), _objList(std::move(objects)) {}

std::shared_ptr<engine::DataAsset> AssetDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  engine::Json doc;
  if (engine::JsonError why; !engine::ParseJson(source.json, doc, &why)) {
    error = std::string("AssetDesc: not valid JSON: ") + why.Text();
    return nullptr;
  }
  if (!doc.is_object()) {
    error = "AssetDesc: the data must be a JSON object";
    return nullptr;
  }
  std::vector<engine::ObjectPtr> objects;
  if (!doc.contains("objects")) {
    // The usual form: the descriptor lists exactly what it refers to, in that order.
    for (std::size_t i = 0; i < source.references.size(); ++i) {
      if (!source.references[i]) {
        error = "AssetDesc: reference " + std::to_string(i) + " is empty";
        return nullptr;
      }
    }
    objects = source.references;
    return std::make_shared<AssetDesc>(std::move(objects), source.name);
  }
  const auto& list = doc["objects"];
  if (!list.is_array()) {
    error = "AssetDesc: \"objects\" must be a list of {\"ref\": N}";
    return nullptr;
  }
  objects.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& entry = list[i];
    const std::string where = "AssetDesc: object " + std::to_string(i);
    if (!entry.is_object() || entry.size() != 1 || !entry.contains("ref") || !engine::JsonIsUint(entry["ref"])) {
      error = where + " must be {\"ref\": N}";
      return nullptr;
    }
    const unsigned ref = entry["ref"].get<unsigned>();
    if (ref >= source.references.size()) {
      error = where + " names reference " + std::to_string(ref) + " of " + std::to_string(source.references.size());
      return nullptr;
    }
    if (!source.references[ref]) {
      error = where + " is empty";
      return nullptr;
    }
    objects.push_back(source.references[ref]);
  }
  return std::make_shared<AssetDesc>(std::move(objects), source.name);
}

void AssetDesc::RegisterFactory() {
  if (!engine::DataAssetRegistry::IsRegistered(kDataType))
    engine::DataAssetRegistry::Register(std::string(kDataType), &AssetDesc::Create);
}

void AssetDesc::Init() {
  if (_objMap) return;
  _objMap.emplace();
  for (const auto& obj : _objList)
    if (obj) _objMap->try_emplace(obj->GetName(), obj);
}

engine::ObjectPtr AssetDesc::GetObj(std::string_view name) {
  // Code that looks up without calling Init first (the skeletal player does) still gets
  // its answer: the table is built on first use.
  Init();
  const auto it = _objMap->find(name);
  if (it == _objMap->end() || !it->second->IsAlive()) return nullptr;
  return it->second;
}

}  // namespace client
