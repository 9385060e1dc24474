// Meshes on scene objects: a MeshFilter says which mesh an object has, a MeshRenderer
// which materials draw it. Nothing draws yet; they hold what a renderer will read.
#pragma once

#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  static constexpr const char* kTypeName = "MeshFilter";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }

  // The mesh as given: often an asset of a bundle that other objects show too.
  const std::shared_ptr<Mesh>& sharedMesh() const { return _sharedMesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  // The object's own mesh, for code that edits it: made on first use as a copy of the
  // shared mesh (an empty one when there is none, or it was destroyed with its bundle),
  // and from then on the shared mesh too. Editing it never changes what other objects
  // show.
  const std::shared_ptr<Mesh>& mesh();
  // Makes mesh the object's own.
  void SetMesh(std::shared_ptr<Mesh> mesh);

 private:
  std::shared_ptr<Mesh> _sharedMesh;
  bool _ownsMesh = false;
};

class MeshRenderer final : public Component {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }

  // One material per part of the mesh; shared with every renderer given the same one,
  // so changing one changes them all.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _sharedMaterials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { _sharedMaterials = std::move(materials); }
  // The first material, or none.
  std::shared_ptr<Material> sharedMaterial() const;
  // Replaces the first material (adds it to a renderer that has none).
  void SetSharedMaterial(std::shared_ptr<Material> material);

 private:
  std::vector<std::shared_ptr<Material>> _sharedMaterials;
};

}  // namespace engine
