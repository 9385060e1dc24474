/*
 * Switches a model's looks by editing keywords and properties on a private copy of its material.
 * Element 0 of the material list is what the model shows, either the main material or a shared one
 * set over it, and a shadow material may follow. Occlusion, transparency, rim light and grey edit
 * the main material, then hand the whole list to the renderer again. Occlusion and transparency
 * are recorded, so repeating a value returns early; rim light and grey are not, and run on every
 * call.
 */
#include "scene/MaterialController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "render/SceneList.h"
#include "scene/MaterialManager.h"
#include "tween/Tween.h"

namespace client {

namespace {

constexpr std::string_view kOcclusionKeyword = "OCCLUSSION_ON";
constexpr std::string_view kRimLightKeyword = "RIM_LIGHT_ON";
constexpr std::string_view kTransparentKeyword = "TRANSPARENT_ON";
constexpr std::string_view kGrayKeyword = "GRAY_ON";
constexpr std::string_view kRimColor = "_RimColor";
constexpr std::string_view kRimPower = "_RimPower";
constexpr std::string_view kZWrite = "_ZWrite";

using render::BlendFactor;

// Materials keep the factors in their integer properties, in the renderer's numbering.
void SetBlend(engine::Material& m, BlendFactor src, BlendFactor dst) {
  // Colour and alpha get the same pair: One with Zero stores 1 and 0, an opaque write, while
  // SrcAlpha with OneMinusSrcAlpha stores 5 and 10, ordinary alpha blending.
  m.SetInt("_ColorSrc", static_cast<int>(src));
  m.SetInt("_ColorDst", static_cast<int>(dst));
  m.SetInt("_AlphaSrc", static_cast<int>(src));
  m.SetInt("_AlphaDst", static_cast<int>(dst));
}

// Bytes become floats from 0 to 1: {0, 255, 255, 255} gives (0, 1, 1, 1).
glm::vec4 ToColor(const std::array<std::uint8_t, 4>& c) {
  return glm::vec4(c[0], c[1], c[2], c[3]) / 255.0f;
}

void DestroyMaterial(const std::shared_ptr<engine::Material>& m) {
  if (m && engine::Engine::Exists()) engine::Engine::Current().DestroyImmediate(m);
}

}  // namespace

void MaterialController::Awake() {
  auto go = GetGameObject();
  _renderer = go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!_renderer) {
    engine::Log::Warning("MaterialController: " + (go ? go->GetName() : std::string("?")) +
                         " has no mesh renderer; its material states change nothing");
  } else if (auto shared = _renderer->sharedMaterial()) {
    // The object's own instance: edits must not reach every object showing the asset.
    _mainMaterial = shared->Copy();
    _renderer->SetSharedMaterial(_mainMaterial);
  }
  _stateMap.clear();
  // Element 0 is reserved for the shown material even when that is null, since SetShadow searches
  // from element 1.
  _materialList = {_mainMaterial};
}

void MaterialController::OnDestroy() {
  if (_shadowMaterial) MaterialManager::Instance().FreeMaterial(_shadowMaterial);
  _shadowMaterial.reset();
  DestroyMaterial(_mainMaterial);
  _mainMaterial.reset();
}

void MaterialController::GiveRenderer() {
  if (!_renderer || !_renderer->IsAlive()) return;
  _renderer->SetSharedMaterials(_materialList);
}

// Element 0 goes back to the main material, replacing a shared one; a shadow material behind it
// stays.
void MaterialController::Apply() {
  if (_materialList.empty()) _materialList.push_back(_mainMaterial);
  _materialList[0] = _mainMaterial;
  GiveRenderer();
}

// Unlike GetState, this tells a recorded false from no record, so a first SetOcclusion(false)
// still writes the opaque settings.
bool MaterialController::IsRecorded(std::string_view name, bool value) const {
  const auto it = _stateMap.find(name);
  return it != _stateMap.end() && it->second == value;
}

bool MaterialController::GetState(std::string_view name) const {
  const auto it = _stateMap.find(name);
  return it != _stateMap.end() && it->second;
}

void MaterialController::SetMainMaterial(std::shared_ptr<engine::Material> material) {
  auto old = std::move(_mainMaterial);
  _mainMaterial = std::move(material);
  // The renderer gets the new list before the old material is destroyed, so it is not left holding
  // a destroyed one.
  Apply();
  // Given its own material again, the controller keeps it rather than destroy it.
  if (old && old != _mainMaterial) DestroyMaterial(old);
}

void MaterialController::SetSharedMaterial(std::shared_ptr<engine::Material> material) {
  _sharedMaterial = std::move(material);
  if (_materialList.empty()) _materialList.push_back(nullptr);
  _materialList[0] = _sharedMaterial ? _sharedMaterial : _mainMaterial;
  GiveRenderer();
}

