// The text rules of the configuration getters that the rest of the framework does not
// share (numbers are read with base/TextNumber.h, as everywhere).
#pragma once

#include <string_view>

namespace client::textrules {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace client::textrules
