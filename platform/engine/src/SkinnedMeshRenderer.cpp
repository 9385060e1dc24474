/*
 * Deforms a skinned mesh on the CPU and shows the result through the object's MeshFilter.
 * SetSharedMesh drops everything derived from the old mesh, Bind finds the bones by name when
 * Deform first needs them, and Deform writes the posed vertices into a private copy. The shared
 * mesh itself is only read.
 */
#include "engine/SkinnedMeshRenderer.h"

#include <glm/mat3x3.hpp>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"

namespace engine {

// Clearing _deformed matters: two meshes can give equal skin matrices, and Deform would then skip
// the new one.
void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  _sharedMesh = std::move(mesh);
  _output = nullptr;
  _bones.clear();
  _bound = false;
  _deformed = false;
}

// _bound is set before the early return, so a failed search is not repeated on each Deform;
// SetSharedMesh allows a new one.
void SkinnedMeshRenderer::Bind() {
  _bound = true;
  _bones.clear();
  Transform* self = transform();
  if (!self || !_sharedMesh) return;
  // The model's root: the nearest object upward with an animator, else the topmost.
  Transform* root = self;
  for (Transform* t = self; t; t = t->parent()) {
    root = t;
    const GameObject* go = t->gameObject();
    if (go && go->GetComponent<Animator>()) break;
  }
  _bones.reserve(_sharedMesh->boneNames.size());
  std::size_t missing = 0;
  for (const auto& name : _sharedMesh->boneNames) {
    Transform* bone = name.empty() ? root : root->Find(name);
    GameObject* go = bone ? bone->gameObject() : nullptr;
    // A missing bone still takes a slot, because _bones is indexed like the bind poses and the
    // vertex bone indices.
    _bones.push_back(go ? std::weak_ptr<Transform>(go->GetTransform()) : std::weak_ptr<Transform>());
    if (!go) ++missing;
  }
  if (missing > 0) {
    const GameObject* go = gameObject();
    Log::Warning("SkinnedMeshRenderer on '{}': {} of the {} bones of {} are not below '{}'; they keep the bind pose",
                 go ? go->GetName() : "?", missing, _bones.size(), _sharedMesh->GetName(),
                 root->gameObject() ? root->gameObject()->GetName() : "?");
  }
}

bool SkinnedMeshRenderer::Deform() {
  if (!_sharedMesh || !_sharedMesh->IsAlive() || !_sharedMesh->isSkinned()) return false;
  Transform* self = transform();
  if (!self) return false;
  if (!_bound) Bind();
  const Mesh& src = *_sharedMesh;
  const std::size_t boneCount = src.bindposes.size();
  _skin.resize(boneCount);
  // Read from right to left, the product below takes a vertex from mesh space to the bone's space,
  // to the world and back into this object's space, where the copy's vertices are kept.
  const glm::mat4 worldToSelf = glm::inverse(self->localToWorldMatrix());
  for (std::size_t b = 0; b < boneCount; ++b) {
    auto bone = b < _bones.size() ? _bones[b].lock() : nullptr;
    // A missing bone: the identity, so its vertices stay where the mesh has them.
    _skin[b] = bone && bone->IsAlive() ? worldToSelf * bone->localToWorldMatrix() * src.bindposes[b] : glm::mat4(1.0f);
  }
  // An unchanged pose costs only the matrices; false tells the caller that no vertices were
  // rewritten.
  if (_deformed && _skin == _lastSkin) return false;

  if (!_output) {
    // Made once per shared mesh; later poses overwrite the same copy, so the filter needs no
    // further change.
    _output = src.Copy();
    _output->SetName(src.GetName() + " Skinned");
    // What is drawn: the deformed copy on the object's filter.
    if (GameObject* go = gameObject()) {
      auto filter = go->GetComponent<MeshFilter>();
      if (!filter) filter = go->AddComponent<MeshFilter>();
      filter->SetMesh(_output);
    }
  }
  Mesh& out = *_output;
  const std::size_t count = src.vertices.size();
  const bool normals = src.normals.size() == count;
  out.vertices.resize(count);
  if (normals) out.normals.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Mesh::BoneWeight& bw = src.boneWeights[i];
    glm::mat4 m(0.0f);
    float total = 0.0f;
    for (std::size_t k = 0; k < Mesh::kMaxBoneInfluences; ++k) {
      const float w = bw.weight[k];
      // An influence without weight or with an index past the bind poses is left out of the total
      // too, so the others make up for it.
      if (w <= 0.0f || bw.index[k] >= boneCount) continue;
      m += _skin[bw.index[k]] * w;
      total += w;
    }
    // Weights that do not add up to 1 are spread over what there is; none: bind pose.
    if (total <= 0.0f) {
      m = glm::mat4(1.0f);
    } else if (total != 1.0f) {
      // Weights 0.5 and 0.25 total 0.75, so they count as 2/3 and 1/3. Unscaled, the vertex would
      // be pulled towards the origin.
      m *= 1.0f / total;
    }
    out.vertices[i] = glm::vec3(m * glm::vec4(src.vertices[i], 1.0f));
    if (normals) {
      // The 3x3 part drops the translation, which must not move a direction. Scaling and blending
      // change the length, hence the division; a normal that collapses to zero keeps its source
      // value.
      const glm::vec3 n = glm::mat3(m) * src.normals[i];
      const float len = glm::length(n);
      out.normals[i] = len > 0.0f ? n / len : src.normals[i];
    }
  }
  out.RecalculateBounds();
  out.MarkChanged();  // the renderer uploads the new vertices
  // Saved only after the vertices are written, so the next comparison is against the pose the copy
  // really holds.
  _lastSkin = _skin;
  _deformed = true;
  ++_deformCount;
  return true;
}

}  // namespace engine
