#include "Digest.h"

#include <openssl/evp.h>

#include "Logger.h"

namespace ravelin {
namespace {

// Fetched once: an implicit fetch on every digest would look the algorithm up in the
// provider store each time. Never freed, since digests may be taken until the process ends.
const EVP_MD* Md5Algorithm() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
}

}  // namespace

bool Md5Hex(const unsigned char* data, std::size_t size, char (&out)[33]) {
  const EVP_MD* md = Md5Algorithm();
  if (md == nullptr) {
    LogLine("GameTool_GetMD5: MD5 is not available from the crypto provider");
    return false;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestSize = 0;
  static const unsigned char kNothing = 0;  // EVP wants a valid pointer even for no bytes
  if (EVP_Digest(size == 0 ? &kNothing : data, size, digest, &digestSize, md, nullptr) != 1 ||
      digestSize != 16) {
    LogLine("GameTool_GetMD5: the digest failed");
    return false;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < 16; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  out[32] = '\0';
  return true;
}

}  // namespace ravelin
