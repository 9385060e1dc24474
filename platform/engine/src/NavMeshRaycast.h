// The straight move over a loaded mesh, with a bound on its steps (NavMesh.cpp says why).
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace engine::navdetail {

// As dtNavMeshQuery::raycast (the form with t and the hit normal): t is FLT_MAX when the end
// was reached, else the part of the segment walked before a wall; path the polygons
// crossed. Fails when the walk crosses more polygons than the tile holds.
dtStatus Raycast(const dtNavMesh& mesh, dtPolyRef startRef, const float* startPos, const float* endPos,
                 const dtQueryFilter& filter, float* t, float* hitNormal, dtPolyRef* path, int* pathCount, int maxPath);

}  // namespace engine::navdetail
