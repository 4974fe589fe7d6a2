// core/scalar/temporal_count.h: counts of temporal values restated between units,
// and temporal values built from a count.
//
// The fixed units (day to nanosecond) have exact lengths in nanoseconds; a
// count is restated from one to another through nanoseconds in 128-bit
// arithmetic and only when the division is exact, so a restatement never
// truncates or wraps. The interval layouts have no length and restate only to
// themselves.
#pragma once

#include <cstdint>
#include <optional>

#include "core/result.h"
#include "core/temporal/temporal_unit.h"

namespace vorthal {

class DataType;
class Scalar;

// temporal_unit_nanoseconds
//
// The length of a fixed unit in nanoseconds: 86,400,000,000,000 for the day,
// 1,000,000,000 for the second, 1,000,000, 1,000 and 1 for the millisecond,
// microsecond and nanosecond. None for the interval layouts.
std::optional<std::int64_t> temporal_unit_nanoseconds(TimeUnit unit);

// is_fixed_time_unit
//
// True for day, second, millisecond, microsecond and nanosecond.
constexpr bool is_fixed_time_unit(TimeUnit unit) {
  return static_cast<std::uint8_t>(unit) <= static_cast<std::uint8_t>(TimeUnit::Nanosecond);
}

// rescale_temporal_count
//
// The count of `from` restated as a count of `to`: the count itself when the
// units are equal; otherwise count × nanoseconds(from) / nanoseconds(to),
// formed exactly in 128 bits. None when either unit is not fixed, when the
// division leaves a remainder and when the quotient does not fit signed 64
// bits.
std::optional<std::int64_t> rescale_temporal_count(std::int64_t count, TimeUnit from,
                                                   TimeUnit to);

// temporal_count
//
// The count of a date, time, datetime or duration value restated in the unit
// (rescale_temporal_count from the value's own unit). None for every other
// kind of value, the interval included, and where the restatement is refused.
std::optional<std::int64_t> temporal_count(const Scalar& value, TimeUnit unit);

// temporal_from_count
//
// A value of the temporal datatype from a count in the unit, the datatype's
// unit and zone carried (the naive zone for everything but datetime64):
//   datetime64: the unit must equal the datatype's (InvalidArithmetic
//     "temporal arithmetic" for "datetime64", "invalid result unit") and be
//     second to nanosecond (InvalidRecord at "$", "datetime64 requires an
//     Arrow time unit");
//   date32: unit day ("date32 unit must be day") and a 32-bit count
//     (ArithmeticOverflow "temporal arithmetic" overflows "date32");
//   date64: unit millisecond ("date64 unit must be millisecond");
//   time32: the datatype's unit, second or millisecond ("time32 unit must be
//     second or millisecond"), and a 32-bit count (overflows "time32");
//   time64: the datatype's unit, microsecond or nanosecond ("time64 unit must
//     be microsecond or nanosecond");
//   duration32: the datatype's unit, a fixed one ("duration32 requires a
//     fixed temporal unit"), and a 32-bit count (overflows "duration32");
//   duration64: the datatype's unit, a fixed one ("duration64 requires a
//     fixed temporal unit").
// The quoted reasons without a kind are InvalidRecord at "$". Any other
// datatype is InvalidArithmetic "temporal arithmetic" for "temporal",
// "invalid result unit".
Result<Scalar> temporal_from_count(const DataType& type, std::int64_t count, TimeUnit unit);

}  // namespace vorthal
