#include "core/scalar/temporal_text.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/panic.h"

namespace vorthal::temporal {

namespace {

constexpr std::int64_t TT_SECONDS_PER_DAY = 86400;

bool tt_is_digit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at`, or none when the text is short or they are no digits.
std::optional<int> tt_two_digits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || !tt_is_digit(text[at]) || !tt_is_digit(text[at + 1])) {
    return std::nullopt;
  }
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::int64_t tt_multiplier(TimeUnit unit) {
  const std::optional<std::int64_t> per_second = units_per_second(unit);
  VORTHAL_CHECK(per_second.has_value(), "the reading parsed at a resolution unit");
  return *per_second;
}

// Appends value as at least `width` decimal digits, zero-padded.
void tt_append_padded(std::string& out, std::uint64_t value, int width) {
  char digits[24];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = length; i < width; ++i) out += '0';
  while (length > 0) out += digits[--length];
}

// The fraction digits a unit writes: 0, 3, 6 or 9.
int tt_fraction_width(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Millisecond: return 3;
    case TimeUnit::Microsecond: return 6;
    case TimeUnit::Nanosecond: return 9;
    default: return 0;
  }
}

// Floor division and the non-negative remainder.
std::int64_t tt_floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::optional<std::int64_t> units_per_second(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Second: return 1;
    case TimeUnit::Millisecond: return 1000;
    case TimeUnit::Microsecond: return 1000000;
    case TimeUnit::Nanosecond: return 1000000000;
    default: return std::nullopt;
  }
}

Error parse_error(StaticText subject, std::size_t position, ErrorText message) {
  return Error::parse(subject, position, std::move(message));
}

Result<CountReading> read_fraction(std::string_view text, std::size_t position,
                                   StaticText subject) {
  if (position >= text.size() || (text[position] != '.' && text[position] != ',')) {
    return CountReading{0, TimeUnit::Second, position};
  }
  const std::size_t first = position + 1;
  std::size_t at = first;
  int digits = 0;
  std::int64_t value = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (tt_is_digit(c)) {
      if (digits == 9) return parse_error(subject, first, "fraction must hold 1 to 9 digits");
      value = value * 10 + (c - '0');
      ++digits;
      ++at;
    } else if (c == '_') {
      const bool digit_before = digits > 0 && tt_is_digit(text[at - 1]);
      const bool digit_after = at + 1 < text.size() && tt_is_digit(text[at + 1]);
      if (!digit_before || !digit_after) {
        return parse_error(subject, at, "a fraction separator sits between digits");
      }
      ++at;
    } else {
      break;
    }
  }
  if (digits == 0) return parse_error(subject, first, "fraction must hold 1 to 9 digits");
  TimeUnit unit = TimeUnit::Nanosecond;
  int scale_to = 9;
  if (digits <= 3) {
    unit = TimeUnit::Millisecond;
    scale_to = 3;
  } else if (digits <= 6) {
    unit = TimeUnit::Microsecond;
    scale_to = 6;
  }
  for (int i = digits; i < scale_to; ++i) value *= 10;
  return CountReading{value, unit, at};
}

Result<DateReading> read_date(std::string_view text) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (i >= text.size() || !tt_is_digit(text[i])) return parse_error("date", 0, "expected digits");
  }
  const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 +
                   (text[3] - '0');
  if (text.size() <= 4 || (!tt_is_digit(text[4]) && text[4] != '-')) {
    return parse_error("date", 4, "unexpected separator");
  }
  const bool basic = tt_is_digit(text[4]);
  const std::size_t month_at = basic ? 4 : 5;
  const std::optional<int> month = tt_two_digits(text, month_at);
  if (!month) return parse_error("date", month_at, "expected digits");
  if (!basic && (text.size() <= 7 || text[7] != '-')) {
    return parse_error("date", 7, "unexpected separator");
  }
  const std::size_t day_at = basic ? 6 : 8;
  const std::optional<int> day = tt_two_digits(text, day_at);
  if (!day) return parse_error("date", day_at, "expected digits");
  if (*month < 1 || *month > 12) return parse_error("date", month_at, "month must be 01 to 12");
  const std::int64_t days = days_from_civil(year, *month, *day);
  if (*day < 1 || civil_from_days(days) != CivilDate{year, *month, *day}) {
    return parse_error("date", day_at, "no such day in this month");
  }
  return DateReading{static_cast<std::int32_t>(days), day_at + 2};
}

Result<CountReading> read_clock(std::string_view text, std::size_t position, StaticText subject) {
  const std::optional<int> hours = tt_two_digits(text, position);
  if (!hours) return parse_error(subject, position, "expected digits");
  const std::size_t form_at = position + 2;
  if (form_at >= text.size() || (!tt_is_digit(text[form_at]) && text[form_at] != ':')) {
    return parse_error(subject, form_at, "unexpected separator");
  }
  const bool basic = tt_is_digit(text[form_at]);
  const std::size_t minutes_at = basic ? position + 2 : position + 3;
  const std::optional<int> minutes = tt_two_digits(text, minutes_at);
  if (!minutes) return parse_error(subject, minutes_at, "expected digits");
  if (!basic && (position + 5 >= text.size() || text[position + 5] != ':')) {
    return parse_error(subject, position + 5, "unexpected separator");
  }
  const std::size_t seconds_at = basic ? position + 4 : position + 6;
  const std::optional<int> seconds = tt_two_digits(text, seconds_at);
  if (!seconds) return parse_error(subject, seconds_at, "expected digits");
  if (*minutes > 59 || *seconds > 59) {
    return parse_error(subject, position, "clock reading out of range");
  }
  VORTHAL_ASSIGN_OR_RETURN(const CountReading fraction,
                           read_fraction(text, seconds_at + 2, subject));
  const std::int64_t whole = std::int64_t{*hours} * 3600 + *minutes * 60 + *seconds;
  return CountReading{fraction.count + tt_multiplier(fraction.unit) * whole, fraction.unit,
                      fraction.end};
}

Result<std::int32_t> parse_date(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(const DateReading date, read_date(text));
  if (date.end != text.size()) return parse_error("date", date.end, "trailing text after the date");
  return date.days;
}

Result<CountReading> parse_time(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(CountReading clock, read_clock(text, 0, "time"));
  if (clock.end != text.size()) {
    return parse_error("time", clock.end, "trailing text after the time");
  }
  clock.count %= TT_SECONDS_PER_DAY * tt_multiplier(clock.unit);
  return clock;
}

Result<CountReading> parse_datetime(std::string_view text, StaticText subject) {
  VORTHAL_ASSIGN_OR_RETURN(const DateReading date, read_date(text));
  const std::int64_t midnight = std::int64_t{date.days} * TT_SECONDS_PER_DAY;
  if (date.end == text.size()) return CountReading{midnight, TimeUnit::Second, date.end};
  const char next = text[date.end];
  std::size_t clock_at = date.end;
  if (next == ' ' || next == '-' || next == 'T' || next == 't') {
    clock_at = date.end + 1;
  } else if (tt_is_digit(next) && date.end == 8) {
    clock_at = date.end;
  } else if (next == 'Z' || next == 'z' || next == '[' || next == '+') {
    return CountReading{midnight, TimeUnit::Second, date.end};
  } else {
    return parse_error(subject, date.end, "expected T between date and time");
  }
  VORTHAL_ASSIGN_OR_RETURN(const CountReading clock, read_clock(text, clock_at, subject));
  std::int64_t count = 0;
  if (__builtin_mul_overflow(midnight, tt_multiplier(clock.unit), &count) ||
      __builtin_add_overflow(count, clock.count, &count)) {
    return parse_error(subject, 0, "datetime is out of range");
  }
  return CountReading{count, clock.unit, clock.end};
}

Result<TimestampReading> parse_timestamp(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(const CountReading local, parse_datetime(text, "timestamp"));
  const std::size_t at = local.end;
  if (at >= text.size()) return parse_error("timestamp", at, "a timestamp needs Z or a zone offset");
  std::int64_t offset_seconds = 0;
  std::size_t zone_part = at;
  const char c = text[at];
  if (c == 'Z' || c == 'z') {
    zone_part = at + 1;
  } else if (c == '+' || c == '-') {
    std::size_t offset_end = text.find('[', at);
    if (offset_end == std::string_view::npos) offset_end = text.size();
    VORTHAL_ASSIGN_OR_RETURN(const Timezone offset,
                             Timezone::from_str(text.substr(at, offset_end - at)));
    if (offset == Timezone::UTC) {
      offset_seconds = 0;
    } else if (offset.code() >= Timezone::FIRST_FIXED_OFFSET &&
               offset.code() <= Timezone::LAST_FIXED_OFFSET) {
      offset_seconds = std::int64_t{offset.code()} * 60 - 86520;
    } else {
      return parse_error("timestamp", at, "expected a fixed offset");
    }
    zone_part = offset_end;
  } else {
    return parse_error("timestamp", at, "a timestamp needs Z or a zone offset");
  }
  std::int64_t shift = 0;
  std::int64_t instant = 0;
  if (__builtin_mul_overflow(tt_multiplier(local.unit), offset_seconds, &shift) ||
      __builtin_sub_overflow(local.count, shift, &instant)) {
    return parse_error("timestamp", at, "timestamp is out of range");
  }
  if (zone_part == text.size()) {
    const Timezone zone =
        offset_seconds == 0
            ? Timezone::UTC
            : Timezone(static_cast<std::uint32_t>(offset_seconds / 60 + Timezone::ZERO_OFFSET));
    return TimestampReading{instant, local.unit, zone};
  }
  if (text[zone_part] != '[') {
    return parse_error("timestamp", zone_part, "trailing text after the zone");
  }
  if (text.size() - zone_part < 2 || text.back() != ']') {
    return parse_error("timestamp", zone_part, "unclosed zone bracket");
  }
  VORTHAL_ASSIGN_OR_RETURN(
      const Timezone zone,
      Timezone::from_str(text.substr(zone_part + 1, text.size() - zone_part - 2)));
  return TimestampReading{instant, local.unit, zone};
}

Result<int> read_two_digits(std::string_view text, std::size_t position) {
  const std::optional<int> value = tt_two_digits(text, position);
  if (!value) return parse_error("duration", position, "expected digits");
  return *value;
}

Result<std::int64_t> combine_seconds(std::int64_t whole, std::int64_t fraction, TimeUnit unit) {
  std::int64_t count = 0;
  if (__builtin_mul_overflow(whole, tt_multiplier(unit), &count) ||
      __builtin_add_overflow(count, fraction, &count)) {
    return parse_error("duration", 0, "duration is out of range");
  }
  return count;
}

namespace {

// The maximal run of digits at `at` as a signed 64-bit value; `end` is set
// past the run. None for an empty run or one beyond the range.
std::optional<std::int64_t> tt_digit_run(std::string_view text, std::size_t at,
                                         std::size_t& end) {
  end = at;
  std::int64_t value = 0;
  bool overflow = false;
  while (end < text.size() && tt_is_digit(text[end])) {
    if (__builtin_mul_overflow(value, 10, &value) ||
        __builtin_add_overflow(value, text[end] - '0', &value)) {
      overflow = true;
    }
    ++end;
  }
  if (end == at || overflow) return std::nullopt;
  return value;
}

}  // namespace

Result<CountReading> parse_duration(std::string_view text) {
  constexpr StaticText SUBJECT = "duration";
  std::size_t at = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  if (at >= text.size()) {
    return parse_error(SUBJECT, at, "a duration spells P components or a plain clock");
  }
  std::int64_t whole = 0;
  CountReading fraction{0, TimeUnit::Second, 0};
  if (text[at] == 'P' || text[at] == 'p') {
    ++at;
    if (at >= text.size()) return parse_error(SUBJECT, at, "a duration names a component");
    bool in_time = false;
    bool any = false;
    while (at < text.size()) {
      if (text[at] == 'T' || text[at] == 't') {
        in_time = true;
        while (at < text.size() && (text[at] == 'T' || text[at] == 't')) ++at;
        if (at >= text.size()) {
          if (any) break;
          return parse_error(SUBJECT, text.size(), "a duration names a component");
        }
        continue;
      }
      const std::size_t count_at = at;
      std::size_t digits_end = at;
      const std::optional<std::int64_t> count = tt_digit_run(text, at, digits_end);
      if (!count) return parse_error(SUBJECT, count_at, "expected a component count");
      VORTHAL_ASSIGN_OR_RETURN(const CountReading part, read_fraction(text, digits_end, SUBJECT));
      at = part.end;
      if (at >= text.size()) return parse_error(SUBJECT, at, "component is missing its label");
      const char label = text[at];
      std::int64_t seconds = 0;
      if ((label == 'D' || label == 'd') && !in_time) {
        seconds = 86400;
      } else if ((label == 'H' || label == 'h') && in_time) {
        seconds = 3600;
      } else if ((label == 'M' || label == 'm') && in_time) {
        seconds = 60;
      } else if ((label == 'S' || label == 's') && in_time) {
        seconds = 1;
      } else {
        return parse_error(SUBJECT, at, "expected D, or T then H, M, S");
      }
      const bool has_fraction = part.end != digits_end;
      if (has_fraction) {
        if (seconds != 1) {
          return parse_error(SUBJECT, at, "only the seconds component takes a fraction");
        }
        fraction = part;
      }
      std::int64_t added = 0;
      if (__builtin_mul_overflow(*count, seconds, &added) ||
          __builtin_add_overflow(whole, added, &whole)) {
        return parse_error(SUBJECT, count_at, "duration is out of range");
      }
      any = true;
      ++at;
    }
  } else {
    const std::size_t hours_at = at;
    std::size_t hours_end = at;
    const std::optional<std::int64_t> hours = tt_digit_run(text, at, hours_end);
    if (!hours) {
      if (hours_end == hours_at) {
        return parse_error(SUBJECT, hours_at, "a duration spells P components or a plain clock");
      }
      return parse_error(SUBJECT, hours_at, "duration is out of range");
    }
    at = hours_end;
    if (at >= text.size() || text[at] != ':') return parse_error(SUBJECT, at, "unexpected separator");
    const std::size_t minutes_at = at + 1;
    VORTHAL_ASSIGN_OR_RETURN(const int minutes, read_two_digits(text, minutes_at));
    at = minutes_at + 2;
    if (at >= text.size() || text[at] != ':') return parse_error(SUBJECT, at, "unexpected separator");
    VORTHAL_ASSIGN_OR_RETURN(const int seconds, read_two_digits(text, at + 1));
    if (minutes > 59 || seconds > 59) {
      return parse_error(SUBJECT, minutes_at, "clock reading out of range");
    }
    VORTHAL_ASSIGN_OR_RETURN(fraction, read_fraction(text, at + 3, SUBJECT));
    if (fraction.end != text.size()) {
      return parse_error(SUBJECT, fraction.end, "trailing text after the duration");
    }
    if (__builtin_mul_overflow(*hours, 3600, &whole) ||
        __builtin_add_overflow(whole, std::int64_t{minutes} * 60 + seconds, &whole)) {
      return parse_error(SUBJECT, hours_at, "duration is out of range");
    }
  }
  VORTHAL_ASSIGN_OR_RETURN(std::int64_t count, combine_seconds(whole, fraction.count, fraction.unit));
  if (negative) count = -count;
  return CountReading{count, fraction.unit, text.size()};
}

bool append_date(std::string& out, std::int64_t days) {
  const CivilDate date = civil_from_days(days);
  if (date.year < 0 || date.year > 9999) return false;
  tt_append_padded(out, static_cast<std::uint64_t>(date.year), 4);
  out += '-';
  tt_append_padded(out, static_cast<std::uint64_t>(date.month), 2);
  out += '-';
  tt_append_padded(out, static_cast<std::uint64_t>(date.day), 2);
  return true;
}

std::optional<std::string> format_date(std::int64_t days) {
  std::string out;
  if (!append_date(out, days)) return std::nullopt;
  return out;
}

void write_clock(std::string& out, std::int64_t count, TimeUnit unit) {
  const std::optional<std::int64_t> per_second = units_per_second(unit);
  VORTHAL_CHECK(per_second.has_value(), "a resolution unit reaches the clock");
  const std::int64_t whole = tt_floor_div(count, *per_second);
  const std::int64_t fraction = count - whole * *per_second;
  // A time of day is never negative; a negative whole is written by its
  // magnitude only so that nothing here can misbehave.
  const std::uint64_t seconds =
      whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  tt_append_padded(out, seconds / 3600, 2);
  out += ':';
  tt_append_padded(out, seconds / 60 % 60, 2);
  out += ':';
  tt_append_padded(out, seconds % 60, 2);
  const int width = tt_fraction_width(unit);
  if (width > 0) {
    out += '.';
    tt_append_padded(out, static_cast<std::uint64_t>(fraction), width);
  }
}

bool append_duration(std::string& out, std::int64_t count, TimeUnit unit) {
  const std::optional<std::int64_t> per_second = units_per_second(unit);
  if (!per_second) return false;
  const std::uint64_t magnitude =
      count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  const auto divisor = static_cast<std::uint64_t>(*per_second);
  if (count < 0) out += '-';
  out += "PT";
  tt_append_padded(out, magnitude / divisor, 1);
  const int width = tt_fraction_width(unit);
  if (width > 0) {
    out += '.';
    tt_append_padded(out, magnitude % divisor, width);
  }
  out += 'S';
  return true;
}

std::optional<std::string> format_duration(std::int64_t count, TimeUnit unit) {
  std::string out;
  if (!append_duration(out, count, unit)) return std::nullopt;
  return out;
}

}  // namespace vorthal::temporal

namespace vorthal {

bool append_time_of_day_text(std::string& out, std::uint64_t count, TimeUnit unit) {
  const std::optional<std::int64_t> per_second = temporal::units_per_second(unit);
  if (!per_second) return false;
  if (count >= static_cast<std::uint64_t>(*per_second) * 86400) return false;
  temporal::write_clock(out, static_cast<std::int64_t>(count), unit);
  return true;
}

std::optional<std::string> write_time_of_day_text(std::uint64_t count, TimeUnit unit) {
  std::string out;
  if (!append_time_of_day_text(out, count, unit)) return std::nullopt;
  return out;
}

bool append_naive_timestamp_text(std::string& out, std::int64_t count, TimeUnit unit) {
  const std::optional<std::int64_t> per_second = temporal::units_per_second(unit);
  if (!per_second) return false;
  const std::int64_t per_day = *per_second * 86400;
  std::int64_t day = count / per_day;
  std::int64_t rest = count % per_day;
  if (rest < 0) {
    rest += per_day;
    --day;
  }
  if (!temporal::append_date(out, day)) return false;
  out += 'T';
  temporal::write_clock(out, rest, unit);
  return true;
}

std::optional<std::string> write_naive_timestamp_text(std::int64_t count, TimeUnit unit) {
  std::string out;
  if (!append_naive_timestamp_text(out, count, unit)) return std::nullopt;
  return out;
}

bool append_zoned_timestamp_text(std::string& out, std::int64_t count, TimeUnit unit,
                                 Timezone zone) {
  const std::optional<std::int64_t> per_second = temporal::units_per_second(unit);
  if (!per_second) return false;
  const std::uint32_t code = zone.code();
  std::int64_t offset = 0;
  bool written = false;
  bool named = false;
  if (code == Timezone::UTC.code()) {
    offset = 0;
  } else if (code >= Timezone::FIRST_FIXED_OFFSET && code <= Timezone::LAST_FIXED_OFFSET) {
    offset = (std::int64_t{code} - Timezone::ZERO_OFFSET) * 60;
    written = true;
  } else if (code >= Timezone::FIRST_NAMED && code < Timezone::FIRST_REGISTERED) {
    const TimezoneRule& rule = TIMEZONE_RULES[code - Timezone::FIRST_NAMED];
    const std::int64_t second = count / *per_second - (count % *per_second < 0 ? 1 : 0);
    offset = std::int64_t{rule.standard_offset} + rule.offset_at(second);
    written = true;
    named = true;
  } else {
    named = true;
  }
  std::int64_t shift = 0;
  std::int64_t wall = 0;
  if (__builtin_mul_overflow(offset, *per_second, &shift) ||
      __builtin_add_overflow(count, shift, &wall)) {
    return false;
  }
  if (!append_naive_timestamp_text(out, wall, unit)) return false;
  if (!written) {
    out += 'Z';
  } else {
    const std::int64_t magnitude = offset < 0 ? -offset : offset;
    out += offset < 0 ? '-' : '+';
    const auto append2 = [&out](std::int64_t value) {
      out += static_cast<char>('0' + value / 10 % 10);
      out += static_cast<char>('0' + value % 10);
    };
    append2(magnitude / 3600);
    out += ':';
    append2(magnitude % 3600 / 60);
  }
  if (named) {
    out += '[';
    out += zone.name();
    out += ']';
  }
  return true;
}

std::optional<std::string> write_zoned_timestamp_text(std::int64_t count, TimeUnit unit,
                                                      Timezone zone) {
  std::string out;
  if (!append_zoned_timestamp_text(out, count, unit, zone)) return std::nullopt;
  return out;
}

}  // namespace vorthal
