/*
 * Works out which mesh a renderer draws and the world box around it. A MeshFilter keeps one mesh
 * pointer and a flag telling whether that mesh is its own. DrawnMesh looks up the filter and asks
 * it for its mesh, and WorldBounds boxes the result.
 */
#include "engine/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  _sharedMesh = std::move(mesh);
  _ownsMesh = false;
}

// Copies on first access, so edits leave other users of the shared mesh alone: "Rock" becomes
// "Rock Instance". Later calls return that copy while it is alive.
const std::shared_ptr<Mesh>& MeshFilter::mesh() {
  if (_ownsMesh && _sharedMesh && _sharedMesh->IsAlive()) return _sharedMesh;
  if (_sharedMesh && _sharedMesh->IsAlive()) {
    auto copy = _sharedMesh->Copy();
    copy->SetName(_sharedMesh->GetName() + " Instance");
    _sharedMesh = std::move(copy);
  } else {
    const GameObject* go = gameObject();
    _sharedMesh = std::make_shared<Mesh>(go ? go->GetName() : std::string("Mesh"));
  }
  _ownsMesh = true;
  return _sharedMesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  _sharedMesh = std::move(mesh);
  // Marked as owned, so mesh() returns this object without copying it.
  _ownsMesh = _sharedMesh != nullptr;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return _sharedMaterials.empty() ? nullptr : _sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (_sharedMaterials.empty())
    _sharedMaterials.push_back(std::move(material));
  else
    _sharedMaterials.front() = std::move(material);
}

bool Renderer::WorldBounds(glm::vec3& center, glm::vec3& extents) {
  const Transform* t = transform();
  return t != nullptr && WorldBounds(t->localToWorldMatrix(), center, extents);
}

bool Renderer::WorldBounds(const glm::mat4& m, glm::vec3& center, glm::vec3& extents) {
  const Mesh* mesh = DrawnMesh();
  // The outputs stay unwritten on false.
  if (mesh == nullptr) return false;
  const glm::vec3 c = 0.5f * (mesh->boundsMin + mesh->boundsMax);
  const glm::vec3 e = 0.5f * (mesh->boundsMax - mesh->boundsMin);
  // The w of 1 applies the translation here; the extents use only the 3x3 part. A quarter turn
  // about z makes extents (1, 2, 3) into (2, 1, 3).
  center = glm::vec3(m * glm::vec4(c, 1.0f));
  // The box through the matrix, boxed again (Arvo): each world axis takes the absolute
  // reach of the three local ones.
  for (int i = 0; i < 3; ++i) extents[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
  return true;
}

Mesh* MeshRenderer::DrawnMesh() {
  auto filter = _filter.lock();
  // A cached filter can be destroyed while still referenced, hence both tests.
  if (!filter || !filter->IsAlive()) {
    const GameObject* go = gameObject();
    filter = go ? go->GetComponent<MeshFilter>() : nullptr;
    _filter = filter;
  }
  if (!filter) return nullptr;
  Mesh* mesh = filter->sharedMesh().get();
  return engine::IsAlive(mesh) ? mesh : nullptr;
}

}  // namespace engine
