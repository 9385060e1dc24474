/*
 * Sets up the UI toolkit on the engine and then hands out panels, components, shaders and sounds
 * from it. Start comes first: it makes the root object, configures the stage camera and installs a
 * shader hook that leads back into GetUIShader. A package has to be added before panels or
 * components are built from it, and its bundle must be loaded by then, because the loader only
 * reads descriptors that are already there. Closed panel objects wait in a queue from which
 * CreateUIPanel takes its next one, while loose components are simply disposed of.
 */
#include "ui/UIManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "assets/AssetDesc.h"
#include "assets/AssetManager.h"
#include "assets/ShaderDesc.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "uitk/Fonts.h"
#include "uitk/GComponent.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/StageCamera.h"
#include "uitk/UIPackage.h"
#include "uitk/UIPanel.h"
#include "uitk/UISettings.h"

namespace client {

namespace {

// The stage camera's mask holds a single layer, so a child left on another layer would not be
// drawn by it.
void SetLayerRecursively(engine::Transform& t, int layer) {
  t.gameObject()->SetLayer(layer);
  for (std::size_t i = 0; i < t.childCount(); ++i) SetLayerRecursively(*t.GetChild(i), layer);
}

// Depth first, with a parent tested before its children. A dead object is not returned itself, but
// the search still goes on through its children.
std::shared_ptr<engine::GameObject> FindIn(const engine::Transform& t, const std::string& name) {
  auto go = t.GetGameObject();
  if (go && go->IsAlive() && go->GetName() == name) return go;
  for (std::size_t i = 0; i < t.childCount(); ++i)
    if (auto found = FindIn(*t.GetChild(i), name)) return found;
  return nullptr;
}

// The first live scene object of that name: in the scene that survives loads first (where
// the toolkit keeps its objects), then in the loaded scenes.
std::shared_ptr<engine::GameObject> FindSceneObject(const std::string& name) {
  auto& engine = engine::Engine::Current();
  for (const auto& root : engine.persistentScene().roots())
    if (auto found = FindIn(root->transform(), name)) return found;
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
    if (auto scene = engine::SceneManager::GetSceneAt(i))
      for (const auto& root : scene->roots())
        if (auto found = FindIn(root->transform(), name)) return found;
  return nullptr;
}

}  // namespace

// Start uses this index as a shift count, so it must not stay negative.
UIManager::UIManager() : _UILayer(engine::LayerMask::NameToLayer(kUILayerName)) {
  // A layer table without "UI" reads as -1; the default layer keeps the masks sane.
  if (_UILayer < 0) _UILayer = 0;
}

void UIManager::Start() {
  _uiPackageMap.clear();
  _uiPanelCache.clear();
  _shaderMap.clear();

  // The hook keeps a plain this pointer, so the manager must outlive the toolkit's use of it. It
  // is set before the stage camera is made, so lookups from then on reach GetUIShader.
  uitk::ShaderLookup::SetHook([this](const std::string& name) -> std::shared_ptr<engine::Object> { return GetUIShader(name); });

  // The design size is 720 by 1280 unless ResolutionSize was changed before Start. UISize is read
  // from the root view at the end, after this scaling has been set.
  uitk::RootView::inst().SetContentScaleFactor(static_cast<int>(ResolutionSize.x), static_cast<int>(ResolutionSize.y),
                                               uitk::ScreenMatchMode::MatchWidthOrHeight);

  _uiRoot = engine::GameObject::Create(kUIRootName);
  _uiRootTrans = _uiRoot->GetTransform();
  _uiRoot->SetLayer(_UILayer);
  // Without this a scene load would destroy the root together with whatever AddToUIRoot has put
  // under it.
  engine::Engine::Current().DontDestroyOnLoad(*_uiRoot);

  // The stage camera clears to opaque black and sees the UI layer alone.
  uitk::StageCamera::Ensure();
  // The lookup goes by object name, so it has to follow Ensure. A missing object and an object
  // without a camera both leave _camera null and end in the same error line.
  _cameraObj = FindSceneObject(uitk::StageCamera::kName);
  _camera = _cameraObj ? _cameraObj->GetComponent<engine::Camera>() : nullptr;
  if (_camera) {
    _camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    _camera->SetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
    // The mask has one bit per layer: layer 5 gives 1 << 5 = 32, and the fallback layer 0 gives 1.
    _camera->SetCullingMask(static_cast<std::int32_t>(1u << _UILayer));
    _camera->SetAllowHDR(false);
    _camera->SetAllowMSAA(false);
    // Cameras draw lowest depth first: the UI goes last, over any scene camera.
    _camera->SetDepth(kStageCameraDepth);
    // Over a scene camera it keeps the scene: only the first camera of the frame clears colour.
    _camera->SetOverlay(true);
  } else {
    engine::Log::Error(fmt::format("UIManager: the scene object '{0}' has no camera", uitk::StageCamera::kName));
  }

  _stageCamera = _cameraObj ? _cameraObj->GetComponent<uitk::StageCamera>() : nullptr;
  if (_stageCamera) _stageCamera->SetConstantSize(true);

  // A snapshot taken once; no other method here refreshes it.
  UISize = {uitk::RootView::inst().width(), uitk::RootView::inst().height()};
  _started = true;
}

// Resets the shader cache and the started flag alone. The root, the camera, the package counts and
// the pooled panels are kept.
void UIManager::Stop() {
  _shaderMap.clear();
  _started = false;
}

// The font is registered under its name before the settings refer to that name. A null font leaves
// the earlier default in place.
void UIManager::SetDefaultFont(const std::shared_ptr<engine::Font>& font) {
  if (!font) {
    engine::Log::Warning("UIManager: no default font to set");
    return;
  }
  uitk::FontManager::RegisterFont(std::make_shared<uitk::DynamicFont>(kDefaultFontName, font), kDefaultFontName);
  uitk::UISettings::Get().defaultFont = kDefaultFontName;
}

// The shared pointer stays non-null after the engine destroys the camera, hence the extra IsAlive
// test.
std::shared_ptr<engine::Camera> UIManager::GetCamera() const {
  return _camera && _camera->IsAlive() ? _camera : nullptr;
}

// For a package "common" these three give "ui/common.ab", "common_fui" and "common_atlas0".
std::string UIManager::GetPackagePath(const std::string& packageName) { return fmt::format("ui/{0}.ab", packageName); }
std::string UIManager::GetPackageDesc(const std::string& packageName) { return fmt::format("{0}_fui", packageName); }
std::string UIManager::GetPackageAtlas(const std::string& packageName) { return fmt::format("{0}_atlas0", packageName); }

// Only the first successful add reaches the toolkit; later ones raise the count, so three adds
// need three removals.
void UIManager::AddUIPackage(const std::string& packageName) {
  if (auto it = _uiPackageMap.find(packageName); it != _uiPackageMap.end()) {
    ++it->second;
    return;
  }
  const std::string bundle = GetPackagePath(packageName);
  // The lambda holds its own copy of the bundle path and so does not depend on this call's locals.
  // It fetches the descriptor anew and runs Init for each request, so Init has to bear repetition.
  auto loader = [bundle](const std::string& name, const std::string&,
                         uitk::ResourceType type) -> std::optional<uitk::PackageResource> {
    // Only an already loaded bundle gives a descriptor: the toolkit never starts a load.
    auto desc = AssetManager::Instance().GetAssetDesc(bundle, std::string(AssetDesc::Name));
    if (!desc) return std::nullopt;
    desc->Init();
    auto obj = desc->GetObj(name);
    if (!obj) return std::nullopt;
    uitk::PackageResource res;
    // The bundle owns its objects: removing the package lets go of them, never destroys.
    res.releaseMode = uitk::ReleaseMode::Unload;
    // The package description is handed over as a copy of the text's bytes, other resources as the
    // engine object itself. A description that is not a text asset counts as not found.
    if (type == uitk::ResourceType::Description) {
      auto text = std::dynamic_pointer_cast<engine::TextAsset>(obj);
      if (!text) return std::nullopt;
      res.bytes = std::string(text->text());
    } else {
      res.object = obj;
    }
    return res;
  };
  if (!uitk::UIPackage::AddPackage(packageName, loader)) {
    // The toolkit has said why; a package that failed is not counted, so the next add
    // tries again once its bundle is there.
    engine::Log::Error(fmt::format("UIManager: package '{0}' could not be added from '{1}'", packageName, bundle));
    return;
  }
  _uiPackageMap[packageName] = 1;
}

// A count of 2 drops to 1 and the package stays; from 1 it drops to 0 and the package goes. An
// unknown name is ignored, so a surplus removal cannot make a count negative.
void UIManager::RemoveUIPackage(const std::string& packageName) {
  auto it = _uiPackageMap.find(packageName);
  if (it == _uiPackageMap.end()) return;
  if (--it->second <= 0) {
    uitk::UIPackage::RemovePackage(packageName);
    _uiPackageMap.erase(it);
  }
}

std::int32_t UIManager::GetUIPackageCount(const std::string& packageName) const {
  auto it = _uiPackageMap.find(packageName);
  return it == _uiPackageMap.end() ? 0 : it->second;
}

// Takes the object that has waited longest and discards unusable ones on the way. The component
// test matters because FreeUIPanel accepts any live object, with a panel or not.
std::shared_ptr<engine::GameObject> UIManager::GetUIPanel() {
  while (!_uiPanelCache.empty()) {
    auto go = std::move(_uiPanelCache.front());
    _uiPanelCache.pop_front();
    // An object destroyed by a scene load while it waited is no longer usable.
    if (go && go->IsAlive() && go->GetComponent<uitk::UIPanel>()) return go;
  }
  auto go = engine::GameObject::Create("UIPanel");
  go->AddComponent<uitk::UIPanel>();
  return go;
}

void UIManager::FreeUIPanel(const std::shared_ptr<engine::GameObject>& go) {
  if (!go || !go->IsAlive()) return;
  if (std::find(_uiPanelCache.begin(), _uiPanelCache.end(), go) != _uiPanelCache.end()) {
    engine::Log::Warning(fmt::format("UIManager: the panel object '{0}' is pooled already", go->GetName()));
    return;
  }
  _uiPanelCache.push_back(go);
}

// The object may come from the pool with its last user's settings, so name, package, layout, fit,
// render mode and order are all set again. When the layout cannot be made, the transform and panel
// are still returned, and the caller can pass the transform to CloseUIPanel.
UIPanelResult UIManager::CreateUIPanel(const std::string& packageName, const std::string& layoutName,
                                       std::int32_t sortingOrder, std::int32_t fitScreen) {
  auto go = GetUIPanel();
  go->SetName(fmt::format("{0}@{1}", packageName, layoutName));
  auto panel = go->GetComponent<uitk::UIPanel>();
  panel->SetPackageName(packageName);
  panel->SetComponentName(layoutName);
  // The cast below needs a value from 0 to 3; a 5 or a -1 becomes 0, no fitting.
  if (fitScreen < 0 || fitScreen > 3) fitScreen = 0;
  panel->SetFitScreen(static_cast<uitk::FitScreen>(fitScreen));
  panel->container().SetRenderMode(uitk::RenderMode::ScreenSpaceOverlay);
  panel->CreateUI();
  auto ui = panel->ui();
  if (ui) ui->Center(true);
  panel->container().SetBatching(true);
  panel->SetSortingOrder(sortingOrder, true);
  // Runs after CreateUI so that objects it has put under the panel get the layer too.
  SetLayerRecursively(go->transform(), _UILayer);
  return {go->GetTransform(), ui, panel};
}

// The component is disposed of even when the transform is null or dead, and before the object is
// pooled for its next user.
void UIManager::CloseUIPanel(const std::shared_ptr<engine::Transform>& transform,
                             const std::shared_ptr<uitk::GComponent>& component) {
  if (component) component->Dispose();
  if (!transform || !transform->IsAlive()) return;
  // Only x is reset: a panel left at (300, 20, 5) is pooled at (0, 20, 5).
  auto p = transform->localPosition();
  p.x = 0.0f;
  transform->SetLocalPosition(p);
  FreeUIPanel(transform->GetGameObject());
}

// An object that is not a component gives a null gcomponent beside its transform; one without a
// display object gives a null transform.
UIComponentResult UIManager::CreateUIComponent(const std::string& packageName, const std::string& layoutName) {
  auto obj = uitk::UIPackage::CreateObject(packageName, layoutName);
  if (!obj) return {};
  auto comp = std::dynamic_pointer_cast<uitk::GComponent>(obj);
  const auto& display = obj->displayObject();
  return {display ? display->GetTransform() : nullptr, comp};
}

void UIManager::CloseUIComponent(const std::shared_ptr<engine::Transform>&,
                                 const std::shared_ptr<uitk::GComponent>& component) {
  if (component) component->Dispose();
}

// Before Start there is no root, and the call does nothing.
void UIManager::AddToUIRoot(const std::shared_ptr<engine::Transform>& t) {
  if (!t || !t->IsAlive() || !_uiRootTrans) return;
  t->SetParent(_uiRootTrans.get(), false);
}

// Every check comes before the first change, so an early return leaves mesh and material untouched
// and both sizes at 0.
void UIManager::SetTexture(const std::shared_ptr<engine::GameObject>& go, const std::string& url, float& w, float& h) {
  w = 0.0f;
  h = 0.0f;
  if (!go || !go->IsAlive()) return;
  auto filter = go->GetComponent<engine::MeshFilter>();
  auto renderer = go->GetComponent<engine::MeshRenderer>();
  uitk::PackageItem* item = uitk::UIPackage::GetItemByURL(url);
  if (!filter || !renderer || item == nullptr) return;
  const uitk::UITexturePtr texture = item->Load();
  if (!texture) return;
  auto native = std::dynamic_pointer_cast<engine::Texture2D>(texture->nativeTexture());
  if (!native || !native->IsAlive()) return;
  auto material = renderer->sharedMaterial();
  if (!material || !material->IsAlive()) {
    // Nothing to put the picture on: the mesh is left as it is rather than show a quad
    // that draws with no texture.
    engine::Log::Warning(fmt::format("UIManager.SetTexture: '{0}' has no material to show {1}", go->GetName(), url));
    return;
  }

  // The material is shared, so other renderers using it show the new picture too.
  material->SetMainTexture(native);
  const auto& mesh = filter->mesh();
  mesh->Clear();
  // A sprite of 256 by 128 pixels becomes a quad of 2.56 by 1.28 units.
  const float qw = texture->width() / 100.0f;
  const float qh = texture->height() / 100.0f;
  // The corners run round the quad from the object's origin, which is a corner and not the centre.
  // UV lists them in the same order, and the indices in Triangles rely on it.
  Vertices = {glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(qw, 0.0f, 0.0f), glm::vec3(qw, 0.0f, qh),
              glm::vec3(0.0f, 0.0f, qh)};
  const uitk::Rect& uv = texture->uvRect();
  UV = {glm::vec2(uv.xMin(), uv.yMin()), glm::vec2(uv.xMax(), uv.yMin()), glm::vec2(uv.xMax(), uv.yMax()),
        glm::vec2(uv.xMin(), uv.yMax())};
  mesh->SetVertices(Vertices);
  mesh->SetTriangles(Triangles);
  mesh->SetUVs(UV);
  w = qw;
  h = qh;
}

// A clip that cannot be found is skipped without a log line.
void UIManager::PlayUIAudio(const std::string& bundleName, const std::string& assetName) {
  if (auto clip = AssetManager::Instance().GetAudioClip(bundleName, assetName)) uitk::Stage::PlayOneShotSound(clip);
}

void UIManager::PlayUIAudio(const std::string& bundleName, const std::string& assetName, float volumeScale) {
  if (auto clip = AssetManager::Instance().GetAudioClip(bundleName, assetName))
    uitk::Stage::PlayOneShotSound(clip, volumeScale);
}

// A stored entry may be null and is returned as it is, so a name found missing stays missing until
// Start or Stop clears the map.
std::shared_ptr<engine::Shader> UIManager::GetUIShader(const std::string& name) {
  if (auto it = _shaderMap.find(name); it != _shaderMap.end()) return it->second;
  auto desc = AssetManager::Instance().GetShaderDesc(kShaderBundle, kShaderDesc);
  if (!desc) return nullptr;
  auto shader = desc->GetShader(name);
  _shaderMap.emplace(name, shader);
  return shader;
}

}  // namespace client
