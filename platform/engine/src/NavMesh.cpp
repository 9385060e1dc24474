// The running engine's navigation: the loaded meshes and the queries over them.
//
// Detour trusts its tile data completely (counts, indices and offsets are used as they
// are), so the bytes of a NavMeshData are checked here, field by field, before Detour sees
// them: an asset is content from a download, and a corrupt or made-up one must not be able
// to make the engine read or write outside the buffer.
#include "engine/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <zlib.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "EngineState.h"
#include "NavMeshRaycast.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace engine {
namespace {

constexpr int kMaxQueryNodes = 2048;
constexpr int kMaxPathPolys = 256;
// Coordinates a query accepts: Detour turns positions into tile indices with int casts.
constexpr float kMaxQueryCoordinate = 1.0e7f;
// Counts in a tile header beyond this are refused before any size is computed.
constexpr std::int64_t kMaxCount = 1 << 24;

std::atomic<std::uint64_t> g_nextNavMeshInstanceId{1};

struct Loaded {
  std::uint64_t id = 0;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  float extents[3] = {0.5f, 2.0f, 0.5f};  // how far off the mesh a point still counts as on it
  float climb = 0.0f;                     // the tile's walkable climb, which Detour's nearest-polygon ranking subtracts
};

// The navigation of one engine, kept in the engine's state so that it goes with the engine.
struct NavState {
  std::vector<Loaded> meshes;
  // Query buffers, kept so that a query allocates nothing.
  std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
  std::vector<float> straight = std::vector<float>(kMaxPathPolys * 3);
  std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxPathPolys);
  std::vector<dtPolyRef> straightRefs = std::vector<dtPolyRef>(kMaxPathPolys);

  ~NavState() { Clear(); }
  void Clear() {
    for (Loaded& l : meshes) {
      dtFreeNavMeshQuery(l.query);
      dtFreeNavMesh(l.mesh);
    }
    meshes.clear();
  }
};

NavState* Current() {
  if (!Engine::Exists()) return nullptr;
  std::shared_ptr<void>& slot = Engine::Current().state().navigation;
  if (!slot) slot = std::make_shared<NavState>();
  return static_cast<NavState*>(slot.get());
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool Finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxQueryCoordinate) return false;
  return true;
}

std::int64_t Align4(std::int64_t n) { return (n + 3) & ~std::int64_t{3}; }

