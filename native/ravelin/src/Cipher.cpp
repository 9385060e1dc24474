#include "Cipher.h"

#include <bit>
#include <cstring>

// The keystream is four interleaved xorshift128+ generators. Generator j gives the 64-bit
// words at byte offsets 32t + 8j (step t), each written out little-endian. Four of them
// run side by side in two two-lane vectors, so one step covers 32 bytes with no carried
// dependency between the vectors, and the compiler maps the lanes onto the target's
// 128-bit registers (SSE2 on x86-64, NEON on ARM64) without any target-specific code.
// The state comes from splitmix64 over the seed, which never yields two zero words for a
// generator (it is a bijection of distinct counters).
//
// The generator is fast and statistically decent, nothing more: this protects packaged
// files from a casual look, not from anyone who wants to read them. Once files have been
// packaged with it, the keystream must never change.

namespace ravelin {
namespace {

using Lanes = std::uint64_t __attribute__((vector_size(16)));

constexpr int kGenerators = 4;
constexpr std::size_t kStepBytes = 8 * kGenerators;

std::uint64_t SplitMix64(std::uint64_t& counter) {
  std::uint64_t z = (counter += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Two generators per vector: lanes 0 and 1 of `a` are generators 0 and 1, of `b` 2 and 3.
struct Keystream {
  Lanes s0a, s1a, s0b, s1b;

  explicit Keystream(std::uint32_t seed) {
    // Offset the counter so that seed 0 does not start splitmix64 at its own origin.
    std::uint64_t counter = 0x6a09e667f3bcc908ULL ^ seed;
    std::uint64_t words[2 * kGenerators];
    for (auto& w : words) w = SplitMix64(counter);
    s0a = Lanes{words[0], words[2]};
    s1a = Lanes{words[1], words[3]};
    s0b = Lanes{words[4], words[6]};
    s1b = Lanes{words[5], words[7]};
  }

  static Lanes Next(Lanes& s0, Lanes& s1) {
    Lanes x = s0;
    const Lanes y = s1;
    const Lanes out = x + y;
    s0 = y;
    x ^= x << 23;
    s1 = x ^ y ^ (x >> 18) ^ (y >> 5);
    return out;
  }

  // The 32 keystream bytes of the next step as words of generators 0..3.
  void NextWords(Lanes& first, Lanes& second) {
    first = Next(s0a, s1a);
    second = Next(s0b, s1b);
  }
};

// One step on a whole 32-byte block, for little-endian hosts where a plain load of the
// bytes already gives the little-endian words.
inline void XorBlockNative(unsigned char* p, Keystream& ks) {
  Lanes first, second;
  ks.NextWords(first, second);  // byte offsets 0-15 take `first`, 16-31 `second`
  Lanes a, b;
  std::memcpy(&a, p, 16);
  std::memcpy(&b, p + 16, 16);
  a ^= first;
  b ^= second;
  std::memcpy(p, &a, 16);
  std::memcpy(p + 16, &b, 16);
}

// One step on up to 32 bytes with the words taken apart byte by byte: the tail of every
// buffer, and every block on a big-endian host.
inline void XorBlockBytes(unsigned char* p, std::size_t count, Keystream& ks) {
  Lanes first, second;
  ks.NextWords(first, second);
  const std::uint64_t words[kGenerators] = {first[0], first[1], second[0], second[1]};
  for (std::size_t i = 0; i < count; ++i) {
    p[i] ^= static_cast<unsigned char>(words[i / 8] >> (8 * (i % 8)));
  }
}

}  // namespace

void ApplyKeystream(unsigned char* data, std::size_t size, std::uint32_t seed) {
  Keystream ks(seed);
  std::size_t done = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; size - done >= kStepBytes; done += kStepBytes) XorBlockNative(data + done, ks);
  }
  for (; done < size; done += kStepBytes) {
    const std::size_t count = size - done < kStepBytes ? size - done : kStepBytes;
    XorBlockBytes(data + done, count, ks);
  }
}

}  // namespace ravelin
