// core/decimal/decimal_text.h: the text of decimal values, a coefficient and
// a scale, and the reader of decimal numbers written as text.
//
// A decimal value is coefficient × 10^-scale, the scale a signed 8-bit count
// of fraction digits. Text is always exact: the writer never uses an exponent
// and the reader refuses digits the target scale cannot hold instead of
// rounding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/result.h"

namespace vorthal {

class Scalar;

class DataType;

// Decimal
//
// The text of decimal values of every coefficient width.
struct Decimal {
  Decimal() = delete;

  // write_text
  //
  // Appends the decimal text of coefficient × 10^-scale: "-" for a negative
  // coefficient; for a positive scale the digits with a point that many
  // digits from the right, padded with zeros after "0." when the digits are
  // fewer (-5 at scale 3 is -0.005); for a negative scale the digits and as
  // many zeros as its magnitude (12 at scale -3 is 12000). Trailing fraction
  // zeros are kept and zero keeps its scale: 0.00 at scale 2, 000 at -2.
  static void write_text(std::string& out, const Int256& coefficient, std::int8_t scale);

  // to_text
  //
  // The text write_text writes, as a new string of exactly its length, for a
  // coefficient of 32, 64, 128 or 256 bits (widened with its sign).
  static std::string to_text(std::int32_t coefficient, std::int8_t scale);
  static std::string to_text(std::int64_t coefficient, std::int8_t scale);
  static std::string to_text(__int128 coefficient, std::int8_t scale);
  static std::string to_text(const Int256& coefficient, std::int8_t scale);

  // rescale
  //
  // The coefficient of a decimal scalar (any width) restated exactly at the
  // target scale, as a signed 128-bit integer. None for a scalar that is not a
  // decimal, a coefficient outside the signed 128-bit range, an overflow when
  // raising the scale, a scale lowered by more than 38 (even for zero) and a
  // division by a power of ten that leaves a remainder.
  static std::optional<__int128> rescale(const Scalar& value, std::int8_t target);

  // rescale_256
  //
  // The same in 256-bit arithmetic, with no bound on the scale difference:
  // one exact step of ten per unit of scale.
  static std::optional<Int256> rescale_256(const Scalar& value, std::int8_t target);
};

// DecimalTextValue
//
// A decimal number read from text for a decimal datatype: its coefficient at
// the datatype's scale. For a decimal256 datatype the coefficient is any
// Int256; for decimal32, decimal64 and decimal128 it fits a signed 128-bit
// integer, and the value stands for a decimal128 one.
struct DecimalTextValue {
  Int256 coefficient;
  std::int8_t scale;
  bool is_decimal256;

  friend bool operator==(const DecimalTextValue&, const DecimalTextValue&) = default;
};

// parse_decimal_coefficient
//
// Reads a decimal number for a decimal datatype, restated exactly at its
// scale (its precision is not checked here). The text is an optional "+" or
// "-", digits with at most one "." (digits on at least one side), and an
// optional exponent: "e" or "E", an optional sign and digits; nothing else,
// no white space. Zero is zero at any exponent.
//
// Fails with Parse "decimal" at byte 0 for "invalid decimal exponent" (the
// exponent is read first: empty, a lone sign, a non-digit, or outside -2^31+1
// to 2^31-1) and "invalid decimal digits"; and with InvalidRecord at "$" for
// "{datatype} is not a decimal datatype", "decimal coefficient exceeds 256
// bits", "decimal scale is too large" (2^31 fraction digits or more, or a
// scale difference outside 32 bits), "decimal has more fractional digits than
// the field allows" and, below decimal256, "decimal coefficient exceeds 128
// bits".
Result<DecimalTextValue> parse_decimal_coefficient(const DataType& type, std::string_view text);

}  // namespace vorthal
