#include "core/scalar/negation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/scalar/arithmetic.h"
#include "core/scalar/record_value.h"

namespace vorthal::scalar_negation_test {
namespace {

constexpr Int128 I128_MIN = std::numeric_limits<Int128>::min();
constexpr Int128 I128_MAX = std::numeric_limits<Int128>::max();

// The kind and the exact payload words: equality by value (Scalar::cmp) would
// not tell i8 from i16 or -0.0 from NaN canonicalisation.
void expect_same_scalar(const Scalar& actual, const Scalar& expected) {
  ASSERT_EQ(actual.tag(), expected.tag());
  switch (actual.tag()) {
    case ScalarTag::F16:
      EXPECT_EQ(actual.f16_bits_value(), expected.f16_bits_value());
      break;
    case ScalarTag::F32:
      EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.f32_value()),
                std::bit_cast<std::uint32_t>(expected.f32_value()));
      break;
    case ScalarTag::F64:
      EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.f64_value()),
                std::bit_cast<std::uint64_t>(expected.f64_value()));
      break;
    case ScalarTag::D32:
    case ScalarTag::D64:
    case ScalarTag::D128:
    case ScalarTag::D256:
      EXPECT_EQ(actual.decimal_coefficient(), expected.decimal_coefficient());
      EXPECT_EQ(actual.decimal_scale(), expected.decimal_scale());
      break;
    case ScalarTag::Duration32:
    case ScalarTag::Duration64: {
      const TemporalValue a = actual.temporal_value();
      const TemporalValue e = expected.temporal_value();
      EXPECT_EQ(a.count, e.count);
      EXPECT_EQ(a.unit, e.unit);
      EXPECT_EQ(a.zone, e.zone);
      break;
    }
    default:
      EXPECT_EQ(actual, expected);
  }
}