void MaterialController::SetOcclusion(bool isEnable) {
  if (IsRecorded(Occlusion, isEnable)) return;
  if (auto& m = _mainMaterial) {
    if (isEnable) {
      m->EnableKeyword(kOcclusionKeyword);
      // Cyan at full alpha is the rim colour of the occluded look; it overwrites what SetRimLight
      // last put in the same property.
      tempColor32 = {0, 255, 255, 255};
      m->SetColor(kRimColor, ToColor(tempColor32));
      m->SetFloat(kRimPower, 1.0f);
      m->SetInt(kZWrite, 0);
      SetBlend(*m, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    } else {
      m->DisableKeyword(kOcclusionKeyword);
      m->SetInt(kZWrite, 1);
      SetBlend(*m, BlendFactor::One, BlendFactor::Zero);
    }
  }
  _stateMap[std::string(Occlusion)] = isEnable;
  Apply();
}

void MaterialController::SetTransparent(bool isEnable) {
  if (IsRecorded(Transparent, isEnable)) return;
  if (auto& m = _mainMaterial) {
    if (isEnable) {
      m->EnableKeyword(kTransparentKeyword);
      SetBlend(*m, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    } else {
      m->DisableKeyword(kTransparentKeyword);
      SetBlend(*m, BlendFactor::One, BlendFactor::Zero);
    }
  }
  _stateMap[std::string(Transparent)] = isEnable;
  Apply();
}

// Not recorded, so a call while the light is on can change its colour and power. Switching off
// clears only the keyword; both values stay on the material.
void MaterialController::SetRimLight(bool isEnable, const glm::vec4& rimColor, float rimPower) {
  if (auto& m = _mainMaterial) {
    if (isEnable) {
      m->EnableKeyword(kRimLightKeyword);
      m->SetColor(kRimColor, rimColor);
      m->SetFloat(kRimPower, rimPower);
    } else {
      m->DisableKeyword(kRimLightKeyword);
    }
  }
  Apply();
}

void MaterialController::RimLightTo(std::uint8_t sr, std::uint8_t sg, std::uint8_t sb, std::uint8_t sa,
                                    std::uint8_t dr, std::uint8_t dg, std::uint8_t db, std::uint8_t da, float power,
                                    float dur) {
  tempColor32 = {sr, sg, sb, sa};
  SetRimLight(true, ToColor(tempColor32), power);
  if (!_mainMaterial) return;
  // The fade starts from the colour SetRimLight just wrote, so the light has to be switched on
  // first.
  const glm::vec4 from = _mainMaterial->GetColor(kRimColor);
  const glm::vec4 to = ToColor({dr, dg, db, da});
  // The tween holds the controller and the material weakly: a model destroyed during
  // the fade ends it without touching either.
  std::weak_ptr<MaterialController> self = std::static_pointer_cast<MaterialController>(shared_from_this());
  std::weak_ptr<engine::Material> material = _mainMaterial;
  // The colour steps go to the material the fade began on, while the end goes through the
  // controller and so switches the light off on whatever main material it has by then.
  tween::Tween::To(from, to, dur)
      .OnUpdate([material](tween::Tweener& t) {
        if (auto m = material.lock(); m && m->IsAlive()) m->SetColor(kRimColor, t.value());
      })
      .OnComplete([self](tween::Tweener&) {
        if (auto c = self.lock(); c && c->IsAlive()) c->SetRimLight(false);
      });
}

void MaterialController::SetShadow(bool isEnable) {
  // Starting at element 1 is valid because a shadow material is held only once element 0 exists;
  // with none held, the list is not searched.
  const bool holds = _shadowMaterial &&
                     std::find(_materialList.begin() + 1, _materialList.end(), _shadowMaterial) != _materialList.end();
  if (isEnable) {
    if (holds) return;
    // A description that lists no shadow gives none: nothing to append.
    auto shadow = MaterialManager::Instance().CreateMaterial(Shadow);
    if (!shadow) return;
    if (_materialList.empty()) _materialList.push_back(_mainMaterial);
    _materialList.push_back(shadow);
    _shadowMaterial = std::move(shadow);
  } else {
    if (!holds) return;
    // Element 0 is the main (or shared) material and stays.
    _materialList.erase(std::find(_materialList.begin() + 1, _materialList.end(), _shadowMaterial));
    MaterialManager::Instance().FreeMaterial(_shadowMaterial);
    _shadowMaterial.reset();
  }
  // GiveRenderer rather than Apply, so a shared material shown in element 0 stays while the shadow
  // comes or goes.
  GiveRenderer();
}

// Keeps no record, so GetState knows nothing of grey. Apply also puts the main material back in
// element 0.
void MaterialController::SetGray(bool isEnable) {
  if (auto& m = _mainMaterial) {
    if (isEnable)
      m->EnableKeyword(kGrayKeyword);
    else
      m->DisableKeyword(kGrayKeyword);
  }
  Apply();
}

}  // namespace client
