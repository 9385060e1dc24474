// gcpack navmesh MESH OUT: builds navigation data from a triangle mesh (JSON or Wavefront
// OBJ text) into the bytes of a NavMeshData asset (docs/navmesh.md), which a bundle
// manifest then names as {"type": "NavMeshData", "file": ...}. The engine's own builder does
// the work, so what is written is what the client loads. gcpack bundle builds a manifest's
// {"type": "NavMeshData", "mesh": ...} entries through BuildNavmesh here, so a mesh source
// in a project is built the same way as by this subcommand.

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "Command.h"
#include "engine/NavMesh.h"

namespace gcpack {
namespace {

// Reads a triangle mesh from JSON or OBJ text into one common form and has the engine's builder
// turn it into navigation data. Settings come in layers: the builder's defaults, then those in a
// JSON mesh, then those the caller gives, with later layers winning. One table drives the JSON
// keys, the command line flags and the copying into the builder's settings. BuildNavmesh does the
// whole conversion in memory, and the subcommand adds only the file write and a summary line.
// Problems are thrown as Failure, so a failed build writes nothing.
struct MeshInput {
  std::vector<glm::vec3> vertices;
  std::vector<std::array<int, 3>> triangles;
  engine::NavMeshBuildSettings settings;
};

// Each row ties together the names and both members of one setting, so a new row is enough to make
// it readable from JSON, settable by flag and passed to the builder. Both member pointers in a row
// must mean the same setting.
const struct {
  const char* key;
  float engine::NavMeshBuildSettings::*field;
  // Optional, so that a value not given can be told from any number that was given.
  std::optional<float> NavmeshSettings::*option;
  const char* flag;
  const char* help;
} kSettings[] = {
    {"cellSize", &engine::NavMeshBuildSettings::cellSize, &NavmeshSettings::cellSize, "--cell-size",
     "horizontal voxel size"},
    {"cellHeight", &engine::NavMeshBuildSettings::cellHeight, &NavmeshSettings::cellHeight, "--cell-height",
     "vertical voxel size"},
    {"agentRadius", &engine::NavMeshBuildSettings::agentRadius, &NavmeshSettings::agentRadius, "--agent-radius",
     "agent radius"},
    {"agentHeight", &engine::NavMeshBuildSettings::agentHeight, &NavmeshSettings::agentHeight, "--agent-height",
     "agent height"},
    {"agentMaxClimb", &engine::NavMeshBuildSettings::agentMaxClimb, &NavmeshSettings::agentMaxClimb, "--agent-max-climb",
     "highest step"},
    {"agentMaxSlope", &engine::NavMeshBuildSettings::agentMaxSlope, &NavmeshSettings::agentMaxSlope, "--agent-max-slope",
     "steepest walkable slope, degrees"},
};

float Number(const engine::Json& v, const std::string& where) {
  if (!v.is_number()) throw Failure(where + " must be a number");
  return static_cast<float>(v.get<double>());
}

// Copies only the values that are present, so the order of calls decides which layer wins. With
// cellSize 0.3 in the mesh file and --cell-size 0.2 the result is 0.2; without the flag it stays
// 0.3.
void ApplySettings(const NavmeshSettings& given, engine::NavMeshBuildSettings& settings) {
  for (const auto& s : kSettings)
    if (given.*s.option) settings.*s.field = *(given.*s.option);
}

void ReadJson(const std::string& path, const std::vector<std::uint8_t>& bytes, MeshInput& m) {
  engine::Json doc;
  engine::JsonError why;
  if (!engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), doc, &why))
    throw Failure(path + ": bad JSON at " + why.Text());
  if (!doc.is_object()) throw Failure(path + ": the mesh must be a JSON object");
  // Returns a reference into doc, which must outlive its use. Without the explicit return type the
  // lambda would return a copy of the whole array.
  auto array = [&](const char* key) -> const engine::Json& {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) throw Failure(path + ": \"" + key + "\" must be an array");
    return *it;
  };
  auto triple = [&](const engine::Json& v, const std::string& where) -> const engine::Json& {
    if (!v.is_array() || v.size() != 3) throw Failure(path + ": " + where + " must be an array of three numbers");
    return v;
  };
  const engine::Json& vertices = array("vertices");
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const std::string where = "vertices[" + std::to_string(i) + "]";
    const engine::Json& v = triple(vertices[i], where);
    m.vertices.emplace_back(Number(v[0], path + ": " + where), Number(v[1], path + ": " + where),
                            Number(v[2], path + ": " + where));
  }
  const engine::Json& triangles = array("triangles");
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const std::string where = "triangles[" + std::to_string(i) + "]";
    const engine::Json& t = triple(triangles[i], where);
    std::array<int, 3> tri{};
    for (std::size_t k = 0; k < 3; ++k) {
      if (!engine::JsonIsInt(t[k])) throw Failure(path + ": " + where + " must hold vertex indices (integers from 0)");
      tri[k] = t[k].get<int>();
    }
    m.triangles.push_back(tri);
  }
  // The settings are optional. They pass through a separate NavmeshSettings, so keys that are
  // absent leave the builder's defaults alone.
  if (auto it = doc.find("settings"); it != doc.end()) {
    NavmeshSettings own;
    ReadNavmeshSettings((*it), path, own);
    ApplySettings(own, m.settings);
  }
}

