#include "core/decimal/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/error.h"

namespace vorthal::decimal_decimal_text_test {
namespace {

constexpr std::string_view TWO_POW_255 =
    "57896044618658097711785492504343953926634992332820282019728792003956564819968";

TEST(DecimalTextTest, WritesThePointByTheScale) {
  const struct {
    Int256 coefficient;
    std::int8_t scale;
    std::string text;
  } cases[] = {
      {Int256(12345), 2, "123.45"},
      {Int256(-5), 3, "-0.005"},
      {Int256(123), 3, "0.123"},
      {Int256(-123), 3, "-0.123"},
      {Int256(12), -3, "12000"},
      {Int256(-12), -2, "-1200"},
      {Int256(), 2, "0.00"},
      {Int256(), -2, "000"},
      {Int256(), 0, "0"},
      {Int256(1200), 2, "12.00"},
      {Int256(-7), 0, "-7"},
      {Int256(1), 127, "0." + std::string(126, '0') + "1"},
      {Int256(1), -128, "1" + std::string(128, '0')},
      {Int256::MIN, 0, "-" + std::string(TWO_POW_255)},
      {Int256::MIN, 76,
       "-5.7896044618658097711785492504343953926634992332820282019728792003956564819968"},
      {Int256::MAX, 77,
       "0.57896044618658097711785492504343953926634992332820282019728792003956564819967"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "=";
    Decimal::write_text(out, c.coefficient, c.scale);
    EXPECT_EQ(out, "=" + std::string(c.text));
    const std::string owned = Decimal::to_text(c.coefficient, c.scale);
    EXPECT_EQ(owned, c.text);
    EXPECT_EQ(owned.size(), c.text.size());
  }
}

TEST(DecimalTextTest, EveryWidthWritesTheSameText) {
  EXPECT_EQ(Decimal::to_text(std::int32_t{-2147483647 - 1}, 4), "-214748.3648");
  EXPECT_EQ(Decimal::to_text(std::int64_t{-9223372036854775807 - 1}, 19),
            "-0.9223372036854775808");
  const __int128 i128_min = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
  EXPECT_EQ(Decimal::to_text(i128_min, 38), "-1.70141183460469231731687303715884105728");
  EXPECT_EQ(Decimal::to_text(Int256(1250), 2), "12.50");
}

DataType decimal_of(DataTypeTag tag, std::uint8_t precision, std::int8_t scale) {
  return DataType::decimal_unchecked(tag, precision, scale);
}

TEST(DecimalTextTest, ReadsPlainAndExponentNotationExactly) {
  const DataType d128_2 = decimal_of(DataTypeTag::Decimal128, 38, 2);
  const DataType d128_m2 = decimal_of(DataTypeTag::Decimal128, 38, -2);
  const DataType d32_0 = decimal_of(DataTypeTag::Decimal32, 9, 0);
  const DataType d256_0 = decimal_of(DataTypeTag::Decimal256, 76, 0);
  const DataType d256_76 = decimal_of(DataTypeTag::Decimal256, 76, 76);
  const std::string ten_pow_40 = "1" + std::string(40, '0');
  const std::string min_text = "-" + std::string(TWO_POW_255);
  const struct {
    const DataType& type;
    std::string text;
    std::string_view coefficient;
  } cases[] = {
      {d128_2, "1.5", "150"},
      {d128_2, "-0.25", "-25"},
      {d128_2, "+3", "300"},
      {d128_2, "1.500", "150"},
      {d128_2, "12e-1", "120"},
      {d128_2, "1.2E3", "120000"},
      {d128_2, ".5", "50"},
      {d128_2, "5.", "500"},
      {d128_2, "0e-99999", "0"},
      {d128_2, "-0.0", "0"},
      {d128_2, "0e2147483647", "0"},
      {d128_2, std::string(100, '0') + "1.1", "110"},
      {d128_2, "1.1" + std::string(60, '0'), "110"},
      {d128_2, "1e+0000000002", "10000"},
      {d128_m2, "1200", "12"},
      {d128_m2, "12e2", "12"},
      {d32_0, "-17", "-17"},
      {d256_0, ten_pow_40, ten_pow_40},
      {d256_0, min_text, min_text},
      {d256_76, "0." + std::string(74, '0') + "1", "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 100));
    const auto read = parse_decimal_coefficient(c.type, c.text);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->coefficient.to_string(), c.coefficient);
    EXPECT_EQ(read->scale, c.type.as_decimal()->scale);
    EXPECT_EQ(read->is_decimal256, c.type.as_decimal()->width == 3);
  }
}

TEST(DecimalTextTest, RefusesWithTheReasonOfEachStep) {
  const DataType d128_2 = decimal_of(DataTypeTag::Decimal128, 38, 2);
  const DataType d128_0 = decimal_of(DataTypeTag::Decimal128, 38, 0);
  const DataType d128_m2 = decimal_of(DataTypeTag::Decimal128, 38, -2);
  const DataType d32_0 = decimal_of(DataTypeTag::Decimal32, 9, 0);
  const DataType utf8(DataTypeTag::Utf8String);
  const std::string ten_pow_40 = "1" + std::string(40, '0');
  const std::string ten_pow_77 = "1" + std::string(77, '0');
  const std::string ten_pow_78 = "1" + std::string(78, '0');
  constexpr std::string_view INEXACT = "decimal has more fractional digits than the field allows";
  constexpr std::string_view TOO_LARGE = "decimal scale is too large";
  constexpr std::string_view OVER_256 = "decimal coefficient exceeds 256 bits";
  const struct {
    const DataType& type;
    std::string text;
    ErrorKind kind;
    std::string_view reason;
  } cases[] = {
      {d128_2, "1.005", ErrorKind::InvalidRecord, INEXACT},
      {d128_2, "5e-3", ErrorKind::InvalidRecord, INEXACT},
      {d128_m2, "1250", ErrorKind::InvalidRecord, INEXACT},
      {d128_2, "", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, ".", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "-", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "1.2.3", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "1,5", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "0x10", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, " 1", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "1 ", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "+-1", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "x1e5", ErrorKind::Parse, "invalid decimal digits"},
      {d128_2, "1e", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "1e+", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "1ex", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "x1ey", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "1e5e5", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "1e-2147483648", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "1e2147483648", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "1e99999999999999999999", ErrorKind::Parse, "invalid decimal exponent"},
      {d128_2, "1e2147483647", ErrorKind::InvalidRecord, TOO_LARGE},
      {d128_0, "1e2147483647", ErrorKind::InvalidRecord, OVER_256},
      {d128_m2, "1e2147483647", ErrorKind::InvalidRecord, OVER_256},
      {d128_2, "1e-2147483647", ErrorKind::InvalidRecord, INEXACT},
      {d128_m2, "0.1e-2147483647", ErrorKind::InvalidRecord, TOO_LARGE},
      {d128_0, ten_pow_77, ErrorKind::InvalidRecord, OVER_256},
      {d128_0, ten_pow_78, ErrorKind::InvalidRecord, OVER_256},
      {d128_0, "1e77", ErrorKind::InvalidRecord, OVER_256},
      // The digits are read as one coefficient before the scale is applied.
      {d128_2, "1.1" + std::string(100, '0'), ErrorKind::InvalidRecord, OVER_256},
      {d32_0, ten_pow_40, ErrorKind::InvalidRecord, "decimal coefficient exceeds 128 bits"},
      {utf8, "1", ErrorKind::InvalidRecord, "utf8 is not a decimal datatype"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 100));
    const auto read = parse_decimal_coefficient(c.type, c.text);
    ASSERT_FALSE(read.ok());
    ASSERT_EQ(read.error().kind(), c.kind) << read.error().message();
    if (c.kind == ErrorKind::Parse) {
      const auto& fields = read.error().fields<ErrorKind::Parse>();
      EXPECT_EQ(fields.target, "decimal");
      EXPECT_EQ(fields.position, 0u);
      EXPECT_EQ(fields.reason, c.reason);
    } else {
      const auto& fields = read.error().fields<ErrorKind::InvalidRecord>();
      EXPECT_EQ(fields.path, "$");
      EXPECT_EQ(fields.reason, c.reason);
    }
  }
  EXPECT_EQ(parse_decimal_coefficient(d128_2, "1e").error().message(),
            "invalid decimal expression at byte 0: invalid decimal exponent");
}

TEST(DecimalTextTest, WrittenTextReadsBack) {
  const DataType d256_5 = decimal_of(DataTypeTag::Decimal256, 76, 5);
  const DataType d256_m3 = decimal_of(DataTypeTag::Decimal256, 76, -3);
  // A negative scale writes zeros into the coefficient's digits, so only
  // coefficients that stay within range after them read back.
  const struct {
    Int256 coefficient;
    const DataType* type;
  } cases[] = {{Int256(), &d256_5},   {Int256(-1), &d256_5},    {Int256(123456789), &d256_5},
               {Int256::MIN, &d256_5}, {Int256::MAX, &d256_5},   {Int256(), &d256_m3},
               {Int256(-1), &d256_m3}, {Int256(123456789), &d256_m3}};
  for (const auto& [coefficient, type] : cases) {
    {
      const std::int8_t scale = type->as_decimal()->scale;
      const std::string text = Decimal::to_text(coefficient, scale);
      const auto read = parse_decimal_coefficient(*type, text);
      ASSERT_TRUE(read.ok()) << text << ": " << read.error().message();
      EXPECT_EQ(read->coefficient, coefficient) << text;
    }
  }
}

}  // namespace
}  // namespace vorthal::decimal_decimal_text_test
