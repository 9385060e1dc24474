#include "config/NumberFormat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace client {

namespace {

struct Marks {
  char decimalPoint;
  char separator;
  std::string grouping;
};

Marks MarksOf(const std::locale& locale) {
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  if (punct.grouping().empty()) return {'.', ',', "\3"};
  return {punct.decimal_point(), punct.thousands_sep(), punct.grouping()};
}

// The integer digits and the two decimals of |value|, rounded as the header says.
void RoundedDigits(double magnitude, std::string& whole, std::string& cents) {
  // Exact halves at the third decimal are the values j/8 with j odd (0.125, 0.375, ...):
  // the only dyadic fractions that end in 5 there. Below 2^50 every such value is exact.
  const double eighths = magnitude * 8.0;
  if (magnitude < 0x1p50 && eighths == std::floor(eighths) && std::fmod(eighths, 2.0) == 1.0) {
    const auto j = static_cast<std::uint64_t>(eighths);
    const std::uint64_t total = (j * 25 + 1) / 2;  // j * 12.5 hundredths, the half rounded up
    whole = std::to_string(total / 100);
    const auto c = static_cast<unsigned>(total % 100);
    cents = {static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10)};
    return;
  }
  // Not a tie, so correct rounding to nearest (which to_chars does, in any C locale) is
  // the answer. The largest double has 309 integer digits.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 2);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t dot = text.find('.');
  whole = std::string(text.substr(0, dot));
  cents = std::string(text.substr(dot + 1));
}

int GroupSize(char g) { return static_cast<unsigned char>(g) == CHAR_MAX ? 0 : g; }

std::string Group(const std::string& digits, const Marks& marks) {
  // Group sizes from the right: grouping[0], grouping[1], ..., the last one repeating; a
  // size of 0 or below (CHAR_MAX among them) ends the grouping.
  std::string reversed;
  std::size_t gi = 0;
  int size = GroupSize(marks.grouping[0]);
  int inGroup = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (size > 0 && inGroup == size) {
      reversed.push_back(marks.separator);
      inGroup = 0;
      if (gi + 1 < marks.grouping.size()) size = GroupSize(marks.grouping[++gi]);
    }
    reversed.push_back(digits[i]);
    ++inGroup;
  }
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace

std::string FormatN2(double value) { return FormatN2(value, std::locale()); }

std::string FormatN2(double value, const std::locale& locale) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const Marks marks = MarksOf(locale);
  std::string whole;
  std::string cents;
  RoundedDigits(std::fabs(value), whole, cents);
  const bool zero = whole == "0" && cents == "00";
  std::string out = value < 0 && !zero ? "-" : "";
  out += Group(whole, marks);
  out.push_back(marks.decimalPoint);
  out += cents;
  return out;
}

std::string FormatN2Placeholders(std::string_view text, std::span<const double> values) {
  return FormatN2Placeholders(text, values, std::locale());
}

std::string FormatN2Placeholders(std::string_view text, std::span<const double> values, const std::locale& locale) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      while (j < text.size() && j - i <= 4 && text[j] >= '0' && text[j] <= '9') index = index * 10 + (text[j++] - '0');
      if (j > i + 1 && text.substr(j, 4) == ":N2}" && index < values.size()) {
        out += FormatN2(values[index], locale);
        i = j + 4;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

}  // namespace client
