// core/scalar/leaf_check.h: whether a leaf datatype accepts a scalar, the
// range checks of integer, decimal and interval targets behind it, and the
// flattening of sequence values into runs of rows.
//
// DataType::check_scalar (declared in core/datatype/datatype.h, defined in
// leaf_check.cc) answers for one datatype and one scalar: nothing when the
// datatype accepts the scalar, else a Rejection with an empty path. It
// converts nothing: a temporal or decimal value in another unit or scale is
// restated only to see that it fits. Most refusals read "expected {wanted},
// got {kind}", the kind being Scalar::kind_name ("i16", "date64", "string").
// Nested datatypes are handed to the check walk of core/scalar/field_value.h
// (check_value), which calls back here for their leaves.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/scalar/field_value.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// expected_got_error
//
// The rejection "expected {wanted}, got {kind of the value}", empty path.
Rejection expected_got_error(std::string_view wanted, const Scalar& value);

// expect_boolean
//
// expected_got_error for the boolean datatype: "expected boolean, got {kind}".
Rejection expect_boolean(const Scalar& value);

// check_integer_range
//
// Accepts an integer scalar of any width whose value lies from min to max.
// A non-integer, a u128 of 2^127 or more and a value out of range are all
// "expected {expected}, got {kind}".
std::optional<Rejection> check_integer_range(const Scalar& value, Int128 min, Int128 max,
                                             std::string_view expected);

// check_unsigned_bound
//
// Accepts an integer scalar of any width, u128 read in full, that is not
// negative and not above max; otherwise "expected {expected}, got {kind}".
std::optional<Rejection> check_unsigned_bound(const Scalar& value, UInt128 max,
                                              std::string_view expected);

// check_integer_components
//
// Accepts a sequence of one integer per width (32 or 64), each within the
// signed range of its width. Refusals: "expected {expected}, got {kind}" for
// a value that is no sequence; "{expected} requires {n} integer components,
// got {k}"; a component's check_integer_range refusal under its index
// ("$[1]").
std::optional<Rejection> check_integer_components(const Scalar& value,
                                                  std::span<const unsigned> widths,
                                                  std::string_view expected);

// check_decimal_integer
//
// Accepts an integer scalar read as an unscaled coefficient that fits the
// physical width (32, 64 or 128 bits) and has at most `precision` decimal
// digits (zero has one). Refusals: "expected unscaled decimal integer, got
// {kind}" for a non-integer or a u128 of 2^127 or more, else "decimal value
// exceeds precision {p} or physical width {w}".
std::optional<Rejection> check_decimal_integer(const Scalar& value, std::uint8_t precision,
                                               unsigned width);

// check_decimal256
//
// Accepts a decimal scalar of any width restated exactly at the scale
// (Decimal::rescale_256), or an integer scalar taken as the coefficient as
// it is, whose coefficient has at most `precision` digits. Refusals:
// "expected d256, got {kind}" for another kind, an inexact restatement or a
// u128 of 2^127 or more; "decimal256 value exceeds precision {p}".
std::optional<Rejection> check_decimal256(const Scalar& value, std::uint8_t precision,
                                          std::int8_t scale);

namespace temporal {

// check_date64_millis
//
// Accepts an integer scalar that fits signed 64 bits and is a whole number
// of days in milliseconds (a multiple of 86,400,000). Refusals: "date64 must
// be signed 64-bit whole-day milliseconds"; "expected date64 whole-day
// milliseconds, got {kind}" for a non-integer or a u128 of 2^127 or more.
std::optional<Rejection> check_date64_millis(const Scalar& value);

}  // namespace temporal

// into_row_run
//
// A sequence value that holds a column becomes a "serie" holding the
// column's rows as a run (without the column's field); a sequence that holds
// a run, and every other value, is answered as it is.
Scalar into_row_run(Scalar value);

}  // namespace vorthal
