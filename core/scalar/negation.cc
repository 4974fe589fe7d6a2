#include "core/scalar/negation.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/scalar/arithmetic.h"
#include "core/scalar/temporal_count.h"

namespace vorthal {

namespace {

constexpr StaticText NEGATION = "negation";

StaticText negation_kind_text(const Scalar& value) {
  // Kind names live in the static kind table.
  return StaticText::unchecked(value.kind_name());
}

Error negation_overflow(const Scalar& value) {
  return Error::arithmetic_overflow(NEGATION, negation_kind_text(value));
}

// The negation of a signed integer kind, in the same kind.
Result<Scalar> negate_signed_integer(const Scalar& value) {
  const Int128 v = *value.to_i128();
  switch (value.tag()) {
    case ScalarTag::I8:
      if (v == std::numeric_limits<std::int8_t>::min()) return negation_overflow(value);
      return Scalar::i8(static_cast<std::int8_t>(-v));
    case ScalarTag::I16:
      if (v == std::numeric_limits<std::int16_t>::min()) return negation_overflow(value);
      return Scalar::i16(static_cast<std::int16_t>(-v));
    case ScalarTag::I32:
      if (v == std::numeric_limits<std::int32_t>::min()) return negation_overflow(value);
      return Scalar::i32(static_cast<std::int32_t>(-v));
    case ScalarTag::I64:
      if (v == std::numeric_limits<std::int64_t>::min()) return negation_overflow(value);
      return Scalar::i64(static_cast<std::int64_t>(-v));
    default:  // I128
      if (v == std::numeric_limits<Int128>::min()) return negation_overflow(value);
      return Scalar::i128(-v);
  }
}

// The negation of a decimal, in the same kind and scale.
Result<Scalar> negate_decimal(const Scalar& value) {
  const std::int8_t scale = value.decimal_scale();
  if (value.tag() == ScalarTag::D256) {
    const std::optional<Int256> negated = value.decimal_coefficient().checked_neg();
    if (!negated) return negation_overflow(value);
    return Scalar::d256(*negated, scale);
  }
  const Int128 c = value.narrow_decimal_coefficient();
  switch (value.tag()) {
    case ScalarTag::D32:
      if (c == std::numeric_limits<std::int32_t>::min()) return negation_overflow(value);
      return Scalar::d32(static_cast<std::int32_t>(-c), scale);
    case ScalarTag::D64:
      if (c == std::numeric_limits<std::int64_t>::min()) return negation_overflow(value);
      return Scalar::d64(static_cast<std::int64_t>(-c), scale);
    default:  // D128
      if (c == std::numeric_limits<Int128>::min()) return negation_overflow(value);
      return Scalar::d128(-c, scale);
  }
}

Result<Scalar> negate_duration(const Scalar& value) {
  const TemporalValue payload = value.temporal_value();
  const bool narrow = value.tag() == ScalarTag::Duration32;
  const std::int64_t minimum = narrow ? std::numeric_limits<std::int32_t>::min()
                                      : std::numeric_limits<std::int64_t>::min();
  if (payload.count == minimum) return negation_overflow(value);
  if (!is_fixed_time_unit(payload.unit)) {
    return Error::invalid_record("$", narrow ? "duration32 requires a fixed temporal unit"
                                             : "duration64 requires a fixed temporal unit");
  }
  return Scalar::temporal(value.tag(), -payload.count, payload.unit, ZONE_NAIVE);
}

Scalar negate_f16(std::uint16_t bits) {
  const bool nan = (bits & 0x7C00) == 0x7C00 && (bits & 0x03FF) != 0;
  return Scalar::f16_bits(nan ? CANONICAL_NAN_F16 : static_cast<std::uint16_t>(bits ^ 0x8000));
}

Scalar negate_f32(float value) {
  if (std::isnan(value)) return Scalar::f32(std::bit_cast<float>(CANONICAL_NAN_F32));
  return Scalar::f32(std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) ^ 0x80000000u));
}

Scalar negate_f64(double value) {
  if (std::isnan(value)) return Scalar::f64(std::bit_cast<double>(CANONICAL_NAN_F64));
  return Scalar::f64(
      std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) ^ 0x8000000000000000ull));
}

}  // namespace

Result<Scalar> scalar_negate(const Scalar& value) {
  const ScalarTag tag = value.tag();
  if (tag == ScalarTag::Null) return Scalar::null();
  if (is_signed_integer_tag(tag)) return negate_signed_integer(value);
  switch (tag) {
    case ScalarTag::U8:
    case ScalarTag::U16:
    case ScalarTag::U32:
    case ScalarTag::U64: {
      // Each widening holds minus the largest value of its source.
      const Int128 negated = -static_cast<Int128>(value.integer_magnitude());
      if (tag == ScalarTag::U8) return Scalar::i16(static_cast<std::int16_t>(negated));
      if (tag == ScalarTag::U16) return Scalar::i32(static_cast<std::int32_t>(negated));
      if (tag == ScalarTag::U32) return Scalar::i64(static_cast<std::int64_t>(negated));
      return Scalar::i128(negated);
    }
    case ScalarTag::U128:
      return Error::invalid_arithmetic(NEGATION, "u128", std::nullopt,
                                       "u128 has no lossless signed promotion");
    case ScalarTag::F16:
      return negate_f16(value.f16_bits_value());
    case ScalarTag::F32:
      return negate_f32(value.f32_value());
    case ScalarTag::F64:
      return negate_f64(value.f64_value());
    case ScalarTag::D32:
    case ScalarTag::D64:
    case ScalarTag::D128:
    case ScalarTag::D256:
      return negate_decimal(value);
    case ScalarTag::Duration32:
    case ScalarTag::Duration64:
      return negate_duration(value);
    default:
      return Error::invalid_arithmetic(NEGATION, negation_kind_text(value), std::nullopt,
                                       "expected a signed number or duration");
  }
}

}  // namespace vorthal
