#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <zlib.h>

#include "NavMeshRaycast.h"
#include "engine/Engine.h"
#include "nav_fixture.h"
#include "tile_corruption.h"

using namespace engine;
using navtest::Build;
using navtest::FloorWithWall;

namespace {

// GoogleTest makes a new fixture for each test, so no loaded data carries over. The engine is
// declared first and so destroyed last, after the instance and the data.
class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = Build(FloorWithWall());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use data and
    // instance without checking them again.
    ASSERT_TRUE(data);
    std::string error;
    instance = NavMesh::AddNavMeshData(data, &error);
    ASSERT_TRUE(instance.valid()) << error;
  }
  Engine engine{EngineOptions{}};
  std::shared_ptr<NavMeshData> data;
  NavMeshDataInstance instance;
};

}  // namespace

TEST_F(NavMeshTest, SamplesTheNearestPointWithinTheDistance) {
  NavMeshHit hit;
  // The point hangs 5 above the floor, so the nearest ground is straight below: x and z stay, and
  // the distance is the drop of 5, well within the 10 allowed.
  ASSERT_TRUE(NavMesh::SamplePosition({3.0f, 5.0f, 2.0f}, hit, 10.0f, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 3.0f, 0.01f);
  EXPECT_NEAR(hit.position.z, 2.0f, 0.01f);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
  EXPECT_NEAR(hit.distance, 5.0f, 0.25f);
  EXPECT_GT(hit.normal.y, 0.99f);
  // The mask is the bit of the area that was hit: 1 << 0 for area 0.
  EXPECT_EQ(hit.mask, 1);
  EXPECT_TRUE(hit.hit);
  // Inside the wall the nearest ground is beside it, kept an agent radius away.
  ASSERT_TRUE(NavMesh::SamplePosition({0.0f, 0.0f, 4.0f}, hit, 2.0f, NavMesh::AllAreas));
  // The wall's face is 0.2 from the centre line and the agent radius adds 0.5, which gives 0.7;
  // the limit leaves 0.1 of slack. The absolute value accepts either side of the wall.
  EXPECT_GE(std::abs(hit.position.x), 0.6f);
  // Too far, an area mask without area 0, or a distance of zero: nothing.
  EXPECT_FALSE(NavMesh::SamplePosition({3.0f, 5.0f, 2.0f}, hit, 4.0f, NavMesh::AllAreas));
  // The hit still held true from the call before, so this shows that a failed query resets it.
  EXPECT_FALSE(hit.hit);
  // Mask 2 holds only the bit of area 1, while the floor is area 0.
  EXPECT_FALSE(NavMesh::SamplePosition({3.0f, 0.0f, 2.0f}, hit, 10.0f, 2));
  EXPECT_FALSE(NavMesh::SamplePosition({3.0f, 0.0f, 2.0f}, hit, 0.0f, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({NAN, 0.0f, 2.0f}, hit, 10.0f, NavMesh::AllAreas));
}

// The facade looks near the point first and only then in the whole box; whichever way it
// found the point, it must be the one a single search of the whole box finds.
TEST_F(NavMeshTest, SamplingNearFirstFindsWhatTheWholeBoxSearchFinds) {
  const auto& bytes = data->bytes();
  const std::size_t size = bytes.size() - NavMeshBuilder::kHeaderSize;
  // The tile must come from dtAlloc, because DT_TILE_FREE_DATA below makes the mesh its owner and
  // Detour releases it with dtFree. The header in front of it is skipped, as Detour expects the
  // bare tile.
  auto* tile = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
  std::memcpy(tile, bytes.data() + NavMeshBuilder::kHeaderSize, size);
  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  ASSERT_TRUE(dtStatusSucceed(mesh->init(tile, static_cast<int>(size), DT_TILE_FREE_DATA)));
  ASSERT_TRUE(dtStatusSucceed(query->init(mesh, 2048)));
  dtQueryFilter filter;
  // Detour's filter passes a polygon that has at least one included flag and no excluded one, so
  // this accepts whatever carries a flag.
  filter.setIncludeFlags(0xffff);
  filter.setExcludeFlags(0);
  // A fixed seed repeats the same points on each run, so the index printed on a failure leads back
  // to its point.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> across(-14.0f, 14.0f), up(-3.0f, 6.0f);
  int near = 0;
  for (int i = 0; i < 400; ++i) {
    const glm::vec3 p(across(rng), up(rng), across(rng));
    // Detour takes half extents: the box reaches 32 to each side of the point, matching the
    // distance given to SamplePosition.
    const float box[3] = {32.0f, 32.0f, 32.0f};
    dtPolyRef ref = 0;
    float pt[3];
    // Finding no polygon is still a success for Detour; ref then stays 0, which is what the
    // comparison below relies on.
    ASSERT_TRUE(dtStatusSucceed(query->findNearestPoly(&p.x, box, &filter, &ref, pt)));
    NavMeshHit hit;
    const bool found = NavMesh::SamplePosition(p, hit, 32.0f, NavMesh::AllAreas);
    ASSERT_EQ(found, ref != 0) << i;
    if (!found) continue;
    EXPECT_NEAR(hit.position.x, pt[0], 1e-4f) << i;
    EXPECT_NEAR(hit.position.y, pt[1], 1e-4f) << i;
    EXPECT_NEAR(hit.position.z, pt[2], 1e-4f) << i;
    if (hit.distance < 1.5f) ++near;
  }
  EXPECT_GT(near, 50);  // the near search was taken often enough to be tested
  // The query goes first, since it points into the mesh. Freeing the mesh releases the tile as
  // well.
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallAndNotOnOpenGround) {
  NavMeshHit hit;
  // Raycast returns true when something stops the move. At z = -8 the line passes beyond the
  // wall's end, so the result is false and the position is the target itself.
  EXPECT_FALSE(NavMesh::Raycast({-5.0f, 0.0f, -8.0f}, {5.0f, 0.0f, -8.0f}, hit, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
  EXPECT_NEAR(hit.position.x, 5.0f, 0.01f);
  ASSERT_TRUE(NavMesh::Raycast({-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, hit, NavMesh::AllAreas));
  EXPECT_TRUE(hit.hit);
  // Stopped at the wall's side, an agent radius (0.5) off its face at x = -0.2.
  EXPECT_NEAR(hit.position.x, -0.7f, 0.25f);
  EXPECT_NEAR(hit.position.z, 5.0f, 0.01f);
  // From the start at x = -5 to the stop at about -0.7 is 4.3.
  EXPECT_NEAR(hit.distance, 4.3f, 0.25f);
  // The normal points back towards the start, against the direction of the move.
  EXPECT_LT(hit.normal.x, -0.9f);
  // A start off the mesh is no move at all.
  EXPECT_FALSE(NavMesh::Raycast({0.0f, 0.0f, 30.0f}, {5.0f, 0.0f, 4.0f}, hit, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshTest, PathsAreStraightOnOpenGroundAndGoRoundTheWall) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -8.0f}, {5.0f, 0.0f, -8.0f}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // An unobstructed path is just its two ends, with no corner where polygons meet.
  ASSERT_EQ(path.corners.size(), 2u);
  EXPECT_NEAR(path.corners[0].x, -5.0f, 0.01f);
  EXPECT_NEAR(path.corners[1].x, 5.0f, 0.01f);

  ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -5.0f, 0.01f);
  EXPECT_NEAR(path.corners.back().x, 5.0f, 0.01f);
  // Every corner in between turns round the wall's end, beyond z = -5.
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    EXPECT_LT(path.corners[i].z, -5.0f) << i;
    EXPECT_LT(std::abs(path.corners[i].x), 1.5f) << i;
  }
  // With no area the path may use, there is none.
  EXPECT_FALSE(NavMesh::CalculatePath({-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, 0, path));
  // The path still held the route round the wall, so these checks show that a failure clears the
  // old corners and status.
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
}

// Detour's box query walks every cell of its tile grid that the box covers; with cells
// the size of this 20-unit tile, the longest reach and a wide agent (whose radius is the
// box of a path's ends) meant 10^8 and 10^10 empty cells per query: this took over half a
// minute then, and takes milliseconds now, so the bound is loose enough for a loaded machine.
TEST_F(NavMeshTest, WideSearchBoxesOverASmallTileAnswerPromptly) {
  const auto began = std::chrono::steady_clock::now();
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({3.0f, 50000.0f, 2.0f}, hit, NavMesh::kMaxSearchDistance, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 3.0f, 0.01f);
  EXPECT_NEAR(hit.distance, 50000.0f, 1.0f);

  instance.Remove();
  navtest::TileView tile(data->bytes());
  tile.header->walkableRadius = 1.0e6f;
  std::string error;
  const NavMeshDataInstance wide =
      NavMesh::AddNavMeshData(std::make_shared<NavMeshData>("wide", tile.Pack(data->bytes())), &error);
  ASSERT_TRUE(wide.valid()) << error;
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -8.0f}, {5.0f, 0.0f, -8.0f}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_NEAR(path.corners.back().x, 5.0f, 0.01f);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

TEST_F(NavMeshTest, InstancesComeAndGoAndBelongToTheirEngine) {
  auto second = NavMesh::AddNavMeshData(Build(navtest::Floor(), "plain"));
  ASSERT_TRUE(second.valid());
  EXPECT_EQ(NavMesh::LoadedCount(), 2);
  // Removing through the facade also invalidates the caller's handle; the second instance below
  // goes through its own Remove instead.
  NavMesh::RemoveNavMeshData(instance);
  EXPECT_FALSE(instance.valid());
  // The plain floor has no wall: the move across is free now.
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::Raycast({-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, hit, NavMesh::AllAreas));
  second.Remove();
  EXPECT_EQ(NavMesh::LoadedCount(), 0);
  EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 0.0f}, hit, 10.0f, NavMesh::AllAreas));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
}

TEST(NavMeshEngines, ANewEngineStartsWithNoNavigation) {
  auto data = Build(FloorWithWall());
  ASSERT_TRUE(data);
  // Declared outside the block so that the handle outlives the first engine and has to find out
  // that its mesh is gone.
  NavMeshDataInstance instance;
  {
    Engine first{EngineOptions{}};
    instance = NavMesh::AddNavMeshData(data);
    ASSERT_TRUE(instance.valid());
  }
  Engine next{EngineOptions{}};
  EXPECT_EQ(NavMesh::LoadedCount(), 0);
  EXPECT_FALSE(instance.valid());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, -8.0f}, hit, 10.0f, NavMesh::AllAreas));
  // The data belongs to no engine: the same object loads again into the next one.
  EXPECT_TRUE(NavMesh::AddNavMeshData(data).valid());
}