// One index of an OBJ face corner ("7", "7/2", "7//3", "-1"): from 1, or negative from the
// end of the vertices read so far.
int ObjIndex(std::string_view corner, std::size_t count, const std::string& where) {
  // Keeps only the vertex part: "7/2" and "7//3" become "7", and a corner without a slash stays
  // whole.
  corner = corner.substr(0, corner.find('/'));
  int index = 0;
  const auto [end, ec] = std::from_chars(corner.data(), corner.data() + corner.size(), index);
  if (ec != std::errc{} || end != corner.data() + corner.size() || index == 0)
    throw Failure(where + ": bad vertex index '" + std::string(corner) + "'");
  // With 4 vertices read, 4 and -1 both give 3 and -4 gives 0, while 5 gives 4 and -5 gives -1,
  // which the next check refuses. The count is cast to a signed type so that a negative result
  // does not wrap round to a huge one.
  const long long resolved = index > 0 ? index - 1LL : static_cast<long long>(count) + index;
  if (resolved < 0 || resolved >= static_cast<long long>(count))
    throw Failure(where + ": vertex index " + std::to_string(index) + " is out of range (" + std::to_string(count) +
                  " vertices so far)");
  return static_cast<int>(resolved);
}

// The v and f lines; everything else (normals, texture coordinates, groups, materials) is
// not needed for walkable ground and is skipped. Faces with more corners become fans.
void ReadObj(const std::string& path, const std::vector<std::uint8_t>& bytes, MeshInput& m) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string where = path + ":" + std::to_string(lineNo);
    std::istringstream words(line);
    std::string tag;
    // A blank line has no tag. Extraction also treats a trailing "\r" as white space, so CRLF
    // files need no extra step.
    if (!(words >> tag)) continue;
    if (tag == "v") {
      float x = 0, y = 0, z = 0;
      // Anything after the third number on the line is left unread.
      if (!(words >> x >> y >> z)) throw Failure(where + ": a vertex needs three numbers");
      m.vertices.emplace_back(x, y, z);
    } else if (tag == "f") {
      std::vector<int> corners;
      std::string corner;
      while (words >> corner) corners.push_back(ObjIndex(corner, m.vertices.size(), where));
      if (corners.size() < 3) throw Failure(where + ": a face needs at least three corners");
      // All triangles of a face share its first corner: a b c d gives (a, b, c) and (a, c, d), and
      // a plain triangle gives just itself.
      for (std::size_t k = 1; k + 1 < corners.size(); ++k)
        m.triangles.push_back({corners[0], corners[k], corners[k + 1]});
    }
  }
}

// The build finishes before the output is touched, so an error in the mesh leaves an existing file
// as it was.
void Navmesh(const std::string& meshPath, const std::string& out, const NavmeshSettings& options) {
  const NavmeshBuilt built = BuildNavmesh(meshPath, options);
  WriteFileAtomically(out, built.data);
  std::cout << "navmesh " << meshPath << " -> " << out << " (" << built.vertices << " vertices, " << built.triangles
            << " triangles, " << built.data.size() << " bytes)\n";
}

}  // namespace

// Sets only the members that the object names and leaves the others in out unchanged. An unknown
// key is an error, so a misspelling such as "cellsize" is reported instead of being silently
// ignored. The where text starts each message.
void ReadNavmeshSettings(const engine::Json& settings, const std::string& where, NavmeshSettings& out) {
  if (!settings.is_object()) throw Failure(where + ": \"settings\" must be an object");
  for (const auto& member : settings.get_ref<const engine::Json::object_t&>()) {
    const std::string& key = member.first;
    bool known = false;
    for (const auto& s : kSettings)
      if (key == s.key) {
        out.*s.option = Number(member.second, where + ": settings." + key);
        known = true;
      }
    if (!known) throw Failure(where + ": unknown setting \"" + key + "\"");
  }
}

NavmeshBuilt BuildNavmesh(const std::string& meshPath, const NavmeshSettings& overrides) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(meshPath);
  MeshInput mesh;
  std::string ext = std::filesystem::path(meshPath).extension().string();
  // Lower-casing makes "MESH.JSON" read as JSON too. The cast is needed because tolower is
  // undefined for negative char values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".json")
    ReadJson(meshPath, bytes, mesh);
  else
    ReadObj(meshPath, bytes, mesh);
  // Must come after the mesh is read, or settings inside a JSON mesh would replace the caller's.
  ApplySettings(overrides, mesh.settings);
  NavmeshBuilt built;
  std::string error;
  // On failure the builder's own text explains the cause, and the mesh path is put before it.
  if (!engine::NavMeshBuilder::Build(mesh.vertices, mesh.triangles, mesh.settings, built.data, &error))
    throw Failure(meshPath + ": " + error);
  // These count the input mesh, not the navigation data. Faces are already split, so an OBJ quad
  // counts as two triangles.
  built.vertices = mesh.vertices.size();
  built.triangles = mesh.triangles.size();
  return built;
}

void AddNavmesh(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "navmesh", "Build navigation data (a NavMeshData asset) from a triangle mesh in JSON or OBJ text");
  // The parser writes through references to these objects after this function returns, and the
  // callback's copies keep them alive until then.
  auto mesh = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  auto options = std::make_shared<NavmeshSettings>();
  cmd->add_option("MESH", *mesh, "the mesh: .json ({\"vertices\", \"triangles\", \"settings\"}) or OBJ text")
      ->required();
  cmd->add_option("OUT", *out, "the NavMeshData file to write")->required();
  // A flag that is not passed leaves its optional empty, so the value from the mesh or the default
  // stands.
  for (const auto& s : kSettings) cmd->add_option(s.flag, (*options).*s.option, s.help);
  cmd->callback([mesh, out, options] {
    try {
      Navmesh(*mesh, *out, *options);
    } catch (const Failure& e) {
      // The command's name is added only here, because BuildNavmesh also serves bundle builds,
      // where this prefix would mislead.
      throw Failure(std::string("navmesh: ") + e.what());
    }
  });
}

}  // namespace gcpack
