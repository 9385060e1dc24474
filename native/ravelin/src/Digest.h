// MD5 through OpenSSL's EVP interface.
#pragma once

#include <cstddef>

namespace ravelin {

// Writes the 32 lowercase hexadecimal digits of the MD5 of [data, data + size) and a NUL
// into `out`. Returns false (and leaves `out` untouched) only when the digest itself
// fails, which OpenSSL reports when MD5 is not available (a FIPS-only provider).
bool Md5Hex(const unsigned char* data, std::size_t size, char (&out)[33]);

}  // namespace ravelin
