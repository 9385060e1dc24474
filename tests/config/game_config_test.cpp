#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "ravelin/ravelin.h"
#include "testsupport/TestSupport.h"

namespace client {

// A stand-in for the asset system's descriptor, which this suite does not link: the
// setter only needs a type with Init.
class AssetDesc {
 public:
  void Init() { ++initCalls; }
  int initCalls = 0;
};

}  // namespace client

namespace {

using client::ConfigFormatError;
using client::GameConfig;

std::uint32_t Low32(std::int64_t seed) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed)); }

std::string Enciphered(std::string text, std::int64_t seed) {
  GameTool_EncryptData(reinterpret_cast<unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()),
                       Low32(seed));
  return text;
}

// An entry as the packaging tool writes it: the enciphered bytes in decimal, joined by "|".
std::string Entry(const std::string& text, std::int64_t seed, const char* separator = "|") {
  const std::string bytes = Enciphered(text, seed);
  std::string entry;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) entry += separator;
    entry += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  return entry;
}

class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    GameConfig::ClientConfigMap.clear();
    GameConfig::ServerConfigMap.clear();
  }

  // Runs Init over a streaming-assets directory holding the given files (none for an
  // empty optional), under a capture of the log.
  void InitWith(const std::optional<std::string>& internal, const std::optional<std::string>& configGame) {
    if (internal) dir.Write("internal", *internal);
    if (configGame) dir.Write("config.game", *configGame);
    engine::Engine e{engine::EngineOptions{.streamingAssetsPath = dir.Str()}};
    GameConfig::Init();
  }

  testsupport::TempDir dir;
  engine::LogCapture log;
};

TEST_F(GameConfigTest, InternalIsDecipheredAndWinsOverTheConfigFile) {
  InitWith(Enciphered(R"({"LogEnable": true, "Shared": "from internal", "FPS": 30})", GameConfig::EncryptSeed),
           R"({"Shared": "from config.game", "AppVersion": "1.2.3"})");

  EXPECT_TRUE(GameConfig::GetClientConfigBool("LogEnable", false));  // stored as "True"
  EXPECT_EQ(GameConfig::GetClientConfigInt("FPS", 45), 30);
  EXPECT_EQ(GameConfig::GetClientConfig("Shared", ""), "from internal");
  EXPECT_EQ(GameConfig::GetClientConfig("AppVersion", "0.0.0"), "1.2.3");
  // The reader reports the key that the plain file could not override.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JsonConverter: Key Shared Error!"));
}

TEST_F(GameConfigTest, MissingAndEmptyFilesAreSkippedSilently) {
  InitWith(std::nullopt, std::nullopt);
  EXPECT_TRUE(GameConfig::ClientConfigMap.empty());
  InitWith("", "");
  EXPECT_TRUE(GameConfig::ClientConfigMap.empty());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(GameConfig::GetClientConfigInt("FPS", 45), 45);
}

TEST_F(GameConfigTest, UndecipherableInternalIsSkippedAndTheConfigFileStillRead) {
  // Plain JSON where enciphered text belongs: deciphering turns it into noise.
  InitWith(R"({"LogEnable": "true"})", R"({"AppVersion": "2.0"})");
  EXPECT_EQ(GameConfig::GetClientConfig("LogEnable", "absent"), "absent");
  EXPECT_EQ(GameConfig::GetClientConfig("AppVersion", ""), "2.0");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"internal\" was not read cleanly"));
}

TEST_F(GameConfigTest, InitClearsTheDefaultAnimatorController) {
  GameConfig::SetDefaultAnimatorController(std::make_shared<engine::Object>("controller"));
  InitWith(std::nullopt, std::nullopt);
  EXPECT_EQ(GameConfig::DefaultAnimatorController(), nullptr);
}

