// The shader descriptor and the shader rules: lookups by name, the properties a child
// material takes over from its parent or has reset, their stored forms, and a bundle that
// carries shaders, materials and the three descriptors made by the bundle writer.
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "assets/AssetManager.h"
#include "assets/MaterialDesc.h"
#include "assets/ShaderDesc.h"
#include "assets/ShaderRuleDesc.h"
#include "engine/AssetBundle.h"
#include "engine/BundleWriter.h"
#include "testsupport/TestSupport.h"

using namespace client;

namespace {

class ShaderRules : public scenetest::SceneWorld {
 protected:
  // Builds the descriptor straight from JSON with an empty reference list, without a bundle. A
  // failed parse is only an EXPECT, so the test goes on with a null pointer; pass JSON that is
  // meant to be valid.
  std::shared_ptr<ShaderRuleDesc> Rules(const std::string& json) {
    std::string error;
    auto d = std::dynamic_pointer_cast<ShaderRuleDesc>(
        ShaderRuleDesc::Create({"rules", "ShaderRuleDesc", json, {}}, error));
    EXPECT_TRUE(d) << error;
    return d;
  }
};

// The first five entries cover the five known types with properties that ModelShader declares.
// _Extra is a known type but is not declared by that shader, and _Later has the number 9 for its
// type, which parsing accepts, while an unknown type name such as "Matrix" is refused.
constexpr const char* kRule = R"({"rules": [{"shader": "Model/Standard", "properties": [
  {"name": "_MainTex", "type": "Texture"}, {"name": "_RimColor", "type": "Color"},
  {"name": "_RimPower", "type": "Float"}, {"name": "_ZWrite", "type": "Int"},
  {"name": "_Offset", "type": "Vector"}, {"name": "_Extra", "type": "Float"},
  {"name": "_Later", "type": 9}]}]})";

}  // namespace

TEST_F(ShaderRules, GetShaderGivesTheFirstOfANameAndPassesOverDeadOnes) {
  // Two shaders share a name on purpose: list order decides which one is found, and the second is
  // the fallback once the first is dead.
  auto first = scenetest::ModelShader("ui_default");
  auto second = scenetest::ModelShader("ui_default");
  auto other = scenetest::ModelShader("ui_grey");
  ShaderDesc d({first, second, other});
  EXPECT_EQ(d.GetShader("ui_default"), first);
  EXPECT_EQ(d.GetShader("ui_grey"), other);
  EXPECT_EQ(d.GetShader("nope"), nullptr);
  // The test still holds the pointer, so the entry in the descriptor is not null, only dead. The
  // lookup has to ask whether the shader is alive; a null check alone would return the destroyed
  // one.
  engine.DestroyImmediate(first);
  EXPECT_EQ(d.GetShader("ui_default"), second);

  std::string error;
  // References are counted from zero: the null is the second entry, so the message names reference
  // 1. The destroyed shader in slot 0 is not null and is not the one reported.
  EXPECT_FALSE(ShaderDesc::Create({"shader_desc", "ShaderDesc", "{}", {first, nullptr}}, error));
  EXPECT_NE(error.find("reference 1 is empty"), std::string::npos) << error;
  auto m = std::make_shared<engine::Material>("m");
  // A live reference of the wrong kind is refused too, and the message names the kind that was
  // found.
  EXPECT_FALSE(ShaderDesc::Create({"shader_desc", "ShaderDesc", "{}", {m}}, error));
  EXPECT_NE(error.find("is a Material, not a shader"), std::string::npos) << error;
  // The list is valid JSON, but the descriptor's root has to be an object even when it has nothing
  // to say.
  EXPECT_FALSE(ShaderDesc::Create({"shader_desc", "ShaderDesc", "[]", {}}, error));
}

