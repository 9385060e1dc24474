// gcpack app PROJECT OUT: one project folder into the two trees a boot needs,
//   OUT/app     the application package (what gameclient --app reads), and
//   OUT/server  the content server's tree (what gcserver http --content serves),
// each piece made by the same code as the subcommand that makes it alone. The project:
//   config/internal.json   sealed into StreamingAssets/internal, with the Url entries of
//                          the root URL added (they are made here, not written by hand)
//   config/config.game     copied as it is, after the client's reader accepted it
//   bundles/*/manifest.json  asset bundles (as gcpack bundle) into StreamingAssets/android
//   content/ui/*           a folder with package.json is a UI package (as gcpack ui);
//                          any other folder is loose boot pictures, copied to
//                          StreamingAssets/<folder> (the boot reads them before bundles)
//   content/streaming/**   optional, copied to StreamingAssets/
//   scripts/               the Lua tree (as gcpack scripts) into config.ab and game.ab
//   update/bundles/*/manifest.json, update/files/**
//                          the next resource version's changed and new files: the server
//                          serves the packaged files with these laid over them
// Both trees are built in a staging folder beside them and moved into place at the end,
// so a failure leaves the previous build as it was.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Command.h"
#include "config/GameConfig.h"
#include "files/JsonConverter.h"

