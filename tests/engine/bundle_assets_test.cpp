// The stored forms of the asset types, read back through a bundle, and the writer's
// refusal of input the loader could not read. Synchronous loads only: no loader thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NavMesh.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "testsupport/Bundles.h"
#include "testsupport/TestSupport.h"

using namespace engine;

namespace {

// Writes bundles to a temporary directory, opens them synchronously and compares what the loaded
// assets hold with what went in. A typical test fills a BundleWriter, passes it to WriteAndOpen
// and then loads by asset name from the bundle it returns. Some tests also call the decoders
// directly, to show that bad input is refused with an error text. The last two stop at Build and
// open nothing: one lists input the writer must reject, the other checks that equal input gives
// equal bytes.
class BundleAssetsTest : public ::testing::Test {
 protected:
  // The offset skips the prefix that stands before the archive. A failed open is reported with the
  // loader's own error but still returns null, since gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::shared_ptr<AssetBundle> WriteAndOpen(const BundleWriter& w) {
    std::string error;
    auto b = AssetBundle::LoadFromFile(testsupport::WriteBundle(w, dir.Path()), 0, AssetBundle::kPrefix.size(), &error);
    EXPECT_NE(b, nullptr) << error;
    return b;
  }

  // Members are destroyed in reverse order, so the engine goes first, while the log capture and
  // the bundle files still exist. Keep the directory declared before the engine.
  testsupport::TempDir dir;
  LogCapture log;
  Engine e{EngineOptions{}};
};

