// ShaderRuleDesc: per shader, the material properties a derived (child) material takes
// over from its parent; it copies them (ApplyRule) or resets them (ClearRule).
//
// Stored form (docs/assets.md): a data asset of type "ShaderRuleDesc" with JSON
//   {"rules": [{"shader": NAME, "properties": [{"name": "_MainTex", "type": "Texture"}, ...]}]}
// where a type is Texture, Color, Float, Int or Vector (or its number). Shader names are
// unique in one list.
//
// Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"

namespace client {

// The numbering is the stored one: Texture 0, Color 1, Float 2, Int 3, Vector 4.
using ShaderPropType = engine::ShaderPropertyType;

class ShaderRuleDesc : public engine::DataAsset {
 public:
  static constexpr std::string_view kDataType = "ShaderRuleDesc";

  struct ShaderProperty {
    std::int32_t _propertyID = 0;  // filled by Init
    std::string _propertyName;
    ShaderPropType _propertyType = ShaderPropType::Float;
  };
  struct ShaderRuleItem {
    std::string _shaderName;
    std::vector<ShaderProperty> _extendPropList;
  };

  explicit ShaderRuleDesc(std::vector<ShaderRuleItem> rules = {}, std::string name = "shader_rule_desc");

  // nullptr and the reason for JSON that does not have the stored form, a type that is not
  // one of the five names or a number from 0 to 255, or a shader named twice.
  static std::shared_ptr<engine::DataAsset> Create(const engine::DataAssetSource& source, std::string& error);
  static void RegisterFactory();

  // Gives every property its engine number and builds the table by shader name, once.
  void Init();
  bool IsInitialised() const { return _shaderRuleMap.has_value(); }
  // The item of that shader name, or none. Lookups build the table first when Init was
  // not called, so a rule is never missed for want of it.
  const ShaderRuleItem* GetShaderRuleItem(std::string_view name);

  // Copies the rule's properties of the child's shader from parent to child, each only
  // when both materials have it. Nothing for a missing material or shader rule.
  void ApplyRule(engine::Material* child, const engine::Material* parent);
  // Resets the rule's properties that the material has: texture none, colour (0,0,0,1),
  // float and integer 0, vector (0,0,0,0).
  void ClearRule(engine::Material* material);

  const std::vector<ShaderRuleItem>& ShaderRuleList() const { return _shaderRuleList; }

 private:
  std::vector<ShaderRuleItem> _shaderRuleList;
  std::optional<std::map<std::string, std::size_t, std::less<>>> _shaderRuleMap;
};

}  // namespace client
