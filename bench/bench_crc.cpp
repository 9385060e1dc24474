// The resource CRC (GameTool::GetCRC32: 16 bytes per step, runs side by side on long
// buffers: eight in vector registers from 32 KiB where GFNI and AVX-512 are there, else
// three) beside its byte-wise form and
// zlib's crc32. zlib computes a different checksum (the reflected one), so it is only a
// yardstick of what this machine does for a table-driven CRC, not a check of results;
// the byte-wise form gives the same results and shows what the slicing buys.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "tools/GameTool.h"

namespace {

std::vector<std::uint8_t> Filled(std::size_t size) {
  std::vector<std::uint8_t> v(size);
  for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return v;
}

void BM_ZlibCrc32(benchmark::State& state) {
  const std::vector<std::uint8_t> data = Filled(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_GetCRC32(benchmark::State& state) {
  const std::vector<std::uint8_t> data = Filled(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        client::GameTool::GetCRC32(data.data(), static_cast<std::int32_t>(data.size()), client::GameTool::CrcStart));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_GetCRC32Bytewise(benchmark::State& state) {
  const std::vector<std::uint8_t> data = Filled(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(client::GameTool::GetCRC32Bytewise(data.data(), static_cast<std::int32_t>(data.size()),
                                                                client::GameTool::CrcStart));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Size by size, so that each figure prints right under its references.
BENCHMARK(BM_ZlibCrc32)->Arg(4 << 10);
BENCHMARK(BM_GetCRC32Bytewise)->Arg(4 << 10);
BENCHMARK(BM_GetCRC32)->Arg(4 << 10);
BENCHMARK(BM_ZlibCrc32)->Arg(1 << 20);
BENCHMARK(BM_GetCRC32Bytewise)->Arg(1 << 20);
BENCHMARK(BM_GetCRC32)->Arg(1 << 20);
// The large-buffer goal: at least zlib's speed on 64 MiB.
BENCHMARK(BM_ZlibCrc32)->Arg(64 << 20);
BENCHMARK(BM_GetCRC32)->Arg(64 << 20);

}  // namespace

BENCHMARK_MAIN();
