#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tools/GameTool.h"

namespace {

using client::GameTool;

// The resource CRC straight from its definition, sharing nothing with the library: each
// table entry is worked out bit by bit when it is needed (MSB-first, polynomial
// 0x04C11DB7), then used with the right-shifting update on a 64-bit register.
std::uint64_t ReferenceCrc(const std::uint8_t* p, std::size_t n, std::uint64_t crc) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t entry = static_cast<std::uint32_t>((crc ^ p[i]) & 0xFF) << 24;
    for (int bit = 0; bit < 8; ++bit) {
      const bool top = (entry & 0x80000000u) != 0;
      entry <<= 1;
      if (top) entry ^= 0x04C11DB7u;
    }
    crc = (crc >> 8) ^ entry;
  }
  return crc;
}

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(GameToolCrc, KnownValuesFromTheDefinition) {
  EXPECT_EQ(GameTool::CrcTable[1], 0x04C11DB7u);
  EXPECT_EQ(GameTool::CrcTable[255], 0xB1F740B4u);
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t b = static_cast<std::uint8_t>(i);
    ASSERT_EQ(GameTool::CrcTable[i], ReferenceCrc(&b, 1, 0)) << i;
  }

  const auto abc = Bytes("abc");
  EXPECT_EQ(GameTool::GetCRC32(abc.data(), 3, GameTool::CrcStart), 640302372u);  // 0x262A3D24
  const std::uint8_t one = 0x01;
  EXPECT_EQ(GameTool::GetCRC32(&one, 1, 0), 0x04C11DB7u);
  // Nothing to read leaves the register as it was, whatever it holds.
  EXPECT_EQ(GameTool::GetCRC32(abc.data(), 0, 0x123456789ABCDEFull), 0x123456789ABCDEFull);
  EXPECT_EQ(GameTool::GetCRC32(abc.data(), -5, 77), 77u);
  EXPECT_EQ(GameTool::GetCRC32(nullptr, 0, 77), 77u);
}

// The sliced form must give the byte-wise result for every length, start offset and
// register, including registers whose upper half is set (that half shifts down into the
// result during the first eight bytes).
TEST(GameToolCrc, SlicedEqualsBytewiseOnRandomData) {
  std::mt19937_64 rng(20240611);
  std::vector<std::uint8_t> data((1u << 20) + 64);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());

  // 4096 bytes take the lanes (three runs of 512 walked side by side) through whole
  // blocks, a block plus every possible tail, and the sixteen-byte steps before them.
  const std::uint64_t registers[] = {GameTool::CrcStart, 0xFFFFFFFFFFFFFFFFull, rng()};
  for (std::uint64_t start : registers) {
    for (int offset = 0; offset < 16; ++offset) {
      for (int len = 0; len <= 4096; ++len) {
        const std::uint8_t* p = data.data() + offset;
        ASSERT_EQ(GameTool::GetCRC32(p, len, start), GameTool::GetCRC32Bytewise(p, len, start))
            << "offset " << offset << " len " << len << " start " << start;
      }
    }
  }
  // Long buffers go eight runs of 4096 bytes at a time (32 KiB blocks, on processors that
  // have the instructions) and the rest as above: every alignment, lengths around one and
  // two blocks, and random lengths and registers.
  for (int offset = 0; offset < 16; ++offset) {
    std::vector<std::int32_t> lengths = {32768 + 15,        32768 + 16,        32768 + 17,
                                         65536 + 16 + 1551, 65536 + 16 + 1552, 3 * 32768 + 16 + 4095};
    for (int k = 0; k < 4; ++k) lengths.push_back(static_cast<std::int32_t>(rng() % (1u << 20)));
    for (std::int32_t len : lengths) {
      const std::uint8_t* p = data.data() + offset;
      const std::uint64_t start = (len & 1) != 0 ? GameTool::CrcStart : rng();
      ASSERT_EQ(GameTool::GetCRC32(p, len, start), GameTool::GetCRC32Bytewise(p, len, start))
          << "offset " << offset << " len " << len << " start " << start;
    }
  }
  for (std::int32_t len : {4096, 65537, 1 << 20, (1 << 20) + 47}) {
    const std::uint8_t* p = data.data() + 3;
    const std::uint64_t sliced = GameTool::GetCRC32(p, len, GameTool::CrcStart);
    EXPECT_EQ(sliced, GameTool::GetCRC32Bytewise(p, len, GameTool::CrcStart)) << len;
    EXPECT_EQ(sliced, ReferenceCrc(p, static_cast<std::size_t>(len), GameTool::CrcStart)) << len;
    // A file read in pieces, as the downloaders do, gives the same value.
    std::uint64_t chained = GameTool::CrcStart;
    for (std::int32_t off = 0; off < len; off += 1000) {
      chained = GameTool::GetCRC32(p + off, std::min(1000, len - off), chained);
    }
    EXPECT_EQ(chained, sliced) << len;
    EXPECT_EQ(GameTool::GetCRC32(std::span(p, static_cast<std::size_t>(len)), GameTool::CrcStart), sliced);
  }
}

