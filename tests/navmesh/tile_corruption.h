// Navigation data that passes our header and checksum but lies inside its tile: the good
// data's tile, one field changed, the checksum made right again. The engine's loader, the
// asset decoder and gcpack must all refuse each of them with its reason.
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/NavMesh.h"

namespace navtest {

// The sections of a Detour tile, in an aligned copy of it (each rounded up to 4 bytes).
struct TileView {
  // Held as 32-bit words so that the floats and structs laid over it are 4-byte aligned. The
  // pointers below lead into this buffer, so pass the view by reference: a copy's pointers would
  // still address the first view's words.
  std::vector<std::uint32_t> storage;
  dtMeshHeader* header = nullptr;
  float* verts = nullptr;
  dtPoly* polys = nullptr;
  dtPolyDetail* details = nullptr;
  unsigned char* detailTris = nullptr;
  dtBVNode* nodes = nullptr;

  // Expects good data: the counts in the tile's header are believed unchecked, and each section is
  // found by stepping over the ones before it, in Detour's order.
  explicit TileView(const std::vector<std::uint8_t>& data) {
    const std::size_t size = data.size() - engine::NavMeshBuilder::kHeaderSize;
    // Rounds up to whole words: 10 bytes take 3.
    storage.resize((size + 3) / 4);
    std::memcpy(storage.data(), data.data() + engine::NavMeshBuilder::kHeaderSize, size);
    auto* p = reinterpret_cast<unsigned char*>(storage.data());
    auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    header = reinterpret_cast<dtMeshHeader*>(p);
    const dtMeshHeader& h = *header;
    p += align(sizeof(dtMeshHeader));
    verts = reinterpret_cast<float*>(p);
    // A vertex is three floats, 12 bytes.
    p += align(12 * static_cast<std::size_t>(h.vertCount));
    polys = reinterpret_cast<dtPoly*>(p);
    // Steps over the links as well; no case changes them, so they get no pointer.
    p += align(sizeof(dtPoly) * h.polyCount) + align(sizeof(dtLink) * h.maxLinkCount);
    details = reinterpret_cast<dtPolyDetail*>(p);
    p += align(sizeof(dtPolyDetail) * h.detailMeshCount) + align(12 * static_cast<std::size_t>(h.detailVertCount));
    detailTris = p;
    // A detail triangle is four bytes: three corners, then its edge flags.
    p += align(4 * static_cast<std::size_t>(h.detailTriCount));
    nodes = reinterpret_cast<dtBVNode*>(p);
  }

  // The data again, behind our header with the checksum of the changed tile.
  std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& original) const {
    // Our header comes from the original, which must be the data this view was built from, since
    // its size decides how much of storage is copied.
    std::vector<std::uint8_t> out = original;
    const std::size_t size = out.size() - engine::NavMeshBuilder::kHeaderSize;
    std::memcpy(out.data() + engine::NavMeshBuilder::kHeaderSize, storage.data(), size);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, out.data() + engine::NavMeshBuilder::kHeaderSize, static_cast<uInt>(size)));
    // The checksum covers the tile alone and is stored low byte first in bytes 12 to 15:
    // 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return out;
  }

  // Two ground polygons that share an edge: a and its edge toward b.
  bool FindNeighbours(int& a, int& edge, int& b) const {
    // Polygons from offMeshBase on are off-mesh connections, so the search stops there.
    for (a = 0; a < header->offMeshBase; ++a)
      for (edge = 0; edge < polys[a].vertCount; ++edge) {
        // An entry is the neighbour's index plus one, so 5 means polygon 4. Zero is a wall, and
        // DT_EXT_LINK marks a portal to another tile.
        const unsigned short n = polys[a].neis[edge];
        if (n != 0 && (n & DT_EXT_LINK) == 0) {
          b = n - 1;
          return true;
        }
      }
    return false;
  }
  // An edge of polygon a with nothing across it.
  int WallEdge(int a) const {
    // Portal edges are not zero and so do not count as walls; -1 means that there is no wall edge.
    for (int k = 0; k < polys[a].vertCount; ++k)
      if (polys[a].neis[k] == 0) return k;
    return -1;
  }
  int FindNode(bool leaf) const {
    // A leaf holds a polygon index, zero or more; an inner node holds minus the number of nodes to
    // skip when its box is missed.
    for (int n = 0; n < header->bvNodeCount; ++n)
      if ((nodes[n].i >= 0) == leaf) return n;
    return -1;
  }
};

