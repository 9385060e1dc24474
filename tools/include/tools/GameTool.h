// GameTool: the static toolbox that the scripts and the framework share.
//
// The digests, the packaging cipher, the resource CRC, the unsigned text of a signed
// number and the time stamp; the stopwatch, host-name lookup, device queries and the
// calls into the host activity (platform/host), with the raw Lua functions that make
// those calls for the scripts. The screenshot routine queues an SDK event, which lives
// above this library, so it is in sdk/GameToolScreenshot.h (target native).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <locale>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/StringMap.h"

struct lua_State;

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
  // tables derived from CrcTable, walks long buffers as runs side by side joined exactly
  // afterwards (eight runs in vector registers where the processor has GFNI and AVX-512,
  // else three), and gives the byte-wise result bit for bit.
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

  // The one shared stopwatch (main thread only). StartWatch resets and starts it,
  // StopWatch stops it and keeps what it measured, GetTimeMs reads the elapsed whole
  // milliseconds, running or not. Steady time: a change of the wall clock does not move it.
  static void StartWatch();
  static void StopWatch();
  static std::int64_t GetTimeMs();

  // Resolves hostName (getaddrinfo) and keeps the text of the last IPv4 and the last IPv6
  // address in the resolver's order. Both start as none and stay none for a family without
  // an address. False, after a warning line, when the name does not resolve at all.
  static bool GetIpAddress(const std::string& hostName, std::optional<std::string>& ipv4,
                           std::optional<std::string>& ipv6);

  // Ordering by the collation of the current locale (the process's global C++ locale,
  // std::locale()): -1, 0 or 1. The second form names the locale.
  static std::int32_t CompareString(const std::string& str1, const std::string& str2);
  static std::int32_t CompareString(const std::string& str1, const std::string& str2, const std::locale& locale);

  // A device identifier that stays the same across restarts: 32 lowercase hexadecimal
  // digits drawn at random the first time and kept in the file "device_id" of the
  // writable directory (written to a temporary file and renamed, so it is never half
  // written). Empty, after an error line, when no engine runs or the file cannot be kept.
  static std::string GetDeviceID();
  // The C++ runtime has no collected heap; the nearest thing is handing the allocator's
  // free memory back to the system, which is what this does.
  static void RunGC();
  static std::int32_t GetDevicePerformanceLevel() { return 3; }

  // The notch height from the host's "GetNotchHeight", asked until it answers 0 or more
  // and then cached for the process.
  static std::int32_t GetNotchHeight();
  // The host's "GetScreenBrightness"; the setter sets the brightness of the engine's
  // window (engine::Screen), which is what the activity's window attributes are here.
  static float GetScreenBrightValue();
  static void SetScreenBrightValue(float val);
  static void CopyToClipboard(const std::string& input);
  static void ShowQuitAlert();

  // A call of the host activity's method by name: with the map as its one argument, or
  // with none when paramList is null. The typed forms return the method's answer (the
  // type's default when the host has none); they exist for bool, int32, float and string.
  static void CallAndroidFunc(const std::string& funcName, const host::StringMap* paramList);
  template <class T>
  static T CallAndroidFunc(const std::string& funcName, const host::StringMap* paramList);
  // The iOS entry point exists for the scripts and does nothing.
  static void CalliOSFunc(const std::string& funcName, const host::StringMap* paramList);
  // Asks the host's media scanner to pick up each file ("ScanFile" with {"path": path}).
  static void ScanFile(const std::vector<std::string>& paths);

  // Raw Lua functions, registered under these names by the export surface. Each pushes
  // the binding layer's success flag true, then its result. The host calls take the
  // method name and an optional table of strings (numbers are taken as their text); a
  // method name that is not a string, or a table entry that is neither, raises a Lua
  // error that says which. Any other argument count calls nothing.
  static int CallAndroidFunc(lua_State* L);
  static int CallAndroidFuncBool(lua_State* L);
  static int CallAndroidFuncString(lua_State* L);
  static int CalliOSFunc(lua_State* L);
  static int CalliOSFuncString(lua_State* L);
  static int CalliOSFuncFloat(lua_State* L);
  // The map that the raw functions fill from a Lua table, reused from call to call.
  static inline host::StringMap sScratchMap;
};

template <>
bool GameTool::CallAndroidFunc<bool>(const std::string& funcName, const host::StringMap* paramList);
template <>
std::int32_t GameTool::CallAndroidFunc<std::int32_t>(const std::string& funcName, const host::StringMap* paramList);
template <>
float GameTool::CallAndroidFunc<float>(const std::string& funcName, const host::StringMap* paramList);
template <>
std::string GameTool::CallAndroidFunc<std::string>(const std::string& funcName, const host::StringMap* paramList);

}  // namespace client
