/*
 * Turns JSON tables of contents into AssetTable values and back, and answers the name, type and
 * path questions asked about them. Parsing fills a local table: entries are checked field by
 * field, duplicates are refused, the name index is built last, and the caller's table is replaced
 * only when everything passed. Lookups return pointers into the table's own vectors, so they hold
 * only while those vectors stay unchanged. Writing goes the other way, through one entry writer
 * shared by assets and scenes.
 */
#include "AssetTable.h"

#include <limits>
#include <set>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Json.h"

namespace engine {
namespace {

// Canonical names only, so "Texture2D" is absent: an alias must go through CanonicalAssetType
// before it is compared here. A name added to this list stops matching the data-asset filter in
// AssetTypeMatches.
constexpr std::string_view kEngineTypes[] = {
    "Texture",   "TextAsset",     "Material",           "Shader",      "Mesh",       "Font",
    "AudioClip", "AnimationClip", "AnimatorController", "NavMeshData", "GameObject", "Scene",
};

bool IsIdentifier(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Precondition: v is a string. get_ref throws on any other type, so callers test is_string first.
// The result refers into the JSON document and dies with it.
const std::string& Str(const Json& v) { return v.get_ref<const std::string&>(); }
bool NonEmptyString(const Json& v) { return v.is_string() && !Str(v).empty(); }

// Reads the optional member as a non-empty string; false with an error when it is there
// but not one.
bool OptionalString(const Json& obj, const char* key, std::string& out, const std::string& where, std::string& error) {
  auto it = obj.find(key);
  // Absent is fine and leaves out as it was, which is how an unset reference bundle stays empty.
  if (it == obj.end()) return true;
  if (!NonEmptyString(*it)) {
    error = where + ": \"" + key + "\" must be a non-empty string";
    return false;
  }
  out = Str(*it);
  return true;
}

// Fills e from one list element and stops at the first problem; e may then be half filled, and the
// caller drops it. Messages grow more exact on the way, up to "asset 3 (Hero) reference 0".
bool ReadEntry(const Json& v, bool scene, TableKind kind, const std::string& where, AssetEntry& e, std::string& error) {
  if (!v.is_object()) {
    error = where + " must be an object";
    return false;
  }
  e.scene = scene;
  const char* nameKey = scene ? "path" : "name";
  auto name = v.find(nameKey);
  if (name == v.end() || !NonEmptyString(*name)) {
    error = where + ": \"" + nameKey + "\" must be a non-empty string";
    return false;
  }
  e.name = Str(*name);
  const std::string here = where + " (" + e.name + ")";
  if (scene) {
    e.type = "Scene";
  } else {
    auto type = v.find("type");
    if (type == v.end() || !type->is_string()) {
      error = here + ": \"type\" must be a string";
      return false;
    }
    e.type = CanonicalAssetType(Str(*type));
    // Empty means the text was no identifier. "Scene" is well formed but refused, since scenes
    // have their own list and are keyed by path.
    if (e.type.empty() || e.type == "Scene") {
      error = here + ": \"" + Str(*type) + "\" is not an asset type";
      return false;
    }
  }
  auto file = v.find("file");
  auto data = v.find("data");
  // Equal means both are missing or both are there; either way the data has no single place to
  // come from.
  if ((file == v.end()) == (data == v.end())) {
    error = here + ": needs exactly one of \"file\" and \"data\"";
    return false;
  }
  if (file != v.end()) {
    // A manifest is the content builder's own list of build inputs, so it may name any file
    // ("../shared/font.ttf", a system font by its absolute path); a bundle or the resources
    // never name anything outside themselves.
    const std::string_view path = file->is_string() ? std::string_view(Str(*file)) : std::string_view();
    // A file value that is not a string became an empty view above, and both tests refuse an empty
    // path.
    const bool ok = kind == TableKind::Manifest ? !path.empty() && path.find('\0') == std::string_view::npos
                                                : IsSafeRelativePath(path);
    if (!file->is_string() || !ok) {
      error = here + ": \"file\" must be a relative path inside the bundle";
      return false;
    }
    e.file = Str(*file);
  } else {
    // This flag marks an inline entry, not the data's length: a text asset with empty text is
    // still inline.
    e.inlined = true;
    // A string is the data itself (a text asset's text); any other value is JSON.
    e.data = data->is_string() ? Str(*data) : data->dump();
  }
  auto refs = v.find("refs");
  if (refs != v.end()) {
    if (!refs->is_array()) {
      error = here + ": \"refs\" must be an array";
      return false;
    }
    // Order and duplicates are kept, because Build gets the resolved objects by their position in
    // this list.
    for (const auto& r : *refs) {
      const std::string refWhere = here + " reference " + std::to_string(e.refs.size());
      if (!r.is_object()) {
        error = refWhere + " must be an object";
        return false;
      }
      AssetRef ref;
      auto asset = r.find("asset");
      if (asset == r.end() || !NonEmptyString(*asset)) {
        error = refWhere + ": \"asset\" must be a non-empty string";
        return false;
      }
      ref.asset = Str(*asset);
      if (!OptionalString(r, "bundle", ref.bundle, refWhere, error)) return false;
      e.refs.push_back(std::move(ref));
    }
  }
  return true;
}

// The inverse of ReadEntry. It leaves out what the reader fills in itself: a scene's type, an
// empty bundle name, an empty reference list.
Json EntryJson(const AssetEntry& e) {
  Json w = Json::object();
  w[e.scene ? "path" : "name"] = e.name;
  if (!e.scene) w["type"] = e.type;
  if (e.inlined) {
    // JSON data goes in as JSON, so bundle.json stays readable; anything else as a string.
    Json d;
    // A text asset holding { "a": 1 } must stay a string, or it would come back re-dumped without
    // its spacing. JSON that is itself a string stays raw too: written parsed, "hi" would come
    // back without its quotes.
    if (e.type != "TextAsset" && ParseJson(e.data, d) && !d.is_string())
      w["data"] = std::move(d);
    else
      w["data"] = e.data;
  } else {
    w["file"] = e.file;
  }
  if (!e.refs.empty()) {
    Json& refs = w["refs"] = Json::array();
    for (const auto& r : e.refs) {
      Json ref = Json::object();
      if (!r.bundle.empty()) ref["bundle"] = r.bundle;
      ref["asset"] = r.asset;
      refs.push_back(std::move(ref));
    }
  }
  return w;
}

}  // namespace

std::string CanonicalAssetType(std::string_view type) {
  if (type == "Texture2D") return "Texture";
  if (type == "GameObjectTemplate") return "GameObject";
  if (!IsIdentifier(type)) return {};
  return std::string(type);
}

bool IsEngineAssetType(std::string_view t) {
  for (auto k : kEngineTypes)
    if (k == t) return true;
  return false;
}

// The filter is made canonical here, so "Texture2D" finds "Texture"; the second argument must be
// canonical already. A filter that is no identifier becomes empty and equals no stored type.
bool AssetTypeMatches(std::string_view filter, std::string_view canonicalType) {
  if (filter.empty() || filter == "Object") return true;
  if (filter == DataAsset::kBundleType) return !IsEngineAssetType(canonicalType);
  return CanonicalAssetType(filter) == canonicalType;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  // The test is <= so that the empty segment after a trailing slash is seen: for "a/" start
  // becomes 2, the path's size, and the path is refused.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // The walk splits at '/' only. A backslash also separates folders on Windows, and a NUL would
  // end the path early in a C call.
  return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

std::string SceneNameOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  // A leading dot is no extension, so ".town" stays whole. Only the last extension goes:
  // "town.v2.scene" gives "town.v2".
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

// Call again after any change to assets. The index holds positions, not pointers, so it stays
// right when the table is moved. Of two equal names the first would win.
void AssetTable::Index() {
  _assetIndex.clear();
  for (std::size_t i = 0; i < assets.size(); ++i) _assetIndex.emplace(assets[i].name, i);
}

const AssetEntry* AssetTable::FindAsset(std::string_view name) const {
  auto it = _assetIndex.find(name);
  return it == _assetIndex.end() ? nullptr : &assets[it->second];
}

// Three passes from the most exact form to the loosest, so one scene's full path wins over
// another's bare name. Within a pass the first scene in table order wins.
const AssetEntry* AssetTable::FindScene(std::string_view query) const {
  if (query.empty()) return nullptr;
  for (const auto& s : scenes)
    if (s.name == query) return &s;
  // "Scenes/town" for "Assets/Scenes/town.scene", as the game names scenes it loads.
  for (const auto& s : scenes) {
    std::string_view p = s.name;
    if (p.starts_with("Assets/")) p.remove_prefix(7);
    const std::size_t dot = p.rfind('.');
    const std::size_t slash = p.rfind('/');
    // The dot must follow the last slash, or a dot in a folder name would cut the path:
    // "Scenes/v1.2/town" stays whole.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) p = p.substr(0, dot);
    if (p == query) return &s;
  }
  if (query.find('/') == std::string_view::npos)
    for (const auto& s : scenes)
      if (SceneNameOfPath(s.name) == query) return &s;
  return nullptr;
}

bool ParseAssetTable(std::string_view json, TableKind kind, AssetTable& out, std::string& error) {
  Json doc;
  if (JsonError why; !ParseJson(json, doc, &why)) {
    error = "not valid JSON: " + why.reason + " at byte " + std::to_string(why.offset);
    return false;
  }
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  AssetTable t;
  auto version = doc.find("version");
  if (version == doc.end()) {
    if (kind == TableKind::Bundle) {
      error = "\"version\" is missing";
      return false;
    }
  } else if (!version->is_number_integer() || *version != AssetBundle::kFormatVersion) {
    // The range is tested before get<int>, which would turn a huge number into some other version
    // in the message. Such numbers and non-integers show as "?".
    const bool isInt = version->is_number_integer() && *version >= std::numeric_limits<int>::min() &&
                       *version <= std::numeric_limits<int>::max();
    error = "format version " + (isInt ? std::to_string(version->get<int>()) : std::string("?")) +
            " is not the supported version " + std::to_string(AssetBundle::kFormatVersion);
    return false;
  }
  if (!OptionalString(doc, "name", t.name, "the table", error)) return false;
  if (kind != TableKind::Resources && t.name.empty()) {
    error = "\"name\" (the bundle's name) is missing";
    return false;
  }
  std::set<std::string, std::less<>> names;
  for (const bool scene : {false, true}) {
    const char* key = scene ? "scenes" : "assets";
    auto list = doc.find(key);
    if (list == doc.end()) continue;
    if (!list->is_array()) {
      error = std::string("\"") + key + "\" must be an array";
      return false;
    }
    // Names are unique per list only: an asset and a scene may share one.
    names.clear();
    for (const auto& v : *list) {
      AssetEntry e;
      const std::string where =
          std::string(scene ? "scene " : "asset ") + std::to_string(scene ? t.scenes.size() : t.assets.size());
      if (!ReadEntry(v, scene, kind, where, e, error)) return false;
      if (!names.insert(e.name).second) {
        error = std::string(scene ? "scene path \"" : "asset name \"") + e.name + "\" appears twice";
        return false;
      }
      (scene ? t.scenes : t.assets).push_back(std::move(e));
    }
  }
  auto deps = doc.find("dependencies");
  if (deps != doc.end()) {
    if (!deps->is_array()) {
      error = "\"dependencies\" must be an array";
      return false;
    }
    for (const auto& d : *deps) {
      if (!NonEmptyString(d)) {
        error = "\"dependencies\" must hold non-empty strings";
        return false;
      }
      t.dependencies.push_back(Str(d));
    }
  }
  t.Index();
  out = std::move(t);
  return true;
}

std::string WriteAssetTable(const AssetTable& table) {
  Json w = Json::object();
  w["version"] = table.version;
  w["name"] = table.name;
  Json& assets = w["assets"] = Json::array();
  for (const auto& e : table.assets) assets.push_back(EntryJson(e));
  Json& scenes = w["scenes"] = Json::array();
  for (const auto& e : table.scenes) scenes.push_back(EntryJson(e));
  w["dependencies"] = table.dependencies;
  // Invalid UTF-8 in a name or text is written as the replacement character; by default dump would
  // throw. The -1 gives compact output without line breaks.
  return w.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
