#include "AssetTable.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <set>
#include <utility>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"

namespace engine {
namespace {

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

std::string Str(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// Reads the optional member as a non-empty string; false with an error when it is there
// but not one.
bool OptionalString(const rapidjson::Value& obj, const char* key, std::string& out, const std::string& where,
                    std::string& error) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) return true;
  if (!it->value.IsString() || it->value.GetStringLength() == 0) {
    error = where + ": \"" + key + "\" must be a non-empty string";
    return false;
  }
  out = Str(it->value);
  return true;
}

std::string JsonText(const rapidjson::Value& v) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  v.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

bool ReadEntry(const rapidjson::Value& v, bool scene, TableKind kind, const std::string& where, AssetEntry& e,
               std::string& error) {
  if (!v.IsObject()) {
    error = where + " must be an object";
    return false;
  }
  e.scene = scene;
  const char* nameKey = scene ? "path" : "name";
  auto name = v.FindMember(nameKey);
  if (name == v.MemberEnd() || !name->value.IsString() || name->value.GetStringLength() == 0) {
    error = where + ": \"" + nameKey + "\" must be a non-empty string";
    return false;
  }
  e.name = Str(name->value);
  const std::string here = where + " (" + e.name + ")";
  if (scene) {
    e.type = "Scene";
  } else {
    auto type = v.FindMember("type");
    if (type == v.MemberEnd() || !type->value.IsString()) {
      error = here + ": \"type\" must be a string";
      return false;
    }
    e.type = CanonicalAssetType(std::string_view(type->value.GetString(), type->value.GetStringLength()));
    if (e.type.empty() || e.type == "Scene") {
      error = here + ": \"" + Str(type->value) + "\" is not an asset type";
      return false;
    }
  }
  auto file = v.FindMember("file");
  auto data = v.FindMember("data");
  if ((file == v.MemberEnd()) == (data == v.MemberEnd())) {
    error = here + ": needs exactly one of \"file\" and \"data\"";
    return false;
  }
  if (file != v.MemberEnd()) {
    // A manifest is the content builder's own list of build inputs, so it may name any file
    // ("../shared/font.ttf", a system font by its absolute path); a bundle or the resources
    // never name anything outside themselves.
    const std::string_view path(file->value.IsString() ? file->value.GetString() : "",
                                file->value.IsString() ? file->value.GetStringLength() : 0);
    const bool ok = kind == TableKind::Manifest ? !path.empty() && path.find('\0') == std::string_view::npos
                                                : IsSafeRelativePath(path);
    if (!file->value.IsString() || !ok) {
      error = here + ": \"file\" must be a relative path inside the bundle";
      return false;
    }
    e.file = Str(file->value);
  } else {
    e.inlined = true;
    // A string is the data itself (a text asset's text); any other value is JSON.
    e.data = data->value.IsString() ? Str(data->value) : JsonText(data->value);
  }
  auto refs = v.FindMember("refs");
  if (refs != v.MemberEnd()) {
    if (!refs->value.IsArray()) {
      error = here + ": \"refs\" must be an array";
      return false;
    }
    for (const auto& r : refs->value.GetArray()) {
      const std::string refWhere = here + " reference " + std::to_string(e.refs.size());
      if (!r.IsObject()) {
        error = refWhere + " must be an object";
        return false;
      }
      AssetRef ref;
      auto asset = r.FindMember("asset");
      if (asset == r.MemberEnd() || !asset->value.IsString() || asset->value.GetStringLength() == 0) {
        error = refWhere + ": \"asset\" must be a non-empty string";
        return false;
      }
      ref.asset = Str(asset->value);
      if (!OptionalString(r, "bundle", ref.bundle, refWhere, error)) return false;
      e.refs.push_back(std::move(ref));
    }
  }
  return true;
}

void WriteEntry(rapidjson::Writer<rapidjson::StringBuffer>& w, const AssetEntry& e) {
  w.StartObject();
  w.Key(e.scene ? "path" : "name");
  w.String(e.name.c_str(), static_cast<rapidjson::SizeType>(e.name.size()));
  if (!e.scene) {
    w.Key("type");
    w.String(e.type.c_str(), static_cast<rapidjson::SizeType>(e.type.size()));
  }
  if (e.inlined) {
    w.Key("data");
    // JSON data goes in as JSON, so bundle.json stays readable; anything else as a string.
    rapidjson::Document d;
    d.Parse(e.data.c_str(), e.data.size());
    if (!d.HasParseError() && e.type != "TextAsset" && !d.IsString())
      w.RawValue(e.data.c_str(), e.data.size(), rapidjson::kObjectType);
    else
      w.String(e.data.c_str(), static_cast<rapidjson::SizeType>(e.data.size()));
  } else {
    w.Key("file");
    w.String(e.file.c_str(), static_cast<rapidjson::SizeType>(e.file.size()));
  }
  if (!e.refs.empty()) {
    w.Key("refs");
    w.StartArray();
    for (const auto& r : e.refs) {
      w.StartObject();
      if (!r.bundle.empty()) {
        w.Key("bundle");
        w.String(r.bundle.c_str(), static_cast<rapidjson::SizeType>(r.bundle.size()));
      }
      w.Key("asset");
      w.String(r.asset.c_str(), static_cast<rapidjson::SizeType>(r.asset.size()));
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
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

bool AssetTypeMatches(std::string_view filter, std::string_view canonicalType) {
  if (filter.empty() || filter == "Object") return true;
  if (filter == DataAsset::kBundleType) return !IsEngineAssetType(canonicalType);
  return CanonicalAssetType(filter) == canonicalType;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

std::string SceneNameOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

void AssetTable::Index() {
  _assetIndex.clear();
  for (std::size_t i = 0; i < assets.size(); ++i) _assetIndex.emplace(assets[i].name, i);
}

const AssetEntry* AssetTable::FindAsset(std::string_view name) const {
  auto it = _assetIndex.find(name);
  return it == _assetIndex.end() ? nullptr : &assets[it->second];
}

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
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) p = p.substr(0, dot);
    if (p == query) return &s;
  }
  if (query.find('/') == std::string_view::npos)
    for (const auto& s : scenes)
      if (SceneNameOfPath(s.name) == query) return &s;
  return nullptr;
}

bool ParseAssetTable(std::string_view json, TableKind kind, AssetTable& out, std::string& error) {
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (doc.HasParseError()) {
    error = std::string("not valid JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
            std::to_string(doc.GetErrorOffset());
    return false;
  }
  if (!doc.IsObject()) {
    error = "not a JSON object";
    return false;
  }
  AssetTable t;
  auto version = doc.FindMember("version");
  if (version == std::as_const(doc).MemberEnd()) {
    if (kind == TableKind::Bundle) {
      error = "\"version\" is missing";
      return false;
    }
  } else if (!version->value.IsInt() || version->value.GetInt() != AssetBundle::kFormatVersion) {
    error = "format version " + (version->value.IsInt() ? std::to_string(version->value.GetInt()) : std::string("?")) +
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
    auto list = doc.FindMember(key);
    if (list == std::as_const(doc).MemberEnd()) continue;
    if (!list->value.IsArray()) {
      error = std::string("\"") + key + "\" must be an array";
      return false;
    }
    names.clear();
    for (const auto& v : list->value.GetArray()) {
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
  auto deps = doc.FindMember("dependencies");
  if (deps != std::as_const(doc).MemberEnd()) {
    if (!deps->value.IsArray()) {
      error = "\"dependencies\" must be an array";
      return false;
    }
    for (const auto& d : deps->value.GetArray()) {
      if (!d.IsString() || d.GetStringLength() == 0) {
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
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  w.Key("version");
  w.Int(table.version);
  w.Key("name");
  w.String(table.name.c_str(), static_cast<rapidjson::SizeType>(table.name.size()));
  w.Key("assets");
  w.StartArray();
  for (const auto& e : table.assets) WriteEntry(w, e);
  w.EndArray();
  w.Key("scenes");
  w.StartArray();
  for (const auto& e : table.scenes) WriteEntry(w, e);
  w.EndArray();
  w.Key("dependencies");
  w.StartArray();
  for (const auto& d : table.dependencies) w.String(d.c_str(), static_cast<rapidjson::SizeType>(d.size()));
  w.EndArray();
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine
