#include "core/scalar/arithmetic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/decimal/int256.h"
#include "core/panic.h"
#include "core/scalar/temporal_count.h"

namespace vorthal {

namespace {

StaticText arith_kind_text(const Scalar& value) {
  // Kind names live in the static kind table.
  return StaticText::unchecked(value.kind_name());
}

Error arith_invalid(ArithmeticOp op, const Scalar& left, const Scalar& right, ErrorText reason) {
  return Error::invalid_arithmetic(arithmetic_op_name(op), arith_kind_text(left),
                                   arith_kind_text(right), std::move(reason));
}

bool arith_divides(ArithmeticOp op) {
  return op == ArithmeticOp::Division || op == ArithmeticOp::Remainder;
}

bool arith_is_duration_tag(ScalarTag tag) {
  return tag == ScalarTag::Duration32 || tag == ScalarTag::Duration64;
}

// ---------------------------------------------------------------------------
// Integer operands and results

struct ArithIntegerClass {
  std::uint16_t bits;
  bool is_signed;
};

std::optional<ArithIntegerClass> arith_integer_class(ScalarTag tag) {
  switch (tag) {
    case ScalarTag::I8: return ArithIntegerClass{8, true};
    case ScalarTag::I16: return ArithIntegerClass{16, true};
    case ScalarTag::I32: return ArithIntegerClass{32, true};
    case ScalarTag::I64: return ArithIntegerClass{64, true};
    case ScalarTag::I128: return ArithIntegerClass{128, true};
    case ScalarTag::U8: return ArithIntegerClass{8, false};
    case ScalarTag::U16: return ArithIntegerClass{16, false};
    case ScalarTag::U32: return ArithIntegerClass{32, false};
    case ScalarTag::U64: return ArithIntegerClass{64, false};
    case ScalarTag::U128: return ArithIntegerClass{128, false};
    default: return std::nullopt;
  }
}

StaticText arith_integer_type_name(std::uint16_t bits, bool is_signed) {
  switch (bits) {
    case 8: return is_signed ? StaticText("i8") : StaticText("u8");
    case 16: return is_signed ? StaticText("i16") : StaticText("u16");
    case 32: return is_signed ? StaticText("i32") : StaticText("u32");
    case 64: return is_signed ? StaticText("i64") : StaticText("u64");
    case 128: return is_signed ? StaticText("i128") : StaticText("u128");
    default: return "integer";
  }
}

template <class T>
bool arith_fits(Int128 value) {
  return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

// The signed result of the width, when the value fits it.
std::optional<Scalar> arith_signed_result(Int128 value, std::uint16_t bits) {
  switch (bits) {
    case 8:
      if (arith_fits<std::int8_t>(value)) return Scalar::i8(static_cast<std::int8_t>(value));
      return std::nullopt;
    case 16:
      if (arith_fits<std::int16_t>(value)) return Scalar::i16(static_cast<std::int16_t>(value));
      return std::nullopt;
    case 32:
      if (arith_fits<std::int32_t>(value)) return Scalar::i32(static_cast<std::int32_t>(value));
      return std::nullopt;
    case 64:
      if (arith_fits<std::int64_t>(value)) return Scalar::i64(static_cast<std::int64_t>(value));
      return std::nullopt;
    case 128:
      return Scalar::i128(value);
    default:
      return std::nullopt;
  }
}

std::optional<Scalar> arith_unsigned_result(UInt128 value, std::uint16_t bits) {
  switch (bits) {
    case 8:
      if (value <= std::numeric_limits<std::uint8_t>::max()) {
        return Scalar::u8(static_cast<std::uint8_t>(value));
      }
      return std::nullopt;
    case 16:
      if (value <= std::numeric_limits<std::uint16_t>::max()) {
        return Scalar::u16(static_cast<std::uint16_t>(value));
      }
      return std::nullopt;
    case 32:
      if (value <= std::numeric_limits<std::uint32_t>::max()) {
        return Scalar::u32(static_cast<std::uint32_t>(value));
      }
      return std::nullopt;
    case 64:
      if (value <= std::numeric_limits<std::uint64_t>::max()) {
        return Scalar::u64(static_cast<std::uint64_t>(value));
      }
      return std::nullopt;
    case 128:
      return Scalar::u128(value);
    default:
      return std::nullopt;
  }
}

// An integer operand read as unsigned 128 bits: none for a negative value
// and for every other kind.
std::optional<UInt128> arith_unsigned_operand(const Scalar& value) {
  if (!is_integer_tag(value.tag()) || value.integer_is_negative()) return std::nullopt;
  return value.integer_magnitude();
}

Result<Scalar> arith_integer_domain(const Scalar& left, ArithmeticOp op, const Scalar& right,
                                    ArithmeticDomain::Integer domain) {
  const StaticText name = arithmetic_op_name(op);
  const StaticText type = arith_integer_type_name(domain.bits, domain.is_signed);
  bool overflow = false;
  if (domain.is_signed) {
    const std::optional<Int128> a = left.to_i128();
    const std::optional<Int128> b = right.to_i128();
    if (arith_divides(op) && b && *b == 0) return Error::division_by_zero(name);
    if (!a) return arith_invalid(op, left, right, "left integer is out of range");
    if (!b) return arith_invalid(op, left, right, "right integer is out of range");
    const Int128 minimum = static_cast<Int128>(UInt128{1} << 127);
    Int128 out = 0;
    switch (op) {
      case ArithmeticOp::Addition: overflow = __builtin_add_overflow(*a, *b, &out); break;
      case ArithmeticOp::Subtraction: overflow = __builtin_sub_overflow(*a, *b, &out); break;
      case ArithmeticOp::Multiplication: overflow = __builtin_mul_overflow(*a, *b, &out); break;
      case ArithmeticOp::Division:
        overflow = *a == minimum && *b == -1;
        if (!overflow) out = *a / *b;
        break;
      case ArithmeticOp::Remainder:
        // The 128-bit minimum modulo -1 is refused like its quotient.
        overflow = *a == minimum && *b == -1;
        if (!overflow) out = *a % *b;
        break;
    }
    if (!overflow) {
      if (auto result = arith_signed_result(out, domain.bits)) return std::move(*result);
    }
    return Error::arithmetic_overflow(name, type);
  }
  const std::optional<UInt128> a = arith_unsigned_operand(left);
  const std::optional<UInt128> b = arith_unsigned_operand(right);
  if (arith_divides(op) && b && *b == 0) return Error::division_by_zero(name);
  if (!a) return arith_invalid(op, left, right, "left integer is negative or out of range");
  if (!b) return arith_invalid(op, left, right, "right integer is negative or out of range");
  UInt128 out = 0;
  switch (op) {
    case ArithmeticOp::Addition: overflow = __builtin_add_overflow(*a, *b, &out); break;
    case ArithmeticOp::Subtraction: overflow = __builtin_sub_overflow(*a, *b, &out); break;
    case ArithmeticOp::Multiplication: overflow = __builtin_mul_overflow(*a, *b, &out); break;
    case ArithmeticOp::Division: out = *a / *b; break;
    case ArithmeticOp::Remainder: out = *a % *b; break;
  }
  if (!overflow) {
    if (auto result = arith_unsigned_result(out, domain.bits)) return std::move(*result);
  }
  return Error::arithmetic_overflow(name, type);
}

// ---------------------------------------------------------------------------
// Floats

Scalar arith_f32_scalar(float value) {
  if (std::isnan(value)) return Scalar::f32(std::bit_cast<float>(CANONICAL_NAN_F32));
  return Scalar::f32(value);
}

Scalar arith_f64_scalar(double value) {
  if (std::isnan(value)) return Scalar::f64(std::bit_cast<double>(CANONICAL_NAN_F64));
  return Scalar::f64(value);
}

// Round to nearest binary32, every NaN canonical.
float arith_narrow_f32(double value) {
  if (std::isnan(value)) return std::bit_cast<float>(CANONICAL_NAN_F32);
  return static_cast<float>(value);
}

Result<Scalar> arith_float_domain(const Scalar& left, ArithmeticOp op, const Scalar& right,
                                  ArithmeticDomain::Float domain) {
  VORTHAL_CHECK(domain.bits == 16 || domain.bits == 32 || domain.bits == 64,
                "a float domain is 16, 32 or 64 bits wide");
  const std::optional<double> a = left.as_f64();
  const std::optional<double> b = right.as_f64();
  if (!a) return arith_invalid(op, left, right, "left operand is not numeric");
  if (!b) return arith_invalid(op, left, right, "right operand is not numeric");
  if (arith_divides(op) && *b == 0.0) return Error::division_by_zero(arithmetic_op_name(op));
  if (domain.bits == 64) {
    double out = 0;
    switch (op) {
      case ArithmeticOp::Addition: out = *a + *b; break;
      case ArithmeticOp::Subtraction: out = *a - *b; break;
      case ArithmeticOp::Multiplication: out = *a * *b; break;
      case ArithmeticOp::Division: out = *a / *b; break;
      case ArithmeticOp::Remainder: out = std::fmod(*a, *b); break;
    }
    return arith_f64_scalar(out);
  }
  const float x = arith_narrow_f32(*a);
  const float y = arith_narrow_f32(*b);
  float out = 0;
  switch (op) {
    case ArithmeticOp::Addition: out = x + y; break;
    case ArithmeticOp::Subtraction: out = x - y; break;
    case ArithmeticOp::Multiplication: out = x * y; break;
    case ArithmeticOp::Division: out = x / y; break;
    case ArithmeticOp::Remainder: out = std::fmod(x, y); break;
  }
  if (domain.bits == 16) return Scalar::f16_bits(f32_to_f16(out));
  return arith_f32_scalar(out);
}

// ---------------------------------------------------------------------------
// Decimals

StaticText arith_decimal_type_name(bool wide) {
  return wide ? StaticText("d256") : StaticText("d128");
}

bool arith_is_unit(const Int256& value) { return value == Int256(1) || value == Int256(-1); }

// The exact quotient a / b at the target scale, where a has scale `left_scale`
// and b (non-zero) `right_scale`.
Result<Int256> arith_decimal_quotient(const Int256& a, int left_scale, const Int256& b,
                                      int right_scale, int target_scale, StaticText type) {
  const StaticText name = "division";
  const std::optional<Int256> divisor_gcd = Int256::gcd(a, b);
  if (!divisor_gcd) return Error::arithmetic_overflow(name, type);
  const std::optional<Int256> reduced_a = a.checked_div(*divisor_gcd);
  const std::optional<Int256> reduced_b = b.checked_div(*divisor_gcd);
  if (!reduced_a || !reduced_b) return Error::arithmetic_overflow(name, type);
  // q = a' / b' * 10^k, with k the scale steps the quotient must climb.
  const int k = target_scale + right_scale - left_scale;
  Int256 divisor = *reduced_b;
  int twos_left = 0;
  int fives_left = 0;
  if (k > 0) {
    // b' = ±2^t 5^f with t, f <= k makes a' * 2^(k-t) * 5^(k-f) the exact
    // coefficient.
    const StrippedFactor twos = Int256::strip_factor(divisor, 2);
    const StrippedFactor fives = Int256::strip_factor(twos.rest, 5);
    if (twos.count > k || fives.count > k) return Error::inexact_arithmetic(name, type);
    divisor = fives.rest;
    twos_left = k - twos.count;
    fives_left = k - fives.count;
  }
  if (!arith_is_unit(divisor)) return Error::inexact_arithmetic(name, type);
  std::optional<Int256> quotient = Int256::div_by_unit(*reduced_a, divisor);
  if (!quotient) return Error::arithmetic_overflow(name, type);
  // The factors are gathered into multipliers of up to 64 bits, one checked
  // product each: every factor is positive, so a product overflows exactly
  // when some step-by-step product would.
  while ((twos_left > 0 || fives_left > 0) && quotient) {
    std::uint64_t multiplier = 1;
    while (twos_left > 0 && multiplier <= (std::uint64_t{1} << 62)) {
      multiplier *= 2;
      --twos_left;
    }
    while (fives_left > 0 && multiplier <= std::numeric_limits<std::uint64_t>::max() / 5) {
      multiplier *= 5;
      --fives_left;
    }
    quotient = quotient->checked_mul(Int256(multiplier));
  }
  if (!quotient) return Error::arithmetic_overflow(name, type);
  for (int i = 0; i < -k; ++i) {
    quotient = quotient->div_by_ten_exact();
    if (!quotient) return Error::inexact_arithmetic(name, type);
  }
  return *quotient;
}

Result<Scalar> arith_decimal_domain(const Scalar& left, ArithmeticOp op, const Scalar& right,
                                    ArithmeticDomain::Decimal domain) {
  const StaticText name = arithmetic_op_name(op);
  const StaticText type = arith_decimal_type_name(domain.wide);
  const auto a = left.exact_coefficient();
  const auto b = right.exact_coefficient();
  if (!a) return arith_invalid(op, left, right, "left operand is not an exact number");
  if (!b) return arith_invalid(op, left, right, "right operand is not an exact number");
  if (arith_divides(op) && b->first.is_zero()) return Error::division_by_zero(name);
  const std::int8_t scale = domain.scale;
  std::optional<Int256> out;
  switch (op) {
    case ArithmeticOp::Addition:
    case ArithmeticOp::Subtraction:
    case ArithmeticOp::Remainder: {
      const auto x = Int256::rescale(a->first, a->second, scale);
      const auto y = Int256::rescale(b->first, b->second, scale);
      if (!x || !y) break;
      out = op == ArithmeticOp::Addition      ? x->checked_add(*y)
            : op == ArithmeticOp::Subtraction ? x->checked_sub(*y)
                                              : x->checked_rem(*y);
      break;
    }
    case ArithmeticOp::Multiplication: {
      const int product_scale = a->second + b->second;
      if (product_scale < std::numeric_limits<std::int8_t>::min() ||
          product_scale > std::numeric_limits<std::int8_t>::max()) {
        break;
      }
      const auto product = a->first.checked_mul(b->first);
      if (!product) break;
      out = Int256::rescale(*product, static_cast<std::int8_t>(product_scale), scale);
      break;
    }
    case ArithmeticOp::Division: {
      VORTHAL_ASSIGN_OR_RETURN(out, arith_decimal_quotient(a->first, a->second, b->first,
                                                           b->second, scale, type));
      break;
    }
  }
  if (!out) return Error::arithmetic_overflow(name, type);
  if (domain.wide) return Scalar::d256(*out, scale);
  if (const auto narrow = out->to_i128()) return Scalar::d128(*narrow, scale);
  return Error::arithmetic_overflow(name, "d128");
}

// The smallest non-negative scale at which the quotient of two exact numbers
// is exact.
Result<std::int8_t> arith_quotient_scale(const Scalar& left, const Scalar& right, bool wide) {
  constexpr ArithmeticOp op = ArithmeticOp::Division;
  const StaticText type = arith_decimal_type_name(wide);
  const auto a = left.exact_coefficient();
  const auto b = right.exact_coefficient();
  if (!a) return arith_invalid(op, left, right, "left operand is not an exact number");
  if (!b) return arith_invalid(op, left, right, "right operand is not an exact number");
  if (a->first.is_zero() || b->first.is_zero()) return std::int8_t{0};
  const std::optional<Int256> divisor_gcd = Int256::gcd(a->first, b->first);
  if (!divisor_gcd) return Error::arithmetic_overflow("division", type);
  const std::optional<Int256> reduced_a = a->first.checked_div(*divisor_gcd);
  const std::optional<Int256> reduced_b = b->first.checked_div(*divisor_gcd);
  if (!reduced_a || !reduced_b) return Error::arithmetic_overflow("division", type);
  // Only a denominator of twos and fives terminates.
  const StrippedFactor twos = Int256::strip_factor(*reduced_b, 2);
  const StrippedFactor fives = Int256::strip_factor(twos.rest, 5);
  if (!arith_is_unit(fives.rest)) return Error::inexact_arithmetic("division", type);
  const int t = twos.count;
  const int f = fives.count;
  const int e = std::max(t, f);
  const int base = std::max(0, a->second - b->second + e);
  // Trailing decimal zeros of a' * 2^(e-t) * 5^(e-f) lower the scale.
  const StrippedFactor numerator_twos = Int256::strip_factor(*reduced_a, 2);
  const StrippedFactor numerator_fives = Int256::strip_factor(numerator_twos.rest, 5);
  const int trailing = std::min(e - t + numerator_twos.count, e - f + numerator_fives.count);
  const int scale = base - trailing;
  if (scale > (wide ? 76 : 38)) return Error::arithmetic_overflow("division", type);
  return static_cast<std::int8_t>(std::max(scale, 0));
}

int arith_exact_scale(const Scalar& value) {
  return is_decimal_tag(value.tag()) ? value.decimal_scale() : 0;
}

Result<ArithmeticDomain> arith_decimal_promotion(const Scalar& left, const Scalar& right,
                                                 ArithmeticOp op) {
  const auto widens = [](ScalarTag tag) {
    return tag == ScalarTag::I128 || tag == ScalarTag::U128 || tag == ScalarTag::D256;
  };
  const bool wide = widens(left.tag()) || widens(right.tag());
  const int left_scale = arith_exact_scale(left);
  const int right_scale = arith_exact_scale(right);
  std::int8_t scale = 0;
  switch (op) {
    case ArithmeticOp::Addition:
    case ArithmeticOp::Subtraction:
    case ArithmeticOp::Remainder:
      scale = static_cast<std::int8_t>(std::max(left_scale, right_scale));
      break;
    case ArithmeticOp::Multiplication: {
      const int sum = left_scale + right_scale;
      if (sum < std::numeric_limits<std::int8_t>::min() ||
          sum > std::numeric_limits<std::int8_t>::max()) {
        return Error::arithmetic_overflow("multiplication", arith_decimal_type_name(wide));
      }
      scale = static_cast<std::int8_t>(sum);
      break;
    }
    case ArithmeticOp::Division: {
      VORTHAL_ASSIGN_OR_RETURN(scale, arith_quotient_scale(left, right, wide));
      break;
    }
  }
  auto checked = wide ? DataType::decimal(DataTypeTag::Decimal256, 76, scale)
                      : DataType::decimal(DataTypeTag::Decimal128, 38, scale);
  if (!checked.ok()) return Error::invalid_arithmetic(op, left, right, std::move(checked).error());
  return ArithmeticDomain(ArithmeticDomain::Decimal{wide, scale});
}

// ---------------------------------------------------------------------------
// Temporal values

enum class ArithTemporalClass : std::uint8_t { Date, Time, DateTime, Duration };

// What the temporal arithmetic reads of a date, time, datetime or duration.
struct ArithTemporalDescriptor {
  ScalarTag tag;
  TimeUnit unit;
  std::uint32_t zone;
  ArithTemporalClass temporal_class;
};

std::optional<ArithTemporalClass> arith_temporal_class_of_tag(ScalarTag tag) {
  switch (tag) {
    case ScalarTag::Date32:
    case ScalarTag::Date64: return ArithTemporalClass::Date;
    case ScalarTag::Time32:
    case ScalarTag::Time64: return ArithTemporalClass::Time;
    case ScalarTag::DateTime64: return ArithTemporalClass::DateTime;
    case ScalarTag::Duration32:
    case ScalarTag::Duration64: return ArithTemporalClass::Duration;
    default: return std::nullopt;
  }
}

std::optional<ArithTemporalClass> arith_temporal_class_of_type(const DataType& type) {
  switch (type.tag()) {
    case DataTypeTag::Date32:
    case DataTypeTag::Date64: return ArithTemporalClass::Date;
    case DataTypeTag::Time32:
    case DataTypeTag::Time64: return ArithTemporalClass::Time;
    case DataTypeTag::DateTime64: return ArithTemporalClass::DateTime;
    case DataTypeTag::Duration32:
    case DataTypeTag::Duration64: return ArithTemporalClass::Duration;
    default: return std::nullopt;
  }
}

std::optional<ArithTemporalDescriptor> arith_temporal_descriptor(const Scalar& value) {
  const auto temporal_class = arith_temporal_class_of_tag(value.tag());
  if (!temporal_class) return std::nullopt;
  const TemporalValue payload = value.temporal_value();
  return ArithTemporalDescriptor{value.tag(), payload.unit, payload.zone, *temporal_class};
}

DataType arith_descriptor_type(const ArithTemporalDescriptor& descriptor) {
  switch (descriptor.tag) {
    case ScalarTag::Date32: return DataType(DataTypeTag::Date32);
    case ScalarTag::Date64: return DataType(DataTypeTag::Date64);
    case ScalarTag::Time32: return DataType::time32(descriptor.unit);
    case ScalarTag::Time64: return DataType::time64(descriptor.unit);
    case ScalarTag::DateTime64: return DataType::datetime64(descriptor.unit, descriptor.zone);
    case ScalarTag::Duration32: return DataType::duration32(descriptor.unit);
    default: return DataType::duration64(descriptor.unit);
  }
}

StaticText arith_temporal_type_name(const DataType& type) {
  switch (type.tag()) {
    case DataTypeTag::DateTime64: return "datetime64";
    case DataTypeTag::Date32: return "date32";
    case DataTypeTag::Date64: return "date64";
    case DataTypeTag::Time32: return "time32";
    case DataTypeTag::Time64: return "time64";
    case DataTypeTag::Duration32: return "duration32";
    case DataTypeTag::Duration64: return "duration64";
    default: return "temporal";
  }
}

// Day 0 to nanosecond 4; every interval layout 5, which is not a fixed unit.
int arith_unit_fineness(TimeUnit unit) {
  const int code = static_cast<int>(unit);
  return code <= 4 ? code : 5;
}

// The unit counts of a promoted datatype are converted in: days for date32,
// milliseconds for date64, the datatype's own unit otherwise.
TimeUnit arith_conversion_unit(const DataType& type) {
  switch (type.tag()) {
    case DataTypeTag::Date32: return TimeUnit::Day;
    case DataTypeTag::Date64: return TimeUnit::Millisecond;
    default: return type.unit();
  }
}

Result<std::int64_t> arith_temporal_count_or_error(const Scalar& value, TimeUnit unit,
                                                   ArithmeticOp op, const Scalar& other) {
  if (const auto count = temporal_count(value, unit)) return *count;
  return arith_invalid(op, value, other, "temporal unit conversion is inexact or out of range");
}

bool arith_zones_differ_in_naivety(std::uint32_t a, std::uint32_t b) {
  return (a == ZONE_NAIVE) != (b == ZONE_NAIVE);
}

constexpr std::string_view ARITH_NAIVE_AND_ZONED =
    "zoned and timezone-naive temporal values cannot be subtracted";

// The finer of two units; the left one on equal fineness.
TimeUnit arith_finer_unit(TimeUnit left, TimeUnit right) {
  return arith_unit_fineness(right) > arith_unit_fineness(left) ? right : left;
}

Error arith_unfixed_duration_unit(ArithmeticOp op, const Scalar& left, const Scalar& right,
                                  bool wide) {
  const Error refusal = Error::invalid_data_type(
      wide ? StaticText("Duration64") : StaticText("Duration32"),
      "unit must be day, second, millisecond, microsecond, or nanosecond");
  return arith_invalid(op, left, right, refusal.message());
}

Result<ArithmeticDomain> arith_temporal_promotion(const Scalar& left, const Scalar& right,
                                                  const ArithTemporalDescriptor& l,
                                                  const ArithTemporalDescriptor& r,
                                                  ArithmeticOp op) {
  const bool left_duration = l.temporal_class == ArithTemporalClass::Duration;
  const bool right_duration = r.temporal_class == ArithTemporalClass::Duration;
  const auto duration_sum = [&]() -> Result<ArithmeticDomain> {
    const bool wide = l.tag == ScalarTag::Duration64 || r.tag == ScalarTag::Duration64;
    const TimeUnit unit = arith_finer_unit(l.unit, r.unit);
    if (!is_fixed_time_unit(unit)) return arith_unfixed_duration_unit(op, left, right, wide);
    return ArithmeticDomain(ArithmeticDomain::Temporal{wide ? DataType::duration64(unit)
                                                            : DataType::duration32(unit)});
  };
  if (op == ArithmeticOp::Addition) {
    if (!left_duration && right_duration) {
      return ArithmeticDomain(ArithmeticDomain::Temporal{arith_descriptor_type(l)});
    }
    if (left_duration && !right_duration) {
      return ArithmeticDomain(ArithmeticDomain::Temporal{arith_descriptor_type(r)});
    }
    if (left_duration && right_duration) return duration_sum();
  } else if (op == ArithmeticOp::Subtraction) {
    if (!left_duration && right_duration) {
      return ArithmeticDomain(ArithmeticDomain::Temporal{arith_descriptor_type(l)});
    }
    if (left_duration && right_duration) return duration_sum();
    if (!left_duration && l.temporal_class == r.temporal_class) {
      if (arith_zones_differ_in_naivety(l.zone, r.zone)) {
        return arith_invalid(op, left, right, ARITH_NAIVE_AND_ZONED);
      }
      const TimeUnit unit = arith_finer_unit(l.unit, r.unit);
      if (!is_fixed_time_unit(unit)) return arith_unfixed_duration_unit(op, left, right, true);
      return ArithmeticDomain(ArithmeticDomain::Temporal{DataType::duration64(unit)});
    }
  }
  return arith_invalid(op, left, right,
                       "temporal arithmetic supports temporal +/- duration, temporal "
                       "subtraction, and duration +/- duration");
}

// duration × integer, integer × duration and duration ÷ integer (exact).
Result<Scalar> arith_duration_scaling(const Scalar& left, ArithmeticOp op, const Scalar& right,
                                      const DataType& type) {
  const bool duration_left = arith_is_duration_tag(left.tag());
  if (op != ArithmeticOp::Multiplication && !(op == ArithmeticOp::Division && duration_left)) {
    return arith_invalid(op, left, right,
                         "durations support multiplication by an integer and exact division by "
                         "an integer");
  }
  const StaticText name = arithmetic_op_name(op);
  const StaticText type_name = arith_temporal_type_name(type);
  const Scalar& duration = duration_left ? left : right;
  const Scalar& integer = duration_left ? right : left;
  const TemporalValue payload = duration.temporal_value();
  const Int256 count(payload.count);
  const Int256 factor = integer.exact_coefficient()->first;
  std::optional<Int256> out;
  if (op == ArithmeticOp::Multiplication) {
    out = count.checked_mul(factor);
  } else {
    if (factor.is_zero()) return Error::division_by_zero(name);
    if (!count.checked_rem(factor)->is_zero()) return Error::inexact_arithmetic(name, type_name);
    out = count.checked_div(factor);
  }
  const std::optional<Int128> narrow = out ? out->to_i128() : std::nullopt;
  if (!narrow || !arith_fits<std::int64_t>(*narrow)) {
    return Error::arithmetic_overflow(name, type_name);
  }
  // A refusal of the result datatype is reported as the overflow of the
  // operation.
  if (auto result = temporal_from_count(type, static_cast<std::int64_t>(*narrow), payload.unit);
      result.ok()) {
    return std::move(result).value();
  }
  return Error::arithmetic_overflow(name, type_name);
}

Result<Scalar> arith_temporal_domain(const Scalar& left, ArithmeticOp op, const Scalar& right,
                                     const DataType& type) {
  const auto type_class = arith_temporal_class_of_type(type);
  const bool duration_type = type_class == ArithTemporalClass::Duration;
  const bool left_duration = arith_is_duration_tag(left.tag());
  const bool right_duration = arith_is_duration_tag(right.tag());
  if (duration_type && ((left_duration && is_integer_tag(right.tag())) ||
                        (is_integer_tag(left.tag()) && right_duration))) {
    return arith_duration_scaling(left, op, right, type);
  }
  if (op != ArithmeticOp::Addition && op != ArithmeticOp::Subtraction) {
    return arith_invalid(op, left, right,
                         "temporal multiplication, division, and remainder are undefined");
  }
  const auto l = arith_temporal_descriptor(left);
  if (!l) return arith_invalid(op, left, right, "left operand is not temporal");
  const auto r = arith_temporal_descriptor(right);
  if (!r) return arith_invalid(op, left, right, "right operand is not temporal");
  if (!type_class) return arith_invalid(op, left, right, "the promoted datatype is not temporal");
  const TimeUnit unit = arith_conversion_unit(type);
  std::int64_t a = 0;
  std::int64_t b = 0;
  if (right_duration && l->temporal_class == *type_class) {
    VORTHAL_ASSIGN_OR_RETURN(a, arith_temporal_count_or_error(left, unit, op, right));
    VORTHAL_ASSIGN_OR_RETURN(b, arith_temporal_count_or_error(right, unit, op, left));
  } else if (op == ArithmeticOp::Addition && left_duration && !right_duration &&
             r->temporal_class == *type_class) {
    VORTHAL_ASSIGN_OR_RETURN(b, arith_temporal_count_or_error(right, unit, op, left));
    VORTHAL_ASSIGN_OR_RETURN(a, arith_temporal_count_or_error(left, unit, op, right));
  } else if (op == ArithmeticOp::Subtraction && !left_duration && !right_duration &&
             l->temporal_class == r->temporal_class && duration_type) {
    if (arith_zones_differ_in_naivety(l->zone, r->zone)) {
      return arith_invalid(op, left, right, ARITH_NAIVE_AND_ZONED);
    }
    VORTHAL_ASSIGN_OR_RETURN(a, arith_temporal_count_or_error(left, unit, op, right));
    VORTHAL_ASSIGN_OR_RETURN(b, arith_temporal_count_or_error(right, unit, op, left));
  } else {
    return arith_invalid(op, left, right, "operands do not match the promoted temporal result");
  }
  const StaticText name = arithmetic_op_name(op);
  std::int64_t count = 0;
  const bool overflow = op == ArithmeticOp::Addition ? __builtin_add_overflow(a, b, &count)
                                                     : __builtin_sub_overflow(a, b, &count);
  if (!overflow) {
    if (auto result = temporal_from_count(type, count, unit); result.ok()) {
      return std::move(result).value();
    }
  }
  return Error::arithmetic_overflow(name, arith_temporal_type_name(type));
}

// ---------------------------------------------------------------------------
// Promotion and concatenation

Result<ArithmeticDomain> arith_promote(const Scalar& left, const Scalar& right,
                                       ArithmeticOp op) {
  const ScalarTag left_tag = left.tag();
  const ScalarTag right_tag = right.tag();
  const auto li = arith_integer_class(left_tag);
  const auto ri = arith_integer_class(right_tag);
  if (li && ri) {
    if (li->is_signed == ri->is_signed) {
      return ArithmeticDomain(
          ArithmeticDomain::Integer{std::max(li->bits, ri->bits), li->is_signed});
    }
    const std::uint16_t signed_bits = li->is_signed ? li->bits : ri->bits;
    const std::uint16_t unsigned_bits = li->is_signed ? ri->bits : li->bits;
    for (const std::uint16_t width : {16, 32, 64, 128}) {
      if (width >= signed_bits && width > unsigned_bits) {
        return ArithmeticDomain(ArithmeticDomain::Integer{width, true});
      }
    }
    return arith_invalid(op, left, right, "the integer widths have no lossless common promotion");
  }
  if (arith_is_duration_tag(left_tag) && ri &&
      (op == ArithmeticOp::Multiplication || op == ArithmeticOp::Division)) {
    return ArithmeticDomain(
        ArithmeticDomain::Temporal{arith_descriptor_type(*arith_temporal_descriptor(left))});
  }
  if (li && arith_is_duration_tag(right_tag) && op == ArithmeticOp::Multiplication) {
    return ArithmeticDomain(
        ArithmeticDomain::Temporal{arith_descriptor_type(*arith_temporal_descriptor(right))});
  }
  if (is_decimal_tag(left_tag) || is_decimal_tag(right_tag)) {
    const bool left_exact = li || is_decimal_tag(left_tag);
    const bool right_exact = ri || is_decimal_tag(right_tag);
    if (!left_exact || !right_exact) {
      return arith_invalid(op, left, right,
                           "exact decimals cannot mix with approximate or non-numeric values");
    }
    return arith_decimal_promotion(left, right, op);
  }
  const bool left_float = is_float_tag(left_tag);
  const bool right_float = is_float_tag(right_tag);
  const auto float_bits = [](ScalarTag tag) -> std::uint8_t {
    return tag == ScalarTag::F16 ? 16 : tag == ScalarTag::F32 ? 32 : 64;
  };
  if (left_float && right_float) {
    return ArithmeticDomain(
        ArithmeticDomain::Float{std::max(float_bits(left_tag), float_bits(right_tag))});
  }
  if ((left_float && ri) || (li && right_float)) {
    return ArithmeticDomain(ArithmeticDomain::Float{64});
  }
  if (left_float || right_float) {
    return arith_invalid(op, left, right, "floats combine only with floats or integers");
  }
  const auto l = arith_temporal_descriptor(left);
  const auto r = arith_temporal_descriptor(right);
  if (l && r) return arith_temporal_promotion(left, right, *l, *r, op);
  return arith_invalid(op, left, right, "expected numeric or compatible temporal operands");
}

std::span<const std::uint8_t> arith_text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Scalar arith_joined_text(std::string_view first, std::string_view second) {
  const std::size_t size = first.size() + second.size();
  if (size <= SmallString::INLINE_CAPACITY) {
    char buffer[SmallString::INLINE_CAPACITY];
    if (!first.empty()) std::memcpy(buffer, first.data(), first.size());
    if (!second.empty()) std::memcpy(buffer + first.size(), second.data(), second.size());
    return Scalar::string(SmallString(std::string_view(buffer, size)));
  }
  return Scalar::string(SmallString::from_shared(
      SharedBytes::concat(arith_text_bytes(first), arith_text_bytes(second))));
}

Scalar arith_joined_bytes(std::span<const std::uint8_t> first,
                          std::span<const std::uint8_t> second) {
  const std::size_t size = first.size() + second.size();
  if (size <= SmallBytes::INLINE_CAPACITY) {
    std::uint8_t buffer[SmallBytes::INLINE_CAPACITY];
    if (!first.empty()) std::memcpy(buffer, first.data(), first.size());
    if (!second.empty()) std::memcpy(buffer + first.size(), second.data(), second.size());
    return Scalar::byte_string(ScalarTag::Bytes,
                               SmallBytes::inline_bytes(std::span(buffer, size)));
  }
  return Scalar::bytes_from_shared(SharedBytes::concat(first, second));
}

void arith_append_rows(const Serie& serie, std::vector<Scalar>& rows) {
  if (serie.is_run()) {
    const auto values = serie.run_values();
    rows.insert(rows.end(), values.begin(), values.end());
    return;
  }
  const std::size_t length = serie.len();
  for (std::size_t i = 0; i < length; ++i) rows.push_back(serie.row(i));
}

// The concatenation an addition of the two operands stands for, if any.
std::optional<Scalar> arith_concatenation(const Scalar& left, const Scalar& right) {
  const auto is_text_kind = [](ScalarTag tag) { return is_string_tag(tag) || is_code_tag(tag); };
  if (is_text_kind(left.tag()) && is_text_kind(right.tag())) {
    const auto first = left.as_str();
    const auto second = right.as_str();
    if (first && second) return arith_joined_text(*first, *second);
    return std::nullopt;
  }
  if (is_byte_tag(left.tag()) && is_byte_tag(right.tag())) {
    return arith_joined_bytes(*left.as_bytes(), *right.as_bytes());
  }
  if (left.tag() == ScalarTag::Serie && is_sequence_tag(right.tag())) {
    std::vector<Scalar> rows;
    rows.reserve(left.serie().len() + right.serie().len());
    arith_append_rows(left.serie(), rows);
    arith_append_rows(right.serie(), rows);
    return Scalar::sequence_from_rows(std::move(rows));
  }
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public operations

std::uint16_t f64_to_f16(double value) noexcept {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000u);
  const int exponent_field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent_field == 0x7FF) {
    return fraction != 0 ? CANONICAL_NAN_F16 : static_cast<std::uint16_t>(sign | 0x7C00u);
  }
  // Zero, and binary64 subnormals, which lie far below half the smallest
  // binary16 subnormal (2^-25).
  if (exponent_field == 0) return sign;
  const int exponent = exponent_field - 1023;
  if (exponent > 15) return static_cast<std::uint16_t>(sign | 0x7C00u);
  const std::uint64_t significand = fraction | (std::uint64_t{1} << 52);
  // Bits dropped from the 53-bit significand: binary16 keeps 11 significant
  // bits down to 2^-14, and a fixed step of 2^-24 below.
  const int shift = exponent >= -14 ? 42 : 28 - exponent;
  if (shift > 53) return sign;  // below half the smallest step
  std::uint64_t steps = significand >> shift;
  const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (steps & 1) != 0)) ++steps;
  // A normal value's exponent field sits above its 10 fraction bits; a
  // carry out of the fraction moves into the exponent, and a subnormal that
  // rounds up to 2^-14 becomes the smallest normal value by itself.
  std::uint64_t out = exponent >= -14
                          ? (static_cast<std::uint64_t>(exponent + 14) << 10) + steps
                          : steps;
  if (out > 0x7C00u) out = 0x7C00u;
  return static_cast<std::uint16_t>(sign | out);
}

