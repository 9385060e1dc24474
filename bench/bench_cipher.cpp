// The packaging cipher of ravelin against memcpy of the same buffer size. Deciphering a
// script bundle or a packaged file is one pass over its bytes, so a plain copy is the
// natural yardstick: the cipher should reach at least a quarter of it on large buffers.
// BM_Cipher goes through the C interface (the kernel the processor allows);
// BM_CipherPortable is the kernel of processors without AVX2.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Cipher.h"  // the library's private header: the portable kernel on its own
#include "ravelin/ravelin.h"

namespace {

std::vector<unsigned char> Filled(std::size_t size) {
  std::vector<unsigned char> v(size);
  for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<unsigned char>(i * 31 + 7);
  return v;
}

void BM_Memcpy(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> from = Filled(size);
  std::vector<unsigned char> to(size);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Cipher(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> data = Filled(size);
  const std::uint32_t seed = 0x2545f491u;
  for (auto _ : state) {
    GameTool_EncryptData(data.data(), static_cast<std::uint32_t>(size), seed);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The kernel for processors without AVX2 (and the one ARM builds use), called directly.
void BM_CipherPortable(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> data = Filled(size);
  for (auto _ : state) {
    ravelin::ApplyKeystreamWith(ravelin::CipherKernel::Portable, data.data(), size, 0x2545f491u);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Registered size by size so that each cipher figure prints right under its reference.
BENCHMARK(BM_Memcpy)->Arg(4 << 10);
BENCHMARK(BM_Cipher)->Arg(4 << 10);
BENCHMARK(BM_CipherPortable)->Arg(4 << 10);
BENCHMARK(BM_Memcpy)->Arg(64 << 10);
BENCHMARK(BM_Cipher)->Arg(64 << 10);
BENCHMARK(BM_CipherPortable)->Arg(64 << 10);
BENCHMARK(BM_Memcpy)->Arg(1 << 20);
BENCHMARK(BM_Cipher)->Arg(1 << 20);
BENCHMARK(BM_CipherPortable)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
