// Opening bundles and loading their assets through frames on the loader thread: results
// arrive on a later frame, damaged files fail cleanly, references across bundles follow
// which bundles are loaded, and unloading and releasing destroy what they should.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "testsupport/Bundles.h"
#include "testsupport/TestSupport.h"

using namespace engine;
using testsupport::RunUntilDone;

namespace {

// Opens bundles and loads their assets through the loader thread while the test itself steps the
// engine's frames. An operation starts when it is requested, the loader does its work, and a later
// RunFrame hands the result over, so a test can look at the state in between. Most tests open the
// bundle that WriteA produces and then unload, damage or reopen it, watching which objects stay
// alive. Every open here passes this offset, so that reading begins after the prefix.
constexpr std::uint64_t kOffset = AssetBundle::kPrefix.size();

class BundleLoadTest : public ::testing::Test {
 protected:
  // Starts the open and runs frames until it is done. A failed open is recorded with its error,
  // and the caller still receives whatever bundle pointer the operation holds.
  std::shared_ptr<AssetBundle> Open(const std::string& path) {
    auto op = AssetBundle::LoadFromFileAsync(path, 0, kOffset);
    RunUntilDone(e, *op);
    EXPECT_TRUE(op->isSuccess()) << op->error();
    return op->assetBundle();
  }

  // A bundle "a.ab" with a picture, a text and a material that uses the picture.
  std::string WriteA() {
    // The material's {"ref": 0} points at the first entry of its reference list, the picture bg,
    // so loading mat brings bg in as well.
    BundleWriter w("a.ab");
    w.AddAsset("bg", "Texture", testsupport::Png(3, 2), {}, ".png");
    w.AddInlineAsset("notes", "TextAsset", "hello bundle");
    w.AddInlineAsset("mat", "Material", R"({"textures": {"_MainTex": {"ref": 0}}, "floats": {"_Gloss": 0.5}})",
                     {{"", "bg"}});
    return testsupport::WriteBundle(w, dir.Path(), "a.ab");
  }

  // The engine is declared last and so destroyed first, before the directory its bundles were
  // opened from.
  testsupport::TempDir dir;
  LogCapture log;
  Engine e{EngineOptions{}};
};

TEST_F(BundleLoadTest, OpenAndLoadFinishOnTheFrameAfterTheLoaderIsDone) {
  const std::string path = WriteA();
  e.RunFrame();
  auto open = AssetBundle::LoadFromFileAsync(path, 0, kOffset);
  // Waits for the loader without running a frame. That separates "the work is finished" from "the
  // result has been delivered", which the next check relies on.
  ASSERT_TRUE(e.WaitForLoads(10.0));
  EXPECT_FALSE(open->IsDone()) << "the loader's work waits for the next frame to be handed over";
  e.RunFrame();
  ASSERT_TRUE(open->IsDone());
  ASSERT_TRUE(open->isSuccess()) << open->error();
  auto bundle = open->assetBundle();
  EXPECT_EQ(bundle->GetName(), "a.ab");
  // Names come back in the order in which they were added to the writer.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"bg", "notes", "mat"}));
  EXPECT_TRUE(bundle->GetAllScenePaths().empty());
  EXPECT_EQ(AssetBundle::Find("a.ab"), bundle);

  auto load = bundle->LoadAssetAsync("mat", Material::kBundleType);
  ASSERT_TRUE(e.WaitForLoads(10.0));
  EXPECT_FALSE(load->IsDone());
  e.RunFrame();
  ASSERT_TRUE(load->isSuccess()) << load->error();
  auto mat = load->Get<Material>();
  ASSERT_NE(mat, nullptr);
  EXPECT_FLOAT_EQ(mat->GetFloat("_Gloss"), 0.5f);
  // The material's texture was loaded with it, once: the bundle hands out that object.
  auto bg = bundle->LoadAsset<Texture2D>("bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(mat->GetTexture("_MainTex"), bg);
  EXPECT_EQ(bg->width(), 3);
  // Pixel (2, 1) of the generated picture is (2*40, 1*40, 200, 255 - 2).
  EXPECT_EQ(bg->GetPixel(2, 1), (std::array<std::uint8_t, 4>{80, 40, 200, 253}));

  // Loading what is loaded still finishes on a later frame, with the same object.
  auto again = bundle->LoadAssetAsync("bg");
  // An asset already in memory must not complete at once: callers then see the same order of
  // events whether or not it was loaded before.
  EXPECT_FALSE(again->IsDone());
  e.RunFrame();
  EXPECT_EQ(again->asset(), bg);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("notes")->text(), "hello bundle");
}

TEST_F(BundleLoadTest, AWrongNameOrTypeFailsTheLoadOnTheNextFrame) {
  auto bundle = Open(WriteA());
  // The expected texts name the bundle and asset, and for a mismatch both the stored type and the
  // requested one. The empty type in the first row asks for no particular type.
  struct Case {
    const char* name;
    const char* type;
    const char* error;
  } cases[] = {
      {"nothing", "", "a.ab/nothing does not exist"},
      {"bg", "Material", "a.ab/bg is a Texture, not a Material"},
      {"mat", "SomeDescriptor", "is a Material, not a SomeDescriptor"},
  };
  for (const auto& c : cases) {
    auto op = bundle->LoadAssetAsync(c.name, c.type);
    EXPECT_FALSE(op->IsDone());
    // A single frame is enough, with no wait for the loader, because a wrong name or type fails
    // without reading any asset data.
    e.RunFrame();
    ASSERT_TRUE(op->IsDone()) << c.name;
    EXPECT_FALSE(op->isSuccess());
    EXPECT_NE(op->error().find(c.error), std::string::npos) << op->error();
    EXPECT_EQ(op->asset(), nullptr);
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "a.ab/nothing does not exist"));
}

