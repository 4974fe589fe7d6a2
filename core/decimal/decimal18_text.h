// core/decimal/decimal18_text.h: the reader of fixed-point decimal texts with 18
// fractional digits, as prices and quantities arrive in FIX fields and tables.
#pragma once

#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// iceberg_decimal_from_text
//
// Reads a decimal text into a signed 128-bit count of 10^-18 units, strictly
// between -10^38 and 10^38. Blanks (space, tab, line feed, form feed, carriage
// return) around the text are skipped, and an empty text reads as 0. It takes
// an optional sign, digits with at most one point, the group separators space,
// "'", "," and "_" between digits before the point, and an exponent after "e"
// or "E" that fits signed 32 bits. Fraction digits past the eighteenth are cut
// toward zero. Fails with a Parse error of "decimal" at byte 0 whose message is
// "expected a decimal", "expected an exponent" or "expected at most 38 digits",
// then ": " and the input as given.
Result<__int128> iceberg_decimal_from_text(std::string_view text);

}  // namespace vorthal
