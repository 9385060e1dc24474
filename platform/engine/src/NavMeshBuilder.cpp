// Building navigation data: the triangles are voxelised, the walkable ground is kept
// (eroded by the agent's radius), cut into regions and traced into convex polygons with a
// detail mesh for heights, then packed as one Detour tile behind our own header.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/NavMesh.h"

namespace engine {
namespace {

// One deleter for the Recast types: overload resolution picks the matching free function, so each
// early return in Build releases what was allocated so far.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Coordinates beyond this are refused: the voxel and tile arithmetic turns them into ints.
constexpr float kMaxCoordinate = 1.0e6f;

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Writes the lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02
// 01.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// On success out holds the header and the tile, replacing its former contents. A failure before
// the packing leaves out untouched; one in the final check empties it.
bool NavMeshBuilder::Build(std::span<const glm::vec3> vertices, std::span<const std::array<int, 3>> triangles,
                           const NavMeshBuildSettings& s, std::vector<std::uint8_t>& out, std::string* error) {
  // A NaN compares false with everything, so the range tests alone would let it through; hence
  // isfinite beside them.
  if (!Positive(s.cellSize) || !Positive(s.cellHeight) || !Positive(s.agentHeight) || !std::isfinite(s.agentRadius) ||
      s.agentRadius < 0.0f || !std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0.0f ||
      !std::isfinite(s.agentMaxSlope) || s.agentMaxSlope <= 0.0f || s.agentMaxSlope >= 90.0f)
    return Fail(error,
                "bad settings: cell size, cell height and agent height must be positive, radius and climb not "
                "negative, and the slope between 0 and 90 degrees");
  if (vertices.empty() || triangles.empty()) return Fail(error, "the mesh is empty: it needs vertices and triangles");
  if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3) ||
      triangles.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3))
    return Fail(error, "the mesh is too large");
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3& v = vertices[i];
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(v[k]) || std::fabs(v[k]) > kMaxCoordinate)
        return Fail(error, "vertex " + std::to_string(i) + " is not a finite point within " +
                               std::to_string(static_cast<int>(kMaxCoordinate)) + " units of the origin");
  }
  const int nverts = static_cast<int>(vertices.size());
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k)
      if (triangles[t][k] < 0 || triangles[t][k] >= nverts)
        return Fail(error, "triangle " + std::to_string(t) + " refers to vertex " + std::to_string(triangles[t][k]) +
                               ", but there are " + std::to_string(nverts) + " vertices");

  // glm::vec3 and std::array<int, 3> are three packed values, as Recast reads them.
  static_assert(sizeof(glm::vec3) == 3 * sizeof(float) && sizeof(std::array<int, 3>) == 3 * sizeof(int));
  const float* verts = &vertices[0].x;
  const int* tris = triangles[0].data();
  const int ntris = static_cast<int>(triangles.size());

  float bmin[3];
  float bmax[3];
  rcCalcBounds(verts, nverts, bmin, bmax);
  if (bmax[0] - bmin[0] < s.cellSize || bmax[2] - bmin[2] < s.cellSize)
    return Fail(error, "the mesh is degenerate: it covers no ground wider than one cell");

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the grid grants the agent no more than
  // its settings do. With cells 0.25 high, a height of 1.8 is 7.2 cells and becomes 8, while a
  // climb of 0.4 is 1.6 cells and becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  // Twelve world units expressed in cells: a cell size of 0.5 gives 24. Above 12 the result is 0,
  // which turns the splitting of long edges off.
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  // Both areas count cells, so the ground they stand for changes with the cell size: 64 cells of
  // side 0.5 cover 16 square units.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6.0f * s.cellSize;
  cfg.detailSampleMaxError = 1.0f * s.cellHeight;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  // Compare as doubles: a huge mesh with a tiny cell size overflows an int.
  const double gw = std::ceil((static_cast<double>(bmax[0]) - bmin[0]) / s.cellSize);
  const double gh = std::ceil((static_cast<double>(bmax[2]) - bmin[2]) / s.cellSize);
  if (gw > kMaxGridSide || gh > kMaxGridSide)
    return Fail(error, "the mesh is too large for the cell size (more than " + std::to_string(kMaxGridSide) +
                           " cells on a side)");
  // Must follow the side check, since it casts to int. It rounds to nearest where the check rounds
  // up: 10.2 cells were tested as 11 and make a grid of 10.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // A compact span keeps its clearance in 8 bits, clamped to 255, so larger limits could not be
  // told apart: height 40 with cells 0.125 high would need 320.
  if (cfg.walkableHeight > 0xff || cfg.walkableClimb > 0xff)
    return Fail(error, "bad settings: the agent is too tall or climbs too high for the cell height");

  rcContext ctx(false);
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(error, "out of memory for the voxel grid");
  // Zero means not walkable. Marking changes only triangles facing up within the slope limit; the
  // others keep 0 but are still voxelised, so walls and ceilings block the agent.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
    return Fail(error, "the triangles could not be voxelised");
  // This filter can make spans walkable, when they lie within climbing reach above walkable
  // ground; it runs first so that the ledge and clearance filters can still take them away.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail(error, "out of memory for the walkable ground");
  solid.reset();
  // Order matters: erosion shrinks the ground first, so polygons keep the agent's centre its
  // radius away from walls, and the regions are grown from the distance field. The border is 0
  // because the single tile has no neighbours to join.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(error, "the walkable ground could not be cut into regions");

  RecastPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(error, "the outlines of the walkable ground could not be traced");
  RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail(error, "the walkable ground could not be made into polygons");
  RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(error, "the height detail of the polygons could not be built");
  if (pmesh->npolys == 0)
    return Fail(error, "no walkable ground is left: the mesh has no upward surface wide enough for the agent");
  // Detour refers to vertices by 16-bit numbers and refuses 0xffff or more of them.
  if (pmesh->nverts >= 0xffff) return Fail(error, "the navigation mesh has too many vertices for one tile");

  // Every walkable polygon is area 0; its flag is that area's bit, which area masks select.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->areas[i] = 0;
    pmesh->flags[i] = 1;
  }

  // The zeroed fields leave out off-mesh links and put the tile at 0, 0, layer 0. The arrays are
  // borrowed, so pmesh and dmesh must outlive the packing call.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  // The polygon vertices are stored as whole cells from this corner, so the bounds must be the
  // ones the mesh was built with.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* tile = nullptr;
  int tileSize = 0;
  if (!dtCreateNavMeshData(&params, &tile, &tileSize) || tile == nullptr)
    return Fail(error, "the navigation data could not be packed");
  // Owned before out grows: if that allocation throws, Detour's buffer is still given back through
  // its own dtFree.
  std::unique_ptr<unsigned char, void (*)(void*)> owned(tile, &dtFree);

  // Magic at byte 0, version at 4, tile size at 8 and checksum at 12, then the tile from
  // kHeaderSize on. The checksum covers the tile alone, not the header.
  out.assign(kHeaderSize + static_cast<std::size_t>(tileSize), 0);
  PutU32(out.data(), kMagic);
  PutU32(out.data() + 4, kVersion);
  PutU32(out.data() + 8, static_cast<std::uint32_t>(tileSize));
  PutU32(out.data() + 12, static_cast<std::uint32_t>(crc32(0L, tile, static_cast<uInt>(tileSize))));
  std::memcpy(out.data() + kHeaderSize, tile, static_cast<std::size_t>(tileSize));
  // What is made must pass the loader's check (a very tall mesh for its cell size, for
  // one, does not fit the search tree's 16-bit boxes).
  if (std::string why; !NavMesh::CheckData(out, &why)) {
    out.clear();
    return Fail(error, "the navigation data built is not usable: " + why);
  }
  return true;
}

}  // namespace engine
