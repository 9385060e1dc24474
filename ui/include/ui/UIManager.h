// The one place through which the boot screens and the scripts reach the UI toolkit:
// packages (loaded from the asset descriptors of already loaded "ui/{0}.ab" bundles) with
// use counts, pooled panels, loose components, UI shaders, the default font and one-shot
// UI sounds.
//
// Main thread only. Start runs once at application start, before any UI is made.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/Singleton.h"

namespace engine {
class Camera;
class Font;
class GameObject;
class Object;
class Shader;
class Transform;
}  // namespace engine
namespace uitk {
class GComponent;
class StageCamera;
class UIPanel;
}  // namespace uitk

namespace client {

// What CreateUIPanel hands back: the panel object's transform, the component it made
// (null when the package or component is missing) and the panel.
struct UIPanelResult {
  std::shared_ptr<engine::Transform> transform;
  std::shared_ptr<uitk::GComponent> gcomponent;
  std::shared_ptr<uitk::UIPanel> gpanel;
};

struct UIComponentResult {
  std::shared_ptr<engine::Transform> transform;
  std::shared_ptr<uitk::GComponent> gcomponent;
};

class UIManager : public Singleton<UIManager> {
 public:
  static inline glm::vec2 ResolutionSize{720.0f, 1280.0f};
  static inline glm::vec2 UISize{0.0f, 0.0f};
  static inline std::array<glm::vec3, 4> Vertices{};
  static inline std::array<std::int32_t, 6> Triangles{0, 2, 1, 0, 3, 2};
  static inline std::array<glm::vec2, 4> UV{};

  static constexpr const char* kDefaultFontName = "FZZhunYuan-M02";
  static constexpr const char* kUIRootName = "_UIRoot";
  static constexpr const char* kUILayerName = "UI";
  // The stage camera's depth: above the cameras a game makes (depth 0 by default).
  static constexpr float kStageCameraDepth = 100.0f;
  static constexpr const char* kShaderBundle = "shader.ab";
  static constexpr const char* kShaderDesc = "shader_desc";

  void Start();
  void Stop();
  bool IsStarted() const { return _started; }

  void SetDefaultFont(const std::shared_ptr<engine::Font>& font);
  // The engine camera of the toolkit's stage camera object; null before Start (or once
  // that object is gone).
  std::shared_ptr<engine::Camera> GetCamera() const;

  void AddUIPackage(const std::string& packageName);
  void RemoveUIPackage(const std::string& packageName);
  // The package's use count, 0 when it is not added.
  std::int32_t GetUIPackageCount(const std::string& packageName) const;

  // fitScreen: 0 none, 1 fit size, 2 fit width and set middle, 3 fit height and set centre.
  UIPanelResult CreateUIPanel(const std::string& packageName, const std::string& layoutName, std::int32_t sortingOrder,
                              std::int32_t fitScreen);
  void CloseUIPanel(const std::shared_ptr<engine::Transform>& transform,
                    const std::shared_ptr<uitk::GComponent>& component);
  UIComponentResult CreateUIComponent(const std::string& packageName, const std::string& layoutName);
  void CloseUIComponent(const std::shared_ptr<engine::Transform>& transform,
                        const std::shared_ptr<uitk::GComponent>& component);
  // Parents t under "_UIRoot", keeping its local position, rotation and scale.
  void AddToUIRoot(const std::shared_ptr<engine::Transform>& t);

  // Shows a sprite of an added package ("uitk://package/item") on a flat quad in the x-z
  // plane of the object's mesh, 100 pixels to a world unit, and puts the sprite's atlas on
  // the renderer's shared material. w and h are the quad's size, both 0 (and nothing
  // changed) when the object has no mesh filter, mesh renderer or material, or the URL
  // names no sprite. The mesh edited is the object's own (MeshFilter::mesh), never a mesh
  // asset that other objects share.
  void SetTexture(const std::shared_ptr<engine::GameObject>& go, const std::string& url, float& w, float& h);

  void PlayUIAudio(const std::string& bundleName, const std::string& assetName);
  void PlayUIAudio(const std::string& bundleName, const std::string& assetName, float volumeScale);

  static std::string GetPackagePath(const std::string& packageName);
  static std::string GetPackageDesc(const std::string& packageName);
  static std::string GetPackageAtlas(const std::string& packageName);

  // The panel pool. An object already in the pool is not pooled twice (a panel closed
  // twice must not come back to two callers).
  std::shared_ptr<engine::GameObject> GetUIPanel();
  void FreeUIPanel(const std::shared_ptr<engine::GameObject>& go);
  std::size_t PooledPanelCount() const { return _uiPanelCache.size(); }

  // Handed to the toolkit as its shader lookup; a name missing from a loaded descriptor
  // is remembered as missing, but nothing is remembered while the descriptor is absent.
  std::shared_ptr<engine::Shader> GetUIShader(const std::string& name);

  const std::shared_ptr<engine::GameObject>& uiRoot() const { return _uiRoot; }
  std::int32_t uiLayer() const { return _UILayer; }

 private:
  friend class Singleton<UIManager>;
  UIManager();

  std::shared_ptr<engine::GameObject> _uiRoot;
  std::shared_ptr<engine::Transform> _uiRootTrans;
  std::shared_ptr<engine::GameObject> _cameraObj;
  std::shared_ptr<engine::Camera> _camera;
  std::shared_ptr<uitk::StageCamera> _stageCamera;
  std::int32_t _UILayer = 0;
  std::map<std::string, std::int32_t> _uiPackageMap;
  std::deque<std::shared_ptr<engine::GameObject>> _uiPanelCache;
  std::map<std::string, std::shared_ptr<engine::Shader>> _shaderMap;
  bool _started = false;
};

}  // namespace client
