// Writes bundle files (docs/bundles.md): the prefix, then a ZIP archive holding
// bundle.json and the assets' files. The content build (gcpack bundle) and the tests
// make every bundle through this one writer.
//
// Before writing, every asset and scene is read back the way the loader will read it
// (images decoded, JSON parsed and checked, references counted), so a bundle that would
// fail to load is never written. The output is the same bytes for the same input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A reference from one stored asset to another: an asset of this bundle (bundle empty)
// or of another bundle, which must be among the dependencies.
struct BundleRef {
  std::string bundle;
  std::string asset;
};

// What a write put into the file.
struct BundleWriteSummary {
  struct Item {
    std::string name;  // asset name or scene path
    std::string type;
    std::uint64_t size = 0;  // bytes of the stored data
    bool inlined = false;    // kept in bundle.json rather than as a file
  };
  std::string bundleName;
  std::vector<Item> assets;
  std::vector<Item> scenes;
  std::vector<std::string> dependencies;
  std::uint64_t fileSize = 0;
};

class BundleWriter {
 public:
  explicit BundleWriter(std::string bundleName = {});

  // Reads a manifest: a JSON object with the bundle's "name", its "assets" (each with
  // "name", "type", "file" or "data", and optional "refs"), its "scenes" ("path", "file"
  // or "data", "refs") and its "dependencies". Files are relative to the manifest (or
  // absolute).
  static bool FromManifest(const std::string& manifestPath, BundleWriter& out, std::string& error);
  // The same from a manifest's text: files are relative to baseDir, and errors name the
  // manifest as nameForErrors (a tool that edits a manifest before handing it on).
  static bool FromManifestText(std::string_view json, const std::string& baseDir, const std::string& nameForErrors,
                               BundleWriter& out, std::string& error);

  const std::string& bundleName() const { return _name; }
  void SetBundleName(std::string name) { _name = std::move(name); }

  // An asset stored as a file of the archive. bytes may be binary. The extension only
  // names the archive entry (".png"), for whoever lists the archive.
  void AddAsset(std::string name, std::string type, std::string bytes, std::vector<BundleRef> refs = {},
                std::string extension = {});
  // An asset kept in bundle.json itself: a JSON value for JSON types, or text for a
  // text asset.
  void AddInlineAsset(std::string name, std::string type, std::string json, std::vector<BundleRef> refs = {});
  // A scene: its path as the game loads it, and its JSON (a list of root objects).
  void AddScene(std::string path, std::string json, std::vector<BundleRef> refs = {});
  void AddDependency(std::string bundleName);

  // The whole file in memory; false and error when an input is bad.
  bool Build(std::vector<std::uint8_t>& out, std::string& error, BundleWriteSummary* summary = nullptr) const;
  // Builds and writes through a temporary file and a rename, so a failed write leaves
  // any old file as it was.
  bool WriteFile(const std::string& path, std::string& error, BundleWriteSummary* summary = nullptr) const;

 private:
  struct Item {
    std::string name;
    std::string type;
    std::string bytes;
    std::vector<BundleRef> refs;
    std::string extension;
    bool inlined = false;
    bool scene = false;
  };
  std::string _name;
  std::vector<Item> _items;
  std::vector<std::string> _dependencies;
};

}  // namespace engine
