// Model and effect descriptors: their stored form read from a bundle, the clip table,
// new instances with the scene layer's set-up, and ChangeAvatar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_fixture.h"
#include "assets/EffectDesc.h"
#include "assets/ModelDesc.h"
#include "engine/AnimationHash.h"
#include "engine/AssetBundle.h"
#include "engine/BundleWriter.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/SkinnedMeshRenderer.h"
#include "scene/MaterialController.h"
#include "scene/ModelScene.h"
#include "testsupport/TestSupport.h"

using namespace client;

namespace {

// Fixture for the tests below. The constructor only registers types, and a test that needs stored
// assets calls OpenModels first and then Load. Tests that build descriptors or asset sources in
// memory skip both, so bundle stays null for them.
class ModelDescTest : public scenetest::SceneWorld {
 protected:
  ModelDescTest() {
    // gtest builds a new fixture for each test, so these calls are repeated within one process.
    // They sit here and not in OpenModels because the malformed-descriptor test creates data
    // assets through the registry without opening a bundle.
    ModelDesc::RegisterFactory();
    EffectDesc::RegisterFactory();
    InstallModelScene();
    // Templates name the mesh renderer with its first material.
    if (!engine::ComponentRegistry::IsRegistered("MeshRenderer"))
      engine::ComponentRegistry::Register(
          "MeshRenderer",
          [](engine::GameObject& go, const engine::TemplateProperties& p) -> std::shared_ptr<engine::Component> {
            // The component has to be added to the object being built, and the same one is
            // returned. The material arrives as the template's "material" property, which for the
            // hero is reference 0, "skin".
            auto r = go.AddComponent<engine::MeshRenderer>();
            r->SetSharedMaterial(p.Get<engine::Material>("material"));
            return r;
          });
  }
  ~ModelDescTest() override {
    // This body runs before the members and the SceneWorld base are destroyed, so the bundle is
    // unloaded while the world still exists. The check covers tests that never opened a bundle.
    if (bundle) bundle->Unload(true);
  }

  // "models.ab": clips idle (1.5 s) and run (0.8 s), attack (2 s) in an avatar, a hero
  // template whose mesh object is "Root/Body", a mesh, two materials, and the
  // descriptors: hero_desc (own clips), shared_desc (the avatar's), bare_desc (nothing),
  // fx (an effect).
  void OpenModels() {
    // In the JSON below, {"ref": N} is an index into the reference list passed with that same
    // asset, counted from 0. Numbers are therefore local to one asset: ref 0 is "shader" for the
    // skin but "idle" for hero_desc. Reordering a list means renumbering its JSON.
    engine::BundleWriter w("models.ab");
    w.AddInlineAsset("shader", "Shader", R"({"name": "Model/Standard"})");
    w.AddInlineAsset("idle", "AnimationClip", R"({"length": 1.5, "frameRate": 30, "loop": true})");
    w.AddInlineAsset("run", "AnimationClip", R"({"length": 0.8, "frameRate": 30, "loop": true})");
    w.AddInlineAsset("attack", "AnimationClip", R"({"length": 2.0, "frameRate": 30, "loop": false})");
    w.AddInlineAsset("skin", "Material", R"({"shader": {"ref": 0}})", {{"", "shader"}});
    w.AddInlineAsset("skin_ui", "Material", R"({"shader": {"ref": 0}})", {{"", "shader"}});
    w.AddInlineAsset("body_mesh", "Mesh", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,2]})");
    // The template's own object is "hero", and "Root" is its child. Paths start below the
    // instance's root, so the mesh object is "Root/Body" and not "hero/Root/Body".
    w.AddInlineAsset("hero", "GameObject",
                     R"({"name": "hero", "children": [{"name": "Root", "children": [{"name": "Body",
                         "components": [{"type": "MeshRenderer", "properties": {"material": {"ref": 0}}}]}]}]})",
                     {{"", "skin"}});
    w.AddInlineAsset("spark", "GameObject", R"({"name": "spark"})");
    w.AddInlineAsset("shared_avatar", "AvatarDesc", R"({"avatar": {"ref": 0}, "clips": [{"ref": 1}]})",
                     {{"", "body_mesh"}, {"", "attack"}});
    // Each reference has a different target, so a member read from the wrong index shows up as a
    // wrong name: ref 2 is "hero", 3 is "body_mesh", 4 is "skin" and 5 is "skin_ui". The two
    // depBundles are plain texts that are only read back; no such bundles are written here.
    w.AddInlineAsset("hero_desc", "ModelDesc",
                     R"({"depBundles": ["shader.ab", "common.ab"], "clips": [{"ref": 0}, {"ref": 1}],
                         "model": {"ref": 2}, "mesh": {"ref": 3}, "material": {"ref": 4},
                         "uiMaterial": {"ref": 5}, "meshObjPath": "Root/Body"})",
                     {{"", "idle"}, {"", "run"}, {"", "hero"}, {"", "body_mesh"}, {"", "skin"}, {"", "skin_ui"}});
    // Its own list holds only idle, while the avatar's holds only attack. The two lists share no
    // clip, so a lookup of either one tells which list the model used.
    w.AddInlineAsset("shared_desc", "ModelDesc",
                     R"({"clips": [{"ref": 0}], "model": {"ref": 1}, "avatarDesc": {"ref": 2}})",
                     {{"", "idle"}, {"", "hero"}, {"", "shared_avatar"}});
    w.AddInlineAsset("bare_desc", "ModelDesc", "{}");
    w.AddInlineAsset("fx", "EffectDesc",
                     R"({"depBundles": ["fx_common.ab"], "prefab": {"ref": 0}, "loop": true, "lifeTime": 2.5,
                         "uiEffect": true})",
                     {{"", "spark"}});
    std::string error;
    const std::string path = (dir.Path() / "models.ab").string();
    // The ASSERT macros return from the enclosing function and so need one returning void. That is
    // why the opened bundle is handed over through the member and not as a result.
    ASSERT_TRUE(w.WriteFile(path, error)) << error;
    bundle = engine::AssetBundle::LoadFromFile(path, 0, engine::AssetBundle::kPrefix.size(), &error);
    ASSERT_NE(bundle, nullptr) << error;
  }
  // Asks the bundle for the asset under T's own data type, then casts. A missing asset, a refused
  // one or one of another class all end as null with a recorded failure. EXPECT does not stop the
  // test, so callers check the result before using it.
  template <class T>
  std::shared_ptr<T> Load(const std::string& name) {
    std::string error;
    auto obj = std::dynamic_pointer_cast<T>(bundle->LoadAsset(name, T::kDataType, &error));
    EXPECT_NE(obj, nullptr) << name << ": " << error;
    return obj;
  }

  // Declared before bundle, so it is destroyed after it: members go in reverse order, and the
  // scratch folder outlives the last use of the bundle held here.
  testsupport::TempDir dir;
  std::shared_ptr<engine::AssetBundle> bundle;
};

