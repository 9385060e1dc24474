// The number an animator names its states and clips by: a 32-bit hash of the name, the
// same on every platform and run, so that content and scripts can agree on it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

namespace detail {
constexpr std::array<std::uint32_t, 256> MakeAnimationHashTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    t[i] = c;
  }
  return t;
}
inline constexpr std::array<std::uint32_t, 256> kAnimationHashTable = MakeAnimationHashTable();
}  // namespace detail

// The reflected CRC-32 of the name's bytes (register started at all ones, inverted at the
// end). Any thread.
constexpr std::uint32_t AnimationStringToHash(std::string_view name) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : name) c = detail::kAnimationHashTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace engine
