// The packaging cipher: XOR with a seeded keystream. An obfuscation, not encryption.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ravelin {

// XORs [data, data + size) in place with the keystream of `seed`. Applying it twice with
// the same seed gives the bytes back. The keystream byte at offset i depends only on the
// seed and i, never on the address or alignment of `data`, on the kernel that runs or on
// the host's byte order.
void ApplyKeystream(unsigned char* data, std::size_t size, std::uint32_t seed);

// The kernels behind ApplyKeystream, which picks the fastest one the processor has. They
// are exposed so that a test can hold each against the portable one.
enum class CipherKernel { Portable, Avx2 };
bool KernelAvailable(CipherKernel kernel);
void ApplyKeystreamWith(CipherKernel kernel, unsigned char* data, std::size_t size, std::uint32_t seed);

}  // namespace ravelin