// Checks a Detour tile the way Detour will read it: the sections that follow the header
// (their sizes from its counts, each rounded up to 4 bytes), then every index that a query
// follows. Gives the reason when it is not sound.
std::string CheckTile(const unsigned char* data, std::size_t size) {
  if (size < sizeof(dtMeshHeader)) return "the tile data is shorter than its header";
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC) return "the tile data is not navigation data (bad tile magic)";
  if (h.version != DT_NAVMESH_VERSION) return "the tile data has an unsupported tile version";
  const std::int64_t counts[] = {h.polyCount,       h.vertCount,       h.maxLinkCount,
                                 h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                                 h.bvNodeCount,     h.offMeshConCount, h.offMeshBase};
  for (std::int64_t c : counts)
    if (c < 0 || c > kMaxCount) return "the tile header has a count out of range";
  if (h.polyCount < 1 || h.vertCount < 3) return "the tile has no polygons";
  // A loaded mesh is one tile, in the cell at its grid's origin (where the queries look).
  if (h.x != 0 || h.y != 0 || h.layer != 0) return "the tile is not the first of its grid";
  // Polygons name their corners and neighbours in 16 bits.
  if (h.polyCount > 0xffff || h.vertCount > 0xffff) return "the tile has more polygons or vertices than a tile holds";
  // Detour writes the end of the link free list at maxLinkCount - 1.
  if (h.maxLinkCount < 1) return "the tile has no room for links";
  if (h.offMeshBase + h.offMeshConCount != h.polyCount || h.detailMeshCount != h.offMeshBase)
    return "the tile's polygon, detail and connection counts do not agree";
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !(h.bmax[0] > h.bmin[0]) || !(h.bmax[2] > h.bmin[2]) ||
      h.bmax[1] < h.bmin[1])
    return "the tile's bounds are not a box";
  if (!std::isfinite(h.bvQuantFactor) || h.bvQuantFactor <= 0.0f || !std::isfinite(h.walkableHeight) ||
      !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) || h.walkableHeight < 0.0f ||
      h.walkableRadius < 0.0f || h.walkableClimb < 0.0f || h.walkableHeight > kMaxQueryCoordinate ||
      h.walkableRadius > kMaxQueryCoordinate || h.walkableClimb > kMaxQueryCoordinate)
    return "the tile header has a bad number";
  // The search tree's box query turns (point - bmin) * factor into 16-bit integers, so the
  // tile's whole extent must fit in them on every axis.
  if (h.bvNodeCount > 0)
    for (int k = 0; k < 3; ++k)
      if (!(static_cast<double>(h.bvQuantFactor) * (static_cast<double>(h.bmax[k]) - h.bmin[k]) < 65535.0))
        return "the tile is too large for its search tree's resolution";

  const std::int64_t headerSize = Align4(sizeof(dtMeshHeader));
  const std::int64_t vertsSize = Align4(std::int64_t{12} * h.vertCount);
  const std::int64_t polysSize = Align4(static_cast<std::int64_t>(sizeof(dtPoly)) * h.polyCount);
  const std::int64_t linksSize = Align4(static_cast<std::int64_t>(sizeof(dtLink)) * h.maxLinkCount);
  const std::int64_t detailMeshesSize = Align4(static_cast<std::int64_t>(sizeof(dtPolyDetail)) * h.detailMeshCount);
  const std::int64_t detailVertsSize = Align4(std::int64_t{12} * h.detailVertCount);
  const std::int64_t detailTrisSize = Align4(std::int64_t{4} * h.detailTriCount);
  const std::int64_t bvSize = Align4(static_cast<std::int64_t>(sizeof(dtBVNode)) * h.bvNodeCount);
  const std::int64_t offMeshSize = Align4(static_cast<std::int64_t>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
  const std::int64_t total = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize +
                             detailTrisSize + bvSize + offMeshSize;
  if (total != static_cast<std::int64_t>(size))
    return "the tile data is " + std::to_string(size) + " bytes but its header describes " + std::to_string(total);

  const unsigned char* p = data + headerSize;
  const auto* verts = reinterpret_cast<const float*>(p);
  p += vertsSize;
  const auto* polys = reinterpret_cast<const dtPoly*>(p);
  p += polysSize + linksSize;
  const auto* details = reinterpret_cast<const dtPolyDetail*>(p);
  p += detailMeshesSize;
  const auto* detailVerts = reinterpret_cast<const float*>(p);
  p += detailVertsSize;
  const unsigned char* detailTris = p;
  p += detailTrisSize;
  const auto* nodes = reinterpret_cast<const dtBVNode*>(p);
  p += bvSize;
  const auto* cons = reinterpret_cast<const dtOffMeshConnection*>(p);

  if (!Finite(verts, 3 * h.vertCount) || !Finite(detailVerts, 3 * h.detailVertCount))
    return "the tile has a vertex that is not a finite point";
  const std::string bad = "polygon ";
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    const std::string which = bad + std::to_string(i);
    const bool offMesh = i >= h.offMeshBase;
    if ((poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) != offMesh)
      return which + " is of the wrong kind for its place";
    if (offMesh ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON))
      return which + " has a bad number of corners";
    for (int k = 0; k < poly.vertCount; ++k)
      if (poly.verts[k] >= h.vertCount) return which + " refers to a missing vertex";
    for (int k = 0; k < poly.vertCount; ++k) {
      const unsigned short nei = poly.neis[k];
      if (nei == 0) continue;
      // A connection's ends are joined to the ground by Detour itself, from its position.
      if (offMesh) return which + " (an off-mesh connection) has a neighbour";
      if ((nei & DT_EXT_LINK) != 0) {
        // A portal to another tile: only its side (0-7) may be set. A loaded mesh has one
        // tile, so no link is ever made through it, but the value must still be one.
        if ((nei & ~(DT_EXT_LINK | 0x7)) != 0) return which + " has a portal to no side of the tile";
        continue;
      }
      // The neighbour across edge k must be another ground polygon that has the same edge,
      // walked the other way, and names this one back: the queries step from polygon to
      // polygon across shared edges, and a neighbour that does not border the edge sends a
      // straight move round in circles.
      const int j = nei - 1;
      if (j >= h.offMeshBase || j == i) return which + " refers to a missing neighbour";
      const dtPoly& other = polys[j];
      if (other.vertCount < 3 || other.vertCount > DT_VERTS_PER_POLYGON)
        return which + " refers to a missing neighbour";
      const unsigned short a = poly.verts[k];
      const unsigned short b = poly.verts[(k + 1) % poly.vertCount];
      bool shared = false;
      for (int m = 0; m < other.vertCount && !shared; ++m)
        shared = other.verts[m] == b && other.verts[(m + 1) % other.vertCount] == a && other.neis[m] == i + 1;
      if (!shared)
        return which + " names polygon " + std::to_string(j) + " as its neighbour across edge " + std::to_string(k) +
               ", but they do not share that edge";
    }
    if (offMesh) continue;
    const dtPolyDetail& d = details[i];
    // Detour finds heights and nearest points on a polygon through its detail triangles
    // and reads the nearest edge of them unchecked: every ground polygon needs at least one.
    if (d.triCount == 0) return "the height detail of polygon " + std::to_string(i) + " has no triangles";
    if (std::int64_t{d.vertBase} + d.vertCount > h.detailVertCount ||
        std::int64_t{d.triBase} + d.triCount > h.detailTriCount)
      return "the height detail of polygon " + std::to_string(i) + " lies outside the tile";
    // The nearest point on a polygon to a point outside it is taken from the detail edges
    // marked as lying on the polygon's border, and Detour reads the nearest of them without
    // asking whether there was one; the fallback for a point above the polygon whose
    // height no triangle gives reads the same way and needs such an edge too (it takes
    // inner edges as well, but a triangle that repeats one corner has none).
    bool border = false;
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = detailTris + 4 * (std::int64_t{d.triBase} + t);
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= poly.vertCount + d.vertCount)
          return "the height detail of polygon " + std::to_string(i) + " refers to a missing vertex";
      for (int k = 0; k < 3; ++k) border |= (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
    }
    if (!border) return "the height detail of polygon " + std::to_string(i) + " has no edge on the polygon's border";
  }
  for (int n = 0; n < h.bvNodeCount; ++n) {
    const dtBVNode& node = nodes[n];
    const int i = node.i;
    // A leaf names a ground polygon; any other node the number of nodes its subtree spans,
    // which the walk skips when the box misses it.
    if (i >= 0 ? i >= h.offMeshBase : (i == std::numeric_limits<int>::min() || -i > h.bvNodeCount - n))
      return "the tile's search tree is broken (node " + std::to_string(n) + ")";
    for (int k = 0; k < 3; ++k)
      if (node.bmin[k] > node.bmax[k])
        return "the tile's search tree has an inside-out box (node " + std::to_string(n) + ")";
  }
  for (int c = 0; c < h.offMeshConCount; ++c) {
    const dtOffMeshConnection& con = cons[c];
    // Detour finds connection c as polygon offMeshBase + c.
    if (con.poly != static_cast<unsigned short>(h.offMeshBase + c) || !Finite(con.pos, 6) || !std::isfinite(con.rad) ||
        con.rad < 0.0f)
      return "off-mesh connection " + std::to_string(c) + " is broken";
  }
  return {};
}