// The PNG is lossless, so its pixels are compared exactly: pixel (x, y) is (x*40, y*40, 200, 255 -
// x), which makes (4, 2) equal to (160, 80, 200, 251). Checking the far corner as well as the
// origin would expose swapped axes or flipped rows.
TEST_F(BundleAssetsTest, PngAndJpegDecodeToRgba) {
  BundleWriter w("pictures.ab");
  w.AddAsset("png", "Texture", testsupport::Png(5, 3), {}, ".png");
  // The two pictures are stored under different type names, "Texture" and "Texture2D", and both
  // must load as a Texture2D.
  w.AddAsset("jpg", "Texture2D", testsupport::Jpeg(16, 8), {}, ".jpg");
  auto b = WriteAndOpen(w);
  auto png = b->LoadAsset<Texture2D>("png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->width(), 5);
  EXPECT_EQ(png->height(), 3);
  EXPECT_EQ(png->pixels().size(), 5u * 3u * 4u);
  EXPECT_EQ(png->GetPixel(0, 0), (std::array<std::uint8_t, 4>{0, 0, 200, 255}));
  EXPECT_EQ(png->GetPixel(4, 2), (std::array<std::uint8_t, 4>{160, 80, 200, 251}));
  auto jpg = b->LoadAsset<Texture2D>("jpg");
  ASSERT_NE(jpg, nullptr);
  EXPECT_EQ(jpg->width(), 16);
  EXPECT_EQ(jpg->height(), 8);
  const auto p = jpg->GetPixel(7, 3);
  // JPEG is lossy, so the colour may be off by a few levels. It also carries no alpha, so the
  // decoder has to supply exactly 255.
  EXPECT_NEAR(p[0], 90, 4);
  EXPECT_NEAR(p[1], 160, 4);
  EXPECT_NEAR(p[2], 220, 4);
  EXPECT_EQ(p[3], 255);

  // The same decoder serves pictures that arrive another way.
  const std::string bytes = testsupport::Png(2, 2);
  std::string error;
  auto t = Texture2D::FromImage("loose", {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &error);
  ASSERT_NE(t, nullptr) << error;
  // An empty span is the failing input here. The texture decoded just before is 2 wide and must
  // still be so afterwards.
  EXPECT_FALSE(t->LoadImage(std::span<const std::uint8_t>{}, &error));
  EXPECT_EQ(t->width(), 2) << "a failed decode leaves the texture as it was";
}

TEST_F(BundleAssetsTest, ShadersAndMaterialsKeepPropertiesKeywordsAndDefaults) {
  BundleWriter w("looks.ab");
  w.AddInlineAsset("rim", "Shader", R"({"name": "Model/Rim", "renderQueue": 2450, "keywords": ["RIM_LIGHT_ON"],
      "properties": [{"name": "_RimColor", "type": "Color", "default": [1, 0, 0]},
                     {"name": "_RimPower", "type": "Float", "default": 2},
                     {"name": "_MainTex", "type": "Texture"}]})");
  w.AddAsset("skin", "Texture", testsupport::Png(1, 1));
  // A {"ref": N} is an index into the reference list given with the asset: 0 is rim and 1 is skin.
  // An empty bundle name in that list means the bundle being written.
  w.AddInlineAsset("hero", "Material", R"({"shader": {"ref": 0}, "keywords": ["RIM_LIGHT_ON"],
      "floats": {"_RimPower": 3.5}, "ints": {"_ZWrite": 0}, "colors": {"_Tint": [0.5, 0.5, 0.5, 1]},
      "textures": {"_MainTex": {"ref": 1}}})",
                   {{"", "rim"}, {"", "skin"}});
  w.AddInlineAsset("byname", "Material", R"({"shader": "UI/Default"})");
  auto b = WriteAndOpen(w);

  auto hero = b->LoadAsset<Material>("hero");
  ASSERT_NE(hero, nullptr);
  auto rim = b->LoadAsset<Shader>("rim");
  EXPECT_EQ(rim->GetName(), "Model/Rim") << "a shader is known by its own name";
  // Compares pointers, not contents: the shader loaded by name must be the very object the
  // material was linked to.
  EXPECT_EQ(hero->shader(), rim);
  EXPECT_EQ(hero->shaderName(), "Model/Rim");
  // The material's JSON gives no render queue, so 2450 has to come from its shader.
  EXPECT_EQ(hero->renderQueue(), 2450);
  EXPECT_TRUE(hero->IsKeywordEnabled("RIM_LIGHT_ON"));
  EXPECT_FLOAT_EQ(hero->GetFloat("_RimPower"), 3.5f);
  EXPECT_EQ(hero->GetInt("_ZWrite"), 0);
  // The shader's default lists three components, [1, 0, 0]; the missing alpha is read as 1.
  EXPECT_EQ(hero->GetColor("_RimColor"), glm::vec4(1, 0, 0, 1)) << "unset: the shader's default";
  EXPECT_EQ(hero->GetTexture("_MainTex"), b->LoadAsset<Texture2D>("skin"));
  // A property counts as present if either side knows it: _RimColor is declared by the shader
  // alone, _Tint is set by the material alone.
  EXPECT_TRUE(hero->HasProperty("_RimColor"));
  EXPECT_TRUE(hero->HasProperty("_Tint"));
  EXPECT_FALSE(hero->HasProperty("_Nothing"));
  EXPECT_EQ(Shader::PropertyName(Shader::PropertyToID("_RimPower")), "_RimPower");

  // The copy keeps the name but must not share keyword or float storage with its source, so it is
  // changed first and the source is checked afterwards.
  auto copy = hero->Copy();
  EXPECT_NE(copy, hero);
  EXPECT_EQ(copy->GetName(), "hero");
  copy->DisableKeyword("RIM_LIGHT_ON");
  copy->SetFloat("_RimPower", 1.0f);
  EXPECT_TRUE(hero->IsKeywordEnabled("RIM_LIGHT_ON"));
  EXPECT_FLOAT_EQ(hero->GetFloat("_RimPower"), 3.5f);

  auto byName = b->LoadAsset<Material>("byname");
  // A shader given by name rather than by reference leaves the pointer null here, while the name
  // is kept. Code that uses shader() has to allow for that.
  EXPECT_EQ(byName->shader(), nullptr);
  EXPECT_EQ(byName->shaderName(), "UI/Default");
}

// A component that a template names.
class Spinner : public Component {
 public:
  // Starts at 0, so the 30 seen later can only have come from the template's properties.
  double rate = 0;
  std::vector<ObjectPtr> parts;
};