// Clip lookups take the hash of a clip's name, not the name itself.
std::uint32_t H(const char* name) { return ModelDesc::GetAnimHash(name); }

TEST_F(ModelDescTest, DescriptorsLoadFromABundleWithEveryMember) {
  OpenModels();
  auto hero = Load<ModelDesc>("hero_desc");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->GetDependentBundleList(), (std::vector<std::string>{"shader.ab", "common.ab"}));
  EXPECT_EQ(hero->GetModelObj()->GetName(), "hero");
  EXPECT_EQ(hero->GetMesh()->GetName(), "body_mesh");
  EXPECT_EQ(hero->GetMaterial()->GetName(), "skin");
  EXPECT_EQ(hero->GetUIMaterial()->GetName(), "skin_ui");
  EXPECT_EQ(hero->GetMeshObjPath(), "Root/Body");
  EXPECT_EQ(hero->GetAvatar(), nullptr);
  EXPECT_FLOAT_EQ(hero->GetAnimTime(H("run")), 0.8f);
  EXPECT_FLOAT_EQ(hero->GetAnimTime(H("idle")), 1.5f);
  // attack is in the bundle but not in this descriptor's list. A hash that the table lacks gives a
  // length of exactly 0 and a null clip, not an error.
  EXPECT_EQ(hero->GetAnimTime(H("attack")), 0.0f);
  EXPECT_EQ(hero->GetAnimClip(H("missing")), nullptr);

  // With an avatar descriptor its clips are the model's and its own list is ignored.
  auto shared = Load<ModelDesc>("shared_desc");
  // The && matters: a null descriptor stops the expression before GetAvatarDesc is called on it.
  ASSERT_TRUE(shared && shared->GetAvatarDesc());
  EXPECT_EQ(shared->GetAvatar()->GetName(), "body_mesh");
  EXPECT_FLOAT_EQ(shared->GetAnimTime(H("attack")), 2.0f);
  EXPECT_EQ(shared->GetAnimClip(H("idle")), nullptr);

  // "{}" is a valid descriptor: every member may be left out, which leaves an empty list or a null
  // reference.
  auto bare = Load<ModelDesc>("bare_desc");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->GetDependentBundleList().empty());
  EXPECT_EQ(bare->CreateModelObj(), nullptr) << "no template, no instance";
  EXPECT_EQ(bare->CreateMaterial(), nullptr);

  auto fx = Load<EffectDesc>("fx");
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->GetDependentBundleList(), std::vector<std::string>{"fx_common.ab"});
  EXPECT_TRUE(fx->IsLoop());
  EXPECT_FLOAT_EQ(fx->GetLifeTime(), 2.5f);
  EXPECT_TRUE(fx->IsUIEffect());
  fx->SetUIEffect(false);
  EXPECT_FALSE(fx->IsUIEffect());
  auto spark = fx->CreateEffectObj();
  ASSERT_TRUE(spark);
  EXPECT_EQ(spark->gameObject()->GetName(), "spark");
  EXPECT_NE(fx->CreateEffectObj(), spark) << "every call makes a new instance";
  EXPECT_EQ(EffectDesc().CreateEffectObj(), nullptr);
}

