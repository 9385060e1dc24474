// Numbers in text, read the one way the framework and its content tool read them: the
// file lists, the configuration getters and the priority maps of gcpack.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace client::text {

// White space around numbers and booleans: tab, line feed, vertical tab, form feed,
// carriage return and space.
inline bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal integer: optional surrounding white space, an optional "+" or "-", then one
// or more ASCII digits and nothing else. None when that does not hold or the value does
// not fit T (for an unsigned T, "-0" is 0 and any other negative is none).
template <class T>
std::optional<T> ParseDecimal(std::string_view text) {
  // The usual case first (the file lists hold hundreds of thousands of them): up to 18
  // digits and nothing else, which cannot overflow 64 bits, so no check per digit.
  if (!text.empty() && text.size() <= 18) {
    std::uint64_t v = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      const auto d = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
      if (d > 9) break;
      v = v * 10 + d;
    }
    if (i == text.size()) {
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
      return static_cast<T>(v);
    }
  }
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulated as a negative number, which has the larger range, so the minimum fits.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::min();
  if constexpr (std::is_unsigned_v<T>) {
    std::uint64_t v = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      // The overflow checks of the processor's flags: a division per digit cost more than
      // the rest of the parse.
      if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, static_cast<std::uint64_t>(c - '0'), &v))
        return std::nullopt;
    }
    if (negative && v != 0) return std::nullopt;
    if (v > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(v);
  } else {
    std::int64_t v = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, static_cast<std::int64_t>(c - '0'), &v))
        return std::nullopt;
    }
    if (!negative) {
      if (v == kLimit) return std::nullopt;
      v = -v;
    }
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(v);
  }
}

}  // namespace client::text
