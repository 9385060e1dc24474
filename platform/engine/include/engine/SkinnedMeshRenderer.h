// Skinning on the CPU: a SkinnedMeshRenderer deforms its skinned mesh (Mesh::isSkinned)
// by the pose of the model's bones and hands the result to the MeshFilter on the same
// object, where the MeshRenderer draws it like any mesh.
//
// Bones are the objects named by the mesh's boneNames, found as paths below the model's
// root: the nearest object upward (this one included) that carries an Animator, else the
// top of the hierarchy. They are looked up on the first deformation after the mesh was
// set, so a template's children exist by then. A bone that is gone (or was never found)
// leaves its vertices in the bind pose.
//
// Each late update builds one skin matrix per bone (from this object's space into the
// bone's, and back through the bone's current pose); when none differs from the last
// deformation nothing is written, so a model standing still costs no upload. Otherwise
// every vertex and normal is rewritten from the bind-pose mesh and the output mesh is
// marked changed (Mesh::MarkChanged), so the renderer uploads it again that frame. The
// buffers are sized once per mesh: a steady frame allocates nothing.
//
// Main thread.
#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"

namespace engine {

class SkinnedMeshRenderer final : public Component {
 public:
  static constexpr const char* kTypeName = "SkinnedMeshRenderer";
  const char* TypeName() const override { return kTypeName; }

  // The skinned mesh in its bind pose, as the content build stored it (not changed here).
  const std::shared_ptr<Mesh>& sharedMesh() const { return _sharedMesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  // The deformed mesh, which the object's MeshFilter shows; none before the first
  // deformation.
  const std::shared_ptr<Mesh>& deformedMesh() const { return _output; }
  // Bones found, one per bone name (null where none was found); empty before the lookup.
  const std::vector<std::weak_ptr<Transform>>& bones() const { return _bones; }
  // How many times the vertices were rewritten.
  std::uint64_t deformCount() const { return _deformCount; }

  // Deforms now when the pose changed; true when the vertices were rewritten. The late
  // update calls it each frame.
  bool Deform();
  void LateUpdate() override { Deform(); }

 private:
  void Bind();

  std::shared_ptr<Mesh> _sharedMesh;
  std::shared_ptr<Mesh> _output;
  std::vector<std::weak_ptr<Transform>> _bones;
  std::vector<glm::mat4> _skin;      // this frame's skin matrices
  std::vector<glm::mat4> _lastSkin;  // those of the last deformation
  bool _bound = false;
  bool _deformed = false;
  std::uint64_t _deformCount = 0;
};

}  // namespace engine
