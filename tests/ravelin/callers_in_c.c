/* Compiled as C: proves that ravelin.h is a C header and that a C caller reaches the
   exports under their plain names. */
#include "ravelin/ravelin.h"

const char* ravelin_test_md5_from_c(const unsigned char* bytes, int32_t len) {
  return GameTool_GetMD5(bytes, len);
}

void ravelin_test_encrypt_from_c(unsigned char* bytes, uint32_t len, uint32_t seed) {
  GameTool_EncryptData(bytes, len, seed);
}
