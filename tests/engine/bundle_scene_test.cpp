// Scenes from bundles and from the built-in resources: additive and single loads, unloads
// and lookups; the built-in resources themselves; data assets made by a registered
// factory, as the framework's descriptors are.
#include <gtest/gtest.h>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "testsupport/Bundles.h"
#include "testsupport/TestSupport.h"

using namespace engine;
using testsupport::RunUntilDone;

namespace {

// Shared by all Marker instances, so SetUp sets it back to zero before each test and a test can
// check an exact number of OnDestroy calls.
int g_destroyed = 0;

// A component that templates and scenes can name: it keeps what its properties said.
class Marker : public Component {
 public:
  void OnDestroy() override { ++g_destroyed; }
  std::string label;
  double speed = 0;
  std::shared_ptr<Material> material;
};

// The registered name is what a scene's "type" field must match. The factory adds the component to
// the object being built and copies the properties over; the material goes through Get because the
// data holds only an index into the scene's references.
void RegisterMarker() {
  ComponentRegistry::Register("Marker", [](GameObject& go, const TemplateProperties& p) {
    auto m = go.AddComponent<Marker>();
    m->label = p.String("label");
    m->speed = p.Number("speed");
    m->material = p.Get<Material>("material");
    return m;
  });
}

// Positions are local to the parent: the gate at (1, 2, 3) and its lamp at (0, 1, 0) put the lamp
// at (1, 3, 3) in the world. The well is inactive and names an unregistered component type, so it
// shows what a load does with a type it cannot make.
const char* kTown = R"({"roots": [
  {"name": "gate", "position": [1, 2, 3], "components": [
     {"type": "Marker", "properties": {"label": "town gate", "speed": 2.5, "material": {"ref": 0}}}],
   "children": [{"name": "lamp", "layer": 5, "position": [0, 1, 0]}]},
  {"name": "well", "active": false, "components": [{"type": "NoSuchComponent"}]}]})";

class BundleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_destroyed = 0;
    RegisterMarker();
  }
  // Registration goes through static calls, not through the fixture's engine, so the entry is
  // taken out again after each test.
  void TearDown() override { ComponentRegistry::Unregister("Marker"); }

  // Writes a bundle with two scenes and a material, and runs frames until it is loaded. It checks
  // with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
  // after a failed load the caller still gets whatever the operation holds.
  std::shared_ptr<AssetBundle> OpenScenes() {
    BundleWriter w("scenes/town.ab");
    w.AddInlineAsset("stone", "Material", R"({"shader": "Scene/Stone"})");
    // The one reference given here is entry 0 of the scene, the entry that the Marker's {"ref": 0}
    // in kTown points at.
    w.AddScene("Assets/Scenes/town.scene", kTown, {{"", "stone"}});
    w.AddScene("Assets/Scenes/shop.scene", R"({"roots": [{"name": "counter"}]})");
    auto op = AssetBundle::LoadFromFileAsync(testsupport::WriteBundle(w, dir.Path(), "town.ab"), 0,
                                             AssetBundle::kPrefix.size());
    RunUntilDone(e, *op);
    EXPECT_TRUE(op->isSuccess()) << op->error();
    return op->assetBundle();
  }

  // The order of these members matters. The engine's options read dir.Path(), so dir must be
  // constructed first, and the log capture is in place before the engine starts. Destruction runs
  // the other way, so the engine shuts down while both still exist.
  testsupport::TempDir dir;
  LogCapture log;
  Engine e{EngineOptions{.resourcesPath = (dir.Path() / "Resources").string()}};
};