TEST_F(GameConfigTest, IntegerGetterParseRules) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"-3", -3},
      {" +42\t", 42},
      {"0", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", 45},
      {"abc", 45},
      {"", 45},
      {"4 2", 45},
      {"0x10", 45},
      {"1.5", 45},
      {"+", 45},
      {"--1", 45},
      {"99999999999999999999", 45},
  };
  for (const auto& c : cases) {
    GameConfig::SetClientConfig("FPS", c.text);
    EXPECT_EQ(GameConfig::GetClientConfigInt("FPS", 45), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(GameConfig::GetClientConfigInt("Absent", 7), 7);
}

TEST_F(GameConfigTest, BooleanGetterTakesOnlyTrueAndFalseInAnyCase) {
  const struct {
    const char* text;
    bool whenDefaultFalse;
    bool whenDefaultTrue;
  } cases[] = {
      {" TRUE ", true, true},      {"True", true, true}, {"false", false, false},
      {"\tFaLsE\n", false, false}, {"1", false, true},   {"0", false, true},
      {"yes", false, true},        {"", false, true},    {"tru e", false, true},
  };
  for (const auto& c : cases) {
    GameConfig::SetClientConfig("LogEnable", c.text);
    EXPECT_EQ(GameConfig::GetClientConfigBool("LogEnable", false), c.whenDefaultFalse) << '"' << c.text << '"';
    EXPECT_EQ(GameConfig::GetClientConfigBool("LogEnable", true), c.whenDefaultTrue) << '"' << c.text << '"';
  }
  EXPECT_TRUE(GameConfig::GetClientConfigBool("Absent", true));
}

TEST_F(GameConfigTest, ServerMap) {
  EXPECT_EQ(GameConfig::GetServerConfig("res_url"), std::nullopt);
  GameConfig::AddServerConfig("res_url", "http://a/");
  GameConfig::AddServerConfig("empty", "");
  EXPECT_EQ(GameConfig::GetServerConfig("empty"), std::optional<std::string>(""));
  // Adding a present key is the caller's error and changes nothing.
  EXPECT_THROW(GameConfig::AddServerConfig("res_url", "http://b/"), std::invalid_argument);
  EXPECT_EQ(GameConfig::GetServerConfig("res_url"), std::optional<std::string>("http://a/"));
  GameConfig::SetServerConfig("res_url", "http://c/");
  EXPECT_EQ(GameConfig::GetServerConfig("res_url"), std::optional<std::string>("http://c/"));
  GameConfig::ClearServerConfig();
  EXPECT_EQ(GameConfig::GetServerConfig("res_url"), std::nullopt);
  GameConfig::AddServerConfig("res_url", "http://d/");  // a cleared key can be added again
}

TEST_F(GameConfigTest, RootUrlJoinsTheThreeDecipheredEntries) {
  GameConfig::SetClientConfig("Url1", Entry("https://", GameConfig::Url1Seed));
  // The ordinary integer parse: white space around a piece and a sign are accepted.
  GameConfig::SetClientConfig("Url2", Entry("info.例え.jp", GameConfig::Url2Seed, " | +"));
  GameConfig::SetClientConfig("Url3", Entry("/server?x=1", GameConfig::Url3Seed));
  EXPECT_EQ(GameConfig::GetRootUrl(), "https://info.例え.jp/server?x=1");
  EXPECT_FALSE(log.Contains("info."));  // nothing of the URL is logged
}

TEST_F(GameConfigTest, RootUrlFailsOnAMissingOrMalformedEntry) {
  const std::string good = Entry("abc", GameConfig::Url2Seed);
  const struct {
    const char* what;
    std::optional<std::string> url2;
  } cases[] = {
      {"absent", std::nullopt},       {"empty", ""},
      {"empty piece", good + "||7"},  {"trailing bar", good + "|"},
      {"above 255", good + "|256"},   {"negative", good + "|-1"},
      {"not a number", good + "|x1"}, {"wrong seed: not text", Entry("\xFF\xFE", GameConfig::Url2Seed)},
  };
  for (const auto& c : cases) {
    GameConfig::ClientConfigMap.clear();
    GameConfig::SetClientConfig("Url1", Entry("http://", GameConfig::Url1Seed));
    if (c.url2) GameConfig::SetClientConfig("Url2", *c.url2);
    GameConfig::SetClientConfig("Url3", Entry("/x", GameConfig::Url3Seed));
    try {
      const std::string url = GameConfig::GetRootUrl();
      ADD_FAILURE() << c.what << ": no error, got " << url;
    } catch (const ConfigFormatError& e) {
      EXPECT_NE(std::string(e.what()).find("Url2"), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(GameConfigTest, SettingTheDefaultAssetDescInitialisesItFirst) {
  auto desc = std::make_shared<client::AssetDesc>();
  GameConfig::SetDefaultAssetDesc(desc);
  EXPECT_EQ(desc->initCalls, 1);
  EXPECT_EQ(GameConfig::DefaultAssetDesc(), desc);
  GameConfig::SetDefaultAssetDesc(std::shared_ptr<client::AssetDesc>());
  EXPECT_EQ(GameConfig::DefaultAssetDesc(), nullptr);
}

TEST_F(GameConfigTest, ProjectBootTextsReplaceTheFrameworksByIndex) {
  // The table as a project writes it: an object of LoadingWord keys, flattened by the reader.
  InitWith(std::nullopt, R"({"AppVersion": "1.0.0", "LoadingWords": {"LoadingWord1": "Contacting the server",
                              "LoadingWord6": "Updating {0:N2} MB / {1:N2} MB", "LoadingWord9": ""}})");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(GameConfig::GetLoadingWord(1), "Contacting the server");
  EXPECT_EQ(GameConfig::GetLoadingWord(6), "Updating {0:N2} MB / {1:N2} MB");
  EXPECT_EQ(GameConfig::GetLoadingWord(9), "");  // an empty text is the project's choice too
  // The texts it leaves out stay the framework's.
  EXPECT_EQ(GameConfig::GetLoadingWord(0), client::GameConstants::LoadingWords[0]);
  EXPECT_EQ(GameConfig::GetLoadingWord(13), client::GameConstants::LoadingWords[13]);
  EXPECT_EQ(GameConfig::GetLoadingWord(client::GameConstants::LoadingWords.size()), "");
}

TEST(GameConstants, LoadingWordsKeepTheirFullWidthPunctuation) {
  const std::string_view comma = "\xEF\xBC\x8C";     // U+FF0C
  const std::string_view fullStop = "\xE3\x80\x82";  // U+3002
  const auto& words = client::GameConstants::LoadingWords;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool hasComma = i == 3 || i == 7 || i == 9 || i == 10 || i == 12;
    EXPECT_EQ(words[i].find(comma) != std::string_view::npos, hasComma) << i;
    EXPECT_EQ(words[i].ends_with(fullStop), i == 3 || i == 12) << i;
    EXPECT_EQ(words[i].find(','), std::string_view::npos) << i;  // never an ASCII comma
  }
  EXPECT_TRUE(words[7].ends_with("...") && words[10].ends_with("...") && words[11].ends_with("..."));
  EXPECT_TRUE(words[9].ends_with("?"));
  EXPECT_EQ(words[2], "\xE6\x8F\x90 \xE7\xA4\xBA");  // two characters and an ASCII space
}

}  // namespace
