// core/scalar/temporal_text.h: the text forms of temporal values: the strict
// readers of dates, clock readings, date-times, timestamps and durations, and
// the writers whose output those readers read back to the same value.
//
// The readers are positional and allocation-free until they fail. Every
// failure is an Error of kind Parse naming a subject word ("date", "time",
// "datetime", "timestamp", "duration", or the caller's), the byte offset of
// the fault in the text the caller passed, and a fixed message. The
// resolution of a reading is the text's own: a clock without a fraction is in
// seconds, a fraction of 1 to 3 digits makes it milliseconds, 4 to 6
// microseconds, 7 to 9 nanoseconds.
//
// The calendar is the proleptic Gregorian one (core/temporal/timezone.h); divisions
// are floor divisions, so remainders are never negative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal::temporal {

// A date: days since 1970-01-01 and the byte after it.
struct DateReading {
  std::int32_t days;
  std::size_t end;
};

// A count of the resolution `unit` (second to nanosecond) and the byte after
// the text read. For a fraction the count is the fraction's value at its
// resolution (.5 is 500 milliseconds); for a clock, units since midnight; for
// a date-time, units since 1970-01-01T00:00:00 without a zone.
struct CountReading {
  std::int64_t count;
  TimeUnit unit;
  std::size_t end;
};

// A timestamp: units since the Unix epoch in UTC, the resolution and the zone.
struct TimestampReading {
  std::int64_t count;
  TimeUnit unit;
  Timezone zone;
};

// units_per_second
//
// 1, 1000, 1000000 or 1000000000 for second to nanosecond; none for the day
// and the interval layouts.
std::optional<std::int64_t> units_per_second(TimeUnit unit);

// parse_error
//
// The Parse error of the readers: the subject, the byte position and the
// message.
Error parse_error(StaticText subject, std::size_t position, ErrorText message);

// read_fraction
//
// The optional fraction of a second at `position`: none there (value 0 in
// seconds, end unmoved) unless the byte is "." or ",". After the separator, 1
// to 9 digits, with "_" allowed only between two digits ("a fraction
// separator sits between digits" at the "_"); no digit or a tenth digit fails
// with "fraction must hold 1 to 9 digits" after the separator.
Result<CountReading> read_fraction(std::string_view text, std::size_t position,
                                   StaticText subject);

// read_date
//
// A date at the start of the text, YYYY-MM-DD or YYYYMMDD (year 0000 to 9999).
// Fails with subject "date": "expected digits" at a field that is short or not
// digits, "unexpected separator" at byte 4 (or 7), "month must be 01 to 12" at
// the month, "no such day in this month" at the day. Text after the date is
// the caller's.
Result<DateReading> read_date(std::string_view text);

// read_clock
//
// A clock reading at `position`: HH:MM:SS or HHMMSS (hours 00 to 99, not
// range-checked), then read_fraction. Fails with the caller's subject:
// "expected digits", "unexpected separator", "clock reading out of range" (a
// minute or second above 59, at `position`).
Result<CountReading> read_clock(std::string_view text, std::size_t position, StaticText subject);

// parse_date
//
// The whole text as one date: its day count, or read_date's error, or
// "trailing text after the date" where the date ends.
Result<std::int32_t> parse_date(std::string_view text);

// parse_time
//
// The whole text as one time of day (subject "time"): read_clock at 0, then
// "trailing text after the time" where it ends when text follows. The count
// is taken modulo one day, so 24:00:00 reads as midnight.
Result<CountReading> parse_time(std::string_view text);

// parse_datetime
//
// A date, optionally followed by a clock, at the start of the text: after the
// date a space, "-", "T" or "t" separates the clock; a digit right after a
// YYYYMMDD date starts it directly; "Z", "z", "[" or "+" ends the reading at
// midnight (the end at that byte) so that a zone can follow; any other byte
// fails with "expected T between date and time". A date alone is midnight in
// seconds. An overflow fails with "datetime is out of range" at 0. Clock
// faults carry the subject; date faults carry "date".
Result<CountReading> parse_datetime(std::string_view text, StaticText subject);

