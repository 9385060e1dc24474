/*
 * Collects assets and scenes in memory and turns them into one bundle: a fixed prefix followed by
 * a zip archive whose table describes the entries. The Add methods and the manifest readers only
 * gather items; Build does the checking, lays out the table, reads everything back and packs it.
 * WriteFile puts the result of Build on disk by way of a temporary file. Failures travel as a
 * false return with the reason in the error string, and callers stop at the first one.
 */
#include "engine/BundleWriter.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "AssetCodecs.h"
#include "AssetSource.h"
#include "AssetTable.h"
#include "engine/AssetBundle.h"

namespace engine {
namespace {

// Every entry gets this modification time, so that the same input always gives the same
// bytes (and the same CRC in the file lists). 2020-01-01 00:00 UTC.
constexpr std::time_t kEntryTime = 1577836800;

// Sets the reason and yields false, so a caller can report and leave in a single return statement.
bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

std::string ZipError(zip_error_t* e) { return zip_error_strerror(e); }

// Writes the archive into memory.
class MemoryZip {
 public:
  bool Open(std::string& error) {
    zip_error_t err;
    zip_error_init(&err);
    _buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (_buffer == nullptr) return Fail(error, "cannot make an archive: " + ZipError(&err));
    zip_source_keep(_buffer);  // it outlives the archive: the bytes are read from it after zip_close
    // From here the archive owns one reference to the buffer and this object the other, which the
    // destructor frees.
    _zip = zip_open_from_source(_buffer, ZIP_TRUNCATE, &err);
    if (_zip == nullptr) {
      zip_error_fini(&err);
      return Fail(error, "cannot make an archive");
    }
    zip_error_fini(&err);
    return true;
  }

