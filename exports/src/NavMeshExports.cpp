#include "NavMeshExports.h"

#include <lua.hpp>

#include <cstdint>

#include "engine/Assets.h"
#include "luabind/Luabind.h"

namespace client {

glm::vec3 NavMeshExtension::mSrcPos{0.0f};
glm::vec3 NavMeshExtension::mDstPos{0.0f};
engine::NavMeshHit NavMeshExtension::mHit{};

namespace {

// How far from the mesh a path's or a move's ends may be.
constexpr float kSnapDistance = 32.0f;

// The corners of the last path, kept so that a path query reuses its storage.
engine::NavMeshPath g_path;

int NoMatch(lua_State* L) {
  lua_pushboolean(L, 0);
  lua_pushliteral(L, "No matched override function to call");
  return 2;
}

// Arguments are read with the binding layer's conversions, which throw: the layer turns
// the exception into a Lua error naming the function and the argument.
float Number(lua_State* L, int i) { return lua::Stack<float>::Get(L, i); }

// Masks are bit sets: a mask written as an unsigned 32-bit number keeps its bits.
int Mask(lua_State* L, int i) {
  return static_cast<int>(static_cast<std::uint32_t>(lua::Stack<std::int64_t>::Get(L, i)));
}

void PushPoint(lua_State* L, const glm::vec3& p) {
  lua_createtable(L, 0, 3);
  lua_pushnumber(L, p.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, p.y);
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, p.z);
  lua_setfield(L, -2, "z");
}

// Reads the seven arguments of the two-point queries and snaps both ends onto the mesh.
bool SnapEnds(lua_State* L, int& mask) {
  NavMeshExtension::mSrcPos = {Number(L, 1), Number(L, 2), Number(L, 3)};
  NavMeshExtension::mDstPos = {Number(L, 4), Number(L, 5), Number(L, 6)};
  mask = Mask(L, 7);
  auto& hit = NavMeshExtension::mHit;
  if (!engine::NavMesh::SamplePosition(NavMeshExtension::mSrcPos, hit, kSnapDistance, mask)) return false;
  NavMeshExtension::mSrcPos = hit.position;
  if (!engine::NavMesh::SamplePosition(NavMeshExtension::mDstPos, hit, kSnapDistance, mask)) return false;
  NavMeshExtension::mDstPos = hit.position;
  return true;
}

}  // namespace

int NavMeshExtension::SamplePosition_s(lua_State* L) {
  if (lua_gettop(L) != 4) return NoMatch(L);
  mSrcPos = {Number(L, 1), 0.0f, Number(L, 2)};
  const float maxDistance = Number(L, 3);
  const int mask = Mask(L, 4);
  if (!engine::NavMesh::SamplePosition(mSrcPos, mHit, maxDistance, mask)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_pushboolean(L, 1);
  lua_pushnumber(L, mHit.position.x);
  lua_pushnumber(L, mHit.position.z);
  return 3;
}

int NavMeshExtension::CalculatePath_s(lua_State* L) {
  if (lua_gettop(L) != 7) return NoMatch(L);
  int mask = 0;
  if (!SnapEnds(L, mask)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  if (!engine::NavMesh::Raycast(mSrcPos, mDstPos, mHit, mask)) {
    lua_pushboolean(L, 1);
    lua_createtable(L, 2, 0);
    PushPoint(L, mSrcPos);
    lua_rawseti(L, -2, 1);
    PushPoint(L, mDstPos);
    lua_rawseti(L, -2, 2);
    return 2;
  }
  if (!engine::NavMesh::CalculatePath(mSrcPos, mDstPos, mask, g_path)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_pushboolean(L, 1);
  lua_createtable(L, static_cast<int>(g_path.corners.size()), 0);
  lua_Integer i = 1;
  for (const glm::vec3& c : g_path.corners) {
    PushPoint(L, c);
    lua_rawseti(L, -2, i++);
  }
  return 2;
}

int NavMeshExtension::DirectlyReachable_s(lua_State* L) {
  if (lua_gettop(L) != 7) return NoMatch(L);
  int mask = 0;
  if (!SnapEnds(L, mask)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  // The ray's blocked flag, as the scripts have always read it: true when an edge stops
  // the straight move.
  lua_pushboolean(L, engine::NavMesh::Raycast(mSrcPos, mDstPos, mHit, mask) ? 1 : 0);
  return 1;
}

void RegisterNavMesh(lua_State* L) {
  lua::Class<engine::NavMeshData, engine::Object>(L, "engine.NavMeshData");
  lua::Class<engine::NavMeshDataInstance>(L, "engine.NavMeshDataInstance")
      .Constructor<>()
      .Property("valid", &engine::NavMeshDataInstance::valid)
      .Method("Remove", &engine::NavMeshDataInstance::Remove);
  lua::Class<engine::NavMesh>(L, "engine.NavMesh")
      .StaticProperty("AllAreas", &engine::NavMesh::AllAreas)
      // NavMesh.AddNavMeshData(data) -> instance, error text (empty on success).
      .Static("AddNavMeshData", &engine::NavMesh::AddNavMeshData,
              "(data) Loads navigation data: its instance, and an error text when it failed.")
      .Static("RemoveNavMeshData", &engine::NavMesh::RemoveNavMeshData, "(instance)")
      .Raw("SamplePosition_s", &NavMeshExtension::SamplePosition_s,
           "The nearest point on the mesh within maxDistance of (x, 0, z): true, x, z; or false.",
           "x: number, z: number, maxDistance: number, areaMask: integer", "boolean, number?, number?")
      .Raw("CalculatePath_s", &NavMeshExtension::CalculatePath_s,
           "The corners of a path: true and {{x=, y=, z=}, ...}; or false.",
           "sx: number, sy: number, sz: number, dx: number, dy: number, dz: number, areaMask: integer",
           "boolean, table?")
      .Raw("DirectlyReachable_s", &NavMeshExtension::DirectlyReachable_s,
           "Whether a mesh edge blocks the straight move.",
           "sx: number, sy: number, sz: number, dx: number, dy: number, dz: number, areaMask: integer", "boolean");
}

}  // namespace client