// parse_timestamp
//
// The whole text as one instant with a zone (subject "timestamp"):
// parse_datetime, then "Z"/"z" (offset 0) or a "+"/"-" offset read by
// Timezone::from_str (whose error is answered unchanged; a zone that is no
// fixed offset fails with "expected a fixed offset"), then optionally "[zone]"
// naming the zone (read by Timezone::from_str), which labels the instant but
// does not move it. Without a bracket the zone is UTC for a zero offset and
// the fixed offset otherwise. Fails with "a timestamp needs Z or a zone
// offset", "timestamp is out of range", "trailing text after the zone",
// "unclosed zone bracket".
Result<TimestampReading> parse_timestamp(std::string_view text);

// read_two_digits
//
// The value 0 to 99 of two digits at `position`, else "expected digits"
// there (subject "duration").
Result<int> read_two_digits(std::string_view text, std::size_t position);

// combine_seconds
//
// whole × units_per_second(unit) + fraction; "duration is out of range" at 0
// (subject "duration") on overflow.
Result<std::int64_t> combine_seconds(std::int64_t whole, std::int64_t fraction, TimeUnit unit);

// parse_duration
//
// A duration (subject "duration"): an optional sign, then either ISO 8601
// components ("P", days, then "T" and hours, minutes, seconds; labels in
// either case, in any order and repeatable; only the seconds take a fraction)
// or a plain clock H...H:MM:SS with unbounded hours and an optional fraction.
// The resolution is that of the seconds' fraction, second without one. The
// end position of the answer is the text's length.
Result<CountReading> parse_duration(std::string_view text);

// format_date
//
// The date of a day count as YYYY-MM-DD; none when the year is outside 0000
// to 9999. append_date appends it and answers whether it did.
std::optional<std::string> format_date(std::int64_t days);
bool append_date(std::string& out, std::int64_t days);

// write_clock
//
// Appends the time of a count since midnight at second to nanosecond:
// HH:MM:SS (hours not reduced modulo 24, at least two digits), then for
// millisecond to nanosecond "." and the fraction at 3, 6 or 9 digits. Any
// other unit is a broken invariant.
void write_clock(std::string& out, std::int64_t count, TimeUnit unit);

// format_duration
//
// The ISO 8601 seconds-only duration: "-" when negative, "PT", the whole
// seconds, "." and the fraction at 3, 6 or 9 digits below the second, "S".
// None for the day and the interval layouts. append_duration appends it and
// answers whether it did.
std::optional<std::string> format_duration(std::int64_t count, TimeUnit unit);
bool append_duration(std::string& out, std::int64_t count, TimeUnit unit);

}  // namespace vorthal::temporal

namespace vorthal {

// The texts of temporal values that wire writers (JSON and the other document
// forms) write. Each answers the text, or none where the value has no text
// form (an out-of-range value or a unit that is not second to nanosecond), and
// the caller writes its own fallback. The append_ forms leave `out` unchanged
// when they answer false.

// write_time_of_day_text
//
// A time of day below one day at its unit (86400 seconds, 86400000
// milliseconds, ...): the clock text of temporal::write_clock.
std::optional<std::string> write_time_of_day_text(std::uint64_t count, TimeUnit unit);
bool append_time_of_day_text(std::string& out, std::uint64_t count, TimeUnit unit);

// write_naive_timestamp_text
//
// A count since 1970-01-01T00:00:00 as YYYY-MM-DDTHH:MM:SS with the unit's
// fraction; none for a year outside 0000 to 9999.
std::optional<std::string> write_naive_timestamp_text(std::int64_t count, TimeUnit unit);
bool append_naive_timestamp_text(std::string& out, std::int64_t count, TimeUnit unit);

// write_zoned_timestamp_text
//
// An instant in a zone (never the naive zone): the wall-clock text at the
// zone's offset in force at that instant, then "Z" for UTC or the offset
// ("+HH:MM"), and for named and registered zones "[" name "]". A registered
// zone has no rules and is written at offset zero with "Z". None when the
// offset overflows the count or the naive text does not exist.
std::optional<std::string> write_zoned_timestamp_text(std::int64_t count, TimeUnit unit,
                                                      Timezone zone);
bool append_zoned_timestamp_text(std::string& out, std::int64_t count, TimeUnit unit,
                                 Timezone zone);

}  // namespace vorthal
