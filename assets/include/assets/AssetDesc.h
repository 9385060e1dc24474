// AssetDesc: a descriptor that a bundle stores under the asset name "asset_desc": a list
// of the bundle's engine objects (textures, materials, fonts, meshes, audio clips, text
// assets, templates, other descriptors) made by the content build, turned at run time
// into a table by object name, so that one load gives every packed object by name.
//
// Stored form (docs/assets.md): a data asset of type "AssetDesc" whose references are its
// objects, in authored order, and whose JSON is {} — or, to list the objects in another
// order or only some of the references, {"objects": [{"ref": N}, ...]}.
//
// A descriptor lives as long as its bundle's objects: it is valid while a request holds
// the bundle and is destroyed with the objects when the bundle is unloaded. Main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"

namespace client {

class AssetDesc : public engine::DataAsset {
 public:
  // The asset name under which a bundle stores its descriptor.
  static constexpr std::string_view Name = "asset_desc";
  // The descriptor's file name in the content project.
  static constexpr std::string_view AssetName = "asset_desc.asset";
  // The data type the engine knows it by.
  static constexpr std::string_view kDataType = "AssetDesc";

  // An empty descriptor named "asset_desc" (the scripts construct them too).
  AssetDesc();
  // A descriptor of these objects, in this order.
  explicit AssetDesc(std::vector<engine::ObjectPtr> objects, std::string name = std::string(Name));

  // Makes descriptors from their stored form; nullptr and the reason for JSON that is not
  // an object, an "objects" entry that is not {"ref": N} with N among the references, or
  // an empty object.
  static std::shared_ptr<engine::DataAsset> Create(const engine::DataAssetSource& source, std::string& error);
  // Registers Create with the engine's data-asset registry (idempotent).
  static void RegisterFactory();

  // Builds the table once; a name that several objects share gives the first of them.
  void Init();
  bool IsInitialised() const { return _objMap.has_value(); }
  const std::vector<engine::ObjectPtr>& ObjList() const { return _objList; }

  // Lookups build the table on first use if Init was not called. An object that has been
  // destroyed since reads as none.
  engine::ObjectPtr GetObj(std::string_view name);
  template <class T>
  std::shared_ptr<T> GetObject(std::string_view name) {
    return std::dynamic_pointer_cast<T>(GetObj(name));
  }
  std::shared_ptr<engine::GameObjectTemplate> GetGameObject(std::string_view name) {
    return GetObject<engine::GameObjectTemplate>(name);
  }
  std::shared_ptr<engine::Material> GetMaterial(std::string_view name) { return GetObject<engine::Material>(name); }
  std::shared_ptr<engine::Texture2D> GetTexture(std::string_view name) { return GetObject<engine::Texture2D>(name); }
  std::shared_ptr<engine::Mesh> GetMesh(std::string_view name) { return GetObject<engine::Mesh>(name); }
  std::shared_ptr<engine::AudioClip> GetAudioClip(std::string_view name) { return GetObject<engine::AudioClip>(name); }
  std::shared_ptr<engine::Font> GetFont(std::string_view name) { return GetObject<engine::Font>(name); }
  std::shared_ptr<engine::TextAsset> GetTextAsset(std::string_view name) { return GetObject<engine::TextAsset>(name); }

 private:
  std::vector<engine::ObjectPtr> _objList;
  std::optional<std::map<std::string, engine::ObjectPtr, std::less<>>> _objMap;
};

}  // namespace client
