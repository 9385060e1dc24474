// gcpack bundle MANIFEST OUT: builds an asset bundle from a manifest (docs/bundles.md)
// and lists what it wrote. The engine's own writer does the work, so a bundle that the
// client could not load is refused here rather than shipped.
//
// A project's manifest may also hold a NavMeshData asset built at build time from a mesh
// source, {"name": N, "type": "NavMeshData", "mesh": "level.obj", "settings": {...}},
// through the same code as gcpack navmesh, so that the project keeps the mesh and never
// stale bytes. Those entries are taken out here and the rest of the manifest goes to the
// engine's reader as text; the built meshes then join the bundle.
//
// A Model asset, {"name": N, "type": "Model", "model": "walker.gltf"}, imports a glTF or OBJ
// file (modelimport) into the template, meshes, materials, textures and clips it names.
#include <filesystem>
#include <iostream>
#include <set>

#include "Command.h"
#include "engine/BundleWriter.h"
#include "modelimport/ModelImport.h"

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

const std::string& Str(const engine::Json& v) { return engine::JsonStr(v); }

bool IsNonEmptyString(const engine::Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() && !Str(*it).empty();
}

// Takes the mesh entries out of the manifest's assets, checked; `base` is the manifest's
// folder, which their mesh paths are relative to (an absolute one stays as it is).
std::vector<MeshEntry> TakeMeshEntries(engine::Json& doc, const std::string& manifest, const fs::path& base) {
  std::vector<MeshEntry> meshes;
  auto assets = doc.find("assets");
  if (assets == doc.end() || !assets->is_array()) return meshes;
  auto& list = *assets;
  for (std::size_t i = 0; i < list.size();) {
    const engine::Json& a = list[i];
    if (!a.is_object() || !a.contains("mesh")) {
      ++i;
      continue;
    }
    if (!IsNonEmptyString(a, "name"))
      throw Failure(manifest + ": asset " + std::to_string(i) + ": \"name\" must be a non-empty string");
    MeshEntry e;
    e.name = Str(a["name"]);
    const std::string where = manifest + ": asset " + e.name;
    const std::string type = a.contains("type") && a["type"].is_string() ? Str(a["type"]) : std::string();
    if (type != "NavMeshData")
      throw Failure(where + ": \"mesh\" builds a NavMeshData asset, not " +
                    (type.empty() ? "one without a type" : type));
    if (!IsNonEmptyString(a, "mesh")) throw Failure(where + ": \"mesh\" must be a non-empty string");
    if (a.contains("file") || a.contains("data"))
      throw Failure(where + ": needs exactly one of \"file\", \"data\" and \"mesh\"");
    if (a.contains("refs")) throw Failure(where + ": a navigation mesh refers to nothing (\"refs\")");
    if (auto s = a.find("settings"); s != a.end()) ReadNavmeshSettings(*s, where, e.settings);
    e.mesh = base / Str(a["mesh"]);
    meshes.push_back(std::move(e));
    list.erase(i);
  }
  return meshes;
}

// A model asset of the manifest: {"name": N, "type": "Model", "model": "hero.gltf", ...}
// becomes the assets modelimport makes of the file.
struct ModelEntry {
  std::string name;
  fs::path file;
  modelimport::ImportOptions options;
  modelimport::ImportedModel imported;
};