namespace gcpack {

namespace {

namespace fs = std::filesystem;

struct AppOptions {
  std::string project;
  std::string out;
  std::string rootUrl;
  int port = 0;
  std::int32_t resVersion = 2;
  std::string signKey;
};

// The server-information path gcserver http answers on by default.
constexpr const char* kDefaultInfoPath = "/serverinfo";

engine::Json ReadJsonObject(const fs::path& p, const std::string& what) {
  try {
    return ReadJsonFile(p.string(), what);
  } catch (const Failure& e) {
    throw Failure(std::string("app: ") + e.what());
  }
}

// Sorted, so that the same project gives the same build.
std::vector<fs::path> SubFolders(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_directory()) out.push_back(e.path());
  if (ec) throw Failure("app: cannot list " + dir.string() + ": " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

void CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (!ec) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) throw Failure("app: cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
}

// Builds the bundle of one manifest into DIR/<its name>, as gcpack bundle does (which also
// takes the files a project manifest names by an absolute path, and builds its navigation
// meshes from their sources). A missing file is named here, with the asset that wants it,
// before the writer's more general complaint.
void BuildBundle(const fs::path& manifest, const fs::path& dir) {
  auto doc = ReadJsonObject(manifest, "a bundle manifest");
  if (!doc.contains("name") || !doc["name"].is_string() || engine::JsonStr(doc["name"]).empty())
    throw Failure("app: " + manifest.string() + ": no bundle \"name\"");
  const fs::path relative = fs::path(engine::JsonStr(doc["name"])).lexically_normal();
  if (relative.is_absolute() || relative.begin()->string() == "..")
    throw Failure("app: " + manifest.string() + ": the bundle name leaves the resource folder");
  if (doc.contains("assets") && doc["assets"].is_array()) {
    for (const auto& a : doc["assets"]) {
      if (!a.is_object() || !a.contains("file") || !a["file"].is_string()) continue;
      const fs::path file = manifest.parent_path() / engine::JsonStr(a["file"]);
      std::error_code ec;
      if (!fs::is_regular_file(file, ec))
        throw Failure(
            "app: " + manifest.string() + ": the file " + file.string() + " of asset '" +
            (a.contains("name") && a["name"].is_string() ? engine::JsonStr(a["name"]) : std::string("?")) +
            "' is missing: put the file there, or correct its \"file\" path (relative to the manifest's folder)");
    }
  }
  const fs::path target = dir / relative;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) throw Failure("app: cannot make " + target.parent_path().string() + ": " + ec.message());
  Bundle(manifest.string(), target.string());
}

// Every dependency of every manifest names a bundle the project builds: one of its own
// manifests (packaged or of the update), a UI package's "ui/<folder>.ab", or a script
// bundle. The client would otherwise find out only when it loads the bundle. All faults
// are printed; the first is thrown, and so printed last.
void CheckDependencies(const fs::path& project) {
  std::vector<std::pair<fs::path, engine::Json>> manifests;
  std::vector<std::string> known = {"config.ab", "game.ab"};
  for (const fs::path& dir : {project / "bundles", project / "update" / "bundles"}) {
    for (const auto& folder : SubFolders(dir)) {
      const fs::path manifest = folder / "manifest.json";
      if (!fs::exists(manifest)) continue;  // BuildBundles says so
      auto doc = ReadJsonObject(manifest, "a bundle manifest");
      if (doc.contains("name") && doc["name"].is_string()) known.push_back(engine::JsonStr(doc["name"]));
      manifests.emplace_back(manifest, std::move(doc));
    }
  }
  for (const auto& folder : SubFolders(project / "content" / "ui"))
    if (fs::exists(folder / "package.json")) known.push_back("ui/" + folder.filename().string() + ".ab");
  std::sort(known.begin(), known.end());
  known.erase(std::unique(known.begin(), known.end()), known.end());
  std::vector<std::string> faults;
  for (const auto& [manifest, doc] : manifests) {
    auto deps = doc.find("dependencies");
    if (deps == doc.end() || !deps->is_array()) continue;  // the writer says what is wrong
    for (const auto& d : *deps) {
      if (!d.is_string()) continue;
      const std::string& name = engine::JsonStr(d);
      if (std::binary_search(known.begin(), known.end(), name)) continue;
      std::string list;
      for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
      faults.push_back(
          "app: " + manifest.string() + ": the dependency \"" + name + "\" names no bundle of the project (it builds " +
          list + "): correct the name, or add a bundles/<folder>/manifest.json whose \"name\" is \"" + name + "\"");
    }
  }
  if (faults.empty()) return;
  for (std::size_t i = faults.size(); i-- > 1;) std::cerr << "gcpack: " << faults[i] << '\n';
  throw Failure(faults.front());
}

// The Font assets of every manifest, packaged or of the update: the families a UI
// package's text fields may name (the scripts register each under its asset's name).
std::vector<std::string> ProjectFonts(const fs::path& project) {
  std::vector<std::string> fonts;
  for (const fs::path& dir : {project / "bundles", project / "update" / "bundles"}) {
    for (const auto& folder : SubFolders(dir)) {
      const fs::path manifest = folder / "manifest.json";
      if (!fs::exists(manifest)) continue;
      const auto doc = ReadJsonObject(manifest, "a bundle manifest");
      if (!doc.contains("assets") || !doc["assets"].is_array()) continue;
      for (const auto& a : doc["assets"])
        if (a.is_object() && a.contains("type") && a["type"] == "Font" && a.contains("name") && a["name"].is_string())
          fonts.push_back(engine::JsonStr(a["name"]));
    }
  }
  std::sort(fonts.begin(), fonts.end());
  fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
  return fonts;
}

void BuildBundles(const fs::path& bundlesDir, const fs::path& android) {
  for (const auto& folder : SubFolders(bundlesDir)) {
    const fs::path manifest = folder / "manifest.json";
    if (!fs::exists(manifest)) throw Failure("app: " + folder.string() + " holds no manifest.json");
    BuildBundle(manifest, android);
  }
}

// internal.json with the root URL's entries added: the entries depend on the build's
// seeds and on where the server runs, so they are made at build time and never kept.
std::vector<std::uint8_t> InternalWithUrl(const fs::path& path, const std::string& rootUrl) {
  auto doc = ReadJsonObject(path, "the client configuration");
  for (const char* key : {"Url1", "Url2", "Url3"})
    if (doc.contains(key))
      throw Failure("app: " + path.string() + ": \"" + key + "\" is made from --root-url and may not be written");
  const auto entries = SealUrlEntries(rootUrl);
  for (int i = 0; i < 3; ++i) doc["Url" + std::to_string(i + 1)] = entries[static_cast<std::size_t>(i)];
  const std::string text = doc.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  return {text.begin(), text.end()};
}

void CopyConfigGame(const fs::path& from, const fs::path& to) {
  auto bytes = ReadWholeFile(from.string());
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  client::StringMap keys;
  if (!client::JsonConverter::ParseJson(text, keys))
    throw Failure("app: " + from.string() + " is not a configuration the client reads cleanly");
  WriteFileAtomically(to.string(), bytes);
}

// The packaged resources of the project (all but the configuration) into a
// StreamingAssets folder.
void BuildPackaged(const fs::path& project, const fs::path& streaming) {
  const fs::path android = streaming / "android";
  std::error_code ec;
  fs::create_directories(android, ec);
  if (ec) throw Failure("app: cannot make " + android.string() + ": " + ec.message());
  CheckDependencies(project);
  BuildBundles(project / "bundles", android);
  const std::vector<std::string> fonts = ProjectFonts(project);
  for (const auto& folder : SubFolders(project / "content" / "ui")) {
    const std::string name = folder.filename().string();
    if (fs::exists(folder / "package.json")) {
      fs::create_directories(android / "ui", ec);
      Ui(folder.string(), (android / "ui" / (name + ".ab")).string(), name, &fonts);
    } else {
      CopyTree(folder, streaming / name);
    }
  }
  if (fs::is_directory(project / "content" / "streaming")) CopyTree(project / "content" / "streaming", streaming);
  if (!fs::is_directory(project / "scripts")) throw Failure("app: " + project.string() + " has no scripts/ folder");
  Scripts((project / "scripts").string(), android.string());
}

void BuildApp(const fs::path& project, const fs::path& app, const std::string& rootUrl) {
  const fs::path streaming = app / "StreamingAssets";
  const fs::path android = streaming / "android";
  std::error_code ec;
  for (const fs::path& d : {android, app / "Resources", app / "Data"}) {
    fs::create_directories(d, ec);
    if (ec) throw Failure("app: cannot make " + d.string() + ": " + ec.message());
  }
  const fs::path internal = project / "config" / "internal.json";
  SealConfigBytes(InternalWithUrl(internal, rootUrl), internal.string(), (streaming / "internal").string());
  CopyConfigGame(project / "config" / "config.game", streaming / "config.game");
  BuildPackaged(project, streaming);

  FilelistOptions list;
  list.dir = android.string();
  list.out = (android / "filelist.db").string();
  Filelist(list);
}

// The server offers the packaged files too: a client whose own copy is damaged or was
// dropped fetches it again, and the list of a version is always complete.
// Returns the priority map of the newer version, or an empty path.
fs::path LayUpdate(const fs::path& project, const fs::path& appAndroid, const fs::path& android) {
  CopyTree(appAndroid, android);
  std::error_code ec;
  fs::remove(android / "filelist.db", ec);
  const fs::path update = project / "update";
  BuildBundles(update / "bundles", android);
  if (fs::is_directory(update / "files")) CopyTree(update / "files", android);
  // The download priorities of the newer version, in the format of `gcpack filelist --priority`.
  return fs::is_regular_file(update / "priorities") ? update / "priorities" : fs::path();
}

void BuildServer(const fs::path& project, const fs::path& appAndroid, const fs::path& server, std::int32_t version,
                 const std::string& signKey) {
  const fs::path android = server / "android";
  FilelistOptions list;
  list.priorityMap = LayUpdate(project, appAndroid, android).string();
  list.dir = android.string();
  list.out = android.string();
  list.resVersion = version;
  list.signKey = signKey;
  Filelist(list);
}

// The pieces say where they wrote, which is the staging folder while they build. What they
// say is held back and printed once the trees are in place, with the paths the files end
// up at; after a failure it is printed as it was said.
class HeldOutput {
 public:
  HeldOutput() : _restore(std::cout.rdbuf(_held.rdbuf())) {}
  ~HeldOutput() {
    if (_restore == nullptr) return;
    std::cout.rdbuf(_restore);
    std::cout << _held.str();
  }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Prints it with every path below `from` named below `to`.
  void Release(const fs::path& from, const fs::path& to) {
    std::string text = _held.str();
    const std::string a = (from / "").string(), b = (to / "").string();
    for (std::size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + b.size()))
      text.replace(at, a.size(), b);
    std::cout.rdbuf(_restore);
    _restore = nullptr;
    std::cout << text;
  }