std::uint16_t f32_to_f16(float value) noexcept { return f64_to_f16(static_cast<double>(value)); }

Result<Scalar> scalar_arithmetic(const Scalar& left, ArithmeticOp op, const Scalar& right,
                                 const ArithmeticDomain& domain) {
  if (const auto* integer = std::get_if<ArithmeticDomain::Integer>(&domain.value)) {
    return arith_integer_domain(left, op, right, *integer);
  }
  if (const auto* floating = std::get_if<ArithmeticDomain::Float>(&domain.value)) {
    return arith_float_domain(left, op, right, *floating);
  }
  if (const auto* decimal = std::get_if<ArithmeticDomain::Decimal>(&domain.value)) {
    return arith_decimal_domain(left, op, right, *decimal);
  }
  return arith_temporal_domain(left, op, right,
                               std::get<ArithmeticDomain::Temporal>(domain.value).type);
}

Result<Scalar> Scalar::arithmetic(const Scalar& left, const Scalar& right, ArithmeticOp op) {
  if (left.is_null() || right.is_null()) return Scalar::null();
  if (op == ArithmeticOp::Addition) {
    if (auto joined = arith_concatenation(left, right)) return std::move(*joined);
  }
  VORTHAL_ASSIGN_OR_RETURN(ArithmeticDomain domain, arith_promote(left, right, op));
  return scalar_arithmetic(left, op, right, domain);
}

