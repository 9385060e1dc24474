// Cameras, meshes edited in code, and the mesh filter and renderer that put them on scene
// objects: the culling mask's layer test, the mesh's refusals of edits that would break
// it, and the filter's own copy that keeps a shared mesh asset untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"

using namespace engine;

namespace {

class RenderComponents : public ::testing::Test {
 protected:
  Engine engine{EngineOptions{}};
};

// Builds a unit square in the XZ plane, its two triangles sharing the diagonal from corner 0 to
// corner 2. The vertices go in first because the indices and coordinates are checked against the
// vertex count. In both triangles the cross product of the first two edges from corner 0 points
// along +Y.
std::shared_ptr<Mesh> Quad(const char* name) {
  auto m = std::make_shared<Mesh>(name);
  const std::vector<glm::vec3> v{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  const std::vector<std::int32_t> t{0, 2, 1, 0, 3, 2};
  const std::vector<glm::vec2> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_TRUE(m->SetVertices(v));
  EXPECT_TRUE(m->SetTriangles(t));
  EXPECT_TRUE(m->SetUVs(uv));
  return m;
}

}  // namespace

TEST_F(RenderComponents, ACameraSeesTheLayersOfItsMaskOnly) {
  auto cam = GameObject::Create("cam")->AddComponent<Camera>();
  // The mask has not been set yet, so these two checks pin the default: the lowest and the highest
  // layer are both seen.
  EXPECT_TRUE(cam->CullsLayer(0));
  EXPECT_TRUE(cam->CullsLayer(31));
  struct Case {
    std::int32_t mask;
    int layer;
    bool seen;
  };
  // Layer n is bit n of the mask, so 1 << 5 shows layer 5 and neither neighbour. Layers 32 and -1
  // have no bit, and shifting a 32-bit value by either is undefined in C++, so the range has to be
  // tested before the shift, even for a mask that holds everything.
  const Case cases[] = {
      {1 << 5, 5, true},   {1 << 5, 4, false},     {1 << 5, 6, false},
      {INT32_MIN, 31, true},  // the sign bit is layer 31
      {Camera::kEverything, 32, false}, {Camera::kEverything, -1, false}, {0, 0, false},
  };
  for (const auto& c : cases) {
    cam->SetCullingMask(c.mask);
    EXPECT_EQ(cam->CullsLayer(c.layer), c.seen) << "mask " << c.mask << " layer " << c.layer;
  }
}

TEST_F(RenderComponents, AFieldOfViewStaysWithinWhatAProjectionCanHave) {
  auto cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->SetFieldOfView(45.0f);
  EXPECT_EQ(cam->fieldOfView(), 45.0f);
  cam->SetFieldOfView(0.0f);
  EXPECT_GT(cam->fieldOfView(), 0.0f);
  // A perspective projection uses the tangent of half the angle, which has no finite value at 90
  // degrees, so 180 is brought down to the maximum.
  cam->SetFieldOfView(180.0f);
  EXPECT_EQ(cam->fieldOfView(), Camera::kMaxFieldOfView);
  // Comparisons with NaN are false, so range checks alone can let it through. The setter must
  // leave the previous angle, here the maximum from the line above.
  cam->SetFieldOfView(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(cam->fieldOfView(), Camera::kMaxFieldOfView);  // unchanged
}

TEST_F(RenderComponents, AMeshRefusesEditsThatWouldBreakItAndKeepsWhatItHad) {
  auto m = Quad("q");
  EXPECT_EQ(m->boundsMax, glm::vec3(1, 0, 1));
  LogCapture log;
  // Each list breaks one rule: a count that is not a multiple of three, an index below zero, and
  // an index equal to the vertex count (four vertices allow 0 to 3).
  const std::vector<std::int32_t> notThree{0, 1};
  const std::vector<std::int32_t> negative{0, -1, 2};
  const std::vector<std::int32_t> pastTheEnd{0, 1, 4};
  for (const auto* bad : {&notThree, &negative, &pastTheEnd}) EXPECT_FALSE(m->SetTriangles(*bad));
  const std::vector<glm::vec2> threeUVs{{0, 0}, {1, 0}, {1, 1}};
  EXPECT_FALSE(m->SetUVs(threeUVs));
  const std::vector<glm::vec3> threeNormals(3, glm::vec3(0, 1, 0));
  EXPECT_FALSE(m->SetNormals(threeNormals));
  // Fewer vertices than the triangles and coordinates need.
  const std::vector<glm::vec3> two{{0, 0, 0}, {1, 0, 0}};
  EXPECT_FALSE(m->SetVertices(two));
  // One line for each refusal: three triangle lists, then the coordinates, the normals and the
  // vertices.
  EXPECT_EQ(log.Lines().size(), 6u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh q: the triangle index 4 names no vertex (it has 4)"));

  EXPECT_EQ(m->vertices.size(), 4u);
  // Indices are passed in signed and held unsigned, so a negative one has to be caught before the
  // conversion turns it into a huge index.
  EXPECT_EQ(m->triangles, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
  EXPECT_EQ(m->uv.size(), 4u);
  EXPECT_TRUE(m->normals.empty());
}

TEST_F(RenderComponents, AClearedMeshIsRebuiltInItsOwnStorage) {
  auto m = Quad("q");
  // These addresses are kept only for comparison. They stay the same if Clear keeps the capacity
  // and the new data, again four vertices and six indices, fits into it.
  const auto* vertexData = m->vertices.data();
  const auto* triangleData = m->triangles.data();
  m->Clear();
  EXPECT_TRUE(m->vertices.empty() && m->uv.empty() && m->triangles.empty());
  EXPECT_EQ(m->boundsMin, glm::vec3(0.0f));
  EXPECT_EQ(m->boundsMax, glm::vec3(0.0f));
  const std::vector<glm::vec3> v{{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}};
  const std::vector<std::int32_t> t{0, 2, 1, 0, 3, 2};
  ASSERT_TRUE(m->SetVertices(v));
  ASSERT_TRUE(m->SetTriangles(t));
  EXPECT_EQ(m->vertices.data(), vertexData);
  EXPECT_EQ(m->triangles.data(), triangleData);
  EXPECT_EQ(m->boundsMax, glm::vec3(2, 0, 3));
}

TEST_F(RenderComponents, EditingAFiltersMeshLeavesTheSharedAssetAlone) {
  auto asset = Quad("quad");
  auto go = GameObject::Create("board");
  auto filter = go->AddComponent<MeshFilter>();
  filter->SetSharedMesh(asset);
  // The first call to mesh() makes the copy and puts it in the filter in place of the asset, so
  // later calls and sharedMesh() give the same copy.
  const auto& own = filter->mesh();
  ASSERT_NE(own, asset);
  EXPECT_EQ(own->vertices, asset->vertices);
  own->Clear();
  EXPECT_EQ(asset->vertices.size(), 4u);
  EXPECT_EQ(filter->sharedMesh(), own);      // what the object shows now
  EXPECT_EQ(filter->mesh().get(), own.get());  // made once

  // With no mesh, or one destroyed with its bundle, the object gets an empty one.
  auto bare = GameObject::Create("bare")->AddComponent<MeshFilter>();
  EXPECT_TRUE(bare->mesh() && bare->mesh()->vertices.empty());
  auto gone = Quad("gone");
  // The test still holds the pointer, so the mesh is dead but not null. The filter has to ask
  // whether it is alive; a null check would copy the destroyed mesh.
  engine.DestroyImmediate(gone);
  auto late = GameObject::Create("late")->AddComponent<MeshFilter>();
  late->SetSharedMesh(gone);
  EXPECT_NE(late->mesh(), gone);
  EXPECT_TRUE(late->mesh()->IsAlive());
  EXPECT_TRUE(late->mesh()->vertices.empty());
}

TEST_F(RenderComponents, ARendererDrawsWithItsFirstMaterialsMainTexture) {
  auto r = GameObject::Create("r")->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  auto a = std::make_shared<Material>("a");
  auto b = std::make_shared<Material>("b");
  r->SetSharedMaterial(a);
  r->SetSharedMaterials({a, b});
  // Replaces the first entry and leaves the rest, so {a, b} becomes {b, b} and not {b}.
  r->SetSharedMaterial(b);
  EXPECT_EQ(r->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{b, b}));
  auto tex = std::make_shared<Texture2D>("atlas", 4, 4);
  b->SetMainTexture(tex);
  EXPECT_EQ(b->GetTexture("_MainTex"), tex);  // the name materials store it under
  EXPECT_EQ(r->sharedMaterial()->mainTexture(), tex);
}