TEST_F(BundleAssetsTest, TemplatesInstantiateTheirTreeAndComponents) {
  // The name given here is what a template's "type" field refers to. Registration goes through
  // static calls and not through the fixture's engine, so the test removes it again at its end.
  ComponentRegistry::Register("Spinner", [](GameObject& go, const TemplateProperties& p) {
    auto s = go.AddComponent<Spinner>();
    s->rate = p.Number("rate");
    s->parts = p.GetObjects("parts");
    return s;
  });
  BundleWriter w("props.ab");
  w.AddInlineAsset("wheel", "Mesh",
                   R"({"vertices": [0,0,0, 1,0,0, 0,2,0], "uv": [0,0, 1,0, 0,1], "triangles": [0,1,2]})");
  // The child's "parts" list names the same mesh twice on purpose, to show that duplicates are
  // kept.
  w.AddInlineAsset("windmill", "GameObject", R"({"name": "windmill", "scale": [2, 2, 2], "rotation": [0, 90, 0],
      "children": [{"name": "blades", "position": [0, 5, 0],
                    "components": [{"type": "Spinner", "properties": {"rate": 30, "parts": [{"ref": 0}, {"ref": 0}]}}]}]})",
                   {{"", "wheel"}});
  auto b = WriteAndOpen(w);
  auto mesh = b->LoadAsset<Mesh>("wheel");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices.size(), 3u);
  // The bounds come from the vertices, as the JSON states none: the largest x is 1, the largest y
  // is 2 and z stays 0.
  EXPECT_EQ(mesh->boundsMax, glm::vec3(1, 2, 0));

  auto tpl = b->LoadAsset<GameObjectTemplate>("windmill");
  ASSERT_NE(tpl, nullptr);
  auto parent = GameObject::Create("field");
  parent->transform().SetLocalPosition({10, 0, 0});
  // One instance is made under a parent and one without. The second must land in the active scene,
  // and the two must be separate objects.
  auto a = Instantiate(tpl, &parent->transform());
  auto c = Instantiate(tpl);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(a, c);
  EXPECT_EQ(a->transform().parent(), &parent->transform());
  EXPECT_EQ(c->scene(), &e.activeScene());
  auto* blades = a->transform().Find("blades");
  ASSERT_NE(blades, nullptr);
  // 5 up, scaled by 2 and turned about the vertical axis, from the field at x = 10.
  const glm::vec3 p = blades->position();
  // The local (0, 5, 0) scales to (0, 10, 0), the quarter turn leaves a point on its own axis in
  // place, and the parent adds 10 to x. The tolerance absorbs float rounding in the rotation.
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 10, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  auto spinner = blades->gameObject()->GetComponent<Spinner>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_DOUBLE_EQ(spinner->rate, 30);
  EXPECT_EQ(spinner->parts, (std::vector<ObjectPtr>{mesh, mesh}));

  // Instances outlive their bundle; the template does not.
  b->Unload(true);
  EXPECT_TRUE(a->IsAlive());
  // The pointer held here keeps the C++ object in memory, so a destroyed template is still
  // non-null. IsAlive is what tells the difference, and Instantiate answers such a template with
  // null and a logged error.
  EXPECT_FALSE(tpl->IsAlive());
  EXPECT_EQ(Instantiate(tpl), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the template windmill has been destroyed"));
  ComponentRegistry::Unregister("Spinner");
}