TEST_F(ModelDescTest, MalformedDescriptorsAreRefusedWithTheMemberNamed) {
  // These two objects are the whole reference list of every case: ref 0 is the clip and ref 1 the
  // material. So {"ref": 1} in "clips" has the wrong type, and {"ref": 7} lies outside the 2
  // entries.
  auto clip = std::make_shared<engine::AnimationClip>("idle", 1.0f, 30.0f, true);
  auto material = std::make_shared<engine::Material>("skin");
  struct Case {
    const char* type;
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {"ModelDesc", "[]", "must be a JSON object"},
      {"ModelDesc", "{", "not valid JSON"},
      {"ModelDesc", R"({"clips": [{"ref": 1}]})", "\"clips\" entry 0 is a Material, not an animation clip"},
      {"ModelDesc", R"({"clips": {"ref": 0}})", "\"clips\" must be a list"},
      {"ModelDesc", R"({"model": {"ref": 0}})", "\"model\" is a AnimationClip, not a scene-object template"},
      {"ModelDesc", R"({"mesh": {"ref": 7}})", "\"mesh\" names reference 7 of 2"},
      {"ModelDesc", R"({"material": 1})", "\"material\" must be {\"ref\": N}"},
      {"ModelDesc", R"({"meshObjPath": 3})", "\"meshObjPath\" must be a text"},
      {"ModelDesc", R"({"depBundles": ["a.ab", 2]})", "\"depBundles\" must be a list of texts"},
      {"ModelDesc", R"({"avatarDesc": {"ref": 1}})", "\"avatarDesc\" is a Material, not an AvatarDesc"},
      {"AvatarDesc", R"({"clips": [{"ref": 1}]})", "not an animation clip"},
      {"EffectDesc", R"({"prefab": {"ref": 1}})", "\"prefab\" is a Material"},
      {"EffectDesc", R"({"loop": 1})", "\"loop\" must be true or false"},
      {"EffectDesc", R"({"lifeTime": "2"})", "\"lifeTime\" must be a number"},
      {"EffectDesc", R"({"lifeTime": -1})", "\"lifeTime\" must not be negative"},
  };
  // Checks within the loop are EXPECTs, so one failing row does not hide the rest. The error text
  // is new for each row, so a message left by an earlier row cannot satisfy a later one.
  for (const auto& c : cases) {
    engine::DataAssetSource source{"bad", c.type, c.json, {clip, material}};
    std::string error;
    EXPECT_EQ(engine::DataAssetRegistry::Create(source, error), nullptr) << c.type << " " << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << " gave: " << error;
    EXPECT_NE(error.find(std::string(c.type) + " bad"), std::string::npos) << "the error names the asset: " << error;
  }
}

