#include "Cipher.h"

#include <bit>
#include <cstring>

// The keystream is eight interleaved xorshift128+ generators. Generator j gives the 64-bit
// words at byte offsets 64t + 8j (step t), each written out little-endian. Eight of them
// side by side give every step several independent vector chains: the portable kernel
// holds them in four two-lane vectors, which the compiler maps onto the 128-bit registers
// of any target (SSE2 on x86-64, NEON on ARM64) from plain vector code; the AVX2 kernel
// holds them in two four-lane vectors. Both compute the same words. The state comes from
// splitmix64 over the seed, which never gives a generator two zero words (it is a
// bijection of distinct counters).
//
// The generator is fast and statistically decent, nothing more: this protects packaged
// files from a casual look, not from anyone who wants to read them. Once files have been
// packaged with it, the keystream must never change.

namespace ravelin {
namespace {

constexpr int kGenerators = 8;
constexpr std::size_t kStepBytes = 8 * kGenerators;

struct State {
  std::uint64_t s0[kGenerators];
  std::uint64_t s1[kGenerators];
};

std::uint64_t SplitMix64(std::uint64_t& counter) {
  std::uint64_t z = (counter += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

State Seeded(std::uint32_t seed) {
  // Offset the counter so that seed 0 does not start splitmix64 at its own origin.
  std::uint64_t counter = 0x6a09e667f3bcc908ULL ^ seed;
  State st;
  for (int j = 0; j < kGenerators; ++j) {
    st.s0[j] = SplitMix64(counter);
    st.s1[j] = SplitMix64(counter);
  }
  return st;
}

// One xorshift128+ step of every lane, giving the words from before the step. Results go
// through a reference: a four-lane vector must not cross a function boundary by value
// outside AVX2 code, which would change the calling convention.
template <typename V>
__attribute__((always_inline)) inline void Next(V& s0, V& s1, V& out) {
  V x = s0;
  const V y = s1;
  out = x + y;
  s0 = y;
  x ^= x << 23;
  s1 = x ^ y ^ (x >> 18) ^ (y >> 5);
}

// Whole steps with the generators in vectors of V. Only for little-endian hosts, where a
// plain load of the bytes gives the little-endian words.
template <typename V>
__attribute__((always_inline)) inline void XorSteps(unsigned char* p, std::size_t steps, State& st) {
  constexpr int kLanes = sizeof(V) / 8;
  constexpr int kVectors = kGenerators / kLanes;
  V s0[kVectors], s1[kVectors];
  for (int k = 0; k < kVectors; ++k) {
    std::memcpy(&s0[k], st.s0 + k * kLanes, sizeof(V));
    std::memcpy(&s1[k], st.s1 + k * kLanes, sizeof(V));
  }
  // Two steps per pass: the state vectors trade places each step, and unrolled the swap
  // costs no register moves.
#pragma GCC unroll 2
  for (std::size_t t = 0; t < steps; ++t, p += kStepBytes) {
#pragma GCC unroll 8
    for (int k = 0; k < kVectors; ++k) {
      V words;
      Next(s0[k], s1[k], words);
      V data;
      std::memcpy(&data, p + k * sizeof(V), sizeof(V));
      data ^= words;
      std::memcpy(p + k * sizeof(V), &data, sizeof(V));
    }
  }
  for (int k = 0; k < kVectors; ++k) {
    std::memcpy(st.s0 + k * kLanes, &s0[k], sizeof(V));
    std::memcpy(st.s1 + k * kLanes, &s1[k], sizeof(V));
  }
}

// One step on up to a whole step of bytes, the words taken apart byte by byte: the tail
// of every buffer, and every step on a big-endian host.
void XorStepBytes(unsigned char* p, std::size_t count, State& st) {
  std::uint64_t words[kGenerators];
  for (int j = 0; j < kGenerators; ++j) Next(st.s0[j], st.s1[j], words[j]);
  for (std::size_t i = 0; i < count; ++i) p[i] ^= static_cast<unsigned char>(words[i / 8] >> (8 * (i % 8)));
}

using Lanes2 = std::uint64_t __attribute__((vector_size(16)));

void StepsPortable(unsigned char* p, std::size_t steps, State& st) { XorSteps<Lanes2>(p, steps, st); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RAVELIN_HAS_AVX2_KERNEL 1
using Lanes4 = std::uint64_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void StepsAvx2(unsigned char* p, std::size_t steps, State& st) {
  XorSteps<Lanes4>(p, steps, st);
}

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void Apply(void (*steps)(unsigned char*, std::size_t, State&), unsigned char* data, std::size_t size,
           std::uint32_t seed) {
  State st = Seeded(seed);
  std::size_t done = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const std::size_t whole = size / kStepBytes;
    if (whole > 0) steps(data, whole, st);
    done = whole * kStepBytes;
  }
  for (; done < size; done += kStepBytes) {
    const std::size_t count = size - done < kStepBytes ? size - done : kStepBytes;
    XorStepBytes(data + done, count, st);
  }
}

}  // namespace

bool KernelAvailable(CipherKernel kernel) {
  switch (kernel) {
    case CipherKernel::Portable: return true;
    case CipherKernel::Avx2:
#ifdef RAVELIN_HAS_AVX2_KERNEL
      return CpuHasAvx2();
#else
      return false;
#endif
  }
  return false;
}

void ApplyKeystreamWith(CipherKernel kernel, unsigned char* data, std::size_t size, std::uint32_t seed) {
#ifdef RAVELIN_HAS_AVX2_KERNEL
  if (kernel == CipherKernel::Avx2 && CpuHasAvx2()) {
    Apply(StepsAvx2, data, size, seed);
    return;
  }
#endif
  (void)kernel;  // an unavailable kernel falls back to the portable one
  Apply(StepsPortable, data, size, seed);
}

void ApplyKeystream(unsigned char* data, std::size_t size, std::uint32_t seed) {
  ApplyKeystreamWith(KernelAvailable(CipherKernel::Avx2) ? CipherKernel::Avx2 : CipherKernel::Portable, data,
                     size, seed);
}

}  // namespace ravelin
