// UI packages: designed components and the sprites of their atlases, read from a JSON
// description (see docs/ui-packages.md).
//
// A package named P is read through a resource loader: the description is the resource
// "P_fui" (extension ".bytes", its text in PackageResource::bytes) and atlas N is the
// texture "P_atlasN" (extension ".png", an engine object that is kept, never decoded).
// The whole description is checked when the package is added; a package that fails is
// not added, says why in one log line, and the caller gets null.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "uitk/GObject.h"
#include "uitk/UITexture.h"

namespace uitk {

class UIPackage;
struct PackageData;
namespace detail {
struct Context;
}
struct ComponentDesc;

enum class ResourceType : std::uint8_t { Description, Texture, Sound, Other };

// What happens to a loaded resource when its package is removed.
enum class ReleaseMode : std::uint8_t { Destroy, Unload, None };

struct PackageResource {
  std::shared_ptr<engine::Object> object;  // a texture, a sound...
  std::string bytes;                       // the description's text
  ReleaseMode releaseMode = ReleaseMode::Destroy;
};

// Asked for a resource by name (without extension), extension and type; nothing when it
// has none.
using ResourceLoader =
    std::function<std::optional<PackageResource>(const std::string& name, const std::string& extension, ResourceType type)>;

enum class PackageItemType : std::uint8_t { Component, Image };

class PackageItem {
 public:
  UIPackage& owner() const { return *_owner; }
  PackageItemType type() const { return _type; }
  const std::string& name() const { return _name; }
  std::string url() const;
  float width() const { return _width; }
  float height() const { return _height; }
  // An image's UI texture (null for a component).
  UITexturePtr Load();

 private:
  friend class UIPackage;
  UIPackage* _owner = nullptr;
  PackageItemType _type = PackageItemType::Component;
  std::string _name;
  float _width = 0.0f;
  float _height = 0.0f;
  UITexturePtr _texture;
  const ComponentDesc* _component = nullptr;
};

class UIPackage {
 public:
  ~UIPackage();
  UIPackage(const UIPackage&) = delete;
  UIPackage& operator=(const UIPackage&) = delete;

  // Adds the package, or returns the one already added under the name.
  static std::shared_ptr<UIPackage> AddPackage(const std::string& name, ResourceLoader loader);
  // Removes it: its resources are released as their destroy method says. Objects made
  // from it stay as they are.
  static void RemovePackage(std::string_view name);
  static void RemoveAllPackages();
  static std::shared_ptr<UIPackage> GetByName(std::string_view name);
  static std::vector<std::string> GetPackageNames();

  // What AddPackage would refuse in a description, without adding anything: empty when the
  // package would be added, else the one line AddPackage would log (kinds, properties, the
  // references among its components, sprites and controllers). The content build calls it,
  // so that a package that cannot load fails the build instead of the boot. `fonts`, when
  // given, receives the font families its text fields name (sorted, each once; the empty
  // name of the default font left out), which only the build knows how to check.
  static std::string CheckDescription(std::string_view packageName, std::string_view json,
                                      std::vector<std::string>* fonts = nullptr);

  // A new object of a component of an added package; null, with a log line, when the
  // package or the component is missing.
  static GObjectPtr CreateObject(std::string_view packageName, std::string_view componentName);
  static GObjectPtr CreateObjectFromURL(std::string_view url);
  // URLs are "uitk://package/item".
  static PackageItem* GetItemByURL(std::string_view url);
  static std::string GetItemURL(std::string_view packageName, std::string_view itemName);

  const std::string& name() const { return _name; }
  PackageItem* GetItem(std::string_view itemName);
  GObjectPtr CreateObject(std::string_view componentName);
  std::vector<std::string> GetComponentNames() const;

 private:
  friend class PackageItem;
  friend struct PackageBuilder;
  friend struct detail::Context;
  UIPackage();
  void ReleaseResources();

  std::string _name;
  std::unique_ptr<PackageData> _data;
  std::vector<std::unique_ptr<PackageItem>> _items;
  std::vector<PackageResource> _atlases;
};

}  // namespace uitk