// Our header and its checksum, then the tile, in an aligned copy that Detour's allocator
// owns (Detour reads the tile in place, as structures). Gives the copy, or null and why.
unsigned char* CheckedTile(std::span<const std::uint8_t> bytes, std::string& why) {
  auto fail = [&why](std::string text) -> unsigned char* {
    why = std::move(text);
    return nullptr;
  };
  if (bytes.size() < NavMeshBuilder::kHeaderSize) return fail("too short for a navigation mesh");
  if (GetU32(bytes.data()) != NavMeshBuilder::kMagic) return fail("not navigation mesh data (bad magic)");
  if (GetU32(bytes.data() + 4) != NavMeshBuilder::kVersion)
    return fail("format version " + std::to_string(GetU32(bytes.data() + 4)) + " is not supported (this is " +
                std::to_string(NavMeshBuilder::kVersion) + ")");
  const std::uint32_t size = GetU32(bytes.data() + 8);
  if (size != bytes.size() - NavMeshBuilder::kHeaderSize)
    return fail("truncated or padded: the header gives " + std::to_string(size) + " bytes of tile data, there are " +
                std::to_string(bytes.size() - NavMeshBuilder::kHeaderSize));
  if (size > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return fail("the tile data is too large");
  const unsigned char* tileBytes = bytes.data() + NavMeshBuilder::kHeaderSize;
  if (static_cast<std::uint32_t>(crc32(0L, tileBytes, static_cast<uInt>(size))) != GetU32(bytes.data() + 12))
    return fail("the tile data does not match its checksum");
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(std::max<std::uint32_t>(size, 1)), DT_ALLOC_PERM));
  if (copy == nullptr) return fail("out of memory");
  std::memcpy(copy, tileBytes, size);
  if (std::string bad = CheckTile(copy, size); !bad.empty()) {
    dtFree(copy);
    return fail(std::move(bad));
  }
  return copy;
}

