// The scripts' navigation: the engine's navigation-mesh class with the raw query functions
// that take plain numbers, so that a script never builds vectors for a query.
#pragma once

#include <glm/vec3.hpp>

#include "engine/NavMesh.h"

struct lua_State;

namespace client {

class NavMeshExtension {
 public:
  // x, z, maxDistance, areaMask -> true, hit x, hit z; or false. Samples at height 0.
  static int SamplePosition_s(lua_State* L);
  // sx, sy, sz, dx, dy, dz, areaMask -> true, {{x=, y=, z=}, ...}; or false.
  static int CalculatePath_s(lua_State* L);
  // sx, sy, sz, dx, dy, dz, areaMask -> whether a mesh edge blocks the straight move.
  static int DirectlyReachable_s(lua_State* L);

  // Scratch values shared by every call (main thread only).
  static glm::vec3 mSrcPos;
  static glm::vec3 mDstPos;
  static engine::NavMeshHit mHit;
};

// engine.NavMesh (SamplePosition, CalculatePath, DirectlyReachable, AddNavMeshData,
// RemoveNavMeshData, AllAreas), engine.NavMeshData and engine.NavMeshDataInstance. Needs
// engine.Object registered first.
void RegisterNavMesh(lua_State* L);

}  // namespace client
