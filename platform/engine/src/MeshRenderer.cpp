/*
 * Manages a filter's mesh, either shared or its own instance, and a renderer's first material.
 */
#include "engine/MeshRenderer.h"

#include "engine/GameObject.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  _sharedMesh = std::move(mesh);
  _ownsMesh = false;
}

// The first call replaces a shared mesh with a copy, so edits leave the original alone; later
// calls return that copy while it lives. A missing or dead mesh is replaced by a new one.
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

// The given mesh counts as owned, so mesh() returns it without copying.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  _sharedMesh = std::move(mesh);
  _ownsMesh = _sharedMesh != nullptr;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return _sharedMaterials.empty() ? nullptr : _sharedMaterials.front();
}

// Replaces only the first slot; further materials stay.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (_sharedMaterials.empty())
    _sharedMaterials.push_back(std::move(material));
  else
    _sharedMaterials.front() = std::move(material);
}

}  // namespace engine
