#include "FileListSignature.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "update/HttpRequest.h"

namespace client::FileListSignature {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

// The raw key from its base64 text (44 characters, one "=" of padding); white space
// around it is allowed, since a key is pasted into the configuration by hand.
std::optional<std::array<unsigned char, kKeyBytes>> DecodeKey(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
    text.remove_suffix(1);
  if (text.size() != 44 || text[43] != '=' || text[42] == '=') return std::nullopt;
  std::array<unsigned char, 33> decoded{};
  const int n = EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n != 33) return std::nullopt;  // a character outside the base64 alphabet
  std::array<unsigned char, kKeyBytes> key{};
  std::copy_n(decoded.begin(), kKeyBytes, key.begin());
  return key;
}

struct Outcome {
  std::optional<std::vector<std::uint8_t>> body;
  std::string error;
};

}  // namespace

std::optional<std::string> ConfiguredKey() {
  std::string key = GameConfig::GetClientConfig(std::string(GameConstants::FileListPublicKeyKey), "");
  if (key.empty()) return std::nullopt;
  return key;
}

std::optional<std::string> Check(const std::string& keyText, std::span<const std::uint8_t> list,
                                 std::span<const std::uint8_t> signature) {
  const auto raw = DecodeKey(keyText);
  if (!raw) return "the configured FileListPublicKey is not the base64 text of a 32-byte Ed25519 key";
  if (signature.size() != kSignatureBytes)
    return "the signature has " + std::to_string(signature.size()) + " bytes, not 64";
  EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size());
  if (key == nullptr) return "the configured FileListPublicKey is not an Ed25519 key";
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 signs the message itself (no digest of our choosing), in one call.
  const bool ok = ctx != nullptr && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, signature.data(), signature.size(), list.data(), list.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (!ok) return std::string("the signature does not match the list and the configured key");
  return std::nullopt;
}

engine::Routine FetchAndCheck(std::string keyText, std::string listUrl,
                              std::shared_ptr<const std::vector<std::uint8_t>> list,
                              std::shared_ptr<std::optional<std::string>> refusal) {
  const std::string url = listUrl + ".sig";
  auto outcome = std::make_shared<Outcome>();
  // Built in a statement of its own: GCC 12 destroys temporaries of a co_await
  // full-expression twice when the routine resumes.
  engine::Routine request = HttpRequest::CreateGetRequestCoroutine(
      url, [outcome](const std::vector<std::uint8_t>& data) { outcome->body = data; },
      [outcome](const std::string& msg) { outcome->error = msg; });
  co_await std::move(request);
  if (!outcome->body) {
    *refusal = "no signature at " + url + " (" + outcome->error + ")";
    co_return;
  }
  *refusal = Check(keyText, *list, *outcome->body);
}

}  // namespace client::FileListSignature