 private:
  std::ostringstream _held;
  std::streambuf* _restore;
};

void App(const AppOptions& o) {
  const fs::path project(o.project);
  const fs::path out(o.out);
  if (!fs::is_directory(project)) throw Failure("app: '" + o.project + "' is not a directory");
  if (o.resVersion < 1) throw Failure("app: the server's resource version must be above 0, the packaged one");
  std::string rootUrl = o.rootUrl;
  if (rootUrl.empty()) {
    if (o.port <= 0 || o.port > 65535) throw Failure("app: give --root-url, or --port for a server on this machine");
    rootUrl = "http://127.0.0.1:" + std::to_string(o.port) + kDefaultInfoPath;
  }

  const fs::path stage = out / ".gcpack-app.tmp";
  std::error_code ec;
  fs::remove_all(stage, ec);
  fs::create_directories(stage, ec);
  if (ec) throw Failure("app: cannot make " + stage.string() + ": " + ec.message());
  try {
    HeldOutput said;
    BuildApp(project, stage / "app", rootUrl);
    BuildServer(project, stage / "app" / "StreamingAssets" / "android", stage / "server", o.resVersion, o.signKey);
    for (const char* part : {"app", "server"}) {
      fs::remove_all(out / part);
      fs::rename(stage / part, out / part);
    }
    said.Release(stage, out);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(stage, ec);
    throw Failure(std::string("app: ") + e.what());
  } catch (...) {
    fs::remove_all(stage, ec);
    throw;
  }
  fs::remove_all(stage, ec);
  std::cout << "application package " << (out / "app").string() << ", content server " << (out / "server").string()
            << " (version " << o.resVersion << "), root URL " << rootUrl << '\n';
}

}  // namespace

std::string BuildServerFiles(const std::string& project, const std::string& stage, const std::string& android) {
  const fs::path streaming = fs::path(stage) / "StreamingAssets";
  BuildPackaged(project, streaming);
  return LayUpdate(project, streaming / "android", android).string();
}

void AddApp(CLI::App& app) {
  auto* cmd =
      app.add_subcommand("app", "Build a project's application package (OUT/app) and content server tree (OUT/server)");
  auto o = std::make_shared<AppOptions>();
  cmd->add_option("PROJECT", o->project, "project folder: config/, bundles/, content/, scripts/, update/")->required();
  cmd->add_option("OUT", o->out, "the folder that receives app/ and server/")->required();
  cmd->add_option("--root-url", o->rootUrl, "root URL of the server-information service");
  cmd->add_option(
      "--port", o->port,
      std::string("port of a server on this machine: the root URL is http://127.0.0.1:PORT") + kDefaultInfoPath);
  cmd->add_option("--res-version", o->resVersion, "resource version of the server's tree (default 2)");
  cmd->add_option("--sign-key", o->signKey, "PEM Ed25519 private key that signs the server's file list")
      ->check(CLI::ExistingFile);
  cmd->callback([o] { App(*o); });
}

}  // namespace gcpack