TEST_F(BundleAssetsTest, AudioAnimationAndRawData) {
  BundleWriter w("misc.ab");
  w.AddAsset("click", "AudioClip", testsupport::Wave(8000, 0.25), {}, ".wav");
  // This clip states its length, rate and channels in JSON and has no samples, whereas the length
  // of "click" follows from its WAVE data.
  w.AddInlineAsset("music", "AudioClip", R"({"length": 93.5, "frequency": 48000, "channels": 2})");
  w.AddInlineAsset("walk", "AnimationClip", R"({"length": 1.2, "loop": true})");
  w.AddInlineAsset("hero", "AnimatorController",
                   R"({"parameters": [{"name": "speed"}, {"name": "hit", "type": "Trigger"}],
      "states": [{"name": "idle"}, {"name": "walk", "clip": {"ref": 0}, "speed": 1.5}], "defaultState": "walk"})",
                   {{"", "walk"}});
  // Navigation data is checked when it is packed and read, so it is real data here.
  const std::vector<glm::vec3> floor = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
  // Two triangles share the diagonal 0-2 and together cover the 10 x 10 square.
  const std::vector<std::array<int, 3>> tris = {{0, 1, 2}, {0, 2, 3}};
  std::vector<std::uint8_t> nav;
  ASSERT_TRUE(NavMeshBuilder::Build(floor, tris, {}, nav));
  // Building the string from iterators keeps zero bytes, which a C string conversion would cut at.
  w.AddAsset("navmesh", "NavMeshData", std::string(nav.begin(), nav.end()));
  auto b = WriteAndOpen(w);

  auto click = b->LoadAsset<AudioClip>("click");
  ASSERT_NE(click, nullptr);
  EXPECT_FLOAT_EQ(click->length(), 0.25f);
  EXPECT_EQ(click->frequency(), 8000);
  EXPECT_EQ(click->channels(), 1);
  EXPECT_FLOAT_EQ(b->LoadAsset<AudioClip>("music")->length(), 93.5f);
  auto hero = b->LoadAsset<AnimatorController>("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->defaultState, "walk");
  ASSERT_NE(hero->FindState("walk"), nullptr);
  EXPECT_EQ(hero->FindState("walk")->clip, b->LoadAsset<AnimationClip>("walk"));
  EXPECT_TRUE(hero->FindState("walk")->clip->isLooping());
  // "hit" is the second parameter, hence index 1. Using at() throws if the list came out shorter,
  // instead of reading past its end.
  EXPECT_EQ(hero->parameters.at(1).type, AnimatorController::ParameterType::Trigger);
  EXPECT_EQ(b->LoadAsset<NavMeshData>("navmesh")->bytes(), nav);
}

TEST_F(BundleAssetsTest, FontsAreCheckedBeforeTheyAreRead) {
  const std::filesystem::path ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The font comes from the system, so a machine without it skips the test instead of failing it.
  if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "needs the fonts-dejavu-core package";
  const std::string bytes = testsupport::ReadFile(ttf);
  BundleWriter w("fonts.ab");
  w.AddAsset("ui", "Font", bytes, {}, ".ttf");
  auto b = WriteAndOpen(w);
  auto font = b->LoadAsset<Font>("ui");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->unitsPerEm(), 2048);
  EXPECT_GT(font->ascent(), 0);
  EXPECT_LT(font->descent(), 0);
  EXPECT_TRUE(font->HasCharacter(U'A'));
  EXPECT_FALSE(font->HasCharacter(U'\U0010FFFD'));

  // Cut short, or with its character map pointing elsewhere: refused, not read.
  std::string error;
  // The first 2000 bytes still hold the header and table directory, but the directory lists tables
  // that lie beyond the cut.
  EXPECT_EQ(Font::FromTrueType("cut", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2000), &error), nullptr);
  EXPECT_NE(error.find("runs past"), std::string::npos) << error;
  std::vector<std::uint8_t> broken(bytes.begin(), bytes.end());
  const auto cmap = std::search(broken.begin(), broken.end(), std::begin("cmap"), std::end("cmap") - 1);
  ASSERT_NE(cmap, broken.end());
  // A directory record is a 4-byte tag, checksum, offset and length, so bytes 8 to 11 after the
  // tag's start are the offset. It becomes 0xFFFFFFFF, far past the end of the file.
  std::fill(cmap + 8, cmap + 12, 0xFF);  // its table offset
  EXPECT_EQ(Font::FromTrueType("broken", broken, &error), nullptr);
  EXPECT_NE(error.find("runs past"), std::string::npos) << error;
}

