/*
 * Keeps a list of shaders and finds one by name. Create takes the shaders straight from the
 * references of the source, in their order; the JSON must parse to an object, but none of its
 * members are read. One reference that is empty or not a shader fails the whole load. GetShader
 * then walks the list on each call, with no map to keep up to date.
 */
#include "assets/ShaderDesc.h"

#include "engine/Json.h"

namespace client {

namespace {

// The iterator pair converts each shader pointer to a plain object pointer, and both share
// ownership of the same shader.
engine::DataAssetSource SourceOf(std::string name, const std::vector<std::shared_ptr<engine::Shader>>& shaders) {
  return engine::DataAssetSource{std::move(name), std::string(ShaderDesc::kDataType), "{}",
                                 std::vector<engine::ObjectPtr>(shaders.begin(), shaders.end())};
}

}  // namespace

ShaderDesc::ShaderDesc() : ShaderDesc(std::vector<std::shared_ptr<engine::Shader>>{}) {}

// SourceOf reads the list before it is moved, because the base class is initialised ahead of
// _shaderList.
ShaderDesc::ShaderDesc(std::vector<std::shared_ptr<engine::Shader>> shaders, std::string name)
    : engine::DataAsset(SourceOf(std::move(name), shaders)), _shaderList(std::move(shaders)) {}

std::shared_ptr<engine::DataAsset> ShaderDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  engine::Json doc;
  if (engine::JsonError why; !engine::ParseJson(source.json, doc, &why)) {
    error = std::string("ShaderDesc: not valid JSON: ") + why.Text();
    return nullptr;
  }
  if (!doc.is_object()) {
    error = "ShaderDesc: the data must be a JSON object";
    return nullptr;
  }
  std::vector<std::shared_ptr<engine::Shader>> shaders;
  shaders.reserve(source.references.size());
  for (std::size_t i = 0; i < source.references.size(); ++i) {
    const auto& ref = source.references[i];
    auto shader = std::dynamic_pointer_cast<engine::Shader>(ref);
    if (!shader) {
      error = "ShaderDesc: reference " + std::to_string(i) +
              (ref ? std::string(" is a ") + ref->TypeName() + ", not a shader" : std::string(" is empty"));
      return nullptr;
    }
    shaders.push_back(std::move(shader));
  }
  return std::make_shared<ShaderDesc>(std::move(shaders), source.name);
}

void ShaderDesc::RegisterFactory() {
  if (!engine::DataAssetRegistry::IsRegistered(kDataType))
    engine::DataAssetRegistry::Register(std::string(kDataType), &ShaderDesc::Create);
}

// Empty entries, which the constructor does not refuse, and shaders no longer alive are passed
// over, so a later live shader of the same name can still be found. Null means no match.
std::shared_ptr<engine::Shader> ShaderDesc::GetShader(std::string_view name) const {
  for (const auto& shader : _shaderList)
    if (shader && shader->IsAlive() && shader->GetName() == name) return shader;
  return nullptr;
}

}  // namespace client
