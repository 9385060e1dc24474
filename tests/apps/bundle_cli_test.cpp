// gcpack bundle: a manifest in, a bundle the engine opens out, and what was written on
// standard output; bad manifests fail with status 1 and write nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "testsupport/TestSupport.h"

namespace {

struct Result {
  int status = -1;
  std::string output;
};

Result Gcpack(const std::string& args) {
  Result r;
  const std::string cmd = std::string(GCPACK) + " " + args + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string Png() {
  const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  std::string out;
  stbi_write_png_to_func(&Append, &out, 2, 1, 4, pixels, 8);
  return out;
}

TEST(GcpackBundle, BuildsTheBundleTheManifestDescribes) {
  testsupport::TempDir dir;
  const std::string png = Png();
  dir.Write("src/ui/bg.png", png);
  dir.Write("src/asset_desc.json", "{}");
  dir.Write("src/town.json", R"({"roots": [{"name": "gate"}]})");
  dir.Write("src/default.json", R"({
    "name": "default.ab",
    "assets": [
      {"name": "asset_desc", "type": "AssetDesc", "file": "asset_desc.json", "refs": [{"asset": "bg"}]},
      {"name": "bg", "type": "Texture", "file": "ui/bg.png"},
      {"name": "hello", "type": "TextAsset", "data": "hi"}],
    "scenes": [{"path": "Assets/Scenes/town.scene", "file": "town.json"}],
    "dependencies": ["shader.ab"]})");
  const auto out = dir.Path() / "out" / "default.ab";
  std::filesystem::create_directories(out.parent_path());
  const Result r = Gcpack("bundle " + (dir.Path() / "src/default.json").string() + " " + out.string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("bundle default.ab -> " + out.string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("asset asset_desc AssetDesc 2 bytes"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("asset bg Texture " + std::to_string(png.size()) + " bytes"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("asset hello TextAsset 2 bytes (inline)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("scene Assets/Scenes/town.scene"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("depends on shader.ab"), std::string::npos) << r.output;

  engine::Engine e{engine::EngineOptions{}};
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile(out.string(), 0, engine::AssetBundle::kPrefix.size(), &error);
  ASSERT_NE(bundle, nullptr) << error;
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"asset_desc", "bg", "hello"}));
  EXPECT_EQ(bundle->GetDependencies(), (std::vector<std::string>{"shader.ab"}));
  auto desc = bundle->LoadAsset<engine::DataAsset>("asset_desc");
  ASSERT_NE(desc, nullptr);
  ASSERT_EQ(desc->references().size(), 1u);
  EXPECT_EQ(desc->references()[0], bundle->LoadAsset<engine::Texture2D>("bg"));
}

TEST(GcpackBundle, BadManifestsFailAndWriteNothing) {
  testsupport::TempDir dir;
  dir.Write("bad.png", "not a picture");
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name": "x.ab", "assets": [{"name": "a", "type": "Texture", "file": "missing.png"}]})", "no file"},
      {R"({"name": "x.ab", "assets": [{"name": "a", "type": "Texture", "file": "bad.png"}]})", "not a PNG or JPEG"},
      {R"({"assets": []})", "\"name\""},
      {R"({"name": "x.ab", "assets": [)", "not valid JSON"},
  };
  for (const auto& [manifest, error] : cases) {
    dir.Write("m.json", manifest);
    const auto out = dir.Path() / "x.ab";
    const Result r = Gcpack("bundle " + (dir.Path() / "m.json").string() + " " + out.string());
    EXPECT_EQ(r.status, 1) << manifest;
    EXPECT_NE(r.output.find(error), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out)) << manifest;
  }
}

}  // namespace
