/*
 * Turns the stored JSON of an effect into an immutable-looking set of fields and makes scene
 * objects from its prefab. RegisterFactory hands Create to the data asset registry; Create reads
 * the members through the descjson helpers, checks the life time and builds the object.
 * CreateEffectObj then instantiates the prefab on each call.
 */
#include "assets/EffectDesc.h"

#include "DescJson.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace client {

EffectDesc::EffectDesc(std::string name) : EffectDesc(std::move(name), Fields{}) {}

EffectDesc::EffectDesc(std::string name, Fields fields)
    : engine::DataAsset(engine::DataAssetSource{std::move(name), std::string(kDataType), "{}", {}}),
      _fields(std::move(fields)) {}

std::shared_ptr<engine::DataAsset> EffectDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  engine::Json doc;
  if (!descjson::Parse(source, doc, error)) return nullptr;
  Fields f;
  // The chain stops at the first reader that fails, so error holds that reader's reason. Members
  // that are missing keep the values a fresh Fields has.
  if (!descjson::Strings(source, doc, "depBundles", f.depBundleList, error) ||
      !descjson::Ref<engine::GameObjectTemplate>(source, doc, "prefab", "a scene-object template", f.prefab, error) ||
      !descjson::Bool(source, doc, "loop", f.isLoop, error) ||
      !descjson::Number(source, doc, "lifeTime", f.lifeTime, error) ||
      !descjson::Bool(source, doc, "uiEffect", f.isUIEffect, error))
    return nullptr;
  // A negative life would have the scripts remove an effect before it was shown.
  if (!(f.lifeTime >= 0.0f)) {
    // Zero passes, -0.5 does not. The negated comparison would also catch a NaN, which a plain
    // "less than zero" test lets through.
    error = source.type + " " + source.name + ": \"lifeTime\" must not be negative";
    return nullptr;
  }
  return std::make_shared<EffectDesc>(source.name, std::move(f));
}

void EffectDesc::RegisterFactory() {
  if (!engine::DataAssetRegistry::IsRegistered(kDataType))
    engine::DataAssetRegistry::Register(std::string(kDataType), &EffectDesc::Create);
}

// Gives null when the descriptor has no prefab or when instantiating it fails, so callers must
// check the result.
std::shared_ptr<engine::Transform> EffectDesc::CreateEffectObj() const {
  if (!_fields.prefab) return nullptr;
  auto root = engine::Instantiate(_fields.prefab);
  return root ? root->GetTransform() : nullptr;
}

}  // namespace client