TEST(ScalarNegate, NegatesNumbersAndDurations) {
  const struct {
    std::string_view name;
    Scalar operand;
    Scalar negated;
  } cases[] = {
      {"null", Scalar::null(), Scalar::null()},
      {"i8 -127", Scalar::i8(-127), Scalar::i8(127)},
      {"i8 127", Scalar::i8(127), Scalar::i8(-127)},
      {"i16", Scalar::i16(-300), Scalar::i16(300)},
      {"i32 max", Scalar::i32(INT32_MAX), Scalar::i32(-INT32_MAX)},
      {"i64 0", Scalar::i64(0), Scalar::i64(0)},
      {"i128 max", Scalar::i128(I128_MAX), Scalar::i128(-I128_MAX)},
      {"u8 200", Scalar::u8(200), Scalar::i16(-200)},
      {"u8 0", Scalar::u8(0), Scalar::i16(0)},
      {"u16 max", Scalar::u16(65535), Scalar::i32(-65535)},
      {"u32 max", Scalar::u32(UINT32_MAX), Scalar::i64(-std::int64_t{UINT32_MAX})},
      {"u64 max", Scalar::u64(UINT64_MAX), Scalar::i128(-Int128{UINT64_MAX})},
      {"f16 1.0", Scalar::f16_bits(0x3C00), Scalar::f16_bits(0xBC00)},
      {"f16 -0.0", Scalar::f16_bits(0x8000), Scalar::f16_bits(0x0000)},
      {"f16 NaN", Scalar::f16_bits(0xFE01), Scalar::f16_bits(CANONICAL_NAN_F16)},
      {"f32 -inf", Scalar::f32(-std::numeric_limits<float>::infinity()),
       Scalar::f32(std::numeric_limits<float>::infinity())},
      {"f32 NaN", Scalar::f32(std::bit_cast<float>(0xFFC00001u)),
       Scalar::f32(std::bit_cast<float>(CANONICAL_NAN_F32))},
      {"f64 0.0", Scalar::f64(0.0), Scalar::f64(-0.0)},
      {"f64 2.5", Scalar::f64(2.5), Scalar::f64(-2.5)},
      {"f64 NaN", Scalar::f64(std::bit_cast<double>(0xFFF0000000000001ull)),
       Scalar::f64(std::bit_cast<double>(CANONICAL_NAN_F64))},
      {"d32", Scalar::d32(INT32_MAX, 3), Scalar::d32(-INT32_MAX, 3)},
      {"d64", Scalar::d64(-7, 0), Scalar::d64(7, 0)},
      {"d128 -1.50", Scalar::d128(150, 2), Scalar::d128(-150, 2)},
      {"d256 max", Scalar::d256(Int256::MAX, -4), Scalar::d256(*Int256::MAX.checked_neg(), -4)},
      {"duration32", Scalar::temporal(ScalarTag::Duration32, INT32_MAX, TimeUnit::Day, ZONE_NAIVE),
       Scalar::temporal(ScalarTag::Duration32, -INT32_MAX, TimeUnit::Day, ZONE_NAIVE)},
      {"duration64", Scalar::temporal(ScalarTag::Duration64, -5, TimeUnit::Nanosecond, ZONE_NAIVE),
       Scalar::temporal(ScalarTag::Duration64, 5, TimeUnit::Nanosecond, ZONE_NAIVE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Scalar> negated = scalar_negate(c.operand);
    ASSERT_TRUE(negated.ok()) << negated.error().message();
    expect_same_scalar(*negated, c.negated);
  }
}

TEST(ScalarNegate, RefusesWhatHasNoSignedNegation) {
  const struct {
    std::string_view name;
    Scalar operand;
    ErrorKind kind;
    std::string_view message;
  } cases[] = {
      {"i8 min", Scalar::i8(-128), ErrorKind::ArithmeticOverflow, "negation overflows i8"},
      {"i16 min", Scalar::i16(INT16_MIN), ErrorKind::ArithmeticOverflow, "negation overflows i16"},
      {"i32 min", Scalar::i32(INT32_MIN), ErrorKind::ArithmeticOverflow, "negation overflows i32"},
      {"i64 min", Scalar::i64(INT64_MIN), ErrorKind::ArithmeticOverflow, "negation overflows i64"},
      {"i128 min", Scalar::i128(I128_MIN), ErrorKind::ArithmeticOverflow,
       "negation overflows i128"},
      {"d32 min", Scalar::d32(INT32_MIN, 2), ErrorKind::ArithmeticOverflow,
       "negation overflows d32"},
      {"d64 min", Scalar::d64(INT64_MIN, 0), ErrorKind::ArithmeticOverflow,
       "negation overflows d64"},
      {"d128 min", Scalar::d128(I128_MIN, 1), ErrorKind::ArithmeticOverflow,
       "negation overflows d128"},
      {"d256 min", Scalar::d256(Int256::MIN, 0), ErrorKind::ArithmeticOverflow,
       "negation overflows d256"},
      {"duration32 min",
       Scalar::temporal(ScalarTag::Duration32, INT32_MIN, TimeUnit::Second, ZONE_NAIVE),
       ErrorKind::ArithmeticOverflow, "negation overflows duration32"},
      {"duration64 min",
       Scalar::temporal(ScalarTag::Duration64, INT64_MIN, TimeUnit::Second, ZONE_NAIVE),
       ErrorKind::ArithmeticOverflow, "negation overflows duration64"},
      {"u128", Scalar::u128(1), ErrorKind::InvalidArithmetic,
       "invalid negation for u128: u128 has no lossless signed promotion"},
      {"date32", Scalar::temporal(ScalarTag::Date32, 1, TimeUnit::Day, ZONE_NAIVE),
       ErrorKind::InvalidArithmetic,
       "invalid negation for date32: expected a signed number or duration"},
      {"time64", Scalar::temporal(ScalarTag::Time64, 1, TimeUnit::Nanosecond, ZONE_NAIVE),
       ErrorKind::InvalidArithmetic,
       "invalid negation for time64: expected a signed number or duration"},
      {"interval", Scalar::interval(Interval{1, 2, 3, TimeUnit::MonthDayNano}),
       ErrorKind::InvalidArithmetic,
       "invalid negation for interval: expected a signed number or duration"},
      {"boolean", Scalar::boolean(true), ErrorKind::InvalidArithmetic,
       "invalid negation for boolean: expected a signed number or duration"},
      {"string", Scalar::string(SmallString("-1")), ErrorKind::InvalidArithmetic,
       "invalid negation for string: expected a signed number or duration"},
      {"struct", empty_record(), ErrorKind::InvalidArithmetic,
       "invalid negation for struct: expected a signed number or duration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Scalar> negated = scalar_negate(c.operand);
    ASSERT_FALSE(negated.ok());
    EXPECT_EQ(negated.error().kind(), c.kind);
    EXPECT_EQ(negated.error().message(), c.message);
  }
  // The one-operand form has no right kind.
  const Error refused = scalar_negate(Scalar::boolean(false)).error();
  EXPECT_FALSE(refused.fields<ErrorKind::InvalidArithmetic>().right.has_value());
}

}  // namespace
}  // namespace vorthal::scalar_negation_test
