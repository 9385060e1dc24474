// MaterialController: the material states of a model's mesh object (occlusion, rim light,
// transparency, a shadow pass, a grey look), switched by shader keywords and material
// properties on the object's own material instance.
//
// The model shaders provide the keywords OCCLUSSION_ON, RIM_LIGHT_ON, TRANSPARENT_ON and
// GRAY_ON and the properties _RimColor, _RimPower, _ZWrite and the blend factors
// _ColorSrc, _ColorDst, _AlphaSrc, _AlphaDst (0 zero, 1 one, 5 source alpha, 10 one minus
// source alpha). A shader without one of them ignores it.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/MeshRenderer.h"

namespace client {

class MaterialController final : public engine::Component {
 public:
  static constexpr const char* kTypeName = "MaterialController";
  static constexpr std::string_view Occlusion = "occlusion";
  static constexpr std::string_view RimLight = "rim_light";  // no state is recorded under it
  static constexpr std::string_view Transparent = "transparent";
  // The state, and the material manager's name of the shadow material.
  static constexpr std::string_view Shadow = "shadow";

  // Scratch colour shared by every controller, between two statements and across a fade.
  static inline std::array<std::uint8_t, 4> tempColor32{0, 0, 0, 0};

  const char* TypeName() const override { return kTypeName; }

  // Takes the renderer on the object and makes the object's own material instance from
  // the renderer's first material.
  void Awake() override;
  // The main material belongs to the controller and goes with it; the shadow material goes
  // back to the material manager.
  void OnDestroy() override;

  // Replaces the main material; the old one is destroyed.
  void SetMainMaterial(std::shared_ptr<engine::Material> material);
  // Shows a material without taking it over, until the next state change puts the main
  // material back. None shows the main material.
  void SetSharedMaterial(std::shared_ptr<engine::Material> material);
  void SetOcclusion(bool isEnable);
  void SetTransparent(bool isEnable);
  void SetRimLight(bool isEnable, const glm::vec4& rimColor = glm::vec4(0.0f), float rimPower = 0.0f);
  // Rim light on in the start colour, fading to the end colour over dur seconds, then off.
  void RimLightTo(std::uint8_t sr, std::uint8_t sg, std::uint8_t sb, std::uint8_t sa, std::uint8_t dr,
                  std::uint8_t dg, std::uint8_t db, std::uint8_t da, float power, float dur);
  void SetShadow(bool isEnable);
  void SetGray(bool isEnable);

  const std::shared_ptr<engine::Material>& mainMaterial() const { return _mainMaterial; }
  const std::shared_ptr<engine::Material>& sharedMaterial() const { return _sharedMaterial; }
  const std::vector<std::shared_ptr<engine::Material>>& materialList() const { return _materialList; }
  // The recorded value of a state; false when none is recorded.
  bool GetState(std::string_view name) const;

 private:
  // Puts the main material first and gives the renderer the list.
  void Apply();
  void GiveRenderer();
  // Whether the state is already recorded with this value.
  bool IsRecorded(std::string_view name, bool value) const;

  std::shared_ptr<engine::MeshRenderer> _renderer;
  std::shared_ptr<engine::Material> _mainMaterial;
  std::shared_ptr<engine::Material> _sharedMaterial;
  std::map<std::string, bool, std::less<>> _stateMap;
  std::vector<std::shared_ptr<engine::Material>> _materialList;
  // The shadow material this controller appended (and so removes and frees).
  std::shared_ptr<engine::Material> _shadowMaterial;
};

}  // namespace client