bool UsablePoint(const glm::vec3& p) { return Finite(&p.x, 3); }

void FilterFor(int areaMask, dtQueryFilter& filter) {
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<std::uint32_t>(areaMask) & 0xffffu));
  filter.setExcludeFlags(0);
}

glm::vec3 PolyNormal(const dtNavMesh& mesh, dtPolyRef ref) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)) || poly->vertCount < 3) return {0.0f, 1.0f, 0.0f};
  // Newell's normal of the polygon; Detour winds its polygons clockwise seen from above.
  glm::vec3 n(0.0f);
  for (int i = 0; i < poly->vertCount; ++i) {
    const float* a = &tile->verts[poly->verts[i] * 3];
    const float* b = &tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3];
    n.x += (a[1] - b[1]) * (a[2] + b[2]);
    n.y += (a[2] - b[2]) * (a[0] + b[0]);
    n.z += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const float len = glm::length(n);
  if (len <= 0.0f) return {0.0f, 1.0f, 0.0f};
  n /= len;
  return n.y < 0.0f ? -n : n;
}

int PolyMask(const dtNavMesh& mesh, dtPolyRef ref) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return 0;
  return poly->flags;
}

// The mesh whose polygon lies nearest to p (within its on-mesh extents), with that polygon
// and the nearest point on it.
const Loaded* NearestMesh(NavState& s, const glm::vec3& p, const dtQueryFilter& filter, dtPolyRef& ref,
                          glm::vec3& nearest) {
  const Loaded* best = nullptr;
  float bestDist = std::numeric_limits<float>::infinity();
  for (const Loaded& l : s.meshes) {
    dtPolyRef r = 0;
    float pt[3];
    if (dtStatusFailed(l.query->findNearestPoly(&p.x, l.extents, &filter, &r, pt)) || r == 0) continue;
    const float d = glm::distance(p, glm::vec3(pt[0], pt[1], pt[2]));
    if (d < bestDist) {
      bestDist = d;
      best = &l;
      ref = r;
      nearest = {pt[0], pt[1], pt[2]};
    }
  }
  return best;
}

// The height of the mesh under p on the polygon, or p's nearest point on it.
glm::vec3 OnPoly(const Loaded& l, dtPolyRef ref, glm::vec3 p) {
  float h = 0.0f;
  if (dtStatusSucceed(l.query->getPolyHeight(ref, &p.x, &h))) {
    p.y = h;
    return p;
  }
  float c[3];
  if (dtStatusSucceed(l.query->closestPointOnPoly(ref, &p.x, c, nullptr))) return {c[0], c[1], c[2]};
  return p;
}

}  // namespace

