#include "tools/GameTool.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/Log.h"
#include "ravelin/ravelin.h"

namespace client {

namespace {

// Slicing tables for the CRC: Slices[k][i] is the contribution of a byte i that still has
// k zero bytes to go through after its own step. The update is linear over GF(2) (the
// table is linear in its index), so a block's result is the XOR of each byte's
// contribution, and 16 bytes cost 16 independent lookups instead of a chain of 16.
constexpr int kSlices = 16;
using SliceTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

constexpr SliceTables MakeSlices() {
  SliceTables t{};
  t[0] = GameTool::CrcTable;
  for (int k = 1; k < kSlices; ++k) {
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t prev = t[k - 1][i];
      t[k][i] = (prev >> 8) ^ GameTool::CrcTable[prev & 0xFFu];
    }
  }
  return t;
}

alignas(64) constinit const SliceTables kSlicesTable = MakeSlices();

inline std::uint64_t LoadLittle64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline std::uint64_t Bytewise(const std::uint8_t* p, std::size_t n, std::uint64_t crc) {
  for (std::size_t i = 0; i < n; ++i) crc = (crc >> 8) ^ GameTool::CrcTable[(crc ^ p[i]) & 0xFFu];
  return crc;
}

// Sixteen bytes in one step. The register's eight bytes meet the block's first eight (an
// upper half still set shifts down through them); the second eight meet zeros.
inline std::uint64_t Slice16(const std::uint8_t* p, std::uint64_t crc) {
  const auto& t = kSlicesTable;
  const std::uint64_t a = LoadLittle64(p) ^ crc;
  const std::uint64_t b = LoadLittle64(p + 8);
  return static_cast<std::uint64_t>(t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^
                                    t[12][(a >> 24) & 0xFF] ^ t[11][(a >> 32) & 0xFF] ^ t[10][(a >> 40) & 0xFF] ^
                                    t[9][(a >> 48) & 0xFF] ^ t[8][a >> 56] ^ t[7][b & 0xFF] ^ t[6][(b >> 8) & 0xFF] ^
                                    t[5][(b >> 16) & 0xFF] ^ t[4][(b >> 24) & 0xFF] ^ t[3][(b >> 32) & 0xFF] ^
                                    t[2][(b >> 40) & 0xFF] ^ t[1][(b >> 48) & 0xFF] ^ t[0][b >> 56]);
}

// Lanes. One register walks its bytes as a chain: every step waits for the one before,
// so a single chain leaves most of the machine idle. A block is therefore cut into
// kLanes runs of kLane bytes that are walked side by side, the first from the caller's
// register and the others from 0, and joined afterwards. The join is exact because the
// update is linear in the register and the bytes together:
//   crc(s, X || Y) = crc(s, X || zeros(|Y|)) ^ crc(0, Y) = Advance(crc(s, X)) ^ crc(0, Y)
// where Advance feeds kLane zero bytes. Advance is linear in a 32-bit register (after
// kLane >= 8 bytes the upper half is gone), so it is four lookups in tables derived from
// CrcTable by the byte-wise update itself.
constexpr std::size_t kLane = 512;
constexpr std::size_t kLanes = 3;  // more lanes measured slower here: the lookups saturate
using AdvanceTables = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr std::uint32_t AdvanceByZeros(std::uint32_t crc, std::size_t zeros) {
  std::uint64_t r = crc;
  for (std::size_t i = 0; i < zeros; ++i) r = (r >> 8) ^ GameTool::CrcTable[r & 0xFFu];
  return static_cast<std::uint32_t>(r);
}

constexpr AdvanceTables MakeAdvance(std::size_t zeros) {
  std::array<std::uint32_t, 32> basis{};
  for (int bit = 0; bit < 32; ++bit) basis[bit] = AdvanceByZeros(std::uint32_t{1} << bit, zeros);
  AdvanceTables t{};
  for (int byte = 0; byte < 4; ++byte) {
    for (int v = 0; v < 256; ++v) {
      std::uint32_t r = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if ((v >> bit) & 1) r ^= basis[byte * 8 + bit];
      }
      t[byte][v] = r;
    }
  }
  return t;
}

alignas(64) constinit const AdvanceTables kAdvance = MakeAdvance(kLane);

