// The table of contents of a bundle (bundle.json), of the built-in resources
// (resources.json) and of a content-build manifest: one schema, one reader, one writer.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AssetRef {
  std::string bundle;  // empty: the same bundle (or the resources)
  std::string asset;
};

struct AssetEntry {
  std::string name;  // the asset's name, or the scene's path
  std::string type;  // canonical type name ("Scene" for scenes)
  std::string file;  // where the data is stored; empty when inline
  std::string data;  // the inline data (JSON text, or the text of a text asset)
  bool inlined = false;
  bool scene = false;
  std::vector<AssetRef> refs;
};

enum class TableKind : std::uint8_t {
  Bundle,     // bundle.json: version and name required
  Manifest,   // a content-build manifest: name required, files relative to it
  Resources,  // resources.json: no name
};

struct AssetTable {
  int version = 1;
  std::string name;
  std::vector<AssetEntry> assets;
  std::vector<AssetEntry> scenes;
  std::vector<std::string> dependencies;

  const AssetEntry* FindAsset(std::string_view name) const;
  // A scene by its path, by its path without "Assets/" and the extension, or by name.
  const AssetEntry* FindScene(std::string_view query) const;
  // The table's lookups; Parse and Add keep them in step.
  void Index();

 private:
  std::map<std::string, std::size_t, std::less<>> _assetIndex;
};

// Reads a table; false and a readable error when it is malformed.
bool ParseAssetTable(std::string_view json, TableKind kind, AssetTable& out, std::string& error);
// Writes bundle.json.
std::string WriteAssetTable(const AssetTable& table);

// The canonical name of a stored type ("Texture2D" -> "Texture"); empty when the name
// is not a valid type name at all. Any identifier that is not an engine type is a data
// asset type.
std::string CanonicalAssetType(std::string_view type);
bool IsEngineAssetType(std::string_view canonicalType);
// Whether a load filtered by this type may give an entry of that canonical type.
bool AssetTypeMatches(std::string_view filter, std::string_view canonicalType);
// A relative path with no "..", no empty segment and no backslash.
bool IsSafeRelativePath(std::string_view path);
// The name of a scene: its path's last segment without the extension.
std::string SceneNameOfPath(std::string_view path);

}  // namespace engine
