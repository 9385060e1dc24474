/*
 * Holds rules that say, per shader name, which material properties to carry from a parent material
 * to a child or to reset. Create reads the rules from JSON and refuses a repeated shader. Init
 * runs on the first lookup, turns property names into ids and builds the map from shader name to
 * rule. ApplyRule and ClearRule both fetch their rule through GetShaderRuleItem, so the ids are
 * ready before they use them.
 */
#include "assets/ShaderRuleDesc.h"

#include <array>
#include <utility>

#include "engine/Json.h"

namespace client {

namespace {

// Accepts a type as a name or as a number. Names must match exactly, so "color" fails where
// "Color" passes. Of the numbers, 200 is kept although it may match no type, and 300 is refused.
bool ParseType(const engine::Json& v, ShaderPropType& out) {
  static constexpr std::array<std::pair<std::string_view, ShaderPropType>, 5> kNames{{
      {"Texture", ShaderPropType::Texture},
      {"Color", ShaderPropType::Color},
      {"Float", ShaderPropType::Float},
      {"Int", ShaderPropType::Int},
      {"Vector", ShaderPropType::Vector},
  }};
  if (v.is_string()) {
    const std::string_view s(engine::JsonStr(v));
    for (const auto& [name, type] : kNames)
      if (name == s) return out = type, true;
    return false;
  }
  // A number outside the five is kept: the rule then skips the property, as a later
  // content build's type would be skipped by this client.
  if (engine::JsonIsUint(v) && v.get<unsigned>() <= 255)
    return out = static_cast<ShaderPropType>(v.get<unsigned>()), true;
  return false;
}

}  // namespace

ShaderRuleDesc::ShaderRuleDesc(std::vector<ShaderRuleItem> rules, std::string name)
    : engine::DataAsset(engine::DataAssetSource{std::move(name), std::string(kDataType), "{}", {}}),
      _shaderRuleList(std::move(rules)) {}

std::shared_ptr<engine::DataAsset> ShaderRuleDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  engine::Json doc;
  if (engine::JsonError why; !engine::ParseJson(source.json, doc, &why)) {
    error = std::string("ShaderRuleDesc: not valid JSON: ") + why.Text();
    return nullptr;
  }
  if (!doc.is_object()) {
    error = "ShaderRuleDesc: the data must be a JSON object";
    return nullptr;
  }
  std::vector<ShaderRuleItem> rules;
  // Without a "rules" member the descriptor loads with no rules, and applying or clearing then
  // changes nothing.
  if (auto it = doc.find("rules"); it != doc.end()) {
    if (!it->is_array()) {
      error = "ShaderRuleDesc: \"rules\" must be a list";
      return nullptr;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& r = (*it)[i];
      const std::string where = "ShaderRuleDesc: rule " + std::to_string(i);
      if (!r.is_object() || !r.contains("shader") || !r["shader"].is_string()) {
        error = where + " must be {\"shader\": NAME, \"properties\": [...]}";
        return nullptr;
      }
      ShaderRuleItem item;
      item._shaderName = r["shader"].get<std::string>();
      // Each rule is compared with all those already accepted. For shaders A, B, A the third fails
      // as "rule 2", since rules count from zero. Without this check the map would keep only the
      // first A and the other rule would never be used.
      for (const auto& seen : rules)
        if (seen._shaderName == item._shaderName) {
          error = where + " names the shader " + item._shaderName + " a second time";
          return nullptr;
        }
      // "properties" may be missing: the rule is then stored with an empty list and still occupies
      // its shader name.
      if (auto p = r.find("properties"); p != r.end()) {
        if (!p->is_array()) {
          error = where + ": \"properties\" must be a list";
          return nullptr;
        }
        for (std::size_t j = 0; j < p->size(); ++j) {
          const auto& e = (*p)[j];
          const std::string at = where + " property " + std::to_string(j);
          if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("type")) {
            error = at + " must be {\"name\": NAME, \"type\": TYPE}";
            return nullptr;
          }
          ShaderProperty prop;
          prop._propertyName = e["name"].get<std::string>();
          if (!ParseType(e["type"], prop._propertyType)) {
            error = at + ": the type must be Texture, Color, Float, Int or Vector";
            return nullptr;
          }
          item._extendPropList.push_back(std::move(prop));
        }
      }
      rules.push_back(std::move(item));
    }
  }
  return std::make_shared<ShaderRuleDesc>(std::move(rules), source.name);
}