inline std::uint32_t Advance(const AdvanceTables& t, std::uint32_t crc) {
  return t[0][crc & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[2][(crc >> 16) & 0xFF] ^ t[3][crc >> 24];
}
inline std::uint32_t Advance(std::uint32_t crc) { return Advance(kAdvance, crc); }

// Whole blocks of kLanes * kLane bytes from a register that fits in 32 bits.
std::uint32_t Blocks(const std::uint8_t* p, std::size_t blocks, std::uint32_t crc) {
  static_assert(kLane % 16 == 0 && kLane >= 16);
  for (std::size_t blk = 0; blk < blocks; ++blk, p += kLanes * kLane) {
    std::array<std::uint32_t, kLanes> c{};
    c[0] = crc;
    for (std::size_t i = 0; i < kLane; i += 16) {
      for (std::size_t l = 0; l < kLanes; ++l) c[l] = static_cast<std::uint32_t>(Slice16(p + l * kLane + i, c[l]));
    }
    crc = c[0];
    for (std::size_t l = 1; l < kLanes; ++l) crc = Advance(crc) ^ c[l];
  }
  return crc;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define CLIENT_CRC_GFNI 1
// Eight runs at once, on processors with GFNI and AVX-512 (VBMI for the byte shuffle).
// A byte's contribution to the register after it is linear in the byte, so for a byte
// that is d bytes from the end of a 64-byte group it is T_d (the slicing table of
// distance d) and each of the four bytes of T_d[v] is an 8x8 bit matrix applied to v:
// exactly what GF2P8AFFINEQB applies, one matrix per 64-bit lane to the eight bytes of
// that lane. Eight runs of kWideLane bytes are therefore read side by side and shuffled
// so that a lane holds the same position of all eight runs (one matrix fits them all):
// the register of run r is byte r of four lanes, its XOR into the next group's first
// four positions is a vector XOR, and the tables give the same result as the byte-wise
// update by construction (the suite compares the two on every length and alignment).
constexpr std::size_t kWideLane = 4096;
constexpr std::size_t kWideRuns = 8;
constexpr std::size_t kPrefetch = 128;  // bytes ahead in each run; measured best here

// T_d[1 << bit] for d = 0..63: the images of the eight bits of a byte d bytes from the end.
constexpr std::array<std::array<std::uint32_t, 8>, 64> MakeBitImages() {
  std::array<std::array<std::uint32_t, 8>, 64> img{};
  for (int bit = 0; bit < 8; ++bit) {
    std::uint32_t v = GameTool::CrcTable[1u << bit];
    img[0][bit] = v;
    for (int d = 1; d < 64; ++d) {
      v = (v >> 8) ^ GameTool::CrcTable[v & 0xFFu];
      img[d][bit] = v;
    }
  }
  return img;
}

// Matrices[m][j][p]: the matrix giving byte j of the contribution of position 8m + p of a
// 64-byte group, in GF2P8AFFINEQB's layout (row r, the mask of the input bits that make
// output bit r, is byte 7 - r of the 64-bit matrix).
using WideMatrices = std::array<std::array<std::array<std::uint64_t, 8>, 4>, 8>;
constexpr WideMatrices MakeWideMatrices() {
  constexpr auto img = MakeBitImages();
  WideMatrices mats{};
  for (int m = 0; m < 8; ++m) {
    for (int j = 0; j < 4; ++j) {
      for (int p = 0; p < 8; ++p) {
        const int d = 63 - (8 * m + p);
        std::uint64_t matrix = 0;
        for (int r = 0; r < 8; ++r) {
          std::uint64_t row = 0;
          for (int bit = 0; bit < 8; ++bit) row |= static_cast<std::uint64_t>((img[d][bit] >> (8 * j + r)) & 1u) << bit;
          matrix |= row << (8 * (7 - r));
        }
        mats[m][j][p] = matrix;
      }
    }
  }
  return mats;
}

alignas(64) constinit const WideMatrices kWideMatrices = MakeWideMatrices();
alignas(64) constinit const AdvanceTables kWideAdvance = MakeAdvance(kWideLane);

// Byte 8p + r of the result takes byte 8r + p: from a lane per run to a lane per position.
constexpr std::array<std::uint8_t, 64> MakeTranspose() {
  std::array<std::uint8_t, 64> idx{};
  for (int p = 0; p < 8; ++p)
    for (int r = 0; r < 8; ++r) idx[8 * p + r] = static_cast<std::uint8_t>(8 * r + p);
  return idx;
}
alignas(64) constinit const std::array<std::uint8_t, 64> kTranspose = MakeTranspose();

// GCC 12's AVX-512 headers start some results from a deliberately undefined vector, which
// its own -Wuninitialized then reports where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

__attribute__((target("avx512f,avx512bw,avx512vbmi,gfni"))) inline __m512i XorAcross(__m512i x) {
  x = _mm512_xor_si512(x, _mm512_shuffle_i64x2(x, x, 0x4E));
  x = _mm512_xor_si512(x, _mm512_shuffle_i64x2(x, x, 0xB1));
  return _mm512_xor_si512(x, _mm512_shuffle_epi32(x, _MM_PERM_BADC));
}

// Whole blocks of kWideRuns * kWideLane bytes from a register that fits in 32 bits.
__attribute__((target("avx512f,avx512bw,avx512vbmi,gfni"))) std::uint32_t WideBlocks(const std::uint8_t* p,
                                                                                     std::size_t blocks,
                                                                                     std::uint32_t crc) {
  const __m512i transpose = _mm512_load_si512(kTranspose.data());
  const auto lane = static_cast<long long>(kWideLane);
  const __m512i runs = _mm512_set_epi64(7 * lane, 6 * lane, 5 * lane, 4 * lane, 3 * lane, 2 * lane, lane, 0);
  __m512i mats[8][4];
  for (int m = 0; m < 8; ++m)
    for (int j = 0; j < 4; ++j) mats[m][j] = _mm512_load_si512(kWideMatrices[m][j].data());
  for (std::size_t blk = 0; blk < blocks; ++blk, p += kWideRuns * kWideLane) {
    // Lane j holds byte j of every run's register; run 0 starts from crc, the others from 0.
    __m512i state = _mm512_maskz_set1_epi64(0x0F, 0);
    state = _mm512_mask_mov_epi64(state, 0x01, _mm512_set1_epi64(crc & 0xFF));
    state = _mm512_mask_mov_epi64(state, 0x02, _mm512_set1_epi64((crc >> 8) & 0xFF));
    state = _mm512_mask_mov_epi64(state, 0x04, _mm512_set1_epi64((crc >> 16) & 0xFF));
    state = _mm512_mask_mov_epi64(state, 0x08, _mm512_set1_epi64(crc >> 24));
    for (std::size_t off = 0; off < kWideLane; off += 64) {
      __m512i acc[4] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
      // Eight runs are eight streams to the memory: each is fetched ahead explicitly.
      if (off + kPrefetch < kWideLane) {
        for (std::size_t r = 0; r < kWideRuns; ++r)
          _mm_prefetch(reinterpret_cast<const char*>(p + r * kWideLane + off + kPrefetch), _MM_HINT_T0);
      }
      for (int m = 0; m < 8; ++m) {
        const __m512i gathered = _mm512_i64gather_epi64(runs, p + off + 8 * m, 1);
        __m512i z = _mm512_permutexvar_epi8(transpose, gathered);
        if (m == 0) z = _mm512_xor_si512(z, state);
        for (int j = 0; j < 4; ++j) acc[j] = _mm512_xor_si512(acc[j], _mm512_gf2p8affine_epi64_epi8(z, mats[m][j], 0));
      }
      state = _mm512_setzero_si512();
      for (int j = 0; j < 4; ++j)
        state = _mm512_mask_mov_epi64(state, static_cast<__mmask8>(1u << j), XorAcross(acc[j]));
    }
    alignas(64) std::uint64_t lanes[8];
    _mm512_store_si512(lanes, state);
    std::uint32_t c[kWideRuns];
    for (std::size_t r = 0; r < kWideRuns; ++r) {
      c[r] = static_cast<std::uint32_t>((lanes[0] >> (8 * r)) & 0xFF) |
             static_cast<std::uint32_t>((lanes[1] >> (8 * r)) & 0xFF) << 8 |
             static_cast<std::uint32_t>((lanes[2] >> (8 * r)) & 0xFF) << 16 |
             static_cast<std::uint32_t>((lanes[3] >> (8 * r)) & 0xFF) << 24;
    }
    crc = c[0];
    for (std::size_t r = 1; r < kWideRuns; ++r) crc = Advance(kWideAdvance, crc) ^ c[r];
  }
  return crc;
}

#pragma GCC diagnostic pop

bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
  return has;
}
#endif

// The length of the UTF-8 sequence that a lead byte opens; 1 for a byte that opens none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

std::string Digest(const std::uint8_t* bytes, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    engine::Log::Error("GameTool.GetMD5: {} bytes are more than the native digest takes", size);
    return {};
  }
  const char* hex = GameTool_GetMD5(bytes, static_cast<std::int32_t>(size));
  return hex != nullptr ? std::string(hex) : std::string();
}