namespace navdetail {

// Detour's straight move over a mesh (dtNavMeshQuery::raycast) steps from polygon to
// polygon with no bound on the steps, so a mesh whose neighbours disagree with its edges
// keeps it walking for ever. This is the same walk with a bound: a straight segment
// enters a convex polygon at most once, so it crosses no more polygons than the tile
// holds, and a walk that goes on longer is going round in circles and fails.
// A loaded mesh is one tile, so the only links are those inside it and to its off-mesh
// connections (which a straight move does not take).
dtStatus Raycast(const dtNavMesh& mesh, dtPolyRef startRef, const float* startPos, const float* endPos,
                 const dtQueryFilter& filter, float* t, float* hitNormal, dtPolyRef* path, int* pathCount,
                 int maxPath) {
  *t = 0.0f;
  *pathCount = 0;
  dtVset(hitNormal, 0.0f, 0.0f, 0.0f);
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(startRef, &tile, &poly)) || !dtVisfinite(startPos) ||
      !dtVisfinite(endPos) || maxPath < 0)
    return DT_FAILURE | DT_INVALID_PARAM;
  dtPolyRef curRef = startRef;
  dtStatus status = DT_SUCCESS;
  float verts[DT_VERTS_PER_POLYGON * 3];
  int n = 0;
  const int maxSteps = tile->header->polyCount + 1;
  for (int step = 0; step < maxSteps; ++step) {
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    float tmin = 0.0f;
    float tmax = 0.0f;
    int segMin = -1;
    int segMax = -1;
    // The segment misses this polygon: keep the furthest t so far, as a hit.
    if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax)) break;
    if (tmax > *t) *t = tmax;
    if (n < maxPath)
      path[n++] = curRef;
    else
      status |= DT_BUFFER_TOO_SMALL;
    if (segMax == -1) {  // the end lies inside this polygon
      *t = FLT_MAX;
      break;
    }
    dtPolyRef nextRef = 0;
    const dtMeshTile* nextTile = nullptr;
    const dtPoly* nextPoly = nullptr;
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
      const dtLink& link = tile->links[i];
      if (static_cast<int>(link.edge) != segMax || link.side != 0xff) continue;
      const dtMeshTile* lt = nullptr;
      const dtPoly* lp = nullptr;
      if (dtStatusFailed(mesh.getTileAndPolyByRef(link.ref, &lt, &lp))) continue;
      // Detour's own filter test (an inline function of its library).
      const bool passes = (lp->flags & filter.getIncludeFlags()) != 0 && (lp->flags & filter.getExcludeFlags()) == 0;
      if (lp->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !passes) continue;
      nextRef = link.ref;
      nextTile = lt;
      nextPoly = lp;
      break;
    }
    if (nextRef == 0) {  // a wall: its normal, in the ground plane
      const float* va = &verts[segMax * 3];
      const float* vb = &verts[(segMax + 1 < nv ? segMax + 1 : 0) * 3];
      dtVset(hitNormal, vb[2] - va[2], 0.0f, -(vb[0] - va[0]));
      if (dtVlenSqr(hitNormal) > 0.0f) dtVnormalize(hitNormal);
      break;
    }
    if (step + 1 == maxSteps) {
      *pathCount = n;
      return DT_FAILURE;
    }
    curRef = nextRef;
    tile = nextTile;
    poly = nextPoly;
  }
  *pathCount = n;
  return status;
}

}  // namespace navdetail

bool NavMeshDataInstance::valid() const {
  NavState* s = Current();
  if (s == nullptr || id == 0) return false;
  return std::any_of(s->meshes.begin(), s->meshes.end(), [this](const Loaded& l) { return l.id == id; });
}

void NavMeshDataInstance::Remove() const { NavMesh::RemoveNavMeshData(*this); }

