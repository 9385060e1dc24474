// Signing of content servers' file lists with an Ed25519 private key (a PEM file as
// `openssl genpkey -algorithm ed25519` writes it), and `gcpack pubkey`, which prints the
// public half in the form the client configuration takes. The private key is read into
// OpenSSL and freed; it is never printed, and messages name only its file.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <iostream>
#include <memory>

#include "Command.h"

namespace gcpack {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

KeyPtr ReadPrivateKey(const std::string& path, const char* who) {
  std::vector<std::uint8_t> pem = ReadWholeFile(path);
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  // No passphrase: OpenSSL's own fallback would ask for one on the terminal, and a build
  // must not wait for input.
  const auto noPassphrase = [](char*, int, int, void*) { return 0; };
  KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio, nullptr, noPassphrase, nullptr) : nullptr);
  BIO_free(bio);
  OPENSSL_cleanse(pem.data(), pem.size());
  ERR_clear_error();
  if (!key) throw Failure(std::string(who) + ": " + path + " is not a PEM private key without a passphrase");
  if (EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
    throw Failure(std::string(who) + ": " + path + " is not an Ed25519 key (openssl genpkey -algorithm ed25519)");
  return key;
}

}  // namespace

std::vector<std::uint8_t> SignList(const std::string& keyFile, const std::vector<std::uint8_t>& list) {
  const KeyPtr key = ReadPrivateKey(keyFile, "sign");
  std::vector<std::uint8_t> sig(64);
  std::size_t sigLen = sig.size();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = ctx != nullptr && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
                  EVP_DigestSign(ctx, sig.data(), &sigLen, list.data(), list.size()) == 1;
  EVP_MD_CTX_free(ctx);
  ERR_clear_error();
  if (!ok || sigLen != sig.size()) throw Failure("sign: signing with " + keyFile + " failed");
  return sig;
}

std::string PublicKeyText(const std::string& keyFile) {
  const KeyPtr key = ReadPrivateKey(keyFile, "pubkey");
  unsigned char raw[32];
  std::size_t len = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key.get(), raw, &len) != 1 || len != sizeof raw)
    throw Failure("pubkey: cannot read the public key of " + keyFile);
  unsigned char text[45];
  EVP_EncodeBlock(text, raw, static_cast<int>(len));
  return std::string(reinterpret_cast<const char*>(text), 44);
}

void AddPubkey(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "pubkey", "Print the client configuration's FileListPublicKey entry for an Ed25519 private key file");
  auto keyFile = std::make_shared<std::string>();
  cmd->add_option("KEYFILE", *keyFile, "PEM Ed25519 private key (openssl genpkey -algorithm ed25519)")
      ->required()
      ->check(CLI::ExistingFile);
  cmd->callback([keyFile] {
    const std::string key = PublicKeyText(*keyFile);  // before anything is printed: it may fail
    std::cout << "\"FileListPublicKey\": \"" << key << "\"\n";
  });
}

}  // namespace gcpack
