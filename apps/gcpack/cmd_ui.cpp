// gcpack ui FOLDER OUT: builds the bundle of one UI package. The folder holds
//   package.json   the description without its atlas (components, and optionally
//                  "sprites" whose "scale9" and "tile" are kept; their other members such
//                  as "rect" or "rotated" are not taken: sprites come from the pictures),
//   sprites/*.png  the pictures; each file's name without ".png" is its sprite's name,
//   extra.json     optional: more assets of the bundle, as the "assets" of a bundle
//                  manifest (files relative to the folder), listed in the descriptor too.
// The pictures are packed into one atlas with a shelf packer; the description gets its
// "atlases" and "sprites" and goes into the bundle as the text asset "{P}_fui", the atlas
// as the texture "{P}_atlas0", and the descriptor "asset_desc" names them all.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "Command.h"
#include "engine/BundleWriter.h"
#include "ui/UIManager.h"
#include "uitk/UIPackage.h"

namespace gcpack {

namespace {

namespace fs = std::filesystem;

// Atlases larger than this are refused: the engine refuses larger textures too, and a
// package that needs more should be split.
constexpr int kMaxAtlasSize = 4096;
// Pixels left between sprites, so that filtering never bleeds one into the next.
constexpr int kPadding = 2;

struct Picture {
  std::string name;
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgba;
  int x = 0;
  int y = 0;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw Failure("ui: cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

std::vector<Picture> LoadPictures(const fs::path& dir) {
  std::vector<Picture> pics;
  if (!fs::is_directory(dir)) return pics;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
  std::sort(files.begin(), files.end());  // the same atlas for the same folder
  for (const auto& f : files) {
    const std::string bytes = ReadText(f);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (px == nullptr) throw Failure("ui: " + f.string() + ": not a PNG picture (" + stbi_failure_reason() + ")");
    Picture p;
    p.name = f.stem().string();
    p.w = w;
    p.h = h;
    p.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(px);
    if (w + kPadding > kMaxAtlasSize || h + kPadding > kMaxAtlasSize)
      throw Failure("ui: " + f.string() + ": larger than an atlas may be");
    pics.push_back(std::move(p));
  }
  return pics;
}

// Tallest first onto shelves of the atlas width; the width is the smallest power of two
// that holds the widest picture and keeps the atlas roughly square.
void Pack(std::vector<Picture>& pics, int& atlasW, int& atlasH) {
  std::vector<Picture*> order;
  long long area = 0;
  int widest = 1;
  for (auto& p : pics) {
    order.push_back(&p);
    area += static_cast<long long>(p.w + kPadding) * (p.h + kPadding);
    widest = std::max(widest, p.w + kPadding);
  }
  std::stable_sort(order.begin(), order.end(), [](const Picture* a, const Picture* b) { return a->h > b->h; });
  atlasW = std::max(NextPow2(widest), 64);
  while (static_cast<long long>(atlasW) * atlasW < area && atlasW < kMaxAtlasSize) atlasW <<= 1;
  int x = 0, y = 0, shelf = 0;
  for (Picture* p : order) {
    if (x + p->w + kPadding > atlasW) {
      y += shelf;
      x = 0;
      shelf = 0;
    }
    p->x = x;
    p->y = y;
    x += p->w + kPadding;
    shelf = std::max(shelf, p->h + kPadding);
  }
  atlasH = std::max(NextPow2(y + shelf), 64);
  if (atlasH > kMaxAtlasSize) throw Failure("ui: the pictures do not fit into one atlas");
}

std::string EncodeAtlas(const std::vector<Picture>& pics, int w, int h) {
  std::vector<unsigned char> atlas(static_cast<std::size_t>(w) * h * 4, 0);
  for (const auto& p : pics)
    for (int row = 0; row < p.h; ++row)
      std::copy_n(&p.rgba[static_cast<std::size_t>(row) * p.w * 4], static_cast<std::size_t>(p.w) * 4,
                  &atlas[(static_cast<std::size_t>(p.y + row) * w + p.x) * 4]);
  std::string out;
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(sink, &out, w, h, 4, atlas.data(), w * 4) == 0) throw Failure("ui: the atlas could not be encoded");
  return out;
}

// Every image's sprite must be a picture of the folder; the toolkit checks the rest when
// the package is added, but this is the mistake a content folder makes most.
void CheckSprites(const engine::Json& components, const std::map<std::string, const Picture*>& byName) {
  for (auto c = components.begin(); c != components.end(); ++c) {
    if (!c->is_object() || !c->contains("children")) continue;
    const auto& children = (*c)["children"];
    if (!children.is_array()) throw Failure(std::string("ui: component '") + c.key() + "': children is not a list");
    for (const auto& ch : children) {
      if (!ch.is_object() || !ch.contains("sprite") || !ch["sprite"].is_string()) continue;
      if (!byName.contains(engine::JsonStr(ch["sprite"])))
        throw Failure(std::string("ui: component '") + c.key() + "': sprite '" + engine::JsonStr(ch["sprite"]) +
                      "' has no picture in sprites/");
    }
  }
}

// The first text field that names the font, for the message: "component 'A' child 't'".
std::string FontUser(const engine::Json& components, const std::string& font) {
  for (auto c = components.begin(); c != components.end(); ++c) {
    if (!c->is_object() || !c->contains("children") || !(*c)["children"].is_array()) continue;
    for (const auto& ch : (*c)["children"])
      if (ch.is_object() && ch.contains("font") && ch["font"].is_string() && engine::JsonStr(ch["font"]) == font)
        return "component '" + c.key() + "' child '" +
               (ch.contains("name") && ch["name"].is_string() ? engine::JsonStr(ch["name"]) : std::string("?")) + "'";
  }
  return "a text field";
}

// The toolkit's own check of the finished description, the one the client makes when it
// adds the package: kinds, properties and references. Then the fonts, which only the
// project knows: a family nothing registers falls back to the default font without a
// word at run time, so a misspelt name would show as the wrong letters.
void CheckPackage(const fs::path& descPath, const std::string& name, const std::string& descJson,
                  const engine::Json& components, const std::vector<std::string>* known) {
  std::vector<std::string> fonts;
  const std::string fault = uitk::UIPackage::CheckDescription(name, descJson, &fonts);
  if (!fault.empty())
    throw Failure("ui: " + descPath.string() + ": " + fault + " (fix the package: the client would refuse to load it)");
  if (known == nullptr) return;
  for (const auto& font : fonts) {
    if (font == client::UIManager::kDefaultFontName || std::find(known->begin(), known->end(), font) != known->end())
      continue;
    std::string list;
    for (const auto& k : *known) list += (list.empty() ? "" : ", ") + k;
    throw Failure("ui: " + descPath.string() + ": " + FontUser(components, font) + " names the font '" + font +
                  "', which no bundle of the project holds (its Font assets: " + (list.empty() ? "none" : list) +
                  "): leave \"font\" out for the default font, or add a Font asset of that name to a bundle and "
                  "register it under its name from the scripts (uitk.FontManager.RegisterFont)");
  }
}

}  // namespace

void Ui(const std::string& folder, const std::string& out, std::string name, const std::vector<std::string>* fonts) {
  const fs::path dir(folder);
  if (name.empty()) name = dir.filename().empty() ? dir.parent_path().filename().string() : dir.filename().string();
  engine::Json doc;
  const std::string descText = ReadText(dir / "package.json");
  if (engine::JsonError why; !engine::ParseJson(descText, doc, &why))
    throw Failure("ui: " + (dir / "package.json").string() + ": malformed JSON at " + JsonFaultText(descText, why) +
                  " (fix the file)");
  if (!doc.is_object()) throw Failure("ui: " + (dir / "package.json").string() + ": not a JSON object");
  if (!doc.contains("components") || !doc["components"].is_object())
    throw Failure("ui: " + (dir / "package.json").string() + ": no \"components\"");

  auto pics = LoadPictures(dir / "sprites");
  std::map<std::string, const Picture*> byName;
  for (const auto& p : pics) byName[p.name] = &p;
  CheckSprites(doc["components"], byName);

  int atlasW = 64, atlasH = 64;
  if (!pics.empty()) Pack(pics, atlasW, atlasH);
  // How a sprite is drawn (its nine-slice grid, tiling) is the author's and passes
  // through; where it sits in the atlas is the packer's.
  const engine::Json given =
      doc.contains("sprites") && doc["sprites"].is_object() ? doc["sprites"] : engine::Json::object();
  doc.erase("atlases");
  doc.erase("sprites");
  doc["atlases"] = engine::Json::array({{{"width", atlasW}, {"height", atlasH}}});
  engine::Json& sprites = doc["sprites"] = engine::Json::object();
  for (const auto& p : pics) {
    engine::Json& s = sprites[p.name] = {{"atlas", 0}, {"rect", {p.x, p.y, p.w, p.h}}};
    if (!given.contains(p.name) || !given[p.name].is_object()) continue;
    for (const char* member : {"scale9", "tile"})
      if (given[p.name].contains(member)) s[member] = given[p.name][member];
  }
  const std::string descJson = doc.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  CheckPackage(dir / "package.json", name, descJson, doc["components"], fonts);

  const std::string bundleName = "ui/" + name + ".ab";
  engine::BundleWriter writer(bundleName);
  const std::string descName = name + "_fui";
  const std::string atlasName = name + "_atlas0";
  writer.AddAsset(descName, "TextAsset", descJson, {}, ".bytes");
  writer.AddAsset(atlasName, "Texture", EncodeAtlas(pics, atlasW, atlasH), {}, ".png");
  std::vector<engine::BundleRef> descRefs{{"", descName}, {"", atlasName}};

  if (fs::exists(dir / "extra.json")) {
    const std::string extraText = ReadText(dir / "extra.json");
    engine::Json extra;
    if (!engine::ParseJson(extraText, extra) || !extra.is_object() || !extra.contains("assets") ||
        !extra["assets"].is_array())
      throw Failure("ui: " + (dir / "extra.json").string() + ": not an object with \"assets\"");
    // The writer reads every asset back as the loader will before it writes, so the
    // extra assets are checked exactly as gcpack bundle checks them.
    for (const auto& asset : extra["assets"]) {
      if (!asset.is_object() || !asset.contains("name") || !asset["name"].is_string())
        throw Failure("ui: " + (dir / "extra.json").string() + ": an asset without a name");
      descRefs.push_back({std::string(), std::string(asset["name"].get<std::string>())});
    }
    for (const auto& asset : extra["assets"]) {
      const std::string an = asset["name"].get<std::string>();
      const std::string type =
          asset.contains("type") && asset["type"].is_string() ? asset["type"].get<std::string>() : std::string();
      std::vector<engine::BundleRef> refs;
      if (asset.contains("refs") && asset["refs"].is_array())
        for (const auto& r : asset["refs"])
          if (r.is_object() && r.contains("asset") && r["asset"].is_string())
            refs.push_back({std::string(r.contains("bundle") && r["bundle"].is_string() ? r["bundle"].get<std::string>()
                                                                                        : std::string()),
                            std::string(r["asset"].get<std::string>())});
      if (asset.contains("file") && asset["file"].is_string()) {
        writer.AddAsset(an, type, ReadText(dir / asset["file"].get<std::string>()), refs);
      } else if (asset.contains("data")) {
        if (asset["data"].is_string()) {
          writer.AddInlineAsset(an, type, asset["data"].get<std::string>(), refs);
        } else {
          writer.AddInlineAsset(an, type, asset["data"].dump(), refs);
        }
      }
    }
  }
  writer.AddInlineAsset("asset_desc", "AssetDesc", "{}", descRefs);

  engine::BundleWriteSummary summary;
  std::string error;
  if (!writer.WriteFile(out, error, &summary)) throw Failure("ui: " + folder + ": " + error);
  std::cout << "ui package " << name << " -> " << out << " (" << summary.fileSize << " bytes, " << pics.size()
            << " sprites in a " << atlasW << "x" << atlasH << " atlas)\n";
}

void AddUi(CLI::App& app) {
  auto* cmd = app.add_subcommand("ui", "Build the bundle ui/P.ab of a UI package from its folder");
  auto folder = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  auto name = std::make_shared<std::string>();
  cmd->add_option("FOLDER", *folder, "package folder: package.json, sprites/*.png, optional extra.json")->required();
  cmd->add_option("OUT", *out, "the bundle file to write")->required();
  cmd->add_option("--name", *name, "the package name (default: the folder's name)");
  auto fonts = std::make_shared<std::vector<std::string>>();
  cmd->add_option(
      "--font", *fonts,
      "a font family its text fields may name besides the default (repeatable); with none, fonts are not checked");
  cmd->callback([folder, out, name, fonts] { Ui(*folder, *out, *name, fonts->empty() ? nullptr : fonts.get()); });
}

}  // namespace gcpack