bool Cipher(const char* name, void (*op)(unsigned char*, std::uint32_t, std::uint32_t), std::span<std::uint8_t> data,
            std::uint32_t dataLen, std::uint32_t seed) {
  if (dataLen > data.size()) {
    engine::Log::Error("GameTool.{}: length {} is beyond the {} bytes given; nothing changed", name, dataLen,
                       data.size());
    return false;
  }
  op(data.data(), dataLen, seed);
  return true;
}

}  // namespace

std::string GameTool::GetMD5(std::span<const std::uint8_t> data) { return Digest(data.data(), data.size()); }

std::string GameTool::GetMD5(std::string_view content) {
  std::string ascii;
  ascii.reserve(content.size());
  for (std::size_t i = 0; i < content.size();) {
    const auto lead = static_cast<unsigned char>(content[i]);
    if (lead < 0x80) {
      ascii.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // A well-formed multi-byte sequence is one character and so one '?'; a stray byte is
    // a '?' of its own, so that damaged text still digests deterministically.
    const std::size_t len = SequenceLength(lead);
    bool whole = len > 1 && i + len <= content.size();
    for (std::size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(content[i + k]) & 0xC0) == 0x80;
    ascii.push_back('?');
    i += whole ? len : 1;
  }
  return Digest(reinterpret_cast<const std::uint8_t*>(ascii.data()), ascii.size());
}

std::string GameTool::GetMD5FromUtf8(std::string_view content) {
  return Digest(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
}

bool GameTool::EncryptData(std::span<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed) {
  return Cipher("EncryptData", &GameTool_EncryptData, data, dataLen, seed);
}

bool GameTool::DecryptData(std::span<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed) {
  return Cipher("DecryptData", &GameTool_DecryptData, data, dataLen, seed);
}

std::uint64_t GameTool::GetCRC32(const std::uint8_t* bytes, std::int32_t len, std::uint64_t crc) {
  if (len <= 0) return crc;
  const std::uint8_t* p = bytes;
  auto n = static_cast<std::size_t>(len);
  constexpr std::size_t kBlock = kLanes * kLane;
  if (n >= 16 + kBlock) {
    // Sixteen bytes first take a register's upper half out, so the lanes work in 32 bits.
    crc = Slice16(p, crc);
    p += 16;
    n -= 16;
#ifdef CLIENT_CRC_GFNI
    constexpr std::size_t kWideBlock = kWideRuns * kWideLane;
    if (n >= kWideBlock && HasWide()) {
      crc = WideBlocks(p, n / kWideBlock, static_cast<std::uint32_t>(crc));
      p += n / kWideBlock * kWideBlock;
      n %= kWideBlock;
    }
#endif
    crc = Blocks(p, n / kBlock, static_cast<std::uint32_t>(crc));
    p += n / kBlock * kBlock;
    n %= kBlock;
  }
  for (; n >= 16; p += 16, n -= 16) crc = Slice16(p, crc);
  return Bytewise(p, n, crc);
}

std::uint64_t GameTool::GetCRC32(std::span<const std::uint8_t> bytes, std::uint64_t crc) {
  // Chunks keep each call within the 32-bit length of the system's signature.
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  for (std::size_t off = 0; off < bytes.size(); off += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - off);
    crc = GetCRC32(bytes.data() + off, static_cast<std::int32_t>(n), crc);
  }
  return crc;
}

std::uint64_t GameTool::GetCRC32Bytewise(const std::uint8_t* bytes, std::int32_t len, std::uint64_t crc) {
  if (len <= 0) return crc;
  return Bytewise(bytes, static_cast<std::size_t>(len), crc);
}

std::string GameTool::ToU64String(std::int32_t val) {
  return std::to_string(static_cast<std::uint64_t>(static_cast<std::int64_t>(val)));
}

std::int32_t GameTool::GetTimeStamp() { return GetTimeStamp(std::chrono::system_clock::now()); }

std::int32_t GameTool::GetTimeStamp(std::chrono::system_clock::time_point now) {
  constexpr std::int64_t kNano = 1'000'000'000;
  const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  std::int64_t sec = ns / kNano;
  std::int64_t rem = ns % kNano;
  if (rem < 0) {  // floor division, so that the remainder is the fraction above sec
    rem += kNano;
    --sec;
  }
  if (rem > kNano / 2 || (rem == kNano / 2 && (sec & 1) != 0)) ++sec;
  if (sec > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sec < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sec);
}

}  // namespace client
