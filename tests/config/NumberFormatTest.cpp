#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>

#include "config/GameConstants.h"
#include "config/NumberFormat.h"

namespace {

using client::FormatN2;

// Marks of a locale without relying on the locales installed on the machine.
class Punct : public std::numpunct<char> {
 public:
  Punct(char decimal, char separator, std::string grouping)
      : _decimal(decimal), _separator(separator), _grouping(std::move(grouping)) {}

 protected:
  char do_decimal_point() const override { return _decimal; }
  char do_thousands_sep() const override { return _separator; }
  std::string do_grouping() const override { return _grouping; }

 private:
  char _decimal;
  char _separator;
  std::string _grouping;
};

std::locale With(char decimal, char separator, std::string grouping) {
  return std::locale(std::locale::classic(), new Punct(decimal, separator, std::move(grouping)));
}

TEST(NumberFormat, ClassicLocaleUsesTheInvariantMarks) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0.00"},
      {1234.567, "1,234.57"},
      {999.999, "1,000.00"},  // the carry reaches a new group
      {-1234567.891, "-1,234,567.89"},
      {123, "123.00"},
      {1e15, "1,000,000,000,000,000.00"},
      // Exact halves go away from zero; values stored just below a half go down.
      {0.125, "0.13"},
      {0.375, "0.38"},
      {-2.625, "-2.63"},
      {1.005, "1.00"},
      {2.675, "2.67"},
      // Nothing rounds to a negative zero.
      {-0.001, "0.00"},
      {-0.0, "0.00"},
      {NAN, "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatN2(c.value, std::locale::classic()), c.text) << c.value;
  }
}

TEST(NumberFormat, FollowsALocaleThatDefinesGrouping) {
  EXPECT_EQ(FormatN2(1234567.891, With(',', '.', "\3")), "1.234.567,89");
  EXPECT_EQ(FormatN2(1234567.0, With('.', ',', "\3\2")), "12,34,567.00");   // the last size repeats
  EXPECT_EQ(FormatN2(1234567.0, With('.', ',', "\3\x7f")), "1234,567.00");  // CHAR_MAX ends grouping
  EXPECT_EQ(FormatN2(12.5, With(',', '.', "\3")), "12,50");

  // The one-argument form reads the global locale.
  const std::locale previous = std::locale::global(With(',', ' ', "\3"));
  EXPECT_EQ(FormatN2(9876.5), "9 876,50");
  std::locale::global(previous);
  EXPECT_EQ(FormatN2(9876.5), "9,876.50");
}

TEST(NumberFormat, FillsTheBootTextPlaceholders) {
  const double done[] = {1234.5678, 2};
  EXPECT_EQ(client::FormatN2Placeholders(client::GameConstants::LoadingWords[6], done),
            "\xE6\xAD\xA3\xE5\x9C\xA8\xE6\x9B\xB4\xE6\x96\xB0\xE8\xB5\x84\xE6\xBA\x90 1,234.57M/2.00M");
  // A placeholder without a value and other braces stay as written.
  const double one[] = {5};
  EXPECT_EQ(client::FormatN2Placeholders("{0:N2} of {1:N2} {x} {0} {", one), "5.00 of {1:N2} {x} {0} {");
}

}  // namespace
