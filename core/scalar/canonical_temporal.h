// core/scalar/canonical_temporal.h: the canonical form of dates, times,
// datetimes, durations and intervals under their declared datatype.
//
// A temporal value is canonical when it is the declared kind, counts in the
// declared unit, carries the declared zone (the naive zone for everything but
// datetime64) and its count fits the declared width. A count is restated in
// another unit only when the restatement is exact; a value of another family
// (a time for a date, a duration for a datetime) or of another zone is refused,
// never converted. An interval is canonical when it has the declared layout
// and its components fit their widths; every interval is stored as months,
// days and nanoseconds.
//
// Every refusal is InvalidRecord at "$".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/result.h"
#include "core/scalar/canonical.h"
#include "core/scalar/scalar.h"
#include "core/scalar/temporal_count.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal {

// TemporalFamily
//
// The families of temporal values: date32 and date64, time32 and time64,
// datetime64, duration32 and duration64. An interval belongs to none.
enum class TemporalFamily : std::uint8_t { Date, Time, DateTime, Duration };

// temporal_family_of
//
// The family of a scalar kind; none for every kind but the dates, times,
// datetimes and durations.
std::optional<TemporalFamily> temporal_family_of(ScalarTag tag);

// temporal_count
//
// The count of a value in the declared unit, checked against the declared
// family and, for the datetime family, the declared zone:
//   - a value that is neither temporal nor an interval must be an integer of
//     any width within signed 64 bits, taken as a count of the declared unit
//     already ("expected a signed 64-bit temporal count");
//   - a temporal value must be of the declared family and carry the declared
//     zone when the family is datetime and a zone is given, the naive zone
//     otherwise; an interval never matches ("temporal family or timezone does
//     not match the declared datatype");
//   - its count is restated exactly from its own unit in the declared one
//     ("temporal count cannot be represented in the declared unit" for a unit
//     that is not fixed, a remainder or a count beyond 64 bits).
Result<std::int64_t> temporal_count(const Scalar& value, TimeUnit unit, TemporalFamily family,
                                    std::optional<Timezone> zone);

// interval_part_i32
//
// The value of an integer of any width that fits signed 32 bits; any other
// value fails with InvalidRecord at "$" and the refusal message.
Result<std::int32_t> interval_part_i32(const Scalar& value, std::string_view refusal);

// canonical_interval
//
// The canonical form of a value under an interval of the layout:
//   - an interval is kept when its layout is the declared one, else refused
//     ("interval layout does not match the declared datatype");
//   - year_month: an integer within 32 bits counts months ("interval month
//     count does not fit signed 32 bits", also for a value that is not an
//     integer);
//   - day_time: a sequence of exactly two integers, days and milliseconds,
//     each within 32 bits ("expected a [days, milliseconds] interval",
//     "day_time interval requires exactly two components", "interval day
//     count does not fit signed 32 bits", "interval millisecond count does
//     not fit signed 32 bits");
//   - month_day_nano: a sequence of exactly three integers, months and days
//     within 32 bits and nanoseconds within 64 bits, the nanoseconds checked
//     first ("expected a [months, days, nanoseconds] interval",
//     "month_day_nano interval requires exactly three components", "interval
//     nanosecond count does not fit signed 64 bits", then the month and day
//     messages);
//   - any other layout is "invalid interval layout".
// A value built from integers is always changed.
Result<CanonicalScalar> canonical_interval(TimeUnit layout, const Scalar& value);

// temporal_eq
//
// True when both values are the same temporal kind with the same count, unit
// and zone, or both intervals with the same months, days, nanoseconds and
// layout. False for every other pair (a date32 and a date64 of the same day
// differ).
bool temporal_eq(const Scalar& a, const Scalar& b);

// canonicalize_temporal
//
// The canonical form of an already coerced value under a temporal datatype
// (datetime64, date32, date64, time32, time64, duration32, duration64) or an
// interval. The count comes first (temporal_count with the datatype's unit:
// day for date32, millisecond for date64), then the datatype's checks:
//   date32: "date32 count does not fit signed 32 bits";
//   time32: "time32 count does not fit signed 32 bits", then "time32 unit
//     must be second or millisecond";
//   time64: "time64 unit must be microsecond or nanosecond";
//   duration32: "duration32 count does not fit signed 32 bits", then
//     "duration32 requires a fixed temporal unit";
//   duration64: "duration64 requires a fixed temporal unit";
//   datetime64: "datetime64 requires an Arrow time unit".
// The canonical value is the declared kind with the declared unit and zone;
// `changed` is false exactly when it is temporal_eq to the value. An interval
// goes through canonical_interval with the datatype's layout. Any other
// datatype is a broken invariant.
Result<CanonicalScalar> canonicalize_temporal(const DataType& type, const Scalar& value);

}  // namespace vorthal
