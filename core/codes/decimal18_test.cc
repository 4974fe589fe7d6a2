#include "core/codes/decimal18.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/decimal/int256.h"
#include "core/scalar/scalar.h"

namespace vorthal::codes_decimal18_test {
namespace {

using I128 = __int128;

constexpr I128 pow10(int n) {
  I128 value = 1;
  for (int i = 0; i < n; ++i) value *= 10;
  return value;
}

constexpr I128 E18 = pow10(18);

std::string show(const std::optional<I128>& value) {
  if (!value) return "none";
  const bool negative = *value < 0;
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(*value)
                                         : static_cast<unsigned __int128>(*value);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return (negative ? "-" : "") + digits;
}

TEST(Decimal18, ConvertsEveryNumericKind) {
  struct Case {
    const char* label;
    Scalar value;
    std::optional<I128> expected;
  };
  const Int256 ten_pow_38 = *Int256::from_str("100000000000000000000000000000000000000");
  const Case cases[] = {
      {"integer 7", Scalar::i8(7), 7 * E18},
      {"integer -1", Scalar::i64(-1), -E18},
      {"u64 2^63", Scalar::u64(std::uint64_t{1} << 63), std::nullopt},
      {"u64 2^63-1", Scalar::u64((std::uint64_t{1} << 63) - 1),
       static_cast<I128>((std::uint64_t{1} << 63) - 1) * E18},
      {"i128 beyond i64", Scalar::i128(pow10(19)), std::nullopt},
      {"decimal 1.50", Scalar::d32(150, 2), E18 + E18 / 2},
      {"decimal scale 20, dropped digits not zero", Scalar::d64(123, 20), std::nullopt},
      {"decimal scale 20, dropped digits zero", Scalar::d64(1200, 20), 12},
      {"decimal negative scale", Scalar::d128(5, -3), 5000 * E18},
      {"d256 at 10^38 units", Scalar::d256(ten_pow_38, 18), std::nullopt},
      {"d256 just below", Scalar::d256(*ten_pow_38.checked_sub(Int256(1)), 18), pow10(38) - 1},
      {"decimal scale gap above 38", Scalar::d32(0, 60), std::nullopt},
      {"text 12.5", Scalar::string(SmallString("12.5")), 12 * E18 + E18 / 2},
      {"text refused", Scalar::string(SmallString("12.5.1")), std::nullopt},
      {"blank text", Scalar::string(SmallString("  ")), 0},
      {"code text", Scalar::text(ScalarTag::Ccy, SmallString("USD")), std::nullopt},
      {"float 0.1", Scalar::f64(0.1), E18 / 10},
      {"float 1e300", Scalar::f64(1e300), std::nullopt},
      {"float NaN", Scalar::f64(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
      {"float infinity", Scalar::f32(std::numeric_limits<float>::infinity()), std::nullopt},
      {"f32 0.1 widened", Scalar::f32(0.1f), 100000001490116120},
      {"f16 1.5", Scalar::f16_bits(0x3E00), E18 + E18 / 2},
      {"float large integral", Scalar::f64(12345678901234567890.0),
       I128{1234567890123456700} * 10 * E18},
      {"boolean", Scalar::boolean(true), std::nullopt},
      {"null", Scalar(), std::nullopt},
      {"date", Scalar::temporal(ScalarTag::Date32, 1, TimeUnit::Day, ZONE_NAIVE), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(to_decimal18(c.value)), show(c.expected)) << c.label;
  }
}

TEST(Decimal18, WideCoefficientsAreRestatedIn256Bits) {
  // A coefficient past 128 bits whose dropped digits are zeros still has a
  // value within range.
  const Int256 ten_pow_40 = *Int256::from_str("10000000000000000000000000000000000000000");
  const Int256 ten_pow_56 =
      *Int256::from_str("100000000000000000000000000000000000000000000000000000000");
  struct Case {
    const char* label;
    Scalar value;
    std::optional<I128> expected;
  };
  const Case cases[] = {
      {"1 as 10^40 at scale 40", Scalar::d256(ten_pow_40, 40), E18},
      {"-1 as -10^40 at scale 40", Scalar::d256(*Int256(0).checked_sub(ten_pow_40), 40), -E18},
      {"10^19 as 10^56 at scale 37", Scalar::d256(ten_pow_56, 37), pow10(37)},
      {"10^20 as 10^56 at scale 36, too large", Scalar::d256(ten_pow_56, 36), std::nullopt},
      {"a remainder", Scalar::d256(*ten_pow_40.checked_add(Int256(1)), 40), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(to_decimal18(c.value)), show(c.expected)) << c.label;
  }
}

TEST(Decimal18, ShortestPlainText) {
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {12345678901234567890.0, "12345678901234567000"},
      {0.001, "0.001"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {1e-7, "0.0000001"},
      {123.456, "123.456"},
      {0.0, "0"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(shortest_plain_text(value), expected);
}

}  // namespace
}  // namespace vorthal::codes_decimal18_test
