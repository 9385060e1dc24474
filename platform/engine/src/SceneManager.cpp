/*
 * Finds, counts and activates the loaded scenes in the engine's list, and passes loading and
 * unloading on to the asset system. Lookups walk the list in order and skip the persistent scene
 * and scenes not loaded, so count and index agree.
 */
#include "engine/SceneManager.h"

#include "AssetSystem.h"
#include "EngineState.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace engine {
namespace {

Engine::State& S() { return Engine::Current().state(); }

bool IsUserScene(const std::shared_ptr<Scene>& s) { return s != S().persistentScene && s->isLoaded(); }

}  // namespace

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view pathOrName, LoadSceneMode mode) {
  return Engine::Current().assets().LoadSceneAsync(pathOrName, mode);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view pathOrName) {
  auto scene = GetSceneByPath(pathOrName);
  // The path is tried first, so a scene whose path matches wins over one whose name does.
  if (!scene) scene = GetSceneByName(pathOrName);
  return Engine::Current().assets().UnloadSceneAsync(scene, "no loaded scene is " + std::string(pathOrName));
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(const std::shared_ptr<Scene>& scene) {
  return Engine::Current().assets().UnloadSceneAsync(scene, "no scene given");
}

std::shared_ptr<Scene> SceneManager::GetSceneByPath(std::string_view path) {
  // An empty path finds nothing, even if a scene's own path is empty.
  if (path.empty()) return nullptr;
  for (const auto& s : S().scenes)
    if (IsUserScene(s) && s->path() == path) return s;
  return nullptr;
}

std::shared_ptr<Scene> SceneManager::GetSceneByName(std::string_view name) {
  for (const auto& s : S().scenes)
    if (IsUserScene(s) && s->GetName() == name) return s;
  return nullptr;
}

std::shared_ptr<Scene> SceneManager::GetActiveScene() { return S().activeScene; }

bool SceneManager::SetActiveScene(const std::shared_ptr<Scene>& scene) {
  if (!scene || !IsUserScene(scene) || !scene->IsAlive()) return false;
  Engine::Current().SetActiveScene(scene);
  return true;
}

int SceneManager::sceneCount() {
  int n = 0;
  for (const auto& s : S().scenes) n += IsUserScene(s) ? 1 : 0;
  return n;
}

std::shared_ptr<Scene> SceneManager::GetSceneAt(int index) {
  // The index drops only on scenes that count, as && stops early on the others. Index 1 passes the
  // first and returns the second; a negative or too large index gives null.
  for (const auto& s : S().scenes)
    if (IsUserScene(s) && index-- == 0) return s;
  return nullptr;
}

}  // namespace engine
