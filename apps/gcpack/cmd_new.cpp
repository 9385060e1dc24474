// gcpack new DIR: a new project with everything a boot needs, from the template carried
// inside the tool (apps/gcpack/template, embedded at build time):
//   config/            the client configuration, with an English table of the boot texts
//   bundles/           default.ab (UI font, material descriptor), shader.ab, console.ab
//   content/ui/        the boot UI (ui_initial2 and the background picture) and the game's
//                      own package with a panel and a button
//   scripts/           main.lua, which opens the panel and answers a tap, and game/*
//   types/api.lua      the Lua API annotations for an editor (.luarc.json points there)
//   README.md          how to build, run, reload and publish it
// It packs with gcpack app and boots without a warning; tests/e2e/template_test.cpp
// holds it to that.
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "Command.h"
#include "EmbeddedFile.h"

namespace gcpack {

namespace {

namespace fs = std::filesystem;

// Names in the template's texts that the new project's values replace.
constexpr std::string_view kNameMark = "@PROJECT@";
constexpr std::string_view kDateMark = "@DATE@";

// The name goes into Lua string literals and JSON, so it keeps to characters that need no
// escaping in either.
bool UsableName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

bool IsText(std::string_view path) { return !path.ends_with(".png"); }

std::string Substituted(std::string_view bytes, const std::string& name, const std::string& date) {
  std::string text(bytes);
  for (const auto& [mark, value] : {std::pair{kNameMark, name}, std::pair{kDateMark, date}})
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  return text;
}

std::string Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

void WriteAll(const fs::path& root, const std::string& name, const std::string& date) {
  for (const EmbeddedFile& f : TemplateFiles()) {
    const fs::path target = root / fs::path(std::string(f.path));
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    const std::string bytes = IsText(f.path) ? Substituted(f.bytes, name, date) : std::string(f.bytes);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Failure("new: cannot write " + target.string());
  }
}

bool HasLuaApi() {
  for (const EmbeddedFile& f : TemplateFiles())
    if (f.path == "types/api.lua") return true;
  return false;
}

void New(const std::string& dirText, std::string name) {
  const fs::path dir = fs::absolute(fs::path(dirText)).lexically_normal();
  const fs::path clean = dir.filename().empty() ? dir.parent_path() : dir;
  if (name.empty()) name = clean.filename().string();
  if (!UsableName(name))
    throw Failure("new: '" + name +
                  "' cannot name a project: give --name with letters, digits, '-', '_' or '.' (at most 64)");
  std::error_code ec;
  if (fs::exists(clean, ec) && !(fs::is_directory(clean, ec) && fs::is_empty(clean, ec)))
    throw Failure("new: " + dirText +
                  " already exists and is not an empty folder: name a new one (gcpack new never "
                  "writes over files)");
  // Built beside the target and renamed into place, so that a failure leaves nothing behind.
  const fs::path stage = clean.parent_path() / ("." + clean.filename().string() + ".gcpack-new.tmp");
  fs::remove_all(stage, ec);
  try {
    fs::create_directories(stage);
    WriteAll(stage, name, Today());
    if (fs::exists(clean)) {
      // An empty folder that is there already (perhaps the shell's own) stays; the
      // project's entries move into it.
      for (const auto& e : fs::directory_iterator(stage)) fs::rename(e.path(), clean / e.path().filename());
      fs::remove(stage);
    } else {
      fs::rename(stage, clean);
    }
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(stage, ec);
    throw Failure(std::string("new: ") + e.what());
  } catch (...) {
    fs::remove_all(stage, ec);
    throw;
  }
  std::cout << "new project " << name << " in " << dirText << " (" << TemplateFiles().size() << " files)\n";
  if (!HasLuaApi())
    std::cout << "note: this gcpack was built without the Lua API annotations (docs/lua/api.lua), so the project has "
                 "no types/api.lua\n";
  std::cout << "next: gcpack app " << dirText << " " << dirText << "/build --port 8080  (then see " << dirText
            << "/README.md)\n";
}

}  // namespace

void AddNew(CLI::App& app) {
  auto* cmd = app.add_subcommand("new",
                                 "Make a new project folder that packs and boots: configuration, boot "
                                 "bundles and UI, a panel with a button, main.lua, editor annotations");
  auto dir = std::make_shared<std::string>();
  auto name = std::make_shared<std::string>();
  cmd->add_option("DIR", *dir, "the project folder to make (new, or empty)")->required();
  cmd->add_option("--name", *name, "the project's name in its texts (default: the folder's name)");
  cmd->callback([dir, name] { New(*dir, *name); });
}

}  // namespace gcpack
