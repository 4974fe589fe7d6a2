// core/decimal/pow10.h: powers of ten in 128 bits, for the decimal readers
// and rescaling.
#pragma once

namespace vorthal {

// 10^exponent as an unsigned 128-bit number; the exponent must be 0 to 38.
constexpr unsigned __int128 pow10_u128(int exponent) {
  unsigned __int128 value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

static_assert(pow10_u128(38) / pow10_u128(19) == pow10_u128(19));

}  // namespace vorthal
