// The cipher's kernels hold each other to the same keystream: the library picks the
// fastest one the processor has, and a file enciphered on one machine must decipher on
// every other.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Cipher.h"

namespace {

using ravelin::CipherKernel;

TEST(CipherKernels, EveryAvailableKernelGivesThePortableKeystream) {
  const CipherKernel kernels[] = {CipherKernel::Avx2};
  int compared = 0;
  for (CipherKernel kernel : kernels) {
    if (!ravelin::KernelAvailable(kernel)) continue;
    ++compared;
    for (std::uint32_t seed : {0u, 7u, 0xdeadbeefu, 0xffffffffu}) {
      // Lengths around whole steps, and a start at odd offsets inside the buffer.
      for (std::size_t length : {0, 1, 63, 64, 65, 127, 128, 200, 4096, 70001}) {
        for (std::size_t offset : {0, 3}) {
          std::vector<unsigned char> a(offset + length);
          for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<unsigned char>(i * 13 + seed);
          std::vector<unsigned char> b = a;
          ravelin::ApplyKeystreamWith(CipherKernel::Portable, a.data() + offset, length, seed);
          ravelin::ApplyKeystreamWith(kernel, b.data() + offset, length, seed);
          ASSERT_EQ(a, b) << "seed " << seed << " length " << length << " offset " << offset;
        }
      }
    }
  }
  if (compared == 0) GTEST_SKIP() << "this processor has only the portable kernel";
}

}  // namespace
