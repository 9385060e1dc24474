// Meshes on scene objects: a MeshFilter says which mesh an object has, a MeshRenderer
// which materials draw it; the render phase draws them through every camera that sees
// their layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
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

// How a renderer takes part in shadows. Recorded for the scripts and the materials that
// read them; the renderer draws no shadow maps (a material's own shadow pass, such as the
// planar shadow, is drawn as any other material).
enum class ShadowCastingMode : std::uint8_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// What every drawn component has: its materials, whether it is drawn, and its shadow
// flags. The render phase draws every enabled renderer on an active object whose layer a
// camera sees: the mesh it names (DrawnMesh) once per material, the first material with
// the whole mesh, each further one drawing the mesh again (a second pass, such as a
// model's shadow material). The skinned and particle renderers derive from it and name
// the mesh they fill.
class Renderer : public Component {
 public:
  static constexpr const char* kTypeName = "Renderer";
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

  ShadowCastingMode shadowCastingMode() const { return _shadowCastingMode; }
  void SetShadowCastingMode(ShadowCastingMode mode) { _shadowCastingMode = mode; }
  bool receiveShadows() const { return _receiveShadows; }
  void SetReceiveShadows(bool v) { _receiveShadows = v; }

  // The mesh that is drawn; none draws nothing.
  virtual Mesh* DrawnMesh() = 0;

  // The world-space box of the drawn mesh (its bounds through the transform); false when
  // there is nothing to draw.
  bool WorldBounds(glm::vec3& center, glm::vec3& extents);
  // The same through a local-to-world matrix the caller already has.
  bool WorldBounds(const glm::mat4& localToWorld, glm::vec3& center, glm::vec3& extents);

 private:
  std::vector<std::shared_ptr<Material>> _sharedMaterials;
  ShadowCastingMode _shadowCastingMode = ShadowCastingMode::On;
  bool _receiveShadows = true;
};

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer final : public Renderer {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  const char* TypeName() const override { return kTypeName; }
  Mesh* DrawnMesh() override;

 private:
  std::weak_ptr<MeshFilter> _filter;  // found on first use
};

}  // namespace engine
