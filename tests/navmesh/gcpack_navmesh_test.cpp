// gcpack navmesh: a mesh in OBJ or JSON text in, NavMeshData bytes out, which a bundle
// carries and the engine loads and walks on.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/NavMesh.h"
#include "testsupport/TestSupport.h"
#include "tile_corruption.h"

using namespace engine;
using testsupport::RunTool;

namespace {

// The floor of the other suites with the wall, as an OBJ: quads, a comment, normals and a
// negative index, which the reader must take as a content tool writes them.
constexpr const char* kObj = R"(# floor and wall
o floor
v -10 0 -10
v -10 0 10
v 10 0 10
v 10 0 -10
vn 0 1 0
f 1//1 2//1 3//1 4//1
o wall
v -0.2 0 -5
v -0.2 3 -5
v 0.2 3 -5
v 0.2 0 -5
v -0.2 0 10
v -0.2 3 10
v 0.2 3 10
v 0.2 0 10
f 6 10 11 7
f 5 6 7 8
f 9 12 11 10
f 5 9 10 6
f 8 7 11 -1
)";

constexpr const char* kJson = R"({
  "vertices": [[-10, 0, -10], [-10, 0, 10], [10, 0, 10], [10, 0, -10]],
  "triangles": [[0, 1, 2], [0, 2, 3]],
  "settings": {"agentRadius": 1.0, "cellSize": 0.25}
})";

}  // namespace

TEST(GcpackNavmesh, BuildsDataThatTheEngineWalksOn) {
  testsupport::TempDir dir;
  dir.Write("scene.obj", kObj);
  dir.Write("floor.json", kJson);
  auto obj = RunTool(GCPACK, {"navmesh", (dir.Path() / "scene.obj").string(), (dir.Path() / "scene.nav").string()});
  ASSERT_EQ(obj.status, 0) << obj.out;
  EXPECT_NE(obj.out.find("(12 vertices, 12 triangles,"), std::string::npos) << obj.out;
  auto json = RunTool(GCPACK, {"navmesh", (dir.Path() / "floor.json").string(), (dir.Path() / "floor.nav").string()});
  ASSERT_EQ(json.status, 0) << json.out;

  // Into a bundle as a NavMeshData file, out of it, and into the engine.
  dir.Write("manifest.json",
            R"({"name": "nav.ab", "assets": [{"name": "scene", "type": "NavMeshData", "file": "scene.nav"},
                                 {"name": "floor", "type": "NavMeshData", "file": "floor.nav"}]})");
  auto bundle = RunTool(GCPACK, {"bundle", (dir.Path() / "manifest.json").string(), (dir.Path() / "nav.ab").string()});
  ASSERT_EQ(bundle.status, 0) << bundle.out;
  Engine engine{EngineOptions{}};
  std::string error;
  auto ab = AssetBundle::LoadFromFile((dir.Path() / "nav.ab").string(), 0, AssetBundle::kPrefix.size(), &error);
  ASSERT_TRUE(ab) << error;
  auto scene = ab->LoadAsset<NavMeshData>("scene");
  ASSERT_TRUE(scene);
  NavMeshDataInstance sceneMesh = NavMesh::AddNavMeshData(scene, &error);
  ASSERT_TRUE(sceneMesh.valid()) << error;
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::Raycast({-5, 0, 5}, {5, 0, 5}, hit, NavMesh::AllAreas));  // the wall is there
  EXPECT_FALSE(NavMesh::Raycast({-5, 0, -8}, {5, 0, -8}, hit, NavMesh::AllAreas));

  // The JSON settings were used: the agent radius of 1 keeps the mesh a metre from the
  // floor's edge (the default 0.5 would leave it at 9.5).
  sceneMesh.Remove();
  ASSERT_TRUE(NavMesh::AddNavMeshData(ab->LoadAsset<NavMeshData>("floor"), &error).valid()) << error;
  ASSERT_TRUE(NavMesh::SamplePosition({9.9f, 0, 0}, hit, 2.0f, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 9.0f, 0.3f);  // within a cell of 0.25
}

TEST(GcpackNavmesh, BadMeshesFailWithOneLine) {
  testsupport::TempDir dir;
  struct Case {
    const char* file;
    const char* content;
    std::vector<std::string> extra;
    const char* message;
  };
  const Case cases[] = {
      {"index.obj",
       "v 0 0 0\nv 1 0 0\nf 1 2 3\n",
       {},
       "index.obj:3: vertex index 3 is out of range (2 vertices so far)"},
      {"short.obj", "v 0 0\n", {}, "short.obj:1: a vertex needs three numbers"},
      {"empty.obj", "# nothing\n", {}, "the mesh is empty"},
      {"bad.json", "{\"vertices\": [[0, 0]], \"triangles\": []}", {}, "vertices[0] must be an array of three numbers"},
      {"setting.json",
       "{\"vertices\": [], \"triangles\": [], \"settings\": {\"radius\": 1}}",
       {},
       "unknown setting \"radius\""},
      {"slope.json", kJson, {"--agent-max-slope", "90"}, "bad settings"},
  };
  for (const Case& c : cases) {
    dir.Write(c.file, c.content);
    std::vector<std::string> args = {"navmesh", (dir.Path() / c.file).string(), (dir.Path() / "out.nav").string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto r = RunTool(GCPACK, args);
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(r.out.rfind("gcpack: navmesh: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.file << ": " << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.nav")) << c.file;
  }
}

// Navigation data given as a file is checked when it is packed, as the client checks it
// when it loads it: a tile that lies about its insides never gets into a bundle.
TEST(GcpackNavmesh, BundlesRefuseTilesThatLieAboutTheirInsides) {
  testsupport::TempDir dir;
  dir.Write("scene.obj", kObj);
  auto built = RunTool(GCPACK, {"navmesh", (dir.Path() / "scene.obj").string(), (dir.Path() / "scene.nav").string()});
  ASSERT_EQ(built.status, 0) << built.out;
  const std::string text = testsupport::ReadFile(dir.Path() / "scene.nav");
  const std::vector<std::uint8_t> good(text.begin(), text.end());
  dir.Write("manifest.json",
            R"({"name": "nav.ab", "assets": [{"name": "level", "type": "NavMeshData", "file": "bad.nav"}]})");
  for (const navtest::Corruption& c : navtest::Corruptions()) {
    navtest::TileView tile(good);
    ASSERT_TRUE(c.apply(tile)) << c.what;
    const std::vector<std::uint8_t> bad = tile.Pack(good);
    dir.Write("bad.nav", std::string(bad.begin(), bad.end()));
    auto r = RunTool(GCPACK, {"bundle", (dir.Path() / "manifest.json").string(), (dir.Path() / "nav.ab").string()});
    EXPECT_EQ(r.status, 1) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find("manifest.json: asset level (NavMeshData): "), std::string::npos) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find(c.error), std::string::npos) << c.what << ": " << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nav.ab")) << c.what;
  }
  dir.Write("bad.nav", text);
  auto r = RunTool(GCPACK, {"bundle", (dir.Path() / "manifest.json").string(), (dir.Path() / "nav.ab").string()});
  EXPECT_EQ(r.status, 0) << r.out;
}
