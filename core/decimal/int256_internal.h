// core/decimal/int256_internal.h: reading runs of decimal digits into an
// Int256, shared by Int256::from_str and the decimal text reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/decimal/int256.h"

namespace vorthal::int256_internal {

// Why a run of digits is no Int256.
enum class DigitsFault : std::uint8_t { None, Exceeds256Bits, OutsideSignedRange };

struct DigitsReading {
  Int256 value;
  DigitsFault fault;
};

// read_digits
//
// The integer whose decimal digits are `high` followed by `low`, negated when
// `negative`. Both hold ASCII digits only (the caller has checked) and may
// start with any number of zeros; together they may be empty (zero). The
// fault says whether the magnitude needs more than 256 bits or leaves the
// signed range (2^255 is accepted only when negative); the value is then 0.
DigitsReading read_digits(bool negative, std::string_view high, std::string_view low) noexcept;

}  // namespace vorthal::int256_internal
