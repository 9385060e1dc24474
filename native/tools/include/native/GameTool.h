// GameTool: the static toolbox that the scripts and the framework share.
//
// Built so far: the digests, the packaging cipher, the resource CRC, the unsigned text of
// a signed number and the time stamp. The rest of the toolbox (the stopwatch, host-name
// lookup, device queries, the calls into the Android host activity and the screenshot
// routine) is built by the game-tools issue and is not here yet.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace client {

namespace detail {

// The most-significant-bit-first CRC-32 table of the polynomial 0x04C11DB7: entry i is
// the register after feeding the byte i into a left-shifting CRC that starts at 0.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}

}  // namespace detail

class GameTool {
 public:
  // The table of the resource CRC. It is the MSB-first table, but GetCRC32 walks it with a
  // right-shifting update. That pairing is not a textbook CRC, yet it is what every file
  // list in the field was computed with, so neither half may be "corrected".
  static constexpr std::array<std::uint32_t, 256> CrcTable = detail::MakeCrcTable();
  static_assert(CrcTable[1] == 0x04C11DB7u && CrcTable[255] == 0xB1F740B4u);

  // The register a whole file's CRC starts from (there is no final inversion).
  static constexpr std::uint64_t CrcStart = 0xFFFFFFFFu;

  // MD5 as 32 lowercase hexadecimal digits, through the native library. An empty string
  // when the library refuses (more than 2^31-1 bytes); the library logs why.
  static std::string GetMD5(std::span<const std::uint8_t> data);
  // The same over the ASCII bytes of the text: every character outside ASCII (one UTF-8
  // encoded code point, or one byte that is not valid UTF-8) becomes one '?'. The request
  // ticket is digested this way, and the server digests it the same way.
  static std::string GetMD5(std::string_view content);
  // The same over the text's UTF-8 bytes as they are.
  static std::string GetMD5FromUtf8(std::string_view content);

  // The native cipher, in place, over the first dataLen bytes. A dataLen beyond the array
  // would let the library write past it, so it is refused: an error line, nothing
  // changed, false.
  static bool EncryptData(std::span<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed);
  static bool DecryptData(std::span<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed);

  // One update of the resource CRC over the first len bytes: for each byte b,
  //   crc = (crc >> 8) ^ CrcTable[(crc ^ b) & 0xFF]
  // with crc held in 64 bits (a caller's upper half shifts down with the rest). No
  // inversion at either end: pass CrcStart for a new file, the previous result to go on.
  // A len of 0 or below returns crc unchanged. This form works on 16 bytes per step with
  // tables derived from CrcTable and gives exactly the byte-wise result.
  static std::uint64_t GetCRC32(const std::uint8_t* bytes, std::int32_t len, std::uint64_t crc);
  static std::uint64_t GetCRC32(std::span<const std::uint8_t> bytes, std::uint64_t crc);
  // The same update one byte at a time, as written above. Kept public as the reference
  // of the tests and the benchmark.
  static std::uint64_t GetCRC32Bytewise(const std::uint8_t* bytes, std::int32_t len, std::uint64_t crc);

  // The decimal text of val sign-extended to 64 bits and read as unsigned: -1 gives
  // 18446744073709551615.
  static std::string ToU64String(std::int32_t val);

  // Seconds since 1970-01-01 00:00 UTC, rounded to the nearest whole second with halves
  // to even. Times past the 32-bit range (January 2038) saturate at INT32_MAX rather than
  // wrap to a negative stamp.
  static std::int32_t GetTimeStamp();
  static std::int32_t GetTimeStamp(std::chrono::system_clock::time_point now);
};

}  // namespace client