TEST_F(ModelDescTest, AnimationHashesAreCachedAndTheClipTableIsBuiltOnce) {
  // The cache is static and may already hold names from other tests, so only the growth is
  // compared. "hash_test_walk" must stay unused elsewhere, or its first call here would add
  // nothing.
  const std::size_t before = ModelDesc::AnimHashCacheSize();
  const std::uint32_t walk = ModelDesc::GetAnimHash("hash_test_walk");
  EXPECT_EQ(ModelDesc::GetAnimHash("hash_test_walk"), walk);
  // Two calls with one name add one entry. This has to be checked before the "hash_test_walk2"
  // call below, which hashes another name.
  EXPECT_EQ(ModelDesc::AnimHashCacheSize(), before + 1);
  EXPECT_EQ(walk, engine::AnimationStringToHash("hash_test_walk"));
  EXPECT_NE(walk, ModelDesc::GetAnimHash("hash_test_walk2"));
  // The reflected CRC-32 check value, so that content tools can compute the same number.
  static_assert(engine::AnimationStringToHash("123456789") == 0xCBF43926u);

  auto avatar = std::make_shared<AvatarDesc>("avatar");
  avatar->AddAnimationClip(std::make_shared<engine::AnimationClip>("jump", 0.5f, 30.0f, false));
  avatar->AddAnimationClip(nullptr);
  EXPECT_EQ(avatar->clipList.size(), 1u) << "an empty clip is not added";
  ModelDesc::Fields f;
  f.avatarDesc = avatar;
  ModelDesc desc("m", f);
  // Construction does not build the clip table; the first lookup does. Here GetAnimTime turns
  // IsInitialised from false to true.
  EXPECT_FALSE(desc.IsInitialised());
  EXPECT_FLOAT_EQ(desc.GetAnimTime(H("jump")), 0.5f);
  EXPECT_TRUE(desc.IsInitialised());
  // The clip goes into the avatar's list after the table was built, and even an explicit CheckInit
  // does not pick it up. Clips must therefore be added before a descriptor's first lookup.
  avatar->AddAnimationClip(std::make_shared<engine::AnimationClip>("land", 0.3f, 30.0f, false));
  desc.CheckInit();
  EXPECT_EQ(desc.GetAnimClip(H("land")), nullptr) << "the table is built once";
}

TEST_F(ModelDescTest, NewInstancesGetAMaterialControllerOnTheirMeshObjectOnly) {
  StartMaterials(false);
  OpenModels();
  auto hero = Load<ModelDesc>("hero_desc");
  ASSERT_TRUE(hero);
  auto root = hero->CreateModelObj();
  ASSERT_TRUE(root);
  auto* body = root->Find("Root/Body");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->gameObject()->GetComponent<MaterialController>());
  EXPECT_FALSE(root->gameObject()->GetComponent<MaterialController>());
  // root still holds the first instance, so its address cannot be reused and unequal pointers do
  // mean a second object.
  EXPECT_NE(hero->CreateModelObj(), root);

  // The same template under a descriptor whose path finds nothing (or is empty).
  for (const char* path : {"Root/Missing", ""}) {
    ModelDesc::Fields f;
    f.modelObj = hero->GetModelObj();
    f.meshObjPath = path;
    // The descriptor is a temporary that is gone after this statement, while the instance lives
    // on. Its Body object exists and carries a renderer, yet gets no controller: the descriptor's
    // path decides, not the presence of a renderer.
    auto other = ModelDesc("other", f).CreateModelObj();
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->Find("Root/Body")->gameObject()->GetComponent<MaterialController>()) << "path " << path;
  }
}

TEST_F(ModelDescTest, ChangeAvatarPutsTheMeshAndACopyOfTheMaterialOnTheMeshObject) {
  StartMaterials(false);
  OpenModels();
  auto hero = Load<ModelDesc>("hero_desc");
  ASSERT_TRUE(hero);
  auto root = hero->CreateModelObj();
  ASSERT_TRUE(root);
  auto* body = root->Find("Root/Body");
  ASSERT_NE(body, nullptr);
  // Fetched before the change and read again after it, which shows that ChangeAvatar sets the
  // material on the existing renderer.
  auto renderer = body->gameObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(renderer);

  hero->ChangeAvatar(root.get(), body);
  auto filter = body->gameObject()->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->sharedMesh(), hero->GetMesh());
  auto shown = renderer->sharedMaterial();
  ASSERT_TRUE(shown);
  EXPECT_NE(shown, hero->GetMaterial()) << "a copy, so that the template's material is never edited";
  EXPECT_EQ(shown->GetName(), "skin");

  // A skinned mesh object deforms the new mesh: it becomes the skin's bind-pose mesh.
  auto skin = body->gameObject()->AddComponent<engine::SkinnedMeshRenderer>();
  // The skin was added after the first call, so the call is repeated to hand it the mesh.
  hero->ChangeAvatar(root.get(), body);
  EXPECT_EQ(skin->sharedMesh(), hero->GetMesh());

  // An object without a renderer is left alone, and so is a dead or missing transform.
  auto plain = engine::GameObject::Create("plain");
  hero->ChangeAvatar(nullptr, &plain->transform());
  EXPECT_FALSE(plain->GetComponent<engine::MeshFilter>());
  // Nothing can be inspected afterwards; the check is that the call returns.
  hero->ChangeAvatar(nullptr, nullptr);
}

}  // namespace
