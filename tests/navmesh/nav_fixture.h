// The scene the navigation suites walk on: a 20 x 20 floor at height 0 around the origin,
// with a wall along x = 0 from z = -5 to the far edge (z = 10), so that the only way from
// one side to the other goes round its end near z = -5.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Assets.h"
#include "engine/NavMesh.h"

namespace navtest {

struct Mesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::array<int, 3>> triangles;

  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    triangles.push_back({base, base + 1, base + 2});
    triangles.push_back({base, base + 2, base + 3});
  }
  // A closed box, its faces wound to face outward (counter-clockwise seen from outside).
  void Box(glm::vec3 lo, glm::vec3 hi) {
    Quad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z});  // top
    Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z});  // bottom
    Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z});  // -z
    Quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});  // +z
    Quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z});  // -x
    Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});  // +x
  }
};

// The floor, wound to face up.
inline Mesh Floor() {
  Mesh m;
  m.Quad({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10});
  return m;
}

inline Mesh FloorWithWall() {
  Mesh m = Floor();
  m.Box({-0.2f, 0.0f, -5.0f}, {0.2f, 3.0f, 10.0f});
  return m;
}

inline std::shared_ptr<engine::NavMeshData> Build(const Mesh& m, const std::string& name = "floor") {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!engine::NavMeshBuilder::Build(m.vertices, m.triangles, {}, bytes, &error)) return nullptr;
  return std::make_shared<engine::NavMeshData>(name, std::move(bytes));
}

}  // namespace navtest
