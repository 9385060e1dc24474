// gcpack bundle MANIFEST OUT: builds an asset bundle from a manifest (docs/bundles.md)
// and lists what it wrote. The engine's own writer does the work, so a bundle that the
// client could not load is refused here rather than shipped.
//
// A project's manifest may also hold a NavMeshData asset built at build time from a mesh
// source, {"name": N, "type": "NavMeshData", "mesh": "level.obj", "settings": {...}},
// through the same code as gcpack navmesh, so that the project keeps the mesh and never
// stale bytes. Those entries are taken out here and the rest of the manifest goes to the
// engine's reader as text; the built meshes then join the bundle.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <iostream>
#include <utility>

#include "Command.h"
#include "engine/BundleWriter.h"

namespace gcpack {
namespace {

namespace fs = std::filesystem;

// A NavMeshData asset of the manifest that names a mesh source.
struct MeshEntry {
  std::string name;
  fs::path mesh;
  NavmeshSettings settings;
  NavmeshBuilt built;
};

std::string Str(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

bool IsNonEmptyString(const rapidjson::Value& obj, const char* key) {
  auto it = obj.FindMember(key);
  return it != obj.MemberEnd() && it->value.IsString() && it->value.GetStringLength() > 0;
}

// Takes the mesh entries out of the manifest's assets, checked; `base` is the manifest's
// folder, which their mesh paths are relative to (an absolute one stays as it is).
std::vector<MeshEntry> TakeMeshEntries(rapidjson::Document& doc, const std::string& manifest, const fs::path& base) {
  std::vector<MeshEntry> meshes;
  auto assets = doc.FindMember("assets");
  if (assets == std::as_const(doc).MemberEnd() || !assets->value.IsArray()) return meshes;
  auto& list = assets->value;
  for (rapidjson::SizeType i = 0; i < list.Size();) {
    const rapidjson::Value& a = list[i];
    if (!a.IsObject() || !a.HasMember("mesh")) {
      ++i;
      continue;
    }
    if (!IsNonEmptyString(a, "name"))
      throw Failure(manifest + ": asset " + std::to_string(i) + ": \"name\" must be a non-empty string");
    MeshEntry e;
    e.name = Str(a["name"]);
    const std::string where = manifest + ": asset " + e.name;
    const std::string type = a.HasMember("type") && a["type"].IsString() ? Str(a["type"]) : "";
    if (type != "NavMeshData")
      throw Failure(where + ": \"mesh\" builds a NavMeshData asset, not " + (type.empty() ? "one without a type" : type));
    if (!IsNonEmptyString(a, "mesh")) throw Failure(where + ": \"mesh\" must be a non-empty string");
    if (a.HasMember("file") || a.HasMember("data"))
      throw Failure(where + ": needs exactly one of \"file\", \"data\" and \"mesh\"");
    if (a.HasMember("refs")) throw Failure(where + ": a navigation mesh refers to nothing (\"refs\")");
    if (auto s = a.FindMember("settings"); s != a.MemberEnd()) ReadNavmeshSettings(s->value, where, e.settings);
    e.mesh = base / Str(a["mesh"]);
    meshes.push_back(std::move(e));
    list.Erase(list.Begin() + i);
  }
  return meshes;
}

}  // namespace

void Bundle(const std::string& manifest, const std::string& out) {
  engine::BundleWriter writer;
  std::string error;
  std::vector<MeshEntry> meshes;
  rapidjson::Document doc;
  std::vector<std::uint8_t> text;
  try {
    text = ReadWholeFile(manifest);
  } catch (const Failure& e) {
    throw Failure(std::string("bundle: ") + e.what());
  }
  std::string handed(text.begin(), text.end());
  doc.Parse(handed.data(), handed.size());
  // A manifest that is no JSON object goes to the reader as it is, which says what is wrong.
  if (!doc.HasParseError() && doc.IsObject()) {
    try {
      meshes = TakeMeshEntries(doc, manifest, fs::path(manifest).parent_path());
    } catch (const Failure& e) {
      throw Failure(std::string("bundle: ") + e.what());
    }
    if (!meshes.empty()) {
      rapidjson::StringBuffer buf;
      rapidjson::Writer<rapidjson::StringBuffer> w(buf);
      doc.Accept(w);
      handed.assign(buf.GetString(), buf.GetSize());
    }
  }
  for (auto& m : meshes) {
    try {
      m.built = BuildNavmesh(m.mesh.string(), m.settings);
    } catch (const Failure& e) {
      throw Failure("bundle: " + manifest + ": asset " + m.name + ": navmesh: " + e.what());
    }
  }
  if (!engine::BundleWriter::FromManifestText(handed, fs::path(manifest).parent_path().string(), manifest, writer,
                                              error))
    throw Failure("bundle: " + error);
  for (auto& m : meshes)
    writer.AddAsset(m.name, "NavMeshData", std::string(m.built.data.begin(), m.built.data.end()), {}, ".nav");
  engine::BundleWriteSummary summary;
  if (!writer.WriteFile(out, error, &summary)) throw Failure("bundle: " + manifest + ": " + error);
  std::cout << "bundle " << summary.bundleName << " -> " << out << " (" << summary.fileSize << " bytes)\n";
  for (const auto& a : summary.assets)
    std::cout << "  asset " << a.name << " " << a.type << " " << a.size << " bytes" << (a.inlined ? " (inline)" : "")
              << '\n';
  for (const auto& m : meshes)
    std::cout << "  navmesh " << m.name << " built from " << m.mesh.string() << " (" << m.built.vertices
              << " vertices, " << m.built.triangles << " triangles)\n";
  for (const auto& s : summary.scenes) std::cout << "  scene " << s.name << " " << s.size << " bytes\n";
  for (const auto& d : summary.dependencies) std::cout << "  depends on " << d << '\n';
}

void AddBundle(CLI::App& app) {
  auto* cmd =
      app.add_subcommand("bundle", "Build an asset bundle from a manifest of its assets, scenes and dependencies");
  auto manifest = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  cmd->add_option("MANIFEST", *manifest, "JSON manifest; asset files and mesh sources are relative to it")->required();
  cmd->add_option("OUT", *out, "the bundle file to write")->required();
  cmd->callback([manifest, out] { Bundle(*manifest, *out); });
}

}  // namespace gcpack