TEST(GameTool, ToU64StringReadsTheSignExtensionAsUnsigned) {
  const struct {
    std::int32_t in;
    const char* out;
  } cases[] = {
      {-1, "18446744073709551615"},
      {0, "0"},
      {5, "5"},
      {std::numeric_limits<std::int32_t>::min(), "18446744071562067968"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameTool::ToU64String(c.in), c.out) << c.in;
}

TEST(GameTool, TimeStampRoundsHalvesToEven) {
  using namespace std::chrono;
  const auto at = [](std::int64_t ns) {
    return system_clock::time_point(duration_cast<system_clock::duration>(nanoseconds(ns)));
  };
  const struct {
    std::int64_t ns;
    std::int32_t seconds;
  } cases[] = {
      {1'500'000'000, 2},
      {2'500'000'000, 2},
      {2'500'000'001, 3},
      {2'499'999'999, 2},
      {-500'000'000, 0},
      {-1'500'000'000, -2},
      {-1'400'000'000, -1},
      {1'700'000'000'499'999'999, 1'700'000'000},
      {(std::int64_t{1} << 31) * 1'000'000'000, std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(GameTool::GetTimeStamp(at(c.ns)), c.seconds) << c.ns;

  const auto before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t stamp = GameTool::GetTimeStamp();
  const auto after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after + 1);
}

TEST(GameTool, Md5Forms) {
  EXPECT_EQ(GameTool::GetMD5(std::span<const std::uint8_t>(Bytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GameTool::GetMD5(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GameTool::GetMD5(std::span<const std::uint8_t>()), "d41d8cd98f00b204e9800998ecf8427e");

  // Outside ASCII every character is one '?': two, three and four byte sequences alike,
  // and a byte that is not UTF-8 at all.
  const std::string mixed = "a\xC3\xA9-\xE4\xB8\xAD-\xF0\x9F\x98\x80-\xFF";  // a é - 中 - 😀 - (bad byte)
  EXPECT_EQ(GameTool::GetMD5(std::string_view(mixed)), GameTool::GetMD5(std::string_view("a?-?-?-?")));
  // The UTF-8 form digests the bytes as they are.
  EXPECT_EQ(GameTool::GetMD5FromUtf8(mixed), GameTool::GetMD5(std::span<const std::uint8_t>(Bytes(mixed))));
  EXPECT_NE(GameTool::GetMD5FromUtf8(mixed), GameTool::GetMD5(std::string_view(mixed)));
}

TEST(GameTool, CipherWrappersWorkInPlaceAndRefuseOverlongLengths) {
  const std::vector<std::uint8_t> plain = Bytes("{\"LogEnable\":\"true\"}");
  std::vector<std::uint8_t> data = plain;
  ASSERT_TRUE(GameTool::EncryptData(data, static_cast<std::uint32_t>(data.size()), 12345));
  EXPECT_NE(data, plain);
  ASSERT_TRUE(GameTool::DecryptData(data, static_cast<std::uint32_t>(data.size()), 12345));
  EXPECT_EQ(data, plain);

  // Only the first dataLen bytes take part.
  ASSERT_TRUE(GameTool::EncryptData(data, 4, 12345));
  EXPECT_NE(std::vector(data.begin(), data.begin() + 4), std::vector(plain.begin(), plain.begin() + 4));
  EXPECT_EQ(std::vector(data.begin() + 4, data.end()), std::vector(plain.begin() + 4, plain.end()));
  ASSERT_TRUE(GameTool::DecryptData(data, 4, 12345));

  engine::LogCapture capture;
  EXPECT_FALSE(GameTool::DecryptData(data, static_cast<std::uint32_t>(data.size() + 1), 12345));
  EXPECT_EQ(data, plain);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "beyond the"));
}

}  // namespace
