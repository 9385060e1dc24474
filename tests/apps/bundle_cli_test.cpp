// gcpack bundle: a manifest in, a bundle the engine opens out, and what was written on
// standard output; bad manifests fail with status 1 and write nothing. A NavMeshData entry
// may name a mesh source ("mesh"), which the build turns into navigation data; a Model
// asset names a model file that the build imports.
// gcpack ui keeps the drawing members of the sprites its package names.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cmath>
#include <cstdio>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/NavMesh.h"
#include "testsupport/TestSupport.h"

namespace {

struct Result {
  int status = -1;
  std::string output;
};

Result Gcpack(const std::string& args) {
  Result r;
  const std::string cmd = std::string(GCPACK) + " " + args + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string Png() {
  const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  std::string out;
  stbi_write_png_to_func(&Append, &out, 2, 1, 4, pixels, 8);
  return out;
}

// A floor with a crate across its middle (x -1..1, z -5..5, 1.5 high): too high to climb,
// too low to walk under.
constexpr const char* kLevelObj = R"(v -10 0 -10
v -10 0 10
v 10 0 10
v 10 0 -10
f 1 2 3 4
v -1 0 -5
v -1 0 5
v 1 0 5
v 1 0 -5
v -1 1.5 -5
v -1 1.5 5
v 1 1.5 5
v 1 1.5 -5
f 9 10 11 12
f 5 6 10 9
f 8 12 11 7
f 5 9 12 8
f 6 7 11 10
)";

TEST(GcpackBundle, BuildsTheBundleTheManifestDescribes) {
  testsupport::TempDir dir;
  const std::string png = Png();
  dir.Write("src/ui/bg.png", png);
  dir.Write("src/asset_desc.json", "{}");
  dir.Write("src/town.json", R"({"roots": [{"name": "gate"}]})");
  dir.Write("src/default.json", R"({
    "name": "default.ab",
    "assets": [
      {"name": "asset_desc", "type": "AssetDesc", "file": "asset_desc.json", "refs": [{"asset": "bg"}]},
      {"name": "bg", "type": "Texture", "file": "ui/bg.png"},
      {"name": "hello", "type": "TextAsset", "data": "hi"}],
    "scenes": [{"path": "Assets/Scenes/town.scene", "file": "town.json"}],
    "dependencies": ["shader.ab"]})");
  const auto out = dir.Path() / "out" / "default.ab";
  std::filesystem::create_directories(out.parent_path());
  const Result r = Gcpack("bundle " + (dir.Path() / "src/default.json").string() + " " + out.string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("bundle default.ab -> " + out.string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("asset asset_desc AssetDesc 2 bytes"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("asset bg Texture " + std::to_string(png.size()) + " bytes"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("asset hello TextAsset 2 bytes (inline)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("scene Assets/Scenes/town.scene"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("depends on shader.ab"), std::string::npos) << r.output;

  engine::Engine e{engine::EngineOptions{}};
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile(out.string(), 0, engine::AssetBundle::kPrefix.size(), &error);
  ASSERT_NE(bundle, nullptr) << error;
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"asset_desc", "bg", "hello"}));
  EXPECT_EQ(bundle->GetDependencies(), (std::vector<std::string>{"shader.ab"}));
  auto desc = bundle->LoadAsset<engine::DataAsset>("asset_desc");
  ASSERT_NE(desc, nullptr);
  ASSERT_EQ(desc->references().size(), 1u);
  EXPECT_EQ(desc->references()[0], bundle->LoadAsset<engine::Texture2D>("bg"));
}

// The mesh is built at build time and stored as the asset's bytes: the bundle's navigation
// data loads into the engine and routes round the crate. The other files of the manifest
// (which reaches the writer as a copy beside OUT) are still found beside the manifest.
TEST(GcpackBundle, BuildsANavigationMeshFromItsMeshSource) {
  testsupport::TempDir dir;
  dir.Write("src/meshes/level.obj", kLevelObj);
  dir.Write("src/notes/readme.txt", "walk round the crate");
  dir.Write("src/level.json", R"({
    "name": "level.ab",
    "assets": [
      {"name": "asset_desc", "type": "AssetDesc", "data": {}, "refs": [{"asset": "nav"}]},
      {"name": "nav", "type": "NavMeshData", "mesh": "meshes/level.obj", "settings": {"agentRadius": 0.5}},
      {"name": "readme", "type": "TextAsset", "file": "notes/readme.txt"}]})");
  const auto out = dir.Path() / "out" / "level.ab";
  std::filesystem::create_directories(out.parent_path());
  const Result r = Gcpack("bundle " + (dir.Path() / "src/level.json").string() + " " + out.string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("asset nav NavMeshData "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("navmesh nav built from " + (dir.Path() / "src/meshes/level.obj").string() +
                          " (12 vertices, 12 triangles)"),
            std::string::npos)
      << r.output;
  // Only the bundle is left in OUT's folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.parent_path()), {}), 1);

  engine::Engine e{engine::EngineOptions{}};
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile(out.string(), 0, engine::AssetBundle::kPrefix.size(), &error);
  ASSERT_NE(bundle, nullptr) << error;
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("readme")->text(), "walk round the crate");
  auto nav = bundle->LoadAsset<engine::NavMeshData>("nav");
  ASSERT_NE(nav, nullptr);
  auto desc = bundle->LoadAsset<engine::DataAsset>("asset_desc");
  ASSERT_NE(desc, nullptr);
  ASSERT_EQ(desc->references().size(), 1u);
  EXPECT_EQ(desc->references()[0], nav);
  ASSERT_TRUE(engine::NavMesh::AddNavMeshData(nav, &error).valid()) << error;
  engine::NavMeshPath path;
  ASSERT_TRUE(engine::NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, engine::NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 4u);
  // Round one end of the crate, half a metre (the agent's radius) clear of it.
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_GE(std::abs(path.corners[i].z), 5.0f) << i;
  EXPECT_NEAR(path.corners.back().x, 6.0f, 0.2f);

  // A manifest and an output named without a folder are beside the working directory.
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path() / "src");
  const Result bare = Gcpack("bundle level.json level.ab");
  std::filesystem::current_path(here);
  ASSERT_EQ(bare.status, 0) << bare.output;
  EXPECT_EQ(testsupport::ReadFile(dir.Path() / "src/level.ab"), testsupport::ReadFile(out));
}

