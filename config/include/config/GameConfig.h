// GameConfig: the process-wide store of configuration.
//
// Two string maps: the client configuration, read once at start from the packaged files
// "internal" (enciphered) and "config.game" (plain JSON), and the server configuration,
// filled from the server-information response and open to the scripts. Beside them the
// client's fixed secrets, the root URL of the server-information service assembled from
// three enciphered entries, and two defaults that other parts of the client share.
//
// Static throughout and main-thread only, like everything that the scripts can touch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "client/ClientSecrets.h"
#include "config/GameConstants.h"
#include "files/JsonConverter.h"

namespace engine {
class Object;
}

namespace client {

// The asset descriptor ("asset_desc" of a bundle). The asset system defines it; here it is
// only held, so configuration does not depend on the asset layer above it.
class AssetDesc;

// The one exception type of GetRootUrl: an entry that is missing, is not a "|"-separated
// list of numbers from 0 to 255, or does not decipher to UTF-8 text.
class ConfigFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameConfig {
 public:
  // The secrets are build settings (cmake/Secrets.cmake), so a deployment changes them
  // without touching code. They are never written to the log.
  static constexpr std::string_view HttpSecretKey = secrets::kHttpSecretKey;
  // Only the low 32 bits of each seed reach the native cipher.
  static constexpr std::int64_t EncryptSeed = secrets::kEncryptSeed;
  static constexpr std::int64_t Url1Seed = secrets::kUrl1Seed;
  static constexpr std::int64_t Url2Seed = secrets::kUrl2Seed;
  static constexpr std::int64_t Url3Seed = secrets::kUrl3Seed;

  static inline StringMap ClientConfigMap;
  static inline StringMap ServerConfigMap;

  // The names of the two packaged files in the engine's streaming-assets directory.
  static constexpr std::string_view InternalFileName = "internal";
  static constexpr std::string_view ConfigFileName = "config.game";

  // Reads "internal" (deciphered) and then "config.game" into the client map. The JSON
  // reader only adds keys it has not seen, so "internal" wins every key the two share.
  // A missing or empty file is skipped without a word; a file that does not read cleanly
  // (an undecipherable "internal", a repeated key) keeps what was read before the fault
  // and adds one warning line after the reader's own. Called once, at start.
  static void Init();

  static void SetClientConfig(const std::string& key, const std::string& value);
  static std::string GetClientConfig(const std::string& key, const std::string& defaultValue);
  // A decimal integer with an optional sign and surrounding white space; the default when
  // the key is absent, the text is anything else, or the number does not fit 32 bits.
  static int GetClientConfigInt(const std::string& key, int defaultValue);
  // "true" or "false" in any letter case, surrounding white space allowed; the default
  // for anything else, "1" and "0" included.
  static bool GetClientConfigBool(const std::string& key, bool defaultValue);

  // Boot text n (GameConstants::LoadingWords): the client configuration's "LoadingWord{n}"
  // when the project gives one (its own language, say), else the framework's text. An
  // index past the table gives an empty text.
  static std::string GetLoadingWord(std::size_t index);
  static std::string GetLoadingWord(GameConstants::BootText text) {
    return GetLoadingWord(static_cast<std::size_t>(text));
  }

  static void SetServerConfig(const std::string& key, const std::string& value);
  // Adds a new key; an existing one is the caller's error: std::invalid_argument, and the
  // stored value stays.
  static void AddServerConfig(const std::string& key, const std::string& value);
  // No value (not an empty one) when the key is absent.
  static std::optional<std::string> GetServerConfig(const std::string& key);
  static void ClearServerConfig();

  // The root URL of the server-information service: "Url1", "Url2" and "Url3" deciphered
  // with their seeds and joined. Built anew on each call. Throws ConfigFormatError when
  // an entry is missing or malformed, so that no request goes to a half-built URL.
  static std::string GetRootUrl();

  // The base controller that model controllers wrap. The engine's animator controller
  // type comes with animation; until then it is held as an engine object. Null after
  // Init; only the scripts set it.
  static const std::shared_ptr<engine::Object>& DefaultAnimatorController() { return _defaultAnimatorController; }
  static void SetDefaultAnimatorController(std::shared_ptr<engine::Object> controller) {
    _defaultAnimatorController = std::move(controller);
  }

  // The descriptor "asset_desc" of "default.ab", set by the initial state. The setter
  // builds the descriptor's name table before it returns, so lookups work at once. It is
  // a template only so that its body compiles where the asset system's AssetDesc is
  // complete (the caller's side), and not in this lower layer.
  static const std::shared_ptr<AssetDesc>& DefaultAssetDesc() { return _defaultAssetDesc; }
  template <class Desc = AssetDesc>
  static void SetDefaultAssetDesc(std::shared_ptr<Desc> desc) {
    if (desc) desc->Init();
    _defaultAssetDesc = std::move(desc);
  }

 private:
  // One enciphered entry: decimal bytes joined by "|", deciphered with the seed. `name`
  // only labels the error.
  static std::string GetDecryptString(std::string_view name, const std::string& str, std::uint32_t seed);

  static inline std::shared_ptr<engine::Object> _defaultAnimatorController;
  static inline std::shared_ptr<AssetDesc> _defaultAssetDesc;
};

}  // namespace client
