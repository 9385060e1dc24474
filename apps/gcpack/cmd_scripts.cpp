// gcpack scripts SRC OUT: the two script bundles from a Lua tree. Modules whose names begin
// with "config" (the top-level items of SRC whose names do) go into "config.ab", all others
// into "game.ab"; each archive is enciphered as a whole with the script seed, the same
// build setting the client deciphers with, and stored as the bundle's one text asset.
// Every module is compiled first (not run), so that a syntax error stops the build with its
// file and line instead of showing up when the client boots.
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Command.h"
#include "client/ClientSecrets.h"
#include "engine/BundleWriter.h"
#include "files/ZipUtility.h"
#include "ravelin/ravelin.h"

namespace gcpack {

namespace {

namespace fs = std::filesystem;

// Only Lua sources go in; editor backups and notes beside them stay out.
bool LeaveOut(const std::string& name, bool isDir) { return !isDir && !name.ends_with(".lua"); }

void WriteScriptBundle(const std::vector<std::string>& items, const fs::path& tmpDir, const std::string& bundleName,
                       const std::string& assetName, const fs::path& outDir) {
  const fs::path zipPath = tmpDir / (assetName + ".zip");
  std::vector<std::uint8_t> bytes;
  if (!items.empty()) {
    if (!client::ZipUtility::ZipFileList(items, zipPath.string(), {}, &LeaveOut))
      throw Failure("scripts: cannot archive the modules of " + bundleName);
    bytes = ReadWholeFile(zipPath.string());
  } else {
    // No module of this kind: an empty archive still opens, so the client loads the other.
    bytes = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  }
  const std::size_t plainSize = bytes.size();
  GameTool_EncryptData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), client::secrets::kScriptSeed);
  engine::BundleWriter writer(bundleName);
  writer.AddAsset(assetName, "TextAsset", std::string(bytes.begin(), bytes.end()));
  std::string error;
  const fs::path out = outDir / bundleName;
  if (!writer.WriteFile(out.string(), error)) throw Failure("scripts: " + out.string() + ": " + error);
  std::cout << "scripts " << bundleName << " -> " << out.string() << " (" << items.size() << " top-level items, "
            << plainSize << " archive bytes)\n";
}

// Compiles every Lua file below src as the client loads it, with the chunk named by the
// path relative to src ("main.lua", "acc/broken.lua"), so that the message gives the same
// file and line the client's would. All faults are printed; the first is thrown, and so is
// printed last, where it is seen.
void CompileAll(const fs::path& src) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".lua") files.push_back(it->path());
  if (ec) throw Failure("scripts: cannot list '" + src.string() + "': " + ec.message());
  std::sort(files.begin(), files.end());
  std::vector<std::string> faults;
  lua_State* L = luaL_newstate();
  if (L == nullptr) throw Failure("scripts: out of memory for the Lua compiler");
  for (const auto& f : files) {
    const auto bytes = ReadWholeFile(f.string());
    const std::string chunk = "@" + f.lexically_relative(src).generic_string();
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunk.c_str(), "t") != LUA_OK) {
      const char* msg = lua_tostring(L, -1);
      faults.push_back(std::string("scripts: ") + (msg != nullptr ? msg : "cannot compile " + chunk.substr(1)) +
                       " (fix the script: the client would refuse to load it)");
    }
    lua_settop(L, 0);
  }
  lua_close(L);
  if (faults.empty()) return;
  for (std::size_t i = faults.size(); i-- > 1;) std::cerr << "gcpack: " << faults[i] << '\n';
  throw Failure(faults.front());
}

}  // namespace

void Scripts(const std::string& src, const std::string& out, bool compile) {
  std::error_code ec;
  if (!fs::is_directory(src, ec)) throw Failure("scripts: '" + src + "' is not a directory");
  if (compile) CompileAll(src);
  fs::create_directories(out, ec);
  if (ec) throw Failure("scripts: cannot create '" + out + "': " + ec.message());
  std::vector<std::string> config;
  std::vector<std::string> game;
  for (const auto& entry : fs::directory_iterator(src, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() && !name.ends_with(".lua")) continue;
    (name.starts_with("config") ? config : game).push_back(entry.path().string());
  }
  if (ec) throw Failure("scripts: cannot list '" + src + "': " + ec.message());
  if (!fs::exists(fs::path(src) / "main.lua")) std::cerr << "gcpack: scripts: warning: no main.lua in " << src << '\n';
  const fs::path tmp = fs::path(out) / ".gcpack-scripts.tmp";
  fs::create_directories(tmp, ec);
  try {
    WriteScriptBundle(config, tmp, "config.ab", "config", out);
    WriteScriptBundle(game, tmp, "game.ab", "game", out);
  } catch (...) {
    fs::remove_all(tmp, ec);
    throw;
  }
  fs::remove_all(tmp, ec);
}

void AddScripts(CLI::App& app) {
  auto* cmd = app.add_subcommand("scripts", "Build the two enciphered script bundles from a Lua tree");
  auto src = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  cmd->add_option("SRC", *src, "the Lua tree (main.lua at its top)")->required();
  cmd->add_option("OUT", *out, "the directory that receives config.ab and game.ab")->required();
  auto unchecked = std::make_shared<bool>(false);
  cmd->add_flag("--unchecked", *unchecked,
                "pack scripts that do not compile (to test how the client reports them); never for a release");
  cmd->callback([src, out, unchecked] { Scripts(*src, *out, !*unchecked); });
}

}  // namespace gcpack