TEST(GcpackBundle, BadManifestsFailAndWriteNothing) {
  testsupport::TempDir dir;
  dir.Write("bad.png", "not a picture");
  dir.Write("level.obj", kLevelObj);
  dir.Write("broken.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n");
  dir.Write("line.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [2, 0, 0]], "triangles": [[0, 1, 2]]})");
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name": "x.ab", "assets": [{"name": "a", "type": "Texture", "file": "missing.png"}]})", "no file"},
      {R"({"name": "x.ab", "assets": [{"name": "a", "type": "Texture", "file": "bad.png"}]})", "not a PNG or JPEG"},
      {R"({"assets": []})", "\"name\""},
      {R"({"name": "x.ab",
           "assets": [)",
       "m.json: malformed JSON at line 2, column 23: "},
      // Mesh sources: the reason from the mesh reader or the builder, after the asset's name.
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "broken.obj"}]})",
       "asset nav: navmesh: "},
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "broken.obj"}]})",
       "broken.obj:3: vertex index 9 is out of range (2 vertices so far)"},
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "line.json"}]})",
       "the mesh is degenerate"},
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "none.obj"}]})",
       "none.obj: no such file"},
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "level.obj",
           "settings": {"agentRadius": -1}}]})",
       "bad settings"},
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "level.obj",
           "settings": {"radius": 1}}]})",
       "asset nav: unknown setting \"radius\""},
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "Texture", "mesh": "level.obj"}]})",
       "\"mesh\" builds a NavMeshData asset, not Texture"},
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "level.obj", "file": "a.nav"}]})",
       "needs exactly one of \"file\", \"data\" and \"mesh\""},
      // Models: the importer's reason after the asset and the file.
      {R"({"name": "x.ab", "assets": [{"name": "hero", "type": "Model", "model": "hero.gltf"}]})",
       "m.json: asset hero: model "},
      {R"({"name": "x.ab", "assets": [{"name": "hero", "type": "Model", "model": "hero.gltf"}]})",
       "hero.gltf: the model file is missing"},
      {R"({"name": "x.ab", "assets": [{"name": "hero", "type": "Model", "model": "level.obj", "size": 2}]})",
       "a Model asset takes \"model\", \"shader\", \"loop\" and \"scale\", not \"size\""},
      {R"({"name": "x.ab", "assets": [{"name": "hero", "type": "Model", "model": "bad.png"}]})",
       ".png is not a supported model format"},
      // A clip or mesh name the bundle already has is the writer's repeated name.
      {R"({"name": "x.ab", "assets": [{"name": "hero", "type": "Model", "model": "level.obj"},
           {"name": "hero_mesh0", "type": "TextAsset", "data": "x"}]})",
       "hero_mesh0"},
      // Another fault of a manifest with a mesh names the manifest itself, not its copy.
      {R"({"name": "x.ab", "assets": [{"name": "nav", "type": "NavMeshData", "mesh": "level.obj"},
           {"name": "a", "type": "Texture", "file": "missing.png"}]})",
       "m.json: asset a: "},
  };
  for (const auto& [manifest, error] : cases) {
    dir.Write("m.json", manifest);
    const auto out = dir.Path() / "x.ab";
    const Result r = Gcpack("bundle " + (dir.Path() / "m.json").string() + " " + out.string());
    EXPECT_EQ(r.status, 1) << manifest;
    EXPECT_NE(r.output.find(error), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out)) << manifest;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / ".x.ab.manifest.json")) << manifest;
  }
}

}  // namespace

