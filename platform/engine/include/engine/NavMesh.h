// Navigation meshes: building them from triangles, loading them into the running engine,
// and the queries (nearest point, straight-line moves, paths).
//
// A NavMeshData asset holds the bytes that NavMeshBuilder makes (docs/navmesh.md gives the
// layout). NavMesh::AddNavMeshData reads and checks them; data that is truncated, of another
// format or made up gives an invalid instance and an error line, never a crash. Several data
// instances may be loaded at once: the nearest-point query looks at all of them, and a move
// or a path stays on the mesh that lies nearest to its start (meshes are not joined).
//
// The loaded meshes belong to the running engine: an engine made after another starts with
// none. Every query fails (false) when nothing is loaded or no engine runs. Main thread only.
//
// Area masks: the builder marks every walkable polygon as area 0, whose bit is 1; a query's
// area mask selects the polygons whose area bit it has (only the low 16 areas exist), and
// NavMesh::AllAreas (-1) takes them all.
#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class NavMeshData;

struct NavMeshBuildSettings {
  float cellSize = 0.2f;        // horizontal voxel size, world units
  float cellHeight = 0.2f;      // vertical voxel size
  float agentRadius = 0.5f;     // the mesh keeps this far from walls and edges
  float agentHeight = 2.0f;     // the clearance an agent needs above the ground
  float agentMaxClimb = 0.4f;   // the highest step an agent walks up
  float agentMaxSlope = 45.0f;  // the steepest walkable ground, degrees
};

class NavMeshBuilder {
 public:
  // Voxel grids larger than this (cells on a side) are refused rather than allocated.
  static constexpr int kMaxGridSide = 8192;
  // The bytes begin with a header of ours (docs/navmesh.md): "GCNM", the format version,
  // the size and the CRC-32 of the tile data that follows.
  static constexpr std::uint32_t kMagic = 0x4D4E4347u;  // "GCNM" read as little-endian
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::size_t kHeaderSize = 16;

  // Builds navigation data from a world-space triangle mesh (indices into vertices, three
  // per triangle) into the bytes of a NavMeshData asset. On bad input (no triangles, an
  // index out of range, a flat or infinitely large mesh, bad settings, no walkable ground
  // left) gives false and the reason in *error.
  static bool Build(std::span<const glm::vec3> vertices, std::span<const std::array<int, 3>> triangles,
                    const NavMeshBuildSettings& settings, std::vector<std::uint8_t>& out, std::string* error = nullptr);
};

// A loaded NavMeshData. A default instance names none; an instance of an engine that is
// gone is never valid in a later one.
struct NavMeshDataInstance {
  std::uint64_t id = 0;
  // Whether it is still loaded in the running engine.
  bool valid() const;
  void Remove() const;
  friend bool operator==(NavMeshDataInstance, NavMeshDataInstance) = default;
};

struct NavMeshHit {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  int mask = 0;  // the area bit of the polygon found
  bool hit = false;
};

enum class NavMeshPathStatus : std::uint8_t { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

class NavMeshPath {
 public:
  // The corner points from the start to the end (or to the point nearest the end that can
  // be reached, for a partial path). Reusing a path reuses its storage.
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;
  // The largest search distance a query uses; larger ones are clamped to it.
  static constexpr float kMaxSearchDistance = 100000.0f;

  static NavMeshDataInstance AddNavMeshData(const std::shared_ptr<NavMeshData>& data, std::string* error = nullptr);
  // The check that AddNavMeshData makes, without an engine: our header and checksum, then
  // every count, index, link and range of the tile that the queries follow. False and the
  // reason when the bytes are not sound. The asset decoder and the content tool use it, so
  // that such data is refused where it is packed and where it is loaded.
  static bool CheckData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  static void RemoveNavMeshData(NavMeshDataInstance instance);
  // Number of data instances loaded in the running engine.
  static int LoadedCount();

  // The nearest point of the meshes to source within maxDistance (straight-line distance).
  static bool SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance, int areaMask);
  // Moves along the mesh from source (which must lie on it: within the agent's radius
  // sideways and its height up or down) straight toward target. True when a mesh edge stops
  // the move before target; hit.position is where it stops (target when it is not stopped)
  // and hit.normal the edge's normal. False without a hit when source is off the meshes.
  static bool Raycast(glm::vec3 source, glm::vec3 target, NavMeshHit& hit, int areaMask);
  // A path over the mesh nearest to source, from source to target (both must lie on it, as
  // for Raycast), straightened into corners. True when a complete or partial path was found.
  static bool CalculatePath(glm::vec3 source, glm::vec3 target, int areaMask, NavMeshPath& path);
};

}  // namespace engine