TEST_F(ShaderRules, ApplyRuleCopiesEveryTypedPropertyBothMaterialsHave) {
  auto rules = Rules(kRule);
  // The values set on the parent below are all different from what ClearRule would leave, so a
  // property that was reset or skipped cannot pass for a copied one.
  auto tex = std::make_shared<engine::Texture2D>("tex", 1, 1);
  auto parent = std::make_shared<engine::Material>("parent", shader);
  parent->SetTexture("_MainTex", tex);
  parent->SetColor("_RimColor", {0.5f, 0.25f, 1, 1});
  parent->SetFloat("_RimPower", 2.5f);
  parent->SetInt("_ZWrite", 1);
  parent->SetVector("_Offset", {1, 2, 3, 4});
  parent->SetFloat("_Extra", 8.0f);  // the parent holds it, the child's shader lacks it
  parent->SetFloat("_Later", 8.0f);
  // The child shares the parent's shader but has had nothing set, so what it holds after the call
  // came from the rule.
  auto child = std::make_shared<engine::Material>("child", shader);

  // The child comes first and the parent second; swapping them would write the child's unset
  // values over the parent.
  rules->ApplyRule(child.get(), parent.get());
  EXPECT_EQ(child->GetTexture("_MainTex"), tex);
  EXPECT_EQ(child->GetColor("_RimColor"), glm::vec4(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(child->GetFloat("_RimPower"), 2.5f);
  EXPECT_EQ(child->GetInt("_ZWrite"), 1);
  EXPECT_EQ(child->GetVector("_Offset"), glm::vec4(1, 2, 3, 4));
  EXPECT_FALSE(child->HasProperty("_Extra")) << "only the parent has it: nothing copied";
  EXPECT_FALSE(child->HasProperty("_Later")) << "a type this client does not know is skipped";

  // The rule is the child's shader's: a child of another shader takes nothing.
  auto stranger = std::make_shared<engine::Material>("stranger", scenetest::ModelShader("Other"));
  // This shader declares _MainTex as well, so only the missing rule for the name "Other" keeps the
  // texture from being copied.
  rules->ApplyRule(stranger.get(), parent.get());
  EXPECT_EQ(stranger->GetTexture("_MainTex"), nullptr);
  // A null on either side is accepted and does nothing; these two calls pass by returning.
  rules->ApplyRule(nullptr, parent.get());
  rules->ApplyRule(child.get(), nullptr);
}

TEST_F(ShaderRules, ClearRuleResetsByTypeAndLeavesMaterialsWithoutARuleAlone) {
  auto rules = Rules(kRule);
  auto m = std::make_shared<engine::Material>("m", shader);
  m->SetTexture("_MainTex", std::make_shared<engine::Texture2D>("tex", 1, 1));
  m->SetColor("_RimColor", {1, 1, 1, 0.5f});
  m->SetFloat("_RimPower", 3.0f);
  m->SetInt("_ZWrite", 1);
  m->SetVector("_Offset", {1, 1, 1, 1});
  // Each property was given a value other than its reset value above, so the checks below see a
  // change for all five types.
  rules->ClearRule(m.get());
  EXPECT_EQ(m->GetTexture("_MainTex"), nullptr);
  // A colour resets to opaque black, not to all zeros: alpha goes from 0.5 to 1, while the vector
  // below does go to zero in all four parts.
  EXPECT_EQ(m->GetColor("_RimColor"), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(m->GetFloat("_RimPower"), 0.0f);
  EXPECT_EQ(m->GetInt("_ZWrite"), 0);
  EXPECT_EQ(m->GetVector("_Offset"), glm::vec4(0.0f));

  auto other = std::make_shared<engine::Material>("o", scenetest::ModelShader("Other"));
  // The property exists on this material and is named in the rule for the other shader, so a reset
  // that ignored the shader name would turn the 3 into 0.
  other->SetFloat("_RimPower", 3.0f);
  rules->ClearRule(other.get());
  EXPECT_EQ(other->GetFloat("_RimPower"), 3.0f);
  rules->ClearRule(nullptr);

  // Init numbers the properties once.
  rules->Init();
  // The item is looked up by shader name, and a name without a rule gives null, as the last check
  // shows.
  const auto* item = rules->GetShaderRuleItem("Model/Standard");
  ASSERT_TRUE(item);
  // The list keeps the order of the JSON, so index 0 is _MainTex. Its number must equal the
  // engine's own id for that name, since that is what materials are addressed by.
  EXPECT_EQ(item->_extendPropList[0]._propertyID, engine::Shader::PropertyToID("_MainTex"));
  EXPECT_EQ(rules->GetShaderRuleItem("Other"), nullptr);
}

TEST_F(ShaderRules, TheRuleStoredFormIsCheckedWithAReason) {
  struct Bad {
    const char* json;
    const char* reason;
  };
  // Each row breaks one rule and is otherwise well formed, going from the root inwards to a single
  // property. The reason is only a part of the expected message, so wording around it may change,
  // but the positions in it count from zero.
  const Bad bad[] = {
      {"[]", "must be a JSON object"},
      {R"({"rules": {}})", "must be a list"},
      {R"({"rules": [{"properties": []}]})", "rule 0 must be"},
      {R"({"rules": [{"shader": "a"}, {"shader": "a"}]})", "names the shader a a second time"},
      {R"({"rules": [{"shader": "a", "properties": [{"name": "_X"}]}]})", "property 0 must be"},
      {R"({"rules": [{"shader": "a", "properties": [{"name": "_X", "type": "Matrix"}]}]})",
       "must be Texture, Color, Float, Int or Vector"},
  };
  // The JSON is printed with each failure because the rows share the same two checks.
  for (const auto& b : bad) {
    std::string error;
    EXPECT_FALSE(ShaderRuleDesc::Create({"r", "ShaderRuleDesc", b.json, {}}, error)) << b.json;
    EXPECT_NE(error.find(b.reason), std::string::npos) << b.json << ": " << error;
  }
}

// The content build writes the three descriptors as data assets; once the asset manager
// has registered their types, loading gives the classes with their references linked.
TEST_F(ShaderRules, ABundleOfShadersMaterialsAndDescriptorsLoadsAsTheirClasses) {
  AssetManager::Instance().Start();
  testsupport::TempDir dir;
  engine::BundleWriter w("shader.ab");
  w.AddInlineAsset("model", "Shader",
                   R"({"keywords": ["RIM_LIGHT_ON"], "properties": [{"name": "_RimPower", "type": "Float"}]})");
  // A "ref" number is an index into the reference list given as the last argument, so {"ref": 0}
  // is the asset "model" here.
  w.AddInlineAsset("body", "Material", R"({"shader": {"ref": 0}, "floats": {"_RimPower": 2}})", {{"", "model"}});
  w.AddInlineAsset("shadow", "Material", R"({"shader": {"ref": 0}})", {{"", "model"}});
  w.AddInlineAsset("shader_desc", "ShaderDesc", "{}", {{"", "model"}});
  // The indexes belong to this asset's own list: 0 is "body" and 1 is "shadow". Only the second is
  // marked shared; "body" leaves the flag out and so is copied when a material is asked for.
  w.AddInlineAsset("material_desc", "MaterialDesc", R"({"materials": [{"ref": 0}, {"ref": 1, "shared": true}]})",
                   {{"", "body"}, {"", "shadow"}});
  w.AddInlineAsset("rules", "ShaderRuleDesc",
                   R"({"rules": [{"shader": "model", "properties": [{"name": "_RimPower", "type": "Float"}]}]})");
  const auto path = (dir.Path() / "shader.ab").string();
  std::string error;
  // An ASSERT, since without the file none of the steps below has anything to load.
  ASSERT_TRUE(w.WriteFile(path, error)) << error;
  auto bundle = engine::AssetBundle::LoadFromFile(path, 0, engine::AssetBundle::kPrefix.size(), &error);
  ASSERT_TRUE(bundle) << error;

  // LoadAsset returns a general type, so the cast is the actual check that the registered class
  // was made; a plain data asset would give null here.
  auto sd = std::dynamic_pointer_cast<ShaderDesc>(bundle->LoadAsset("shader_desc", {}, &error));
  ASSERT_TRUE(sd) << error;
  auto model = sd->GetShader("model");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->keywords(), std::vector<std::string>{"RIM_LIGHT_ON"});

  auto md = std::dynamic_pointer_cast<MaterialDesc>(bundle->LoadAsset("material_desc", {}, &error));
  ASSERT_TRUE(md) << error;
  MaterialManager::Instance().Start(md);
  auto copy = MaterialManager::Instance().CreateMaterial("body");
  ASSERT_TRUE(copy);
  // Compared by pointer: the material's shader and the one in the shader descriptor were reached
  // through different assets, yet must be one object.
  EXPECT_EQ(copy->shader(), model);
  EXPECT_EQ(copy->GetFloat("_RimPower"), 2.0f);
  // Two requests for a shared material give the same pointer, whereas "body" above is handed out
  // as a copy.
  EXPECT_EQ(MaterialManager::Instance().CreateMaterial("shadow"), MaterialManager::Instance().CreateMaterial("shadow"));

  auto rules = std::dynamic_pointer_cast<ShaderRuleDesc>(bundle->LoadAsset("rules", {}, &error));
  ASSERT_TRUE(rules) << error;
  // The rule is written for the shader name "model", so the child needs the bundle's shader and
  // not the fixture's. The value 2 then travels from the stored material to its copy and on to the
  // child.
  auto child = std::make_shared<engine::Material>("child", model);
  rules->ApplyRule(child.get(), copy.get());
  EXPECT_EQ(child->GetFloat("_RimPower"), 2.0f);
  // Kept last, because the checks above still use objects that came out of the bundle.
  bundle->Unload(true);
}
