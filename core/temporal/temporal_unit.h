// core/temporal/temporal_unit.h: TimeUnit, the one-byte unit of temporal values and the
// layout of intervals, with its names and the reader of its text spellings.
//
// Every list of units is generated from VORTHAL_FOR_EACH_TIME_UNIT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.h"

namespace vorthal {

// The units in code order: name of the enumerator, code, canonical name, short
// name. Day to Nanosecond are the resolutions of temporal values (Day for
// dates); YearMonth, DayTime and MonthDayNano are the layouts of intervals.
#define VORTHAL_FOR_EACH_TIME_UNIT(X)                           \
  X(Day, 0, "day", "d")                                         \
  X(Second, 1, "second", "s")                                   \
  X(Millisecond, 2, "millisecond", "ms")                        \
  X(Microsecond, 3, "microsecond", "us")                        \
  X(Nanosecond, 4, "nanosecond", "ns")                          \
  X(YearMonth, 5, "year_month", "year_month")                   \
  X(DayTime, 6, "day_time", "day_time")                         \
  X(MonthDayNano, 7, "month_day_nano", "month_day_nano")

enum class TimeUnit : std::uint8_t {
#define X(Name, Code, ...) Name = Code,
  VORTHAL_FOR_EACH_TIME_UNIT(X)
#undef X
};

inline constexpr std::size_t TIME_UNIT_COUNT = 8;

// time_unit_name
//
// The canonical name: "day", "second", "millisecond", "microsecond",
// "nanosecond", "year_month", "day_time" or "month_day_nano".
std::string_view time_unit_name(TimeUnit unit);

// time_unit_short_name
//
// The short name that datatype texts and messages write: "d", "s", "ms", "us",
// "ns", and for the interval layouts their canonical names.
std::string_view time_unit_short_name(TimeUnit unit);

// TemporalUnit
//
// The reader of unit texts; not a value type.
struct TemporalUnit {
  TemporalUnit() = delete;

  // from_str
  //
  // Reads a unit or interval layout by its name or an alias. Unicode white
  // space around the text is ignored; a trimmed text of exactly the micro sign
  // or the Greek mu followed by "s" or "S" is the microsecond. Otherwise the
  // text is folded (tabs, line feeds, form feeds, carriage returns, spaces,
  // "-" and "_" dropped anywhere, ASCII letters lowered) and must equal an
  // alias exactly: "d", "day", "days"; "s", "sec", "secs", "second",
  // "seconds"; "ms", "milli", "millis", "millisecond", "milliseconds"; "us",
  // "micro", "micros", "microsecond", "microseconds"; "ns", "nano", "nanos",
  // "nanosecond", "nanoseconds"; "year", "years", "yearmonth", "yeartomonth",
  // "yearstomonths"; "daytime", "daytotime", "daystotime", "daytosecond",
  // "daystoseconds"; "monthdaynano", "monthdaynanos", "monthdaynanosecond",
  // "monthdaynanoseconds".
  //
  // Fails with Parse "time unit", "unknown temporal resolution or interval
  // layout" at the first character after the leading white space that no unit
  // name can hold (anything but an ASCII letter or digit, the dropped
  // separators, U+00B5 and U+03BC), or where the trimmed text begins when
  // there is none.
  static Result<TimeUnit> from_str(std::string_view text);
};

}  // namespace vorthal