// All the bad files go through the same loop: each open must finish, fail, return no bundle and
// give an error containing the expected text. Only afterwards is the good file opened, to show
// that the failures left nothing in its way.
TEST_F(BundleLoadTest, BadFilesFailTheOpenAndLeaveNothingLoaded) {
  const std::string good = WriteA();
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Writes the content under the test directory and returns the path, so that a row of the table
  // can create its own file.
  auto file = [&](const std::string& name, const std::string& content) { return dir.Write(name, content).string(); };

  struct Case {
    std::string label;
    std::string path;
    std::string error;
  } cases[] = {
      {"missing", (dir.Path() / "none.ab").string(), "no bundle file"},
      {"empty", file("empty.ab", ""), "is empty"},
      {"prefix only", file("short.ab", "yivqsqw0"), "ends before its archive"},
      {"truncated", file("cut.ab", bytes.substr(0, bytes.size() / 2)), "archive"},
      {"wrong prefix", file("prefix.ab", "xxxxxxxx" + bytes.substr(8)), "does not begin with the bundle prefix"},
      {"not a zip", file("text.ab", "yivqsqw0 this is not an archive at all, just text"), "no ZIP archive"},
  };
  // These archives are valid ZIP files with a bad or absent table, so they get past the archive
  // checks and fail on bundle.json.
  testsupport::WriteRawBundle(dir.Path() / "notable.ab", {{"assets/0.png", testsupport::Png(1, 1)}});
  testsupport::WriteRawBundle(dir.Path() / "badjson.ab", {{"bundle.json", "{\"version\": 1, \"name\": "}});
  testsupport::WriteRawBundle(dir.Path() / "badtable.ab",
                              {{"bundle.json", R"({"version": 1, "name": "x.ab", "assets": [{"name": "a"}]})"}});
  // The other tables here use version 1, which is accepted; 7 has to be refused by number before
  // anything else is made of the table.
  testsupport::WriteRawBundle(dir.Path() / "future.ab", {{"bundle.json", R"({"version": 7, "name": "x.ab"})"}});
  // Hostile tables: a clean error each, never a read out of bounds (the sanitizers watch).
  const std::pair<std::string, std::string> hostile[] = {
      {R"({"version": 5)" + std::string(5000, '0') + R"(, "name": "x.ab"})", "number overflow parsing"},
      {R"({"version": 1e999999, "name": "x.ab"})", "number overflow parsing '1e999999' at byte 12"},
      {R"({"version": -1e-999999, "name": "x.ab"})", "format version ? is not the supported version"},
      {R"({"version": 0.)" + std::string(5000, '0') + R"(1, "name": "x.ab"})", "format version ? is not"},
      {R"({"version": 1.0, "name": "x.ab"})", "format version ? is not"},
      {R"({"version": 99999999999999999999, "name": "x.ab"})", "format version ? is not"},
      {R"({"version": -9223372036854775808, "name": "x.ab"})", "format version ? is not"},
      {R"({"version": 1, "name": "x.ab", "assets": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nests deeper than 256 levels"},
      {"{\"version\": 1, \"name\": \"x\xc3\x28.ab\"}", "ill-formed UTF-8"},
      {std::string("{\"version\": 1, \"name\": \"x.ab\"}\0", 31), "a NUL byte in the text at byte 30"},
  };
  std::vector<Case> hostileCases;
  // Byte positions in the expected errors count from 0. In {"version": 1e999999 the number starts
  // after 12 characters, hence byte 12. The last table is 30 characters long, so its NUL sits at
  // byte 30; its length of 31 is passed explicitly, as the string would otherwise end before the
  // NUL.
  for (std::size_t i = 0; i < std::size(hostile); ++i) {
    const std::string name = "hostile" + std::to_string(i) + ".ab";
    testsupport::WriteRawBundle(dir.Path() / name, {{"bundle.json", hostile[i].first}});
    // The label carries the row's index, so a failure message leads back to the entry in the table
    // above.
    hostileCases.push_back({"hostile table " + std::to_string(i), (dir.Path() / name).string(), hostile[i].second});
  }
  const Case more[] = {
      {"no bundle.json", (dir.Path() / "notable.ab").string(), "has no bundle.json"},
      {"malformed bundle.json", (dir.Path() / "badjson.ab").string(), "malformed bundle.json: not valid JSON"},
      {"asset without a type", (dir.Path() / "badtable.ab").string(), "\"type\" must be a string"},
      {"future version", (dir.Path() / "future.ab").string(), "format version 7"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(more), std::end(more));
  all.insert(all.end(), hostileCases.begin(), hostileCases.end());
  for (const auto& c : all) {
    auto op = AssetBundle::LoadFromFileAsync(c.path, 0, kOffset);
    RunUntilDone(e, *op);
    // Stops the test if the operation is still pending after the frame limit, since the checks
    // below only make sense for a finished one.
    ASSERT_TRUE(op->IsDone()) << c.label;
    EXPECT_FALSE(op->isSuccess()) << c.label;
    EXPECT_EQ(op->assetBundle(), nullptr) << c.label;
    EXPECT_NE(op->error().find(c.error), std::string::npos) << c.label << ": " << op->error();
  }
  // A failed open must not leave a half-made bundle registered, where it would block its name.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  // The good file still opens, at its offset and with its CRC; a wrong CRC is refused.
  const auto crc = [&] {
    // A non-zero CRC is compared with the file and 12345 does not match. Open passes 0 for the
    // same file and succeeds, so 0 asks for no check.
    auto op = AssetBundle::LoadFromFileAsync(good, 12345, kOffset);
    RunUntilDone(e, *op);
    return op->error();
  }();
  EXPECT_NE(crc.find("fails its CRC check"), std::string::npos) << crc;
  EXPECT_NE(Open(good), nullptr);
}

TEST_F(BundleLoadTest, DamagedAssetDataFailsTheLoadButNotTheBundle) {
  // Stored bytes that were changed after writing: the archive's CRC catches them.
  const std::string path = WriteA();
  {
    // The inner scope closes this stream before the file is overwritten.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding the PNG signature in the raw file works because the picture is stored without
    // compression; the assertion guards that assumption.
    const std::size_t png = bytes.find("\x89PNG");
    ASSERT_NE(png, std::string::npos);
    // A PNG has an 8-byte signature, then 4 bytes of length and 4 of chunk type, then the width,
    // so byte 20 is where the height begins. The archive's directory stays intact, which is why
    // the bundle still opens.
    testsupport::Overwrite(path, png + 20, "XXXX");
  }
  // Data that is intact in the archive but not what its type needs, and a file the table
  // names but the archive lacks.
  const std::string table = R"({"version": 1, "name": "raw.ab", "assets": [
      {"name": "pic", "type": "Texture", "file": "pic.png"},
      {"name": "mat", "type": "Material", "file": "mat.json"},
      {"name": "lost", "type": "TextAsset", "file": "lost.txt"},
      {"name": "ok", "type": "TextAsset", "data": "fine"}]})";
  testsupport::WriteRawBundle(dir.Path() / "raw.ab",
                              {{"bundle.json", table}, {"pic.png", "not an image"}, {"mat.json", "{\"floats\": 3"}});

  auto a = Open(path);
  ASSERT_NE(a, nullptr);
  auto bg = a->LoadAssetAsync("bg");
  RunUntilDone(e, *bg);
  EXPECT_FALSE(bg->isSuccess());
  EXPECT_NE(bg->error().find("a.ab/bg: assets/0.png is damaged"), std::string::npos) << bg->error();
  // The material needs the damaged picture, so it fails with it.
  auto mat = a->LoadAssetAsync("mat");
  RunUntilDone(e, *mat);
  // The error names bg and not just mat, so a failure inside a dependency can be traced to its
  // source.
  EXPECT_NE(mat->error().find("a.ab/bg"), std::string::npos) << mat->error();

  auto raw = Open((dir.Path() / "raw.ab").string());
  ASSERT_NE(raw, nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"pic", "not a PNG or JPEG image"}, {"mat", "not valid JSON"}, {"lost", "the archive has no file lost.txt"}};
  for (const auto& [name, error] : cases) {
    auto op = raw->LoadAssetAsync(name);
    RunUntilDone(e, *op);
    EXPECT_FALSE(op->isSuccess()) << name;
    EXPECT_NE(op->error().find(error), std::string::npos) << op->error();
  }
  // This asset's text stands in the table itself, so the broken neighbours do not affect it.
  EXPECT_NE(raw->LoadAsset<TextAsset>("ok"), nullptr);
  raw->Unload(true);
  a->Unload(true);
  // Failed loads must not hold their bundle open after Unload.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_NE(Open((dir.Path() / "raw.ab").string()), nullptr) << "an unloaded bundle opens again";
}

