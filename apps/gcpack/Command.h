// The pieces every gcpack subcommand shares.
#pragma once

#include <CLI/CLI.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"

namespace gcpack {

// Adds one subcommand (its options and its action) to the command line.
using AddCommand = void (*)(CLI::App& app);

void AddSealConfig(CLI::App& app);
void AddSealUrl(CLI::App& app);
void AddCrc(CLI::App& app);
void AddBundle(CLI::App& app);
void AddFilelist(CLI::App& app);
void AddUi(CLI::App& app);
void AddScripts(CLI::App& app);
void AddNavmesh(CLI::App& app);
void AddApp(CLI::App& app);
void AddPubkey(CLI::App& app);
void AddPublish(CLI::App& app);
void AddNew(CLI::App& app);

// Bad input or a failed write: main prints the message and exits with status 1, having
// written nothing half-done.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The subcommands' work as calls, so that `gcpack app` builds a whole project with exactly
// the code that builds its pieces one at a time.
void SealConfig(const std::string& in, const std::string& out);
// `in` names the source in messages only.
void SealConfigBytes(std::vector<std::uint8_t> bytes, const std::string& in, const std::string& out);
// The checked entries Url1, Url2 and Url3 of a root URL.
std::array<std::string, 3> SealUrlEntries(const std::string& url);
void Bundle(const std::string& manifest, const std::string& out);
// `fonts`, when given, are the font families a text field may name besides the default
// font (the Font assets of the project's bundles); without it fonts are not checked.
void Ui(const std::string& folder, const std::string& out, std::string name,
        const std::vector<std::string>* fonts = nullptr);
// `compile` false packs scripts that do not compile, for tests of the client's own errors.
void Scripts(const std::string& src, const std::string& out, bool compile = true);

// Build settings of a navigation mesh that override a mesh source's own, by the names of
// a JSON mesh's "settings" (cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb,
// agentMaxSlope); the engine's defaults hold where neither gives one.
struct NavmeshSettings {
  std::optional<float> cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope;
};
// Reads a "settings" object into out; `where` begins the messages of a bad one.
void ReadNavmeshSettings(const engine::Json& settings, const std::string& where, NavmeshSettings& out);
struct NavmeshBuilt {
  std::vector<std::uint8_t> data;  // the bytes of a NavMeshData asset
  std::size_t vertices = 0;
  std::size_t triangles = 0;
};
// Builds navigation data from a mesh source: JSON when its name ends in .json, Wavefront
// OBJ text otherwise (docs/gcpack.md). Both gcpack navmesh and the NavMeshData entries of a
// bundle manifest ("mesh") come here.
NavmeshBuilt BuildNavmesh(const std::string& meshPath, const NavmeshSettings& overrides);

struct FilelistOptions {
  std::string dir;
  std::string out;
  std::string priorityMap;
  std::int32_t defaultPriority = 0;
  std::vector<std::string> excludes;
  std::optional<std::int32_t> resVersion;
  std::string signKey;  // with a key file, the list's detached signature is written beside it
};
void Filelist(const FilelistOptions& o);
// The decompressed text of the list of a directory, exactly as Filelist writes it; files
// at `outputs` are left out. Publishing compares it with the lists a server holds.
std::string FilelistText(const FilelistOptions& o, const std::vector<std::string>& outputs);
// True for the names of a list's own files (filelist.db, version, filelist_N.db and its
// signature), which sit beside the resources and are never listed.
bool IsListFile(std::string_view name);

// The detached Ed25519 signature (64 bytes) of a list's bytes as served, with the PEM
// private key in `keyFile`.
std::vector<std::uint8_t> SignList(const std::string& keyFile, const std::vector<std::uint8_t>& list);
// The public half of that key as the client configuration takes it: base64 of the raw 32 bytes.
std::string PublicKeyText(const std::string& keyFile);

// The files of a project's resource version as the content server offers them (the
// packaged files with the project's update/ laid over them) built into `android`, without a
// list; and the priority map of that version, or an empty path.
std::string BuildServerFiles(const std::string& project, const std::string& stage, const std::string& android);

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
// "line L, column C: reason" of a fault ParseJson found in `text`.
std::string JsonFaultText(std::string_view text, const engine::JsonError& error);
// A JSON object from a file; a malformed text is refused with its line and column, any
// other value with what it is. `what` names the file's role ("a bundle manifest").
engine::Json ReadJsonFile(const std::string& path, const std::string& what);
// The resource CRC of a whole file, read in pieces (resource files can be large), exactly
// as the client computes it after a download.
std::uint64_t FileCrc(const std::string& path);
// Writes through a temporary file in the same directory and a rename, so that a reader
// never sees a half-written file and a failure leaves the old one in place.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The part of a 64-bit seed setting that the native cipher takes.
inline std::uint32_t Low32(std::int64_t seed) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed)); }

}  // namespace gcpack
