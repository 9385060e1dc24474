// Scenes from bundles and from the built-in resources: asynchronous loads (single or
// additive) and unloads, and the lookup of loaded scenes.
//
// A scene is named by its path as the bundle lists it ("Assets/Scenes/town.scene"), by
// that path without "Assets/" and the extension ("Scenes/town"), or by its name ("town").
// Built-in scenes have the path "Assets/Resources/<path>.scene". The scene must be in a
// loaded bundle (or the built-in resources) when the load starts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/AssetBundle.h"

namespace engine {

class Scene;

enum class LoadSceneMode : std::uint8_t {
  Single,    // the loaded scenes (but the persistent one) are unloaded; the new one is active
  Additive,  // the new scene joins the loaded ones; the active scene stays
};

class SceneOperation final : public AssetOperation {
 public:
  // The scene loaded, or the scene unloaded.
  const std::shared_ptr<Scene>& scene() const { return _scene; }
  void SetResult(std::shared_ptr<Scene> scene) { _scene = std::move(scene); }

 private:
  std::shared_ptr<Scene> _scene;
};

class SceneManager {
 public:
  static constexpr std::string_view kSceneExtension = ".scene";

  // Loads on the loader thread; the scene's objects are made at the start of a later
  // frame once the operation allows scene activation (it does unless told otherwise).
  static std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view pathOrName,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects at the start of the next frame. The last loaded scene
  // cannot be unloaded (the engine always has an active scene); that operation fails.
  static std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view pathOrName);
  static std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::shared_ptr<Scene>& scene);

  // Loaded scenes only; nullptr when none matches (the first loaded one wins).
  static std::shared_ptr<Scene> GetSceneByPath(std::string_view path);
  static std::shared_ptr<Scene> GetSceneByName(std::string_view name);
  static std::shared_ptr<Scene> GetActiveScene();
  static bool SetActiveScene(const std::shared_ptr<Scene>& scene);
  // The loaded scenes, the one that keeps objects across loads not counted.
  static int sceneCount();
  static std::shared_ptr<Scene> GetSceneAt(int index);
};

}  // namespace engine