NavMeshDataInstance NavMesh::AddNavMeshData(const std::shared_ptr<NavMeshData>& data, std::string* error) {
  auto fail = [error](std::string text) {
    if (error != nullptr) *error = "NavMeshData: " + std::move(text);
    return NavMeshDataInstance{};
  };
  NavState* s = Current();
  if (s == nullptr) return fail("no engine is running");
  if (!data) return fail("no data given");
  const std::string& name = data->GetName();
  const std::vector<std::uint8_t>& bytes = data->bytes();
  const std::string what = "'" + name + "': ";
  std::string why;
  unsigned char* copy = CheckedTile(bytes, why);
  if (copy == nullptr) return fail(what + why);
  const auto size = static_cast<std::uint32_t>(bytes.size() - NavMeshBuilder::kHeaderSize);
  dtMeshHeader header;
  std::memcpy(&header, copy, sizeof header);

  Loaded l;
  l.mesh = dtAllocNavMesh();
  l.query = dtAllocNavMeshQuery();
  if (l.mesh == nullptr || l.query == nullptr) {
    dtFree(copy);
    dtFreeNavMesh(l.mesh);
    dtFreeNavMeshQuery(l.query);
    return fail(what + "out of memory");
  }
  l.extents[0] = l.extents[2] = std::max(header.walkableRadius, 0.25f);
  l.extents[1] = std::max(header.walkableHeight, 0.5f);
  l.climb = std::max(header.walkableClimb, 0.0f);
  // Detour's box query visits every cell of its tile grid that the box covers, one by one,
  // whether a tile lies there or not; with the grid's cells the size of the tile, a wide
  // box over a small tile (a long reach, a large agent) meant billions of empty cells. The
  // mesh is one tile, at the grid's origin, so its cell may be as large as we like: at
  // least as wide as any box a query makes, so that a box covers at most 3 cells a side.
  const float widest = std::max(kMaxSearchDistance, l.extents[0]);
  dtNavMeshParams params{};
  dtVcopy(params.orig, header.bmin);
  params.tileWidth = std::max(header.bmax[0] - header.bmin[0], widest);
  params.tileHeight = std::max(header.bmax[2] - header.bmin[2], widest);
  params.maxTiles = 1;
  params.maxPolys = header.polyCount;
  if (dtStatusFailed(l.mesh->init(&params))) {
    dtFree(copy);
    dtFreeNavMesh(l.mesh);
    dtFreeNavMeshQuery(l.query);
    return fail(what + "the navigation mesh could not be loaded");
  }
  if (dtStatusFailed(l.mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(copy);  // a tile that was not added is still ours
    dtFreeNavMesh(l.mesh);
    dtFreeNavMeshQuery(l.query);
    return fail(what + "the navigation mesh could not be loaded");
  }
  if (dtStatusFailed(l.query->init(l.mesh, kMaxQueryNodes))) {
    dtFreeNavMesh(l.mesh);
    dtFreeNavMeshQuery(l.query);
    return fail(what + "out of memory for queries");
  }
  l.id = g_nextNavMeshInstanceId.fetch_add(1, std::memory_order_relaxed);
  s->meshes.push_back(l);
  return NavMeshDataInstance{l.id};
}

bool NavMesh::CheckData(std::span<const std::uint8_t> bytes, std::string* error) {
  std::string why;
  unsigned char* tile = CheckedTile(bytes, why);
  if (tile == nullptr) {
    if (error != nullptr) *error = std::move(why);
    return false;
  }
  dtFree(tile);
  return true;
}

void NavMesh::RemoveNavMeshData(NavMeshDataInstance instance) {
  NavState* s = Current();
  if (s == nullptr || instance.id == 0) return;
  std::erase_if(s->meshes, [&](Loaded& l) {
    if (l.id != instance.id) return false;
    dtFreeNavMeshQuery(l.query);
    dtFreeNavMesh(l.mesh);
    return true;
  });
}

int NavMesh::LoadedCount() {
  NavState* s = Current();
  return s == nullptr ? 0 : static_cast<int>(s->meshes.size());
}

bool NavMesh::SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  hit.position = source;
  hit.distance = std::numeric_limits<float>::infinity();
  NavState* s = Current();
  if (s == nullptr || s->meshes.empty() || !UsablePoint(source) || !(maxDistance > 0.0f)) return false;
  const float reach = std::min(maxDistance, kMaxSearchDistance);
  const float extents[3] = {reach, reach, reach};
  dtQueryFilter filter;
  FilterFor(areaMask, filter);
  // A narrow search first: the search box's cost grows with the polygons it holds, and
  // the scripts snap within 32 units. Detour ranks a polygon by a distance never above the
  // true one and never below it less the mesh's climb, and a polygon outside the narrow
  // box is at least its reach away; so a point found nearer than the reach less the climb
  // is the one the wide search would find too.
  constexpr float kNarrowReach = 2.0f;
  const float narrow[3] = {kNarrowReach, kNarrowReach, kNarrowReach};
  for (const Loaded& l : s->meshes) {
    dtPolyRef ref = 0;
    float pt[3];
    const bool near = reach > kNarrowReach &&
                      dtStatusSucceed(l.query->findNearestPoly(&source.x, narrow, &filter, &ref, pt)) && ref != 0 &&
                      glm::distance(source, glm::vec3(pt[0], pt[1], pt[2])) < kNarrowReach - l.climb;
    if (!near && (dtStatusFailed(l.query->findNearestPoly(&source.x, extents, &filter, &ref, pt)) || ref == 0))
      continue;
    const glm::vec3 p(pt[0], pt[1], pt[2]);
    const float d = glm::distance(source, p);
    if (d > reach || d >= hit.distance) continue;
    hit.position = p;
    hit.distance = d;
    hit.normal = PolyNormal(*l.mesh, ref);
    hit.mask = PolyMask(*l.mesh, ref);
    hit.hit = true;
  }
  if (!hit.hit) hit.position = source;
  return hit.hit;
}