std::vector<ModelEntry> TakeModelEntries(engine::Json& doc, const std::string& manifest, const fs::path& base) {
  std::vector<ModelEntry> models;
  auto assets = doc.find("assets");
  if (assets == doc.end() || !assets->is_array()) return models;
  auto& list = *assets;
  static const std::set<std::string, std::less<>> kMembers = {"name", "type", "model", "shader", "loop", "scale"};
  for (std::size_t i = 0; i < list.size();) {
    const engine::Json& a = list[i];
    if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || Str(a["type"]) != "Model") {
      ++i;
      continue;
    }
    if (!IsNonEmptyString(a, "name"))
      throw Failure(manifest + ": asset " + std::to_string(i) + ": \"name\" must be a non-empty string");
    ModelEntry e;
    e.name = Str(a["name"]);
    const std::string where = manifest + ": asset " + e.name;
    if (!IsNonEmptyString(a, "model")) throw Failure(where + ": a Model asset needs \"model\", the file to import");
    for (const auto& [key, value] : a.items())
      if (!kMembers.contains(key))
        throw Failure(where + ": a Model asset takes \"model\", \"shader\", \"loop\" and \"scale\", not \"" + key +
                      "\"");
    e.options.name = e.name;
    if (auto s = a.find("shader"); s != a.end()) {
      if (!s->is_string() || Str(*s).empty()) throw Failure(where + ": \"shader\" must be a shader name");
      e.options.shader = Str(*s);
    }
    if (auto l = a.find("loop"); l != a.end()) {
      if (!l->is_boolean()) throw Failure(where + ": \"loop\" must be true or false");
      e.options.loop = l->get<bool>();
    }
    if (auto sc = a.find("scale"); sc != a.end()) {
      if (!sc->is_number() || !(sc->get<double>() > 0)) throw Failure(where + ": \"scale\" must be a positive number");
      e.options.scale = static_cast<float>(sc->get<double>());
    }
    e.file = base / Str(a["model"]);
    models.push_back(std::move(e));
    list.erase(i);
  }
  return models;
}

}  // namespace

void Bundle(const std::string& manifest, const std::string& out) {
  engine::BundleWriter writer;
  std::string error;
  std::vector<MeshEntry> meshes;
  std::vector<ModelEntry> models;
  engine::Json doc;
  std::vector<std::uint8_t> text;
  try {
    text = ReadWholeFile(manifest);
  } catch (const Failure& e) {
    throw Failure(std::string("bundle: ") + e.what());
  }
  std::string handed(text.begin(), text.end());
  engine::JsonError jsonError;
  if (!engine::ParseJson(handed, doc, &jsonError))
    throw Failure("bundle: " + manifest + ": malformed JSON at " + JsonFaultText(handed, jsonError) +
                  " (fix the file)");
  // A manifest that is no JSON object goes to the reader as it is, which says what is wrong.
  if (doc.is_object()) {
    try {
      meshes = TakeMeshEntries(doc, manifest, fs::path(manifest).parent_path());
      models = TakeModelEntries(doc, manifest, fs::path(manifest).parent_path());
    } catch (const Failure& e) {
      throw Failure(std::string("bundle: ") + e.what());
    }
    if (!meshes.empty() || !models.empty()) handed = doc.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  }
  for (auto& m : models) {
    try {
      m.imported = modelimport::ImportModelFile(m.file.string(), m.options);
    } catch (const modelimport::ModelError& e) {
      throw Failure("bundle: " + manifest + ": asset " + m.name + ": model " + e.what());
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
  for (const auto& m : models) modelimport::AddToBundle(m.imported, writer);
  engine::BundleWriteSummary summary;
  if (!writer.WriteFile(out, error, &summary)) throw Failure("bundle: " + manifest + ": " + error);
  std::cout << "bundle " << summary.bundleName << " -> " << out << " (" << summary.fileSize << " bytes)\n";
  for (const auto& a : summary.assets)
    std::cout << "  asset " << a.name << " " << a.type << " " << a.size << " bytes" << (a.inlined ? " (inline)" : "")
              << '\n';
  for (const auto& m : meshes)
    std::cout << "  navmesh " << m.name << " built from " << m.mesh.string() << " (" << m.built.vertices
              << " vertices, " << m.built.triangles << " triangles)\n";
  for (const auto& m : models)
    std::cout << "  model " << m.name << " imported from " << m.file.string() << " (" << m.imported.meshes
              << " meshes, " << m.imported.vertices << " vertices, " << m.imported.triangles << " triangles, "
              << m.imported.bones << " bones, " << m.imported.clips << " clips, " << m.imported.materials
              << " materials, " << m.imported.textures << " textures)\n";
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
