// Asset descriptors: the table by name, the stored form, and the boot's first asset,
// "default.ab" / "asset_desc", made by the content build and read by name.
#include <gtest/gtest.h>

#include "assets/AssetDesc.h"
#include "assets_support.h"
#include "config/GameConfig.h"
#include "engine/Log.h"

namespace {

using assetstest::AssetsWorld;
using client::AssetDesc;
using client::AssetState;

// The texture comes before the material of the same name, so it takes the name in the table and
// the material cannot be reached by it.
TEST(AssetDescTable, TheFirstObjectOfANameWinsAndTypedLookupsCheckTheType) {
  auto texture = std::make_shared<engine::Texture2D>("same", 1, 1);
  auto material = std::make_shared<engine::Material>("same");
  auto mesh = std::make_shared<engine::Mesh>("body");
  AssetDesc desc({texture, material, mesh});
  // Looked up without Init: the table is built on first use.
  EXPECT_EQ(desc.GetObj("same"), texture);
  EXPECT_EQ(desc.GetTexture("same"), texture);
  // The name is resolved first and the type checked afterwards. A material called "same" is in the
  // list, but the entry is the texture, so the answer is null and the search does not go on.
  EXPECT_EQ(desc.GetMaterial("same"), nullptr);
  EXPECT_EQ(desc.GetMesh("body"), mesh);
  EXPECT_TRUE(desc.IsInitialised());
  // The plus turns each lambda into a plain function pointer, and the stated return type makes the
  // typed getters match GetObj. Without both, the list would have no common element type.
  for (auto* lookup : {+[](AssetDesc& d) { return d.GetObj("nobody"); },
                       +[](AssetDesc& d) -> engine::ObjectPtr { return d.GetFont("nobody"); },
                       +[](AssetDesc& d) -> engine::ObjectPtr { return d.GetTextAsset("nobody"); },
                       +[](AssetDesc& d) -> engine::ObjectPtr { return d.GetGameObject("nobody"); },
                       +[](AssetDesc& d) -> engine::ObjectPtr { return d.GetAudioClip("nobody"); }})
    EXPECT_EQ(lookup(desc), nullptr);
}

TEST(AssetDescTable, AMalformedStoredFormIsRefusedWithItsReason) {
  auto obj = std::make_shared<engine::TextAsset>("t", std::vector<std::uint8_t>{});
  struct Case {
    const char* json;
    std::vector<engine::ObjectPtr> refs;
    const char* reason;
  };
  // Each row gets past the checks of the rows before it. An empty reference is reported by its own
  // index when "objects" is absent, and by the object that names it when the list is given. Index
  // 1 with one reference is already out of range.
  const Case cases[] = {
      {"{not json", {obj}, "not valid JSON"},
      {"[1, 2]", {obj}, "must be a JSON object"},
      {R"({})", {obj, nullptr}, "reference 1 is empty"},
      {R"({"objects": {"ref": 0}})", {obj}, "\"objects\" must be a list"},
      {R"({"objects": [0]})", {obj}, "object 0 must be {\"ref\": N}"},
      {R"({"objects": [{"ref": 0}, {"ref": 1}]})", {obj}, "object 1 names reference 1 of 1"},
      {R"({"objects": [{"ref": 0}]})", {nullptr}, "object 0 is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_EQ(AssetDesc::Create({"asset_desc", "AssetDesc", c.json, c.refs}, error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // An explicit empty list is valid and differs from a missing one: the default bundle below
  // stores {} and still answers for its references.
  auto made = std::dynamic_pointer_cast<AssetDesc>(
      AssetDesc::Create({"asset_desc", "AssetDesc", R"({"objects": []})", {}}, error));
  ASSERT_NE(made, nullptr) << error;
  EXPECT_TRUE(made->ObjList().empty());
}

// ---------------------------------------------------------------------------------------

class DefaultBundleTest : public AssetsWorld {
 protected:
  // GameConfig keeps the descriptor beyond a single test, so it is cleared here, even after a
  // failed or skipped test. This destructor runs before the base class's, so the descriptor is let
  // go while the asset manager still exists.
  ~DefaultBundleTest() override { client::GameConfig::SetDefaultAssetDesc(std::shared_ptr<AssetDesc>()); }

  // Builds the bundle from a manifest with the content build (gcpack bundle), or with
  // the same writer directly where the tool is not built.
  void Build(const std::string& manifest, const std::string& bundleName) {
    // The manifest goes into the folder where the test puts the files it names, such as font.ttf.
    // The bundle goes into the packaged directory, where the manager looks for it. A failed ASSERT
    // ends only this helper, not the test that called it.
    const auto dir = _app.Path() / "content";
    const auto manifestPath = dir / (bundleName + ".json");
    _app.Write("content/" + bundleName + ".json", manifest);
    const auto out = Packaged() / bundleName;
#ifdef GCPACK
    std::string output;
    ASSERT_EQ(
        testsupport::RunCommand(std::string(GCPACK) + " bundle " + manifestPath.string() + " " + out.string(), &output),
        0)
        << output;
#else
    engine::BundleWriter w;
    std::string error;
    ASSERT_TRUE(engine::BundleWriter::FromManifest(manifestPath.string(), w, error)) << error;
    ASSERT_TRUE(w.WriteFile(out.string(), error)) << error;
#endif
  }
};

TEST_F(DefaultBundleTest, TheBootsFirstAssetLoadsAndItsDescriptorAnswersByName) {
  const std::filesystem::path ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "needs a TrueType font: the fonts-dejavu-core package";
  // Needed before the copy, which does not create folders, and Build writes its manifest only
  // later.
  std::filesystem::create_directories(_app.Path() / "content");
  std::filesystem::copy_file(ttf, _app.Path() / "content" / "font.ttf");
  Build(R"({"name": "default.ab", "assets": [
      {"name": "font", "type": "Font", "file": "font.ttf"},
      {"name": "material_desc", "type": "MaterialDesc", "data": {"materials": []}},
      {"name": "asset_desc", "type": "AssetDesc", "data": {}, "refs": [{"asset": "font"}, {"asset": "material_desc"}]}]})",
        "default.ab");