std::optional<std::pair<Int256, std::int8_t>> Scalar::exact_coefficient() const {
  if (tag_ == ScalarTag::U128) return std::pair{Int256(integer_magnitude()), std::int8_t{0}};
  if (is_integer_tag(tag_)) return std::pair{Int256(*to_i128()), std::int8_t{0}};
  if (is_decimal_tag(tag_)) return std::pair{decimal_coefficient(), decimal_scale()};
  return std::nullopt;
}

Result<std::pair<Scalar, bool>> Scalar::float_to_width(const Scalar& value, unsigned width) {
  VORTHAL_CHECK(width == 16 || width == 32 || width == 64, "a float width is 16, 32 or 64");
  std::uint64_t input_bits = 0;
  unsigned input_width = 0;
  switch (value.tag()) {
    case ScalarTag::F16:
      input_bits = value.f16_bits_value();
      input_width = 16;
      break;
    case ScalarTag::F32:
      input_bits = std::bit_cast<std::uint32_t>(value.f32_value());
      input_width = 32;
      break;
    case ScalarTag::F64:
      input_bits = std::bit_cast<std::uint64_t>(value.f64_value());
      input_width = 64;
      break;
    default:
      return Error::invalid_record("$", "validated float value could not be canonicalized");
  }
  const double wide = *value.as_f64();
  std::uint64_t output_bits = 0;
  Scalar out;
  if (width == 16) {
    const std::uint16_t bits = f64_to_f16(wide);
    output_bits = bits;
    out = Scalar::f16_bits(bits);
  } else if (width == 32) {
    const float narrow = arith_narrow_f32(wide);
    output_bits = std::bit_cast<std::uint32_t>(narrow);
    out = Scalar::f32(narrow);
  } else {
    const double same =
        std::isnan(wide) ? std::bit_cast<double>(CANONICAL_NAN_F64) : wide;
    output_bits = std::bit_cast<std::uint64_t>(same);
    out = Scalar::f64(same);
  }
  const bool changed = width != input_width || output_bits != input_bits;
  return std::pair{std::move(out), changed};
}

Error Error::invalid_arithmetic(ArithmeticOp op, const Scalar& left, const Scalar& right,
                                Error inner) {
  return Error::invalid_arithmetic(arithmetic_op_name(op), arith_kind_text(left),
                                   arith_kind_text(right), inner.message());
}

}  // namespace vorthal