TEST_F(BundleAssetsTest, TheWriterRefusesWhatTheLoaderCouldNotRead) {
  // Each case adds its bad input through fill and names a piece of the error expected from Build.
  // The Add calls themselves report nothing.
  struct Case {
    const char* label;
    std::function<void(BundleWriter&)> fill;
    const char* error;
  } cases[] = {
      {"not an image", [](BundleWriter& w) { w.AddAsset("t", "Texture", "GIF89a..."); },
       "asset t (Texture): not a PNG or JPEG"},
      {"bad json", [](BundleWriter& w) { w.AddInlineAsset("m", "Material", "{\"floats\": "); },
       "asset m (Material): not valid JSON"},
      {"ref out of range",
       [](BundleWriter& w) {
         // With one reference listed, 0 is the sole valid index. The target m2 does exist, so the
         // index is the one thing wrong.
         w.AddInlineAsset("m", "Material", R"({"shader": {"ref": 1}})", {{"", "m2"}});
       },
       "needs N below the 1 references"},
      {"missing target",
       [](BundleWriter& w) {
         w.AddInlineAsset("m", "Material", "{}", {{"", "ghost"}});
       },
       "refers to ghost, which the bundle does not hold"},
      {"undeclared bundle",
       [](BundleWriter& w) {
         // A reference into another bundle needs a matching AddDependency call, which is left out
         // here.
         w.AddInlineAsset("m", "Material", "{}", {{"other.ab", "t"}});
       },
       "other.ab is not among the dependencies"},
      {"cycle",
       [](BundleWriter& w) {
         // x needs y and y needs x, so neither could be loaded before the other.
         w.AddInlineAsset("x", "GameObject", "{}", {{"", "y"}});
         w.AddInlineAsset("y", "GameObject", "{}", {{"", "x"}});
       },
       "lead back to it"},
      {"twice",
       [](BundleWriter& w) {
         w.AddInlineAsset("d", "TextAsset", "a");
         w.AddInlineAsset("d", "TextAsset", "b");
       },
       "appears twice"},
      {"bad type", [](BundleWriter& w) { w.AddInlineAsset("d", "no such type", "{}"); }, "is not an asset type"},
      {"bad mesh",
       [](BundleWriter& w) { w.AddInlineAsset("k", "Mesh", R"({"vertices": [0,0,0], "triangles": [0,0,1]})"); },
       "a triangle index is not a vertex index"},
      {"bad scene", [](BundleWriter& w) { w.AddScene("Assets/s.scene", R"({"roots": [{"layer": 40}]})"); },
       "\"layer\" must be a whole number"},
      {"data asset not json", [](BundleWriter& w) { w.AddAsset("desc", "AssetDesc", "name=value"); },
       "asset desc (AssetDesc): not valid JSON"},
  };
  for (const auto& c : cases) {
    BundleWriter w("bad.ab");
    // Every case starts with this valid asset, which also serves as the target that the
    // out-of-range case refers to.
    w.AddInlineAsset("m2", "TextAsset", "filler");
    c.fill(w);
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(w.Build(out, error)) << c.label;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.label << ": " << error;
    // A refused build must not leave partial output behind that a caller might write to disk.
    EXPECT_TRUE(out.empty()) << c.label;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bad.ab"));
}

TEST_F(BundleAssetsTest, TheSameInputGivesTheSameBytes) {
  // Each call uses a fresh writer, so no state carries over from the first build to the second.
  auto make = [] {
    BundleWriter w("same.ab");
    w.AddAsset("t", "Texture", testsupport::Png(8, 8), {}, ".png");
    w.AddInlineAsset("m", "Material", R"({"textures": {"_MainTex": {"ref": 0}}})", {{"", "t"}});
    w.AddScene("Assets/a.scene", R"({"roots": []})");
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_TRUE(w.Build(out, error)) << error;
    return out;
  };
  const auto first = make();
  // Guards the next line, which reads eight bytes from the start.
  ASSERT_GT(first.size(), 8u);
  EXPECT_EQ(std::string(first.begin(), first.begin() + 8), "yivqsqw0");
  EXPECT_EQ(make(), first);
}

}  // namespace