TEST_F(BundleSceneTest, AdditiveLoadMakesTheSceneOnALaterFrameAndUnloadDestroysIt) {
  auto bundle = OpenScenes();
  EXPECT_EQ(bundle->GetAllScenePaths(),
            (std::vector<std::string>{"Assets/Scenes/town.scene", "Assets/Scenes/shop.scene"}));
  auto main = SceneManager::GetActiveScene();

  auto load = SceneManager::LoadSceneAsync("town", LoadSceneMode::Additive);
  // This wait covers only the loader's work. The scene itself is made inside a frame, which is why
  // the operation is still open and the path lookup still finds nothing until RunFrame.
  ASSERT_TRUE(e.WaitForLoads(10.0));
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(SceneManager::GetSceneByPath("Assets/Scenes/town.scene"), nullptr);
  e.RunFrame();
  ASSERT_TRUE(load->isSuccess()) << load->error();
  auto town = SceneManager::GetSceneByPath("Assets/Scenes/town.scene");
  ASSERT_NE(town, nullptr);
  EXPECT_EQ(load->scene(), town);
  // The same scene answers to its full path and to its bare file name without folder or extension.
  EXPECT_EQ(SceneManager::GetSceneByName("town"), town);
  EXPECT_EQ(SceneManager::GetActiveScene(), main) << "an additive load leaves the active scene";

  ASSERT_EQ(town->roots().size(), 2u);
  auto gate = town->roots()[0];
  EXPECT_EQ(gate->GetName(), "gate");
  EXPECT_EQ(gate->transform().position(), glm::vec3(1, 2, 3));
  auto* lamp = gate->transform().Find("lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->position(), glm::vec3(1, 3, 3));
  EXPECT_EQ(lamp->gameObject()->layer(), 5);
  auto marker = gate->GetComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->label, "town gate");
  EXPECT_DOUBLE_EQ(marker->speed, 2.5);
  ASSERT_NE(marker->material, nullptr);
  EXPECT_EQ(marker->material, bundle->LoadAsset<Material>("stone")) << "the scene's reference is the bundle's material";
  EXPECT_FALSE(town->roots()[1]->activeSelf());
  // An unknown component type costs only a warning: the load has succeeded and the well is still
  // there as the second root.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no component type NoSuchComponent is registered"));

  // By the path the game uses: without "Assets/" and the extension.
  auto shop = SceneManager::LoadSceneAsync("Scenes/shop", LoadSceneMode::Additive);
  RunUntilDone(e, *shop);
  ASSERT_TRUE(shop->isSuccess()) << shop->error();
  // The scene that was active at the start, town and shop.
  EXPECT_EQ(SceneManager::sceneCount(), 3);

  // Unloading is deferred as well: the request changes nothing at once, and the objects die in the
  // next frame.
  auto unload = SceneManager::UnloadSceneAsync("Assets/Scenes/town.scene");
  EXPECT_FALSE(unload->IsDone());
  EXPECT_TRUE(gate->IsAlive());
  e.RunFrame();
  ASSERT_TRUE(unload->isSuccess()) << unload->error();
  // The test's own pointers keep the gate and the marker in memory, so they can still be asked
  // whether they are alive after the scene has gone.
  EXPECT_FALSE(gate->IsAlive());
  EXPECT_FALSE(marker->IsAlive());
  // Town holds exactly one Marker, the gate's.
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_FALSE(town->isLoaded());
  EXPECT_EQ(SceneManager::GetSceneByPath("Assets/Scenes/town.scene"), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(BundleSceneTest, SingleLoadReplacesTheScenesAndTheLastSceneStays) {
  // The returned pointer is dropped here, and the loads below still find the scenes: the bundle
  // stays loaded without anyone holding it.
  OpenScenes();
  // Created in the scene that is active now, so it has to die when the single load replaces that
  // scene.
  auto old = GameObject::Create("old");
  // No mode is passed, and the default replaces what is loaded: one scene remains, and it is the
  // active one.
  auto load = SceneManager::LoadSceneAsync("Assets/Scenes/shop.scene");
  RunUntilDone(e, *load);
  ASSERT_TRUE(load->isSuccess()) << load->error();
  EXPECT_FALSE(old->IsAlive());
  EXPECT_EQ(SceneManager::GetActiveScene(), load->scene());
  EXPECT_EQ(SceneManager::sceneCount(), 1);

  // A refused unload still finishes its operation. The refusal shows in isSuccess and the error
  // text, and the scene stays loaded.
  auto last = SceneManager::UnloadSceneAsync(load->scene());
  RunUntilDone(e, *last);
  EXPECT_FALSE(last->isSuccess());
  EXPECT_NE(last->error().find("the last loaded scene cannot be unloaded"), std::string::npos) << last->error();
  EXPECT_TRUE(load->scene()->isLoaded());

  // Both requests are made before the frame below, which must finish both. Unloading "town" fails
  // although the open bundle contains that scene, because only loaded scenes can be unloaded.
  const std::pair<std::shared_ptr<SceneOperation>, const char*> failures[] = {
      {SceneManager::LoadSceneAsync("Assets/Scenes/none.scene", LoadSceneMode::Additive),
       "no loaded bundle and no built-in resource holds"},
      {SceneManager::UnloadSceneAsync("town"), "no loaded scene is town"},
  };
  e.RunFrame();
  for (const auto& [op, error] : failures) {
    ASSERT_TRUE(op->IsDone());
    EXPECT_NE(op->error().find(error), std::string::npos) << op->error();
  }
}

TEST_F(BundleSceneTest, ASceneWaitsWhileActivationIsHeldBack) {
  OpenScenes();
  auto load = SceneManager::LoadSceneAsync("shop", LoadSceneMode::Additive);
  load->SetAllowSceneActivation(false);
  // Three rounds with the loader idle show that the scene is held back and not merely slow.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(e.WaitForLoads(10.0));
    e.RunFrame();
  }
  EXPECT_FALSE(load->IsDone());
  // A held load rests at 0.9; the remaining tenth is the activation.
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(SceneManager::GetSceneByName("shop"), nullptr);
  // The data is already loaded by now, so one frame is enough to make the scene.
  load->SetAllowSceneActivation(true);
  e.RunFrame();
  ASSERT_TRUE(load->isSuccess());
  EXPECT_NE(SceneManager::GetSceneByName("shop"), nullptr);
}

// A small descriptor of the framework's kind: the objects it references, by name.
class NameTable : public DataAsset {
 public:
  explicit NameTable(const DataAssetSource& s) : DataAsset(s) {}
  // Searches the references in order, so the first of two equal names wins; an unknown name gives
  // null.
  ObjectPtr Get(std::string_view name) const {
    for (const auto& o : references())
      if (o->GetName() == name) return o;
    return nullptr;
  }
};

TEST_F(BundleSceneTest, BuiltInResourcesLoadTheSameFormsAsBundles) {
  // A factory refuses an asset by filling in the error and returning null, and that text reaches
  // whoever asked for the load. The search for "refuse" looks at the raw JSON text, so the key
  // alone triggers it.
  DataAssetRegistry::Register("NameTable",
                              [](const DataAssetSource& s, std::string& error) -> std::shared_ptr<DataAsset> {
                                if (s.json.find("refuse") != std::string::npos) {
                                  error = "this table is refused";
                                  return nullptr;
                                }
                                return std::make_shared<NameTable>(s);
                              });
  // The engine already exists when these files are written, so the resource table has to be read
  // at a load and not at start-up.
  dir.Write("Resources/ui/bg.png", testsupport::Png(4, 4));
  dir.Write("Resources/resources.json", R"({"assets": [
      {"name": "ui/bg", "type": "Texture", "file": "ui/bg.png"},
      {"name": "ui/ui_initial2/asset_desc", "type": "NameTable", "data": {}, "refs": [{"asset": "ui/bg"}]},
      {"name": "ui/refused", "type": "NameTable", "data": {"refuse": true}},
      {"name": "ui/plain", "type": "OtherDesc", "data": {"n": 1}}],
    "scenes": [{"path": "scenes/boot", "data": {"roots": [{"name": "boot"}]}}]})");

  auto desc = Resources::Load<NameTable>("ui/ui_initial2/asset_desc");
  ASSERT_NE(desc, nullptr);
  auto bg = Resources::Load<Texture2D>("ui/bg");
  // Pointer equality: the table's reference and the direct load give one shared texture, not two
  // copies.
  EXPECT_EQ(desc->Get("ui/bg"), bg);
  EXPECT_EQ(bg->width(), 4);
  EXPECT_EQ(Resources::Load("ui/ui_initial2/asset_desc", DataAsset::kBundleType), desc);

  auto plain = Resources::Load<DataAsset>("ui/plain");
  ASSERT_NE(plain, nullptr) << "a type without a factory comes back as a plain data asset";
  EXPECT_EQ(plain->dataType(), "OtherDesc");
  // The data comes back written out afresh, without the space that stood after the colon in the
  // table.
  EXPECT_EQ(plain->json(), R"({"n":1})");

  std::string error;
  // The empty second argument asks for no particular type; the reason for a failure comes back
  // through the third.
  EXPECT_EQ(Resources::Load("ui/refused", {}, &error), nullptr);
  EXPECT_NE(error.find("this table is refused"), std::string::npos) << error;
  EXPECT_EQ(Resources::Load("ui/none", {}, &error), nullptr);
  EXPECT_NE(error.find("Resources/ui/none does not exist"), std::string::npos) << error;

  // Even an asset that is already loaded completes its asynchronous request only in a frame.
  auto async = Resources::LoadAsync("ui/bg");
  EXPECT_FALSE(async->IsDone());
  e.RunFrame();
  EXPECT_EQ(async->asset(), bg);

  // The name the framework forms in raw mode, and the path it then looks the scene up by.
  auto boot = SceneManager::LoadSceneAsync("Resources/scenes/boot", LoadSceneMode::Additive);
  RunUntilDone(e, *boot);
  ASSERT_TRUE(boot->isSuccess()) << boot->error();
  // The table lists this scene as "scenes/boot"; once loaded, it is found with "Assets/Resources/"
  // in front and ".scene" behind.
  auto scene = SceneManager::GetSceneByPath("Assets/Resources/scenes/boot.scene");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->roots().at(0)->GetName(), "boot");
  DataAssetRegistry::Unregister("NameTable");
}

TEST_F(BundleSceneTest, AMalformedResourceTableIsReportedOnEveryLoad) {
  // The entry has neither "file" nor "data", so the table breaks the rule of exactly one source
  // for each asset.
  dir.Write("Resources/resources.json", R"({"assets": [{"name": "x", "type": "Texture"}]})");
  std::string error;
  EXPECT_EQ(Resources::Load("x", {}, &error), nullptr);
  EXPECT_NE(error.find("needs exactly one of \"file\" and \"data\""), std::string::npos) << error;
  EXPECT_TRUE(log.Contains(LogLevel::Error, "resources.json"));
  // The second request fails too instead of finding an empty table, and its operation carries the
  // error naming the file.
  auto op = Resources::LoadAsync("x");
  e.RunFrame();
  EXPECT_NE(op->error().find("resources.json"), std::string::npos) << op->error();
}

}  // namespace
