/*
 * Fills the client configuration from two packaged files and answers typed lookups on it, keeps
 * the server configuration beside it, and assembles the service's root URL. Both maps are static,
 * so every caller shares one copy without a lock. Init has to run before lookups can see the
 * packaged values. Typed getters parse the stored text on each call, so a later SetClientConfig
 * takes effect at once. The root URL takes the same path: its three entries come out of the client
 * map, then are parsed, deciphered and checked as UTF-8.
 */
#include "config/GameConfig.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "TextRules.h"
#include "base/TextNumber.h"
#include "config/GameConstants.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "files/FileUtils.h"
#include "ravelin/ravelin.h"

namespace client {

namespace {

// Unsigned conversion is modular, so a negative seed keeps its low bits: -1 becomes 0xFFFFFFFF.
std::uint32_t Low32(std::int64_t seed) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed)); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal is given no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values other than EOF, hence the casts: a
           // plain char may be signed.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads one packaged file into the client map. Nothing of the file's content or of the
// seed goes to the log: the file is where deployments keep their endpoints.
void LoadPackaged(std::string_view fileName, bool enciphered) {
  const std::string path = FileUtils::CombinePath(engine::Application::streamingAssetsPath(), fileName);
  std::vector<std::uint8_t> data = FileUtils::GetFileData(path);
  if (data.empty()) return;
  if (enciphered) {
    // Deciphers in place, so the parser below reads the same buffer; this must come before
    // parsing.
    GameTool_DecryptData(data.data(), static_cast<std::uint32_t>(data.size()), Low32(GameConfig::EncryptSeed));
  }
  if (!JsonConverter::ParseJson(&data, GameConfig::ClientConfigMap)) {
    engine::Log::Warning("GameConfig: \"{}\" was not read cleanly{}; keys read before the fault are kept", fileName,
                         enciphered ? " (damaged, or sealed with another EncryptSeed?)" : "");
  }
}

}  // namespace

void GameConfig::Init() {
  // Only the controller is reset here; neither map is cleared.
  _defaultAnimatorController = nullptr;
  LoadPackaged(InternalFileName, true);
  LoadPackaged(ConfigFileName, false);
}

void GameConfig::SetClientConfig(const std::string& key, const std::string& value) { ClientConfigMap[key] = value; }

std::string GameConfig::GetClientConfig(const std::string& key, const std::string& defaultValue) {
  const auto it = ClientConfigMap.find(key);
  // A key stored with an empty value counts as present, so the default is not used for it.
  return it != ClientConfigMap.end() ? it->second : defaultValue;
}

std::string GameConfig::GetLoadingWord(std::size_t index) {
  // The bound is tested before the map, so with 14 built-in texts a configured "LoadingWord14" is
  // never used.
  if (index >= GameConstants::LoadingWords.size()) return {};
  const auto it = ClientConfigMap.find(fmt::format("LoadingWord{0}", index));
  return it != ClientConfigMap.end() ? it->second : std::string(GameConstants::LoadingWords[index]);
}

int GameConfig::GetClientConfigInt(const std::string& key, int defaultValue) {
  const auto it = ClientConfigMap.find(key);
  if (it == ClientConfigMap.end()) return defaultValue;
  return text::ParseDecimal<std::int32_t>(it->second).value_or(defaultValue);
}

bool GameConfig::GetClientConfigBool(const std::string& key, bool defaultValue) {
  const auto it = ClientConfigMap.find(key);
  if (it == ClientConfigMap.end()) return defaultValue;
  const std::string_view text = text::Trim(it->second);
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return defaultValue;
}

void GameConfig::SetServerConfig(const std::string& key, const std::string& value) { ServerConfigMap[key] = value; }

void GameConfig::AddServerConfig(const std::string& key, const std::string& value) {
  // try_emplace leaves an existing value untouched and reports false, so one lookup both tests and
  // inserts.
  if (!ServerConfigMap.try_emplace(key, value).second) {
    throw std::invalid_argument(fmt::format("GameConfig.AddServerConfig: the key \"{}\" is already present", key));
  }
}

std::optional<std::string> GameConfig::GetServerConfig(const std::string& key) {
  const auto it = ServerConfigMap.find(key);
  if (it == ServerConfigMap.end()) return std::nullopt;
  return it->second;
}

void GameConfig::ClearServerConfig() { ServerConfigMap.clear(); }

// Splits, range-checks, joins, then deciphers. "72|105" becomes the two bytes 72 and 105 before
// the cipher runs. An empty entry still yields one empty piece, which is how it reaches the throw.
std::string GameConfig::GetDecryptString(std::string_view name, const std::string& str, std::uint32_t seed) {
  std::string bytes;
  std::size_t start = 0;
  for (int index = 0;; ++index) {
    const std::size_t bar = str.find('|', start);
    const std::string_view piece =
        std::string_view(str).substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    const std::optional<std::int32_t> value = text::ParseDecimal<std::int32_t>(piece);
    // Checked while still 32 bits wide: after the narrowing below, 256 would pass as 0.
    if (!value || *value < 0 || *value > 255) {
      // The pieces are enciphered bytes, so naming the bad one gives nothing away.
      throw ConfigFormatError(
          str.empty() ? fmt::format("GameConfig: the entry \"{}\" is missing or empty", name)
                      : fmt::format("GameConfig: piece {} of the entry \"{}\" (\"{}\") is not a number from 0 to 255",
                                    index, name, piece));
    }
    bytes.push_back(static_cast<char>(static_cast<unsigned char>(*value)));
    // Tested after the push so that the last piece, which has no bar behind it, is kept. A
    // trailing bar leaves one more, empty piece to parse.
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  GameTool_DecryptData(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), seed);
  // Bytes that are not text mean the entry was sealed with another seed (or damaged). A
  // URL patched up with replacement characters would only fail later, at the request.
  if (!textrules::IsValidUtf8(bytes)) {
    throw ConfigFormatError(
        fmt::format("GameConfig: the entry \"{}\" does not decipher to text (sealed with another seed?)", name));
  }
  return bytes;
}

std::string GameConfig::GetRootUrl() {
  // The empty default sends an absent key into GetDecryptString's error. The first bad entry
  // throws, and the partly built string is discarded with it.
  std::string url = GetDecryptString("Url1", GetClientConfig("Url1", ""), Low32(Url1Seed));
  url += GetDecryptString("Url2", GetClientConfig("Url2", ""), Low32(Url2Seed));
  url += GetDecryptString("Url3", GetClientConfig("Url3", ""), Low32(Url3Seed));
  return url;
}

}  // namespace client