void ShaderRuleDesc::RegisterFactory() {
  if (!engine::DataAssetRegistry::IsRegistered(kDataType))
    engine::DataAssetRegistry::Register(std::string(kDataType), &ShaderRuleDesc::Create);
}

// The test on the map makes this run once. Ids are written into the list items themselves, and the
// map stores positions in that list, so the list must not be reordered or shortened afterwards.
void ShaderRuleDesc::Init() {
  if (_shaderRuleMap) return;
  _shaderRuleMap.emplace();
  for (std::size_t i = 0; i < _shaderRuleList.size(); ++i) {
    auto& item = _shaderRuleList[i];
    for (auto& prop : item._extendPropList) prop._propertyID = engine::Shader::PropertyToID(prop._propertyName);
    _shaderRuleMap->try_emplace(item._shaderName, i);
  }
}

// Returns a pointer into _shaderRuleList, or null when no rule names this shader. It belongs to
// the descriptor and must not outlive it.
const ShaderRuleDesc::ShaderRuleItem* ShaderRuleDesc::GetShaderRuleItem(std::string_view name) {
  Init();
  const auto it = _shaderRuleMap->find(name);
  return it == _shaderRuleMap->end() ? nullptr : &_shaderRuleList[it->second];
}

// Copies the listed properties from parent to child. Only the child's shader selects the rule; the
// parent may use a different one.
void ShaderRuleDesc::ApplyRule(engine::Material* child, const engine::Material* parent) {
  if (!engine::IsAlive(child) || !engine::IsAlive(parent)) return;
  const ShaderRuleItem* item = GetShaderRuleItem(child->shaderName());
  if (item == nullptr) return;
  for (const auto& prop : item->_extendPropList) {
    const int id = prop._propertyID;
    // Both materials need the property, since their shaders can differ: the parent must have a
    // value to read and the child a place for it. Otherwise this property is skipped and the rest
    // go on.
    if (!child->HasProperty(id) || !parent->HasProperty(id)) continue;
    switch (prop._propertyType) {
      case ShaderPropType::Texture: child->SetTexture(id, parent->GetTexture(id)); break;
      case ShaderPropType::Color: child->SetColor(id, parent->GetColor(id)); break;
      case ShaderPropType::Float: child->SetFloat(id, parent->GetFloat(id)); break;
      case ShaderPropType::Int: child->SetInt(id, parent->GetInt(id)); break;
      case ShaderPropType::Vector: child->SetVector(id, parent->GetVector(id)); break;
      // Numeric types outside the five, which ParseType lets through, end here and leave the
      // child's value alone.
      default: break;
    }
  }
}

// Resets the properties listed for the material's own shader to fixed values; properties outside
// the rule keep theirs.
void ShaderRuleDesc::ClearRule(engine::Material* material) {
  if (!engine::IsAlive(material)) return;
  const ShaderRuleItem* item = GetShaderRuleItem(material->shaderName());
  if (item == nullptr) return;
  for (const auto& prop : item->_extendPropList) {
    const int id = prop._propertyID;
    if (!material->HasProperty(id)) continue;
    switch (prop._propertyType) {
      case ShaderPropType::Texture: material->SetTexture(id, nullptr); break;
      // A cleared color is opaque black, with alpha 1, whereas a cleared vector has all four
      // components at zero.
      case ShaderPropType::Color: material->SetColor(id, glm::vec4(0, 0, 0, 1)); break;
      case ShaderPropType::Float: material->SetFloat(id, 0.0f); break;
      case ShaderPropType::Int: material->SetInt(id, 0); break;
      case ShaderPropType::Vector: material->SetVector(id, glm::vec4(0.0f)); break;
      default: break;
    }
  }
}

}  // namespace client