  bool Add(const std::string& name, const std::string& bytes, bool store, std::string& error) {
    // The final 0 tells libzip not to take over the memory, and it makes no copy. The bytes must
    // therefore stay alive and unchanged until Close, since zip_close is what reads them.
    zip_source_t* src = zip_source_buffer(_zip, bytes.data(), bytes.size(), 0);
    if (src == nullptr) return Fail(error, "cannot add " + name + ": " + zip_strerror(_zip));
    const zip_int64_t index = zip_file_add(_zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes ownership of the source only when the add succeeds; after a failure it
      // still has to be freed here.
      zip_source_free(src);
      return Fail(error, "cannot add " + name + ": " + zip_strerror(_zip));
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // Images are compressed already; deflating them again costs load time and saves nothing.
    if (zip_set_file_compression(_zip, i, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_mtime(_zip, i, kEntryTime, 0) != 0)
      return Fail(error, "cannot add " + name + ": " + zip_strerror(_zip));
    return true;
  }

  // Appends the finished archive to out, keeping what is already there; Build relies on this to
  // place its prefix first.
  bool Close(std::vector<std::uint8_t>& out, std::string& error) {
    // A failed zip_close leaves the archive open, so it must be discarded. Clearing the pointer
    // keeps the destructor from discarding it a second time.
    if (zip_close(_zip) != 0) {
      error = std::string("cannot write the archive: ") + zip_strerror(_zip);
      zip_discard(_zip);
      _zip = nullptr;
      return false;
    }
    _zip = nullptr;
    if (zip_source_open(_buffer) != 0) return Fail(error, "cannot read the archive back");
    zip_source_seek(_buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(_buffer);
    zip_source_seek(_buffer, 0, SEEK_SET);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(std::max<zip_int64_t>(size, 0)));
    const zip_int64_t got = size > 0 ? zip_source_read(_buffer, out.data() + at, static_cast<zip_uint64_t>(size)) : 0;
    zip_source_close(_buffer);
    // A failed tell gives -1 while got stays 0, so that case ends here too.
    if (got != size) return Fail(error, "cannot read the archive back");
    return true;
  }

  ~MemoryZip() {
    if (_zip != nullptr) zip_discard(_zip);
    if (_buffer != nullptr) zip_source_free(_buffer);
  }

 private:
  zip_source_t* _buffer = nullptr;
  zip_t* _zip = nullptr;
};

// Same-bundle references must not loop: the loader could never finish such an asset.
bool FindCycle(const AssetTable& t, std::string& error) {
  std::map<std::string, int, std::less<>> state;  // 1 visiting, 2 done
  // Depth-first walk that marks an entry 1 while its references are being followed and 2 once they
  // are finished. With a -> b -> a, both are at 1 when a is reached again, which is the loop. Two
  // assets sharing a third are fine: the second visit finds it at 2.
  std::function<bool(const AssetEntry&)> visit = [&](const AssetEntry& e) {
    int& s = state[e.name];
    if (s == 2) return true;
    if (s == 1) return Fail(error, "the references of " + e.name + " lead back to it");
    s = 1;
    for (const auto& r : e.refs)
      if (r.bundle.empty() || r.bundle == t.name)
        if (const AssetEntry* target = t.FindAsset(r.asset); target != nullptr && !visit(*target)) return false;
    state[e.name] = 2;
    return true;
  };
  for (const auto& e : t.assets)
    if (!visit(e)) return false;
  return true;
}

}  // namespace

BundleWriter::BundleWriter(std::string bundleName) : _name(std::move(bundleName)) {}

void BundleWriter::AddAsset(std::string name, std::string type, std::string bytes, std::vector<BundleRef> refs,
                            std::string extension) {
  // Nothing is checked at this point; bad names, types and references surface in Build. The two
  // closing flags say whether the item is inlined and whether it is a scene.
  _items.push_back(
      {std::move(name), std::move(type), std::move(bytes), std::move(refs), std::move(extension), false, false});
}

void BundleWriter::AddInlineAsset(std::string name, std::string type, std::string json, std::vector<BundleRef> refs) {
  _items.push_back({std::move(name), std::move(type), std::move(json), std::move(refs), {}, true, false});
}

void BundleWriter::AddScene(std::string path, std::string json, std::vector<BundleRef> refs) {
  _items.push_back({std::move(path), "Scene", std::move(json), std::move(refs), ".json", false, true});
}

void BundleWriter::AddDependency(std::string bundleName) { _dependencies.push_back(std::move(bundleName)); }

// Leaves out and summary untouched on failure, as both are assigned only after the last step that
// can fail. The items are not consumed, so Build can be called again.
bool BundleWriter::Build(std::vector<std::uint8_t>& out, std::string& error, BundleWriteSummary* summary) const {
  if (_name.empty()) return Fail(error, "the bundle has no name");
  AssetTable table;
  table.version = AssetBundle::kFormatVersion;
  table.name = _name;
  std::set<std::string, std::less<>> deps;
  for (const auto& d : _dependencies) {
    if (d.empty() || d == _name) return Fail(error, "dependency \"" + d + "\" is not another bundle's name");
    // A dependency added twice is listed once, at the place of its first mention.
    if (deps.insert(d).second) table.dependencies.push_back(d);
  }
  std::set<std::string, std::less<>> assetNames, scenePaths;
  std::size_t fileNumber = 0;
  // Needed because items of both kinds share one list but land in two: asset, scene, asset gets
  // slots 0, 0, 1.
  std::vector<std::size_t> slot;  // each item's place in table.assets or table.scenes
  for (const auto& item : _items) {
    const std::string what = (item.scene ? "scene " : "asset ") + item.name;
    if (item.name.empty()) return Fail(error, std::string(item.scene ? "a scene" : "an asset") + " has no name");
    // Assets and scenes have separate sets, so an asset and a scene may share a name.
    if (!(item.scene ? scenePaths : assetNames).insert(item.name).second) return Fail(error, what + " appears twice");
    AssetEntry e;
    e.name = item.name;
    e.scene = item.scene;
    e.type = item.scene ? "Scene" : CanonicalAssetType(item.type);
    if (e.type.empty() || (!item.scene && e.type == "Scene"))
      return Fail(error, what + ": \"" + item.type + "\" is not an asset type");
    if (item.inlined) {
      e.inlined = true;
      e.data = item.bytes;
    } else {
      std::string ext = item.extension;
      if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
      // The counter runs across both folders and skips inlined items. An asset with extension
      // "png", an inlined one and a scene give assets/0.png, no file, and scenes/1.json.
      e.file = (item.scene ? "scenes/" : "assets/") + std::to_string(fileNumber++) + ext;
    }
    for (const auto& r : item.refs) {
      if (r.asset.empty()) return Fail(error, what + ": a reference names no asset");
      if (!r.bundle.empty() && r.bundle != _name && !deps.contains(r.bundle))
        return Fail(error, what + ": refers to " + r.bundle + "/" + r.asset + ", but " + r.bundle +
                               " is not among the dependencies");
      // A reference by the bundle's own name is stored with an empty bundle, so the check below
      // has a single form of local reference to look for.
      e.refs.push_back({r.bundle == _name ? std::string() : r.bundle, r.asset});
    }
    auto& list = item.scene ? table.scenes : table.assets;
    slot.push_back(list.size());
    list.push_back(std::move(e));
  }
  table.Index();
  auto entryOf = [&](std::size_t i) -> const AssetEntry& {
    return (_items[i].scene ? table.scenes : table.assets)[slot[i]];
  };
  // Local references are looked up only now that every item is in the table, so an item may refer
  // to one added after it.
  for (const auto& list : {&table.assets, &table.scenes})
    for (const auto& e : *list)
      for (const auto& r : e.refs)
        if (r.bundle.empty() && table.FindAsset(r.asset) == nullptr)
          return Fail(error, (e.scene ? "scene " : "asset ") + e.name + ": refers to " + r.asset +
                                 ", which the bundle does not hold");
  if (!FindCycle(table, error)) return false;

  // Read every item back the way the loader will.
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const auto& item = _items[i];
    std::string why;
    // Decoding here makes broken content fail the build, with the item's name in the message,
    // instead of failing at load time.
    if (!DecodeAsset(entryOf(i), item.bytes, why))
      return Fail(error, (item.scene ? "scene " : "asset ") + item.name + " (" + entryOf(i).type + "): " + why);
  }
  const std::string json = WriteAssetTable(table);
  {
    AssetTable check;
    std::string why;
    if (!ParseAssetTable(json, TableKind::Bundle, check, why))
      return Fail(error, "bundle.json would not read back: " + why);
  }

