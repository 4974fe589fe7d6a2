// Decimal::rescale and Decimal::rescale_256: decimal scalars restated at
// another scale.
#include <optional>

#include "core/decimal/decimal_text.h"
#include "core/decimal/int256.h"
#include "core/decimal/pow10.h"
#include "core/scalar/scalar.h"

namespace vorthal {

std::optional<__int128> Decimal::rescale(const Scalar& value, std::int8_t target) {
  if (!is_decimal_tag(value.tag())) return std::nullopt;
  const Int256 wide = value.decimal_coefficient();
  if (!wide.fits_i128()) return std::nullopt;
  const __int128 coefficient = *wide.to_i128();
  const int source = value.decimal_scale();
  if (target == source) return coefficient;
  if (target > source) {
    __int128 result = coefficient;
    for (int step = source; step < target; ++step) {
      if (__builtin_mul_overflow(result, __int128{10}, &result)) return std::nullopt;
    }
    return result;
  }
  const int difference = source - target;
  if (difference > 38) return std::nullopt;
  // 10^38 fits the signed range, so the signed quotient is well defined.
  const auto signed_divisor = static_cast<__int128>(pow10_u128(difference));
  const __int128 quotient = coefficient / signed_divisor;
  if (quotient * signed_divisor != coefficient) return std::nullopt;
  return quotient;
}

std::optional<Int256> Decimal::rescale_256(const Scalar& value, std::int8_t target) {
  if (!is_decimal_tag(value.tag())) return std::nullopt;
  return Int256::rescale(value.decimal_coefficient(), value.decimal_scale(), target);
}

}  // namespace vorthal