struct Corruption {
  const char* what;
  // Changes the tile; false when the data has nothing to change (which fails the test).
  std::function<bool(TileView&)> apply;
  const char* error;  // a part of the reason given
};

// Built on the first call and kept. A case edits only the view, so its change reaches the data
// through Pack.
inline const std::vector<Corruption>& Corruptions() {
  static const std::vector<Corruption> cases = {
      {"every detail mesh without triangles",
       [](TileView& t) {
         for (int i = 0; i < t.header->detailMeshCount; ++i) t.details[i].triCount = 0;
         return true;
       },
       "has no triangles"},
      {"detail triangles past the end",
       [](TileView& t) {
         // The last good triangle is detailTriCount - 1, so this base is the first one outside.
         t.details[0].triBase = static_cast<unsigned int>(t.header->detailTriCount);
         return true;
       },
       "lies outside the tile"},
      {"a detail triangle with a missing vertex",
       [](TileView& t) {
         // Corners count through the polygon's own vertices and then its detail vertices; the case
         // relies on polygon 0 having at most 250 of both together.
         t.detailTris[4 * t.details[0].triBase] = 250;
         return true;
       },
       "the height detail of polygon 0 refers to a missing vertex"},
      // Detour takes the nearest point on a polygon from the detail edges flagged as its
      // border and reads the nearest one unchecked: without any, it reads through null.
      {"detail triangles with no edge flagged as the polygon's border",
       [](TileView& t) {
         // Clears only the flags, the fourth byte: with triBase 2 and k 1 that is byte 15. The
         // corners stay valid.
         for (unsigned int k = 0; k < t.details[0].triCount; ++k) t.detailTris[4 * (t.details[0].triBase + k) + 3] = 0;
         return t.details[0].triCount > 0;
       },
       "the height detail of polygon 0 has no edge on the polygon's border"},
      {"detail triangles that repeat one corner, unflagged",
       [](TileView& t) {
         // Corner 0 exists, so the corners pass the missing-vertex check and the lack of flags is
         // left to be found.
         std::memset(t.detailTris + 4 * t.details[0].triBase, 0, 4 * std::size_t{t.details[0].triCount});
         return t.details[0].triCount > 0;
       },
       "the height detail of polygon 0 has no edge on the polygon's border"},
      {"a tile in another cell than the grid's first",
       [](TileView& t) {
         t.header->x = 3;
         return true;
       },
       "not the first of its grid"},
      {"a polygon corner past the vertices",
       [](TileView& t) {
         // With 40 vertices the last good index is 39, and this writes 40.
         t.polys[0].verts[0] = static_cast<unsigned short>(t.header->vertCount);
         return true;
       },
       "polygon 0 refers to a missing vertex"},
      {"a polygon with more corners than Detour keeps",
       [](TileView& t) {
         t.polys[0].vertCount = DT_VERTS_PER_POLYGON + 1;
         return true;
       },
       "polygon 0 has a bad number of corners"},
      {"a ground polygon marked as an off-mesh connection",
       [](TileView& t) {
         // Polygon 0 lies before offMeshBase, where only ground polygons belong. setType leaves
         // the area, which shares the byte, as it was.
         t.polys[0].setType(DT_POLYTYPE_OFFMESH_CONNECTION);
         return true;
       },
       "polygon 0 is of the wrong kind"},
      {"a neighbour across a wall edge that it does not border",
       [](TileView& t) {
         int a = 0, edge = 0, b = 0;
         if (!t.FindNeighbours(a, edge, b)) return false;
         // The polygon that was found needs a wall edge too, or the case has nothing to change.
         const int wall = t.WallEdge(a);
         if (wall < 0) return false;
         // Both polygons exist and b still names a, so only comparing the corners of the edge
         // shows the lie.
         t.polys[a].neis[wall] = static_cast<unsigned short>(b + 1);
         return true;
       },
       "but they do not share that edge"},
      {"a neighbour that does not name the polygon back",
       [](TileView& t) {
         int a = 0, edge = 0, b = 0;
         if (!t.FindNeighbours(a, edge, b)) return false;
         // Only b's side is cleared; a still names b, which leaves the link one-sided.
         for (int k = 0; k < t.polys[b].vertCount; ++k)
           if (t.polys[b].neis[k] == a + 1) t.polys[b].neis[k] = 0;
         return true;
       },
       "but they do not share that edge"},
      {"a neighbour past the polygons",
       [](TileView& t) {
         // Entries are index plus one, so with 10 polygons 10 is still good and 11 names the
         // missing polygon 10.
         t.polys[0].neis[0] = static_cast<unsigned short>(t.header->polyCount + 1);
         return true;
       },
       "polygon 0 refers to a missing neighbour"},
      {"a polygon its own neighbour",
       [](TileView& t) {
         // Entry 1 means polygon 0 itself. It is in range, so a range check alone would let it
         // through.
         t.polys[0].neis[0] = 1;
         return true;
       },
       "polygon 0 refers to a missing neighbour"},
      {"a portal to no side",
       [](TileView& t) {
         const int wall = t.WallEdge(0);
         if (wall < 0) return false;
         // The bits below DT_EXT_LINK give the side. 0x100 is no side, yet its low byte is 0, so a
         // check of that byte alone would take it for side 0.
         t.polys[0].neis[wall] = DT_EXT_LINK | 0x100;
         return true;
       },
       "portal to no side"},
      {"a search-tree leaf past the polygons",
       [](TileView& t) {
         const int n = t.FindNode(true);
         if (n < 0) return false;
         t.nodes[n].i = t.header->polyCount;
         return true;
       },
       "search tree is broken"},
      {"a search-tree subtree past the end of the tree",
       [](TileView& t) {
         const int n = t.FindNode(false);
         if (n < 0) return false;
         // The skip is longer than the whole tree, so it overshoots from any node: with 15 nodes,
         // even the root would lead to 16.
         t.nodes[n].i = -(t.header->bvNodeCount + 1);
         return true;
       },
       "search tree is broken"},
      {"a search-tree box inside out",
       [](TileView& t) {
         // Both bounds are set, so the box is inverted whatever it held before.
         t.nodes[0].bmin[0] = 60000;
         t.nodes[0].bmax[0] = 1;
         return true;
       },
       "inside-out box"},
      {"a search-tree factor that overflows its 16-bit boxes",
       [](TileView& t) {
         // Bounds are distances times this factor in 16 bits: 0.1 units would already give 100000,
         // above 65535.
         t.header->bvQuantFactor = 1.0e6f;
         return true;
       },
       "too large for its search tree"},
      {"a vertex that is not a number",
       [](TileView& t) {
         // The height of vertex 0. Comparisons with NaN are false, so a test for "below the
         // minimum or above the maximum" would not catch it.
         t.verts[1] = std::numeric_limits<float>::quiet_NaN();
         return true;
       },
       "not a finite point"},
      {"a negative climb",
       [](TileView& t) {
         // The value is finite, so a check for finite numbers alone would accept it.
         t.header->walkableClimb = -1.0f;
         return true;
       },
       "bad number"},
      {"detail mesh and polygon counts that disagree",
       [](TileView& t) {
         // Detour keeps one detail mesh for each ground polygon, so detailMeshCount must equal
         // offMeshBase.
         t.header->offMeshBase -= 1;
         return true;
       },
       "do not agree"},
  };
  return cases;
}

}  // namespace navtest
