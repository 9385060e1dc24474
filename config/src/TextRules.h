// The text rules of the configuration getters, apart so that the root URL's byte pieces
// and the integer getter read numbers the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace client::textrules {

// White space around numbers and booleans: tab, line feed, vertical tab, form feed,
// carriage return and space.
std::string_view Trim(std::string_view text);

// A decimal integer: optional surrounding white space, an optional "+" or "-", then one
// or more ASCII digits and nothing else. None when that does not hold or the value does
// not fit 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace client::textrules