namespace {

// What a move from source to target starts from: the running navigation, the area filter,
// and the start snapped onto the mesh nearest to it.
struct Move {
  NavState* state = nullptr;
  const Loaded* mesh = nullptr;
  dtQueryFilter filter;
  dtPolyRef startRef = 0;
  glm::vec3 start{0.0f};
};

bool BeginMove(glm::vec3 source, glm::vec3 target, int areaMask, Move& m) {
  m.state = Current();
  if (m.state == nullptr || m.state->meshes.empty() || !UsablePoint(source) || !UsablePoint(target)) return false;
  FilterFor(areaMask, m.filter);
  m.mesh = NearestMesh(*m.state, source, m.filter, m.startRef, m.start);
  return m.mesh != nullptr;
}

}  // namespace

bool NavMesh::Raycast(glm::vec3 source, glm::vec3 target, NavMeshHit& hit, int areaMask) {
  hit = NavMeshHit{};
  hit.position = source;
  Move m;
  if (!BeginMove(source, target, areaMask, m)) return false;
  NavState* s = m.state;
  const Loaded* l = m.mesh;
  const dtQueryFilter& filter = m.filter;
  const dtPolyRef startRef = m.startRef;
  const glm::vec3 start = m.start;
  float t = 0.0f;
  float normal[3] = {0.0f, 0.0f, 0.0f};
  int count = 0;
  if (dtStatusFailed(navdetail::Raycast(*l->mesh, startRef, &start.x, &target.x, filter, &t, normal, s->polys.data(),
                                        &count, kMaxPathPolys)) ||
      count == 0)
    return false;
  const dtPolyRef last = s->polys[static_cast<std::size_t>(count - 1)];
  const bool blocked = t <= 1.0f;  // FLT_MAX when the end was reached
  const glm::vec3 stop = blocked ? start + (target - start) * t : target;
  hit.position = OnPoly(*l, last, stop);
  hit.distance = glm::distance(start, hit.position);
  hit.normal = blocked ? glm::vec3(normal[0], normal[1], normal[2]) : glm::vec3(0.0f);
  hit.mask = PolyMask(*l->mesh, last);
  hit.hit = blocked;
  return blocked;
}

bool NavMesh::CalculatePath(glm::vec3 source, glm::vec3 target, int areaMask, NavMeshPath& path) {
  path.ClearCorners();
  Move m;
  if (!BeginMove(source, target, areaMask, m)) return false;
  NavState* s = m.state;
  const Loaded* l = m.mesh;
  const dtQueryFilter& filter = m.filter;
  const dtPolyRef startRef = m.startRef;
  const glm::vec3 start = m.start;
  dtPolyRef endRef = 0;
  float endPt[3];
  if (dtStatusFailed(l->query->findNearestPoly(&target.x, l->extents, &filter, &endRef, endPt)) || endRef == 0)
    return false;
  int count = 0;
  const dtStatus st =
      l->query->findPath(startRef, endRef, &start.x, endPt, &filter, s->polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(st) || count == 0) return false;
  const bool partial = s->polys[static_cast<std::size_t>(count - 1)] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  float end[3] = {endPt[0], endPt[1], endPt[2]};
  if (partial) l->query->closestPointOnPoly(s->polys[static_cast<std::size_t>(count - 1)], endPt, end, nullptr);
  int corners = 0;
  if (dtStatusFailed(l->query->findStraightPath(&start.x, end, s->polys.data(), count, s->straight.data(),
                                                s->straightFlags.data(), s->straightRefs.data(), &corners,
                                                kMaxPathPolys)) ||
      corners == 0)
    return false;
  path.corners.reserve(static_cast<std::size_t>(corners));
  for (int i = 0; i < corners; ++i)
    path.corners.emplace_back(s->straight[3 * i], s->straight[3 * i + 1], s->straight[3 * i + 2]);
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

}  // namespace engine
