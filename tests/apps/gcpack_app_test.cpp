// gcpack app on the sample project: the package and the server tree it writes, read back
// by the client's own readers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "files/ZipUtility.h"
#include "testsupport/TestSupport.h"
#include "tools/GameTool.h"

namespace {

namespace fs = std::filesystem;
using client::GameConfig;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

testsupport::ToolRun Gcpack(const std::vector<std::string>& args) { return testsupport::RunTool(GCPACK_EXE, args); }

std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(e.path().lexically_relative(root).generic_string());
  return files;
}

struct ListEntry {
  std::string path;
  std::string size;
  std::string crc;
  std::string priority;
};

// A file list as the client reads it: bzip2 text, five fields a line.
std::map<std::string, ListEntry> ReadList(const fs::path& p) {
  const std::string packed = testsupport::ReadFile(p);
  const auto text = client::ZipUtility::UnzipData({packed.begin(), packed.end()});
  std::map<std::string, ListEntry> entries;
  if (!text) return entries;
  std::istringstream lines(std::string(text->begin(), text->end()));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      f.push_back(line.substr(start, bar - start));
    f.push_back(line.substr(start));
    if (f.size() == 5) entries[f[0]] = {f[1], f[2], f[3], f[4]};
  }
  return entries;
}

std::string Crc(const fs::path& p) {
  const std::string bytes = testsupport::ReadFile(p);
  return std::to_string(client::GameTool::GetCRC32(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), client::GameTool::CrcStart));
}

class GcpackAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is missing (fonts-dejavu-core, see scripts/setup)";
    Clear();
  }
  void TearDown() override { Clear(); }
  static void Clear() {
    GameConfig::ClientConfigMap.clear();
    GameConfig::ServerConfigMap.clear();
  }
  testsupport::TempDir dir;
};

