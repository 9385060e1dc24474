// The one reader of numbers in text (file lists, configuration getters, gcpack's priority
// maps): its fast path for plain digits and its checked path must agree at every bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/TextNumber.h"

namespace {

using client::text::ParseDecimal;

TEST(ParseDecimalTest, BoundsSignsAndSpaceAsTheReadersExpect) {
  const struct {
    std::string text;
    std::optional<std::int64_t> i32, i64;
    std::optional<std::uint64_t> u64;
  } cases[] = {
      {"0", 0, 0, 0},
      {"2147483647", 2147483647, 2147483647, 2147483647u},
      {"2147483648", std::nullopt, 2147483648LL, 2147483648u},
      {"-2147483648", -2147483648LL, -2147483648LL, std::nullopt},
      {"-2147483649", std::nullopt, -2147483649LL, std::nullopt},
      {"999999999999999999", std::nullopt, 999999999999999999LL, 999999999999999999u},  // 18 digits: fast path
      {"9223372036854775807", std::nullopt, INT64_MAX, 9223372036854775807u},
      {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808u},
      {"-9223372036854775808", std::nullopt, INT64_MIN, std::nullopt},
      {"-9223372036854775809", std::nullopt, std::nullopt, std::nullopt},
      {"18446744073709551615", std::nullopt, std::nullopt, UINT64_MAX},
      {"18446744073709551616", std::nullopt, std::nullopt, std::nullopt},
      {"000000000000000000000042", 42, 42, 42u},  // long but small: the checked path
      {" \t+17\r\n", 17, 17, 17u},
      {"-0", 0, 0, 0u},
      {"-1", -1, -1, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt, std::nullopt},
      {"\xd9\xa3", std::nullopt, std::nullopt, std::nullopt},  // a non-ASCII digit
  };
  for (const auto& c : cases) {
    const auto i32 = ParseDecimal<std::int32_t>(c.text);
    EXPECT_EQ(i32 ? std::optional<std::int64_t>(*i32) : std::nullopt, c.i32) << '"' << c.text << '"';
    EXPECT_EQ(ParseDecimal<std::int64_t>(c.text), c.i64) << '"' << c.text << '"';
    EXPECT_EQ(ParseDecimal<std::uint64_t>(c.text), c.u64) << '"' << c.text << '"';
  }
  EXPECT_EQ(ParseDecimal<std::uint16_t>("65535"), 65535u);
  EXPECT_EQ(ParseDecimal<std::uint16_t>("65536"), std::nullopt);
}

}  // namespace