TEST_F(BundleLoadTest, ReferencesIntoAnotherBundleResolveOnlyWhileItIsLoaded) {
  const std::string a = WriteA();
  BundleWriter w("b.ab");
  w.AddDependency("a.ab");
  w.AddInlineAsset("tinted", "Material", R"({"textures": {"_MainTex": {"ref": 0}}})", {{"a.ab", "bg"}});
  const std::string b = testsupport::WriteBundle(w, dir.Path(), "b.ab");

  // Opening b.ab without a.ab succeeds: a missing dependency shows when an asset that needs it is
  // loaded, not at the open.
  auto bundleB = Open(b);
  auto early = bundleB->LoadAssetAsync("tinted");
  RunUntilDone(e, *early);
  EXPECT_FALSE(early->isSuccess());
  EXPECT_NE(early->error().find("b.ab/tinted: refers to bg of the bundle a.ab, which is not loaded"), std::string::npos)
      << early->error();

  auto bundleA = Open(a);
  // Asks for the same asset again. The earlier failure must not be remembered, now that a.ab is
  // there.
  auto load = bundleB->LoadAssetAsync("tinted");
  RunUntilDone(e, *load);
  ASSERT_TRUE(load->isSuccess()) << load->error();
  auto tinted = load->Get<Material>();
  auto bg = bundleA->LoadAsset<Texture2D>("bg");
  EXPECT_EQ(tinted->GetTexture("_MainTex"), bg) << "the texture is a.ab's own object";

  // Unloading a.ab with its objects kills the texture under the material that holds it.
  bundleA->Unload(true);
  EXPECT_FALSE(bg->IsAlive());
  // The material still holds a non-null pointer to the destroyed texture, so users of a texture
  // have to ask IsAlive and not just test for null.
  EXPECT_FALSE(tinted->GetTexture("_MainTex")->IsAlive());
  EXPECT_TRUE(tinted->IsAlive());
  EXPECT_FALSE(bundleA->IsAlive());

  // A load under way when the other bundle goes fails rather than linking a dead object.
  bundleB->Unload(true);
  bundleB = Open(b);
  bundleA = Open(a);
  auto racing = bundleB->LoadAssetAsync("tinted");
  // No frame runs between the request and this unload, so the load cannot have been handed over
  // yet, however fast the loader was.
  bundleA->Unload(true);
  RunUntilDone(e, *racing);
  EXPECT_FALSE(racing->isSuccess());
  EXPECT_NE(racing->error().find("unloaded before the load finished"), std::string::npos) << racing->error();
}