TEST_F(GcpackAppTest, SampleBuildsThePackageAndTheServerTreeOfTheNextVersion) {
  const fs::path out = dir.Path() / "out";
  const testsupport::ToolRun run = Gcpack({"app", SAMPLE_PROJECT, out.string(), "--port", "4567"});
  ASSERT_EQ(run.status, 0) << run.out;

  const std::set<std::string> bundles = {"config.ab", "console.ab", "default.ab",       "game.ab",          "level.ab",
                                         "notes.ab",  "shader.ab",  "ui/sample_hud.ab", "ui/ui_initial2.ab"};
  // Only the newer version has these: a new file, a new bundle, and the on-demand pack.
  const std::set<std::string> added = {"events.json", "fonts.ab", "ondemand/winter.ab"};
  std::set<std::string> app = {"StreamingAssets/internal", "StreamingAssets/config.game",
                               "StreamingAssets/ui_initial/bg.png", "StreamingAssets/android/filelist.db"};
  std::set<std::string> server = {"android/version", "android/filelist_2.db"};
  for (const auto& a : added) server.insert("android/" + a);
  for (const auto& b : bundles) {
    app.insert("StreamingAssets/android/" + b);
    server.insert("android/" + b);
  }
  EXPECT_EQ(FilesBelow(out / "app"), app);
  EXPECT_EQ(FilesBelow(out / "server"), server);
  EXPECT_TRUE(fs::is_directory(out / "app" / "Resources"));
  EXPECT_TRUE(fs::is_directory(out / "app" / "Data"));
  EXPECT_FALSE(fs::exists(out / ".gcpack-app.tmp"));
  // What it prints names the files where they are now, not in the staging folder it
  // built them in.
  EXPECT_EQ(run.out.find(".gcpack-app.tmp"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("bundle default.ab -> " + (out / "app/StreamingAssets/android/default.ab").string() + " ("),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("listed 12 files in " + (out / "server/android/filelist_2.db").string()), std::string::npos)
      << run.out;

  // The sealed file deciphers with the client's own start-up read, its keys win, and the
  // root URL entries made at build time give the server on the port.
  EXPECT_EQ(testsupport::ReadFile(out / "app/StreamingAssets/internal").find("DitchId"), std::string::npos);
  {
    engine::LogCapture log;
    engine::Engine e{engine::EngineOptions{.streamingAssetsPath = (out / "app/StreamingAssets").string()}};
    GameConfig::Init();
    EXPECT_TRUE(GameConfig::GetClientConfigBool("LogEnable", false));
    EXPECT_TRUE(GameConfig::GetClientConfigBool("UpdateResEnable", false));
    EXPECT_EQ(GameConfig::GetClientConfig("DitchId", ""), "sample");
    EXPECT_EQ(GameConfig::GetClientConfig("AppVersion", ""), "1.0.0");
    EXPECT_EQ(GameConfig::GetClientConfigInt("DownloadPriority", -1), 0);
    EXPECT_EQ(GameConfig::GetRootUrl(), "http://127.0.0.1:4567/serverinfo");
  }

  EXPECT_EQ(testsupport::ReadFile(out / "server/android/version"), "2");
  const auto packaged = ReadList(out / "app/StreamingAssets/android/filelist.db");
  const auto served = ReadList(out / "server/android/filelist_2.db");
  ASSERT_EQ(packaged.size(), bundles.size());
  ASSERT_EQ(served.size(), bundles.size() + added.size());
  // Every entry's CRC is its file's, in both trees.
  for (const auto& [name, e] : packaged) EXPECT_EQ(e.crc, Crc(out / "app/StreamingAssets/android" / e.path)) << name;
  for (const auto& [name, e] : served) EXPECT_EQ(e.crc, Crc(out / "server/android" / e.path)) << name;
  // The changed bundle differs from the packaged one, the added files are only on the
  // server, and the rest are the packaged files, so a boot fetches exactly those.
  EXPECT_NE(served.at("notes.ab").crc, packaged.at("notes.ab").crc);
  for (const auto& a : added) EXPECT_FALSE(packaged.contains(a)) << a;
  EXPECT_EQ(served.at("events.json").size,
            std::to_string(fs::file_size(fs::path(SAMPLE_PROJECT) / "update/files/events.json")));
  // update/priorities puts the on-demand pack below the boot's "DownloadPriority" of 0.
  for (const auto& [name, e] : served) EXPECT_EQ(e.priority, name.starts_with("ondemand/") ? "-1" : "0") << name;
  for (const auto& b : bundles)
    if (b != "notes.ab") {
      EXPECT_EQ(served.at(b).crc, packaged.at(b).crc) << b;
    }
}

TEST_F(GcpackAppTest, RefusesABadProjectAndKeepsThePreviousBuild) {
  const fs::path out = dir.Path() / "out";
  ASSERT_EQ(Gcpack({"app", SAMPLE_PROJECT, out.string(), "--port", "4567"}).status, 0);
  const std::string sealed = testsupport::ReadFile(out / "app/StreamingAssets/internal");

  const struct {
    const char* what;
    const char* file;  // written into a copy of the sample
    const char* content;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"missing system file",
       "bundles/default/manifest.json",
       R"({"name": "default.ab", "assets": [{"name": "font", "type": "Font", "file": "/nonexistent/font.ttf"}]})",
       {"--port", "4567"},
       "/nonexistent/font.ttf of asset 'font' is missing: put the file there"},
      // The checks a boot would otherwise make: each names the file, the place and the fix.
      {"script that does not compile",
       "scripts/acc/broken.lua",
       "local x = 1\nlocal = 2\n",
       {"--port", "4567"},
       "gcpack: scripts: acc/broken.lua:2: <name> expected near '='"},
      {"dependency on no bundle",
       "bundles/extra/manifest.json",
       R"({"name": "extra.ab", "assets": [{"name": "t", "type": "TextAsset", "data": "x"}],
           "dependencies": ["shader.ab", "shaders.ab"]})",
       {"--port", "4567"},
       "manifest.json: the dependency \"shaders.ab\" names no bundle of the project"},
      {"malformed configuration",
       "config/internal.json",
       "{\"DitchId\": \"sample\",\n  \"LogEnable\": }",
       {"--port", "4567"},
       "internal.json: malformed JSON at line 2, column 16: "},
      {"configuration not an object",
       "config/internal.json",
       "[1]",
       {"--port", "4567"},
       "internal.json: the client configuration must be a JSON object ({...}), not a array"},
      {"hand-written URL entry",
       "config/internal.json",
       R"({"DitchId": "sample", "Url2": "1|2"})",
       {"--port", "4567"},
       "Url2"},
      {"no server given", "config/extra.txt", "", {}, "--root-url"},
      {"broken update bundle",
       "update/bundles/notes/manifest.json",
       R"({"name": "notes.ab", "assets": [)",
       {"--port", "4567"},
       "notes"},
      // UI packages are checked as the client adds them, and their fonts against the
      // project's Font assets.
      {"UI child of an unknown kind",
       "content/ui/sample_hud/package.json",
       R"({"components": {"hud": {"children": [{"kind": "txet", "name": "title"}]}}})",
       {"--port", "4567"},
       "sample_hud/package.json: component 'hud' child 'title': unknown kind 'txet' (one of \"image\", \"text\""},
      {"UI reference to no component",
       "content/ui/sample_hud/package.json",
       R"({"components": {"hud": {"children": [{"kind": "button", "name": "quit", "src": "Buton"}]}}})",
       {"--port", "4567"},
       "component 'hud' child 'quit': its source component 'Buton' is missing (fix the package"},
      {"UI font no bundle holds",
       "content/ui/sample_hud/package.json",
       R"({"components": {"hud": {"children": [{"kind": "text", "name": "t", "font": "serif"},
           {"kind": "text", "name": "u", "font": "sans-bold"}]}}})",
       {"--port", "4567"},
       "component 'hud' child 'u' names the font 'sans-bold', which no bundle of the project holds (its Font assets: "
       "font, mono, mono_bold, sans_bold, serif, serif_bold)"},
      {"malformed UI package",
       "content/ui/sample_hud/package.json",
       "{\"components\": {\n  \"hud\": {]}}",
       {"--port", "4567"},
       "sample_hud/package.json: malformed JSON at line 2, column 11"},
      {"broken mesh source",
       "bundles/level/level.obj",
       "v 0 0 0\nf 1 2 3\n",
       {"--port", "4567"},
       "asset level_nav: navmesh: "},
  };
  for (const auto& c : cases) {
    const fs::path project = dir.Path() / "project";
    fs::remove_all(project);
    fs::copy(SAMPLE_PROJECT, project, fs::copy_options::recursive);
    dir.Write("project/" + std::string(c.file), c.content);
    std::vector<std::string> args = {"app", project.string(), out.string(), "--port", "9999"};
    if (c.options.empty()) args.resize(3);
    const testsupport::ToolRun run = Gcpack(args);
    EXPECT_EQ(run.status, 1) << c.what << ": " << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.what << ": " << run.out;
    // Nothing half-done: the earlier build is untouched (its URL is still port 4567's).
    EXPECT_EQ(testsupport::ReadFile(out / "app/StreamingAssets/internal"), sealed) << c.what;
    EXPECT_FALSE(fs::exists(out / ".gcpack-app.tmp")) << c.what;
  }
}

}  // namespace
