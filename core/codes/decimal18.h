// core/codes/decimal18.h: numeric values as fixed-point amounts with 18 fractional
// digits, the one numeric form of prices, quantities and amounts derived from
// FIX messages.
#pragma once

#include <optional>
#include <string>

namespace vorthal {

class Scalar;

// to_decimal18
//
// The value of a scalar as a signed 128-bit count of 10^-18 units, of
// magnitude below 10^38, or none when it cannot be represented. Decimals are
// restated exactly at scale 18; integers within the signed 64-bit range are
// multiplied by 10^18; texts (strings and codes) are read as decimal texts;
// floats are read through their shortest round-trip digits in plain notation
// (so 0.1 is exactly 10^17). Every other kind, and every failure, gives none.
std::optional<__int128> to_decimal18(const Scalar& value);

// shortest_plain_text
//
// A finite binary64 in plain decimal notation with the fewest significant
// digits that read back as the same number: no exponent, and no fractional
// part for an integral value (12345678901234567890.0 is
// "12345678901234567000", 0.001 is "0.001").
std::string shortest_plain_text(double value);

}  // namespace vorthal