TEST(NavMeshBuild, BadMeshesAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    navtest::Mesh mesh;
    NavMeshBuildSettings settings;
    const char* message;
  };
  navtest::Mesh badIndex = navtest::Floor();
  // The floor has two triangles over four vertices, so this becomes triangle 2, counted from 0,
  // and vertex 9 does not exist.
  badIndex.triangles.push_back({0, 1, 9});
  navtest::Mesh line;
  line.vertices = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  line.triangles = {{0, 1, 2}};
  navtest::Mesh wallOnly;
  // It rises 5 over a depth of 1, a slope of about 79 degrees.
  wallOnly.Quad({0, 0, 0}, {0, 5, 1}, {5, 5, 1}, {5, 0, 0});  // steeper than any agent walks
  navtest::Mesh tiny;
  tiny.Quad({-0.3f, 0, -0.3f}, {-0.3f, 0, 0.3f}, {0.3f, 0, 0.3f}, {0.3f, 0, -0.3f});
  NavMeshBuildSettings badSlope;
  badSlope.agentMaxSlope = 95.0f;
  NavMeshBuildSettings fineCells;
  // That makes a thousand cells per unit, or a million for each square unit of floor.
  fineCells.cellSize = 0.001f;
  const Case cases[] = {
      {"empty", {}, {}, "the mesh is empty"},
      {"index", badIndex, {}, "triangle 2 refers to vertex 9, but there are 4 vertices"},
      {"line", line, {}, "degenerate"},
      {"wall only", wallOnly, {}, "no walkable ground"},
      {"narrower than the agent", tiny, {}, "no walkable ground"},
      {"slope", navtest::Floor(), badSlope, "bad settings"},
      {"too many cells", navtest::Floor(), fineCells, "too large for the cell size"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(NavMeshBuilder::Build(c.mesh.vertices, c.mesh.triangles, c.settings, out, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
  navtest::Mesh nan = navtest::Floor();
  nan.vertices[2].y = NAN;
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_FALSE(NavMeshBuilder::Build(nan.vertices, nan.triangles, {}, out, &error));
  EXPECT_NE(error.find("vertex 2 is not a finite point"), std::string::npos) << error;
}

namespace {

// Writes v in little-endian order whatever the host's byte order: 1000000 is 0x000F4240 and
// becomes 40 42 0F 00. The caller must make sure that at + 3 lies inside the buffer.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST_F(NavMeshTest, HostileDataIsRefusedWithoutACrash) {
  NavMesh::RemoveNavMeshData(instance);
  const std::vector<std::uint8_t> good = data->bytes();
  auto tryBytes = [](std::vector<std::uint8_t> bytes) {
    std::string error;
    NavMeshDataInstance i = NavMesh::AddNavMeshData(std::make_shared<NavMeshData>("bad", std::move(bytes)), &error);
    EXPECT_FALSE(i.valid());
    return error;
  };
  EXPECT_NE(tryBytes({}).find("too short"), std::string::npos);
  auto magic = good;
  magic[0] = 'X';
  EXPECT_NE(tryBytes(magic).find("bad magic"), std::string::npos);
  auto version = good;
  PutU32(version, 4, 99);
  EXPECT_NE(tryBytes(version).find("version 99 is not supported"), std::string::npos);
  EXPECT_NE(tryBytes({good.begin(), good.end() - 7}).find("truncated"), std::string::npos);
  auto flipped = good;
  flipped[NavMeshBuilder::kHeaderSize + 200] ^= 0x40;
  EXPECT_NE(tryBytes(flipped).find("checksum"), std::string::npos);

  // Data whose checksum is right but whose tile lies: every field that Detour would follow
  // is checked, so a made-up tile is refused rather than read out of bounds. Random bytes
  // over each part of the tile, with the checksum fixed up each time.
  std::mt19937 rng(7);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    auto bytes = good;
    const std::size_t tileSize = bytes.size() - NavMeshBuilder::kHeaderSize;
    const std::size_t at = NavMeshBuilder::kHeaderSize + rng() % tileSize;
    const std::size_t len = 1 + rng() % 8;
    for (std::size_t k = at; k < std::min(bytes.size(), at + len); ++k) bytes[k] = static_cast<std::uint8_t>(rng());
    PutU32(bytes, 12,
           static_cast<std::uint32_t>(
               crc32(0L, bytes.data() + NavMeshBuilder::kHeaderSize, static_cast<unsigned>(tileSize))));
    std::string error;
    NavMeshDataInstance i = NavMesh::AddNavMeshData(std::make_shared<NavMeshData>("fuzz", bytes), &error);
    if (!i.valid()) {
      ++refused;
      EXPECT_FALSE(error.empty());
      continue;
    }
    // What was accepted must answer queries without faults (the sanitizers watch).
    NavMeshHit hit;
    NavMeshPath path;
    NavMesh::SamplePosition({1.0f, 0.0f, 1.0f}, hit, 5.0f, NavMesh::AllAreas);
    NavMesh::Raycast({-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, hit, NavMesh::AllAreas);
    NavMesh::CalculatePath({-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path);
    i.Remove();
  }
  EXPECT_GT(refused, 0);
  // A tile header that claims more than there is.
  auto counts = good;
  const std::size_t vertCountAt = NavMeshBuilder::kHeaderSize + 7 * 4;
  PutU32(counts, vertCountAt, 60000);
  PutU32(counts, 12,
         static_cast<std::uint32_t>(crc32(0L, counts.data() + NavMeshBuilder::kHeaderSize,
                                          static_cast<unsigned>(counts.size() - NavMeshBuilder::kHeaderSize))));
  EXPECT_NE(tryBytes(counts).find("header describes"), std::string::npos);
  EXPECT_NE(tryBytes({}).find("'bad'"), std::string::npos);
  std::string error;
  EXPECT_FALSE(NavMesh::AddNavMeshData(nullptr, &error).valid());
  EXPECT_EQ(error, "NavMeshData: no data given");
}

TEST_F(NavMeshTest, TilesThatLieAboutTheirInsidesAreRefused) {
  // Each used to load; the first crashed the nearest-point query inside Detour (no detail
  // triangle to find a height on), the neighbour cases made straight moves loop for ever.
  for (const navtest::Corruption& c : navtest::Corruptions()) {
    navtest::TileView tile(data->bytes());
    ASSERT_TRUE(c.apply(tile)) << c.what << ": the fixture has nothing to change";
    const std::vector<std::uint8_t> bad = tile.Pack(data->bytes());
    std::string error;
    EXPECT_FALSE(NavMesh::CheckData(bad, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    error.clear();
    EXPECT_FALSE(NavMesh::AddNavMeshData(std::make_shared<NavMeshData>("bad", bad), &error).valid()) << c.what;
    EXPECT_EQ(error.rfind("NavMeshData: 'bad': ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_EQ(NavMesh::LoadedCount(), 1);
  std::string error;
  EXPECT_TRUE(NavMesh::CheckData(data->bytes(), &error)) << error;
}

namespace {

// A Detour mesh and query over tile bytes, unchecked.
struct RawMesh {
  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  explicit RawMesh(const std::vector<std::uint8_t>& bytes) {
    const std::size_t size = bytes.size() - NavMeshBuilder::kHeaderSize;
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
    std::memcpy(copy, bytes.data() + NavMeshBuilder::kHeaderSize, size);
    if (dtStatusFailed(mesh->init(copy, static_cast<int>(size), DT_TILE_FREE_DATA))) dtFree(copy);
    query->init(mesh, 2048);
  }
  ~RawMesh() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  dtPolyRef Ref(int poly) const {
    const dtNavMesh* m = mesh;
    return m->getPolyRefBase(m->getTile(0)) | static_cast<dtPolyRef>(poly);
  }
};

glm::vec3 Centroid(const navtest::TileView& t, int poly) {
  glm::vec3 c(0.0f);
  const dtPoly& p = t.polys[poly];
  for (int i = 0; i < p.vertCount; ++i)
    c += glm::vec3(t.verts[3 * p.verts[i]], t.verts[3 * p.verts[i] + 1], t.verts[3 * p.verts[i] + 2]);
  return c / static_cast<float>(p.vertCount);
}

}  // namespace

TEST_F(NavMeshTest, StraightMovesAreBoundedAndWalkAsDetourDoes) {
  const std::vector<std::uint8_t>& good = data->bytes();
  navtest::TileView tile(good);
  RawMesh raw(good);
  dtQueryFilter filter;
  // On sound data the bounded walk gives what Detour's own gives, for rays from each
  // polygon's middle to every other's and out past the mesh.
  int compared = 0;
  for (int a = 0; a < tile.header->polyCount; ++a)
    for (int b = 0; b < tile.header->polyCount; ++b) {
      const glm::vec3 from = Centroid(tile, a);
      const glm::vec3 to = from + (Centroid(tile, b) - from) * 3.0f;
      float t0 = 0, t1 = 0, n0[3], n1[3];
      dtPolyRef p0[64], p1[64];
      int c0 = 0, c1 = 0;
      const dtStatus s0 = raw.query->raycast(raw.Ref(a), &from.x, &to.x, &filter, &t0, n0, p0, &c0, 64);
      const dtStatus s1 = navdetail::Raycast(*raw.mesh, raw.Ref(a), &from.x, &to.x, filter, &t1, n1, p1, &c1, 64);
      ASSERT_EQ(s0, s1);
      EXPECT_EQ(t0, t1);
      ASSERT_EQ(c0, c1);
      EXPECT_TRUE(std::equal(p0, p0 + c0, p1));
      for (int k = 0; k < 3; ++k) EXPECT_EQ(n0[k], n1[k]);
      ++compared;
    }
  EXPECT_GT(compared, 4);

  // A polygon given, across its wall edge, the neighbour it came from: a ray from the
  // neighbour out through that wall goes back and forth between the two. Detour's own walk
  // never ends there; ours stops and fails.
  bool looped = false;
  for (int a = 0; a < tile.header->polyCount && !looped; ++a) {
    const int wall = tile.WallEdge(a);
    if (wall < 0) continue;
    for (int m = 0; m < tile.polys[a].vertCount && !looped; ++m) {
      const unsigned short nei = tile.polys[a].neis[m];
      if (nei == 0 || (nei & DT_EXT_LINK) != 0) continue;
      const int b = nei - 1;
      const dtPoly& pa = tile.polys[a];
      const float* va = &tile.verts[3 * pa.verts[wall]];
      const float* vb = &tile.verts[3 * pa.verts[(wall + 1) % pa.vertCount]];
      const glm::vec3 mid((va[0] + vb[0]) / 2, (va[1] + vb[1]) / 2, (va[2] + vb[2]) / 2);
      const glm::vec3 from = Centroid(tile, b);
      const glm::vec3 to = mid + (mid - from) * 0.25f;
      // On the sound mesh the ray must cross b, then a, and stop at a's wall edge.
      dtRaycastHit hit{};
      dtPolyRef path[8];
      hit.path = path;
      hit.maxPath = 8;
      if (dtStatusFailed(raw.query->raycast(raw.Ref(b), &from.x, &to.x, &filter, 0, &hit)) || hit.pathCount != 2 ||
          path[1] != raw.Ref(a) || hit.hitEdgeIndex != wall || hit.t > 1.0f)
        continue;
      navtest::TileView bad(good);
      bad.polys[a].neis[wall] = static_cast<unsigned short>(b + 1);
      RawMesh broken(bad.Pack(good));
      float t = 0, n[3];
      dtPolyRef out[256];
      int count = 0;
      EXPECT_TRUE(dtStatusFailed(
          navdetail::Raycast(*broken.mesh, broken.Ref(b), &from.x, &to.x, filter, &t, n, out, &count, 256)));
      EXPECT_LE(count, tile.header->polyCount + 1);
      looped = true;
    }
  }
  EXPECT_TRUE(looped) << "the fixture has no polygon with both a wall and a neighbour to go out through";
}

// No Engine is made here, and those of the other tests ended with their fixture or scope.
TEST(NavMeshNoEngine, QueriesFailWithoutARunningEngine) {
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 0.0f}, hit, 10.0f, NavMesh::AllAreas));
  std::string error;
  EXPECT_FALSE(NavMesh::AddNavMeshData(Build(navtest::Floor()), &error).valid());
  EXPECT_EQ(error, "NavMeshData: no engine is running");
}
