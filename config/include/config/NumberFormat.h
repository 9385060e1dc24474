// The boot texts' "{0:N2}": a number with group separators and exactly two decimals.
//
// "The locale" is the process's global C++ locale (std::locale()), whose numpunct facet
// gives the decimal mark, the group separator and the grouping. The runner leaves it at
// the classic "C" locale, which defines no grouping at all; for such a locale the
// invariant marks are used instead ("," every three digits, "." before the decimals), so
// that the texts read "1,234.57" as they were written to. A locale that does define a
// grouping is followed as it is ("1.234,57", or Indian "12,34,567.00").
//
// Rounding is of the exact binary value to two decimals, halves away from zero: 0.125
// gives "0.13", while 1.005 (stored a little below) gives "1.00". A value that rounds to
// zero has no minus sign.
#pragma once

#include <locale>
#include <span>
#include <string>
#include <string_view>

namespace client {

std::string FormatN2(double value);
std::string FormatN2(double value, const std::locale& locale);

// The text with every "{k:N2}" (k a decimal index into values) replaced by
// FormatN2(values[k]). A placeholder whose index has no value, and every other brace, is
// left as it stands, so that a wrong call shows in the text instead of throwing.
std::string FormatN2Placeholders(std::string_view text, std::span<const double> values);
std::string FormatN2Placeholders(std::string_view text, std::span<const double> values, const std::locale& locale);

}  // namespace client
