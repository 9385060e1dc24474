/*
 * Takes bundle files through the engine's reader and also builds them. EnsureEngine sets up one
 * engine behind a function-local static, and LoadWholeBundle calls it before it opens anything.
 * WriteBundleFile works the other way: libzip writes a plain archive to a side file, and its bytes
 * are then copied behind the prefix whose length LoadWholeBundle passes as the offset.
 */
#include "BundleFuzz.h"

#include <zip.h>

#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace fuzzsupport {

void EnsureEngine() {
  static engine::Engine* e = [] {
    engine::EngineOptions o;
    o.persistentDataPath = (ScratchDir() / "bundle-data").string();
    return new engine::Engine(o);  // for the process: its loader thread ends with it
  }();
  (void)e;
}

void LoadWholeBundle(const std::filesystem::path& file) {
  EnsureEngine();
  auto bundle = engine::AssetBundle::LoadFromFile(file.string(), 0, engine::AssetBundle::kPrefix.size());
  if (!bundle) return;
  for (const std::string& name : bundle->GetAllAssetNames()) {
    std::string error;
    bundle->LoadAsset(name, {}, &error);
  }
  bundle->Unload(true);
  engine::Resources::UnloadUnusedAssets();
}

bool WriteBundleFile(const std::filesystem::path& file,
                     const std::vector<std::pair<std::string, std::string_view>>& entries) {
  const std::filesystem::path zipPath = file.string() + ".zip";
  int err = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (z == nullptr) return false;
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    // The last 0 leaves the buffer with the caller, and libzip reads it only in zip_close, so the
    // entries' bytes must stay alive until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (src == nullptr) {
      ok = false;
      break;
    }
    if (zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
      // The archive owns a source only once the add succeeds; after a failure it must be freed
      // here.
      zip_source_free(src);
      ok = false;
      break;
    }
  }
  if (!ok) {
    zip_discard(z);
    return false;
  }
  if (zip_close(z) != 0) {
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(z);
    return false;
  }
  std::ifstream in(zipPath, std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << engine::AssetBundle::kPrefix << body;
  return static_cast<bool>(out);
}

}  // namespace fuzzsupport