  const int id = M().LoadAssetAsync("default.ab", std::string(AssetDesc::Name));
  // Await gives no value for a request still unfinished after its 50 frames, and that does not
  // equal true either.
  ASSERT_EQ(Await(id), true);
  auto desc = M().GetAssetDesc("default.ab", std::string(AssetDesc::Name));
  ASSERT_NE(desc, nullptr);
  client::GameConfig::SetDefaultAssetDesc(desc);
  // No lookup has run on this descriptor yet, so its table was built on the way here and not by
  // first use.
  ASSERT_TRUE(client::GameConfig::DefaultAssetDesc()->IsInitialised());

  auto font = client::GameConfig::DefaultAssetDesc()->GetFont("font");
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->unitsPerEm(), 0);
  auto materials = std::dynamic_pointer_cast<engine::DataAsset>(desc->GetObj("material_desc"));
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(materials->dataType(), "MaterialDesc");
  // The name exists, but as a DataAsset, so the typed getter answers null.
  EXPECT_EQ(desc->GetFont("material_desc"), nullptr);

  // The descriptor lives as long as its bundle's objects.
  M().Unload(id);
  ASSERT_TRUE(RunUntil([&] { return Info("default.ab").State() == AssetState::Unload && M().GetTaskNum() == 0; }));
  // The test's pointer keeps the C++ object in memory, but unloading the bundle ends its life as
  // an engine object, and lookups on it then give null.
  EXPECT_FALSE(desc->IsAlive());
  EXPECT_EQ(desc->GetFont("font"), nullptr);
}

// The one reference has index 0, so "ref": 3 is out of range. The bundle itself opens; it is
// creating the descriptor that fails, and the request must finish as unsuccessful with the reason
// in the log.
TEST_F(DefaultBundleTest, ADescriptorWhoseStoredFormIsWrongFailsItsLoad) {
  Build(R"({"name": "broken_desc.ab", "assets": [
      {"name": "t", "type": "TextAsset", "data": "text"},
      {"name": "asset_desc", "type": "AssetDesc", "data": {"objects": [{"ref": 3}]}, "refs": [{"asset": "t"}]}]})",
        "broken_desc.ab");
  engine::LogCapture log;
  const int id = M().LoadAssetAsync("broken_desc.ab", "asset_desc");
  EXPECT_EQ(Await(id), false);
  EXPECT_TRUE(log.Contains("names reference 3 of 1"));
  // A failed request still holds its bundle and has to be released like any other. The fixture's
  // destructor expects no bundles or tasks to remain.
  M().Unload(id);
  EXPECT_TRUE(RunUntil([&] { return Info("broken_desc.ab").State() == AssetState::Unload && M().GetTaskNum() == 0; }));
}

}  // namespace