// gcpack ui: the packer places the sprites, but how each one is drawn (its nine-slice grid,
// whether it tiles) is the author's and reaches the package as written; a rect or other
// member given for a sprite is the packer's to decide and is replaced.
TEST(GcpackUi, KeepsTheNineSliceGridAndTilingOfTheSprites) {
  testsupport::TempDir dir;
  dir.Write("pkg/sprites/frame.png", Png());
  dir.Write("pkg/sprites/stripe.png", Png());
  dir.Write("pkg/sprites/plain.png", Png());
  dir.Write("pkg/package.json", R"({
    "components": {"Main": {"size": [10, 10], "children": [
      {"kind": "image", "name": "f", "sprite": "frame"}]}},
    "sprites": {"frame": {"scale9": [1, 0, 1, 1], "rect": [99, 99, 5, 5], "rotated": true},
                "stripe": {"tile": true}}})");
  const auto out = dir.Path() / "pkg.ab";
  const Result r = Gcpack("ui " + (dir.Path() / "pkg").string() + " " + out.string());
  ASSERT_EQ(r.status, 0) << r.output;

  engine::Engine e{engine::EngineOptions{}};
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile(out.string(), 0, engine::AssetBundle::kPrefix.size(), &error);
  ASSERT_NE(bundle, nullptr) << error;
  auto text = bundle->LoadAsset<engine::TextAsset>("pkg_fui");
  ASSERT_NE(text, nullptr);
  engine::Json doc;
  ASSERT_TRUE(engine::ParseJson(text->text(), doc));
  const engine::Json& sprites = doc["sprites"];
  ASSERT_EQ(sprites.size(), 3u) << sprites.dump();
  EXPECT_EQ(sprites["frame"]["scale9"], engine::Json::parse("[1, 0, 1, 1]"));
  EXPECT_FALSE(sprites["frame"].contains("tile"));
  EXPECT_FALSE(sprites["frame"].contains("rotated"));
  EXPECT_NE(sprites["frame"]["rect"], engine::Json::parse("[99, 99, 5, 5]"));
  EXPECT_EQ(sprites["frame"]["rect"][2], 2);
  EXPECT_EQ(sprites["stripe"]["tile"], true);
  EXPECT_FALSE(sprites["stripe"].contains("scale9"));
  EXPECT_FALSE(sprites["plain"].contains("scale9"));
  EXPECT_FALSE(sprites["plain"].contains("tile"));
}
