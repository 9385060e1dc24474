// Navigation-mesh data as a bundle delivers it, and the queries the scripts make on it.
// The input is the tile data; the target puts the header (magic, version, size, CRC) in
// front of it, since a checksum would otherwise stop nearly every input at the door.
#include <recastnavigation/DetourNavMesh.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "FuzzSupport.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/NavMesh.h"

namespace {

engine::Engine& TheEngine() {
  static engine::Engine* e = new engine::Engine(engine::EngineOptions{});
  return *e;
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  TheEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  TheEngine();
  std::vector<std::uint8_t> bytes(engine::NavMeshBuilder::kHeaderSize + size);
  PutU32(bytes.data(), engine::NavMeshBuilder::kMagic);
  PutU32(bytes.data() + 4, engine::NavMeshBuilder::kVersion);
  PutU32(bytes.data() + 8, static_cast<std::uint32_t>(size));
  PutU32(bytes.data() + 12, static_cast<std::uint32_t>(crc32(0L, data, static_cast<uInt>(size))));
  if (size > 0) std::memcpy(bytes.data() + engine::NavMeshBuilder::kHeaderSize, data, size);

  auto asset = std::make_shared<engine::NavMeshData>("fuzz", std::move(bytes));
  const engine::NavMeshDataInstance instance = engine::NavMesh::AddNavMeshData(asset);
  if (!instance.valid()) return 0;

  // Points at the tile's corners, centre and edges (from its header), and beyond them.
  glm::vec3 lo(-10.0f), hi(10.0f);
  if (size >= sizeof(dtMeshHeader)) {
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    lo = {h.bmin[0], h.bmin[1], h.bmin[2]};
    hi = {h.bmax[0], h.bmax[1], h.bmax[2]};
  }
  const glm::vec3 mid = (lo + hi) * 0.5f;
  const glm::vec3 points[] = {lo, hi, mid, {lo.x, mid.y, hi.z}, {hi.x, mid.y, lo.z}, mid + (hi - lo)};
  engine::NavMeshHit hit;
  engine::NavMeshPath path;
  for (const glm::vec3& a : points) {
    engine::NavMesh::SamplePosition(a, hit, 5.0f, engine::NavMesh::AllAreas);
    for (const glm::vec3& b : points) {
      engine::NavMesh::Raycast(a, b, hit, engine::NavMesh::AllAreas);
      engine::NavMesh::CalculatePath(a, b, engine::NavMesh::AllAreas, path);
    }
  }
  instance.Remove();
  return 0;
}