TEST_F(BundleLoadTest, UnloadWithObjectsKillsThemAndFreesTheName) {
  const std::string path = WriteA();
  auto bundle = Open(path);
  auto bg = bundle->LoadAsset<Texture2D>("bg");
  auto notes = bundle->LoadAsset<TextAsset>("notes");
  // Still pending when the bundle goes. It must finish with a failure, as a caller waiting on it
  // would otherwise wait for ever.
  auto pending = bundle->LoadAssetAsync("mat");
  bundle->Unload(true);
  EXPECT_FALSE(bg->IsAlive());
  EXPECT_FALSE(notes->IsAlive());
  EXPECT_FALSE(bundle->IsAlive());
  EXPECT_TRUE(bundle->GetAllAssetNames().empty());
  EXPECT_EQ(AssetBundle::Find("a.ab"), nullptr);
  RunUntilDone(e, *pending);
  EXPECT_FALSE(pending->isSuccess());

  auto second = Open(path);
  // The same file is opened a second time while its name is taken. Bundles are told apart by name,
  // and the error says so.
  auto dup = AssetBundle::LoadFromFileAsync(path, 0, kOffset);
  RunUntilDone(e, *dup);
  EXPECT_NE(dup->error().find("a bundle named a.ab is already loaded"), std::string::npos) << dup->error();
  auto fresh = second->LoadAsset<Texture2D>("bg");
  ASSERT_NE(fresh, nullptr);
  // The old object is still held by bg, so the new one cannot reuse its address and the comparison
  // is meaningful.
  EXPECT_NE(fresh, bg);
  EXPECT_TRUE(fresh->IsAlive());
}

