#include "core/decimal/decimal18_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vorthal::decimal_decimal18_text_test {
namespace {

using I128 = __int128;

constexpr I128 pow10(int n) {
  I128 value = 1;
  for (int i = 0; i < n; ++i) value *= 10;
  return value;
}

constexpr I128 E18 = pow10(18);

TEST(IcebergDecimalText, ReadsFixedPointValues) {
  struct Case {
    std::string_view text;
    I128 expected;
  };
  const Case cases[] = {
      {"", 0},
      {"   \t", 0},
      {"7", 7 * E18},
      {"-1", -E18},
      {"+2", 2 * E18},
      {"12.5", 12 * E18 + E18 / 2},
      {"1,000.25", 1000 * E18 + E18 / 4},
      {"1 000.25", 1000 * E18 + E18 / 4},
      {"1_000.25", 1000 * E18 + E18 / 4},
      {"1'000", 1000 * E18},
      {".5", E18 / 2},
      {"5.", 5 * E18},
      {"1.5e3", 1500 * E18},
      {"15e-1", E18 + E18 / 2},
      {"1E+2", 100 * E18},
      {"1e-40", 0},
      {"0.0000000000000000019", 1},  // the nineteenth digit is dropped, not rounded
      {"-0.0000000000000000019", -1},
      {" \n 3 \r", 3 * E18},
      {"99999999999999999999.999999999999999999", pow10(38) - 1},
      {"0e2147483647", 0},
  };
  for (const Case& c : cases) {
    const auto value = iceberg_decimal_from_text(c.text);
    ASSERT_TRUE(value.ok()) << c.text << ": " << value.error().message();
    EXPECT_TRUE(*value == c.expected) << c.text;
  }
}

TEST(IcebergDecimalText, RefusesWithTheInputQuoted) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  const Case cases[] = {
      {"1,000.2,5", "expected a decimal"},
      {",1", "expected a decimal"},
      {"1..2", "expected a decimal"},
      {".", "expected a decimal"},
      {"-", "expected a decimal"},
      {"e5", "expected a decimal"},
      {"1x", "expected a decimal"},
      {"1e", "expected an exponent"},
      {"1e+x", "expected an exponent"},
      {"1e2147483648", "expected an exponent"},
      {"100000000000000000000", "expected at most 38 digits"},
      {"1e20", "expected at most 38 digits"},
      {"1e2147483647", "expected at most 38 digits"},
      {"123456789012345678901234567890123456789", "expected at most 38 digits"},
  };
  for (const Case& c : cases) {
    const auto value = iceberg_decimal_from_text(c.text);
    ASSERT_FALSE(value.ok()) << c.text;
    EXPECT_EQ(value.error().message(),
              "invalid decimal expression at byte 0: " + std::string(c.reason) + ": " +
                  std::string(c.text))
        << c.text;
  }
  // The untrimmed input is quoted.
  const auto padded = iceberg_decimal_from_text(" 1x ");
  ASSERT_FALSE(padded.ok());
  EXPECT_NE(padded.error().message().find("expected a decimal:  1x "), std::string::npos)
      << padded.error().message();
  // -1e-2147483648 reads as zero (the smallest exponent is allowed).
  EXPECT_TRUE(iceberg_decimal_from_text("1e-2147483648").ok());
}

TEST(IcebergDecimalText, GroupSeparatorsStandOnlyBetweenDigits) {
  // A separator with no digit after it, or before the point or the
  // exponent, leaves a malformed text rather than a number.
  for (const std::string_view text : {"1,", "1_", "1'", "1 .5", "1 e5", "1,,000", "1,.5", "-1_"}) {
    const auto value = iceberg_decimal_from_text(text);
    EXPECT_FALSE(value.ok()) << text;
    if (!value.ok()) {
      EXPECT_EQ(value.error().message(),
                "invalid decimal expression at byte 0: expected a decimal: " + std::string(text));
    }
  }
  const auto grouped = iceberg_decimal_from_text("-1,000,000_0 5e1");
  ASSERT_TRUE(grouped.ok()) << grouped.error().message();
  EXPECT_TRUE(*grouped == -100'000'005 * pow10(19));
}

}  // namespace
}  // namespace vorthal::decimal_decimal18_text_test
