// Bundle files that cannot be read: every request on them finishes unsuccessfully,
// nothing crashes or leaks, and the bundle can be released and unloaded as usual.
#include <gtest/gtest.h>

#include <fstream>

#include "assets_support.h"
#include "engine/Log.h"

namespace {

using assetstest::AssetsWorld;
using client::AssetState;

class BadInputTest : public AssetsWorld {
 protected:
  // A good bundle of one texture and one text, as the content build writes it. The
  // picture barely compresses, so its entry is long enough to damage in the middle.
  std::string GoodBytes(const std::string& name) {
    engine::BundleWriter w(name);
    w.AddAsset("pic", "Texture", testsupport::Png(48, 48, testsupport::Picture::Scatter), {}, ".png");
    w.AddInlineAsset("text", "TextAsset", "fine");
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(w.Build(bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(Packaged() / name, std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST_F(BadInputTest, AnUnreadableBundleFailsItsRequestsAndStillUnloads) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool opens;  // the archive opens and only the asset's data is bad
  };
  const std::string bundleJsonOfPic =
      R"({"version": 1, "name": "damaged.ab", "assets": [{"name": "pic", "type": "Texture", "file": "pic.png"}]})";
  const Case cases[] = {
      {"missing.ab", [](const std::string&) {}, false},
      {"empty.ab", [&](const std::string& n) { WriteFile(n, ""); }, false},
      {"truncated.ab",
       [&](const std::string& n) {
         const auto b = GoodBytes(n);
         WriteFile(n, b.substr(0, b.size() / 2));
       },
       false},
      {"prefix.ab",
       [&](const std::string& n) {
         auto b = GoodBytes(n);
         b.replace(0, 8, "XXXXXXXX");
         WriteFile(n, b);
       },
       false},
      {"notzip.ab", [&](const std::string& n) { WriteFile(n, "yivqsqw0 this is no archive at all"); }, false},
      {"nojson.ab",
       [&](const std::string& n) {
         testsupport::WriteRawBundle(Packaged() / n, {{"other.txt", "x"}});
       },
       false},
      {"badjson.ab",
       [&](const std::string& n) {
         testsupport::WriteRawBundle(Packaged() / n, {{"bundle.json", "{ not json"}});
       },
       false},
      {"damaged.ab",
       [&](const std::string& n) {
         testsupport::WriteRawBundle(Packaged() / n,
                                     {{"bundle.json", bundleJsonOfPic}, {"pic.png", "\x89PNG garbage"}});
       },
       true},
      {"flipped.ab",
       [&](const std::string& n) {
         // Bytes flipped inside the picture's compressed entry: the archive's own check fails.
         auto b = GoodBytes(n);
         // The picture's local header (the writer names entries by number): the signature,
         // 26 bytes of fields, then the name.
         std::size_t header = b.find("PK\x03\x04");
         while (header != std::string::npos && b.compare(header + 30, 12, "assets/0.png") != 0)
           header = b.find("PK\x03\x04", header + 4);
         ASSERT_NE(header, std::string::npos);
         const std::size_t at = header + 30 + 12 + 100;
         for (std::size_t i = at; i < at + 16; ++i) b[i] = static_cast<char>(~b[i]);
         WriteFile(n, b);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(c.name);
    engine::LogCapture log;  // the expected error lines are taken, not printed
    const int pic = M().LoadAssetAsync(c.name, "pic");
    const int scene = M().LoadSceneAsync(c.name, "any");
    EXPECT_EQ(Await(pic), false);
    EXPECT_EQ(Await(scene), false);
    EXPECT_EQ(Info(c.name).State(), AssetState::Loaded);
    EXPECT_EQ(Info(c.name).AssetBundle() != nullptr, c.opens);
    EXPECT_EQ(M().GetTexture2D(c.name, "pic"), nullptr);
    EXPECT_FALSE(log.Lines().empty()) << "the failure is logged";

    M().Unload(pic);
    M().Unload(scene);
    EXPECT_TRUE(RunUntil([&] { return Info(c.name).State() == AssetState::Unload && M().GetTaskNum() == 0; }));
    EXPECT_EQ(M().GetBundleNum(), 0);
    EXPECT_EQ(M().LiveRequestCount(), 0u);
  }

  // Nothing of the failures is left to get in the way of a good bundle.
  WriteFile("good.ab", GoodBytes("good.ab"));
  const int good = M().LoadAssetAsync("good.ab", "pic");
  EXPECT_EQ(Await(good), true);
  EXPECT_NE(M().GetTexture2D("good.ab", "pic"), nullptr);
  M().Unload(good);
  EXPECT_TRUE(RunUntil([&] { return Info("good.ab").State() == AssetState::Unload && M().GetTaskNum() == 0; }));
}

}  // namespace