TEST_F(BundleLoadTest, UnloadUnusedAssetsReleasesWhatNobodyHolds) {
  auto bundle = Open(WriteA());
  auto mat = bundle->LoadAsset<Material>("mat");
  // Weak pointers let the test watch an object without keeping it alive. After this line the test
  // itself holds the material and the bundle.
  std::weak_ptr<Texture2D> bg = bundle->LoadAsset<Texture2D>("bg");
  std::weak_ptr<TextAsset> notes = bundle->LoadAsset<TextAsset>("notes");

  auto release = Resources::UnloadUnusedAssets();
  // A release is an operation like a load: it takes effect on the next frame, not inside the call.
  EXPECT_FALSE(release->IsDone());
  e.RunFrame();
  ASSERT_TRUE(release->isSuccess());
  EXPECT_TRUE(notes.expired()) << "nothing held the text";
  ASSERT_FALSE(bg.expired()) << "the held material holds the texture";
  EXPECT_TRUE(bg.lock()->IsAlive());

  // Dropping the material frees it, and with it the texture, in the same release.
  mat.reset();
  // The material was the last holder of the texture. One release must follow that chain to its end
  // and not need a second pass.
  RunUntilDone(e, *Resources::UnloadUnusedAssets());
  EXPECT_TRUE(bg.expired());
  // The bundle stays open: a new load reads the asset again.
  EXPECT_NE(bundle->LoadAsset<TextAsset>("notes"), nullptr);

  // Objects of a bundle unloaded without them live while held, then go in a release.
  auto kept = bundle->LoadAsset<TextAsset>("notes");
  std::weak_ptr<Material> orphan = bundle->LoadAsset<Material>("mat");
  bundle->Unload(false);
  EXPECT_TRUE(kept->IsAlive());
  // Nothing in the test holds this material, yet it survives Unload(false) until the next release.
  EXPECT_FALSE(orphan.expired());
  RunUntilDone(e, *Resources::UnloadUnusedAssets());
  EXPECT_TRUE(orphan.expired());
  EXPECT_TRUE(kept->IsAlive());
}

TEST_F(BundleLoadTest, ShutdownWithLoadsUnderWayDestroysWhatWasLoaded) {
  auto bundle = Open(WriteA());
  auto bg = bundle->LoadAsset<Texture2D>("bg");
  // Odd turns ask for mat and even ones for notes. The operations are dropped at once and no frame
  // runs, so none of the results has been delivered when Shutdown begins.
  for (int i = 0; i < 20; ++i) bundle->LoadAssetAsync(i % 2 ? "mat" : "notes");
  e.Shutdown();
  // The test's own pointers keep the memory valid, so the objects can be asked whether Shutdown
  // destroyed them.
  EXPECT_FALSE(bg->IsAlive());
  EXPECT_FALSE(bundle->IsAlive());
}

}  // namespace
