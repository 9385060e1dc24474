// Built-in resources: the assets and scenes that ship inside the application, in the
// Resources/ directory of the application package (EngineOptions::resourcesPath). They
// take the same forms as in bundles; the directory's resources.json lists them the way a
// bundle's bundle.json does, with paths such as "ui/ui_initial2/asset_desc" for names.
//
// References from a resource to a bundle resolve while that bundle is loaded, as between
// bundles.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/AssetBundle.h"

namespace engine {

class Resources {
 public:
  static constexpr std::string_view kTableName = "resources.json";
  // Scenes of the resources are known by "Assets/Resources/" + their path + this.
  static constexpr std::string_view kScenePrefix = "Assets/Resources/";

  // Loads a resource (and what it references); the same object while it stays loaded.
  // nullptr and *error when there is none of that path and type or its data is damaged.
  static ObjectPtr Load(std::string_view path, std::string_view type = {}, std::string* error = nullptr);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path, T::kBundleType));
  }
  // The same on the loader thread; done on a later frame.
  static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path, std::string_view type = {});
  static bool Exists(std::string_view path);

  // Releases, at the start of the next frame, every loaded asset that nobody references.
  // An asset is referenced while a std::shared_ptr to it is held anywhere but in the
  // engine's own caches of loaded assets: by the game, by a request, or by another asset
  // that is itself referenced (a material holding a texture). Released assets are
  // destroyed; loading them again reads them again. Bundles stay open.
  static std::shared_ptr<AssetOperation> UnloadUnusedAssets();
};

}  // namespace engine