  std::vector<std::uint8_t> bytes(AssetBundle::kPrefix.begin(), AssetBundle::kPrefix.end());
  {
    MemoryZip zip;
    // The table goes in as the first entry. Its text, like the item bytes, outlives the archive
    // object, as Add requires.
    if (!zip.Open(error) || !zip.Add(std::string(AssetBundle::kTableName), json, false, error)) return false;
    for (std::size_t i = 0; i < _items.size(); ++i) {
      const AssetEntry& e = entryOf(i);
      // The content of an inlined item is already in the table, so it gets no entry of its own.
      if (e.inlined) continue;
      if (!zip.Add(e.file, _items[i].bytes, e.type == "Texture", error)) return false;
    }
    if (!zip.Close(bytes, error)) return false;
  }
  if (summary != nullptr) {
    *summary = BundleWriteSummary{};
    summary->bundleName = _name;
    summary->dependencies = table.dependencies;
    for (const auto& item : _items) {
      // The type is put in canonical form again, so the summary shows what the table holds, not
      // the spelling the caller used.
      BundleWriteSummary::Item s{item.name, item.scene ? "Scene" : CanonicalAssetType(item.type), item.bytes.size(),
                                 item.inlined};
      (item.scene ? summary->scenes : summary->assets).push_back(std::move(s));
    }
    // Counts the prefix as well as the archive.
    summary->fileSize = bytes.size();
  }
  out = std::move(bytes);
  return true;
}

bool BundleWriter::WriteFile(const std::string& path, std::string& error, BundleWriteSummary* summary) const {
  namespace fs = std::filesystem;
  std::vector<std::uint8_t> bytes;
  if (!Build(bytes, error, summary)) return false;
  const fs::path target(path);
  // The temporary file sits in the target's folder because a rename cannot cross file systems. The
  // random suffix makes it unlikely that two writers pick the same name.
  const fs::path temp =
      target.parent_path() / (target.filename().string() + ".tmp" + std::to_string(std::random_device{}()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(error, "cannot write " + temp.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Buffered data may reach the disk only during close, so the stream is tested after it; a full
    // disk can show up this late.
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return Fail(error, "cannot write " + temp.string());
    }
  }
  std::error_code ec;
  // The target is replaced only once the new file is complete, so a failed write leaves the
  // previous bundle as it was.
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Fail(error, "cannot write " + path + ": " + ec.message());
  }
  return true;
}

bool BundleWriter::FromManifest(const std::string& manifestPath, BundleWriter& out, std::string& error) {
  std::string json, why;
  // Manifests are limited to 16 MiB (16 << 20 bytes).
  if (!ReadWholeFile(manifestPath, 16u << 20, json, why)) return Fail(error, why);
  // File paths in the manifest are resolved against the folder the manifest is in.
  return FromManifestText(json, std::filesystem::path(manifestPath).parent_path().string(), manifestPath, out, error);
}

bool BundleWriter::FromManifestText(std::string_view json, const std::string& baseDir,
                                    const std::string& nameForErrors, BundleWriter& out, std::string& error) {
  namespace fs = std::filesystem;
  const std::string& manifestPath = nameForErrors;
  std::string why;
  AssetTable t;
  if (!ParseAssetTable(json, TableKind::Manifest, t, why)) return Fail(error, manifestPath + ": " + why);
  const fs::path base = baseDir;
  // Filled apart from out, which is replaced only when every file has been read.
  BundleWriter w(t.name);
  for (const auto& list : {&t.assets, &t.scenes}) {
    for (const auto& e : *list) {
      std::vector<BundleRef> refs;
      for (const auto& r : e.refs) refs.push_back({r.bundle, r.asset});
      // Inlined entries carry their content in the manifest; for the others the file read below
      // supplies it.
      std::string bytes = e.data;
      if (!e.inlined) {
        const fs::path file = base / e.file;
        if (!ReadWholeFile(file.string(), AssetSource::kMaxEntrySize, bytes, why))
          return Fail(error, manifestPath + ": " + (e.scene ? "scene " : "asset ") + e.name + ": " + why);
      }
      if (e.scene)
        w.AddScene(e.name, std::move(bytes), std::move(refs));
      else if (e.inlined)
        w.AddInlineAsset(e.name, e.type, std::move(bytes), std::move(refs));
      else
        w.AddAsset(e.name, e.type, std::move(bytes), std::move(refs), fs::path(e.file).extension().string());
    }
  }
  // Dependencies can follow the items that refer to them, because Build gathers them before it
  // checks any reference.
  for (const auto& d : t.dependencies) w.AddDependency(d);
  out = std::move(w);
  return true;
}

}  // namespace engine
