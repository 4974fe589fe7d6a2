// core/temporal/temporal_unit.cc: names of time units and the reader of unit texts.
#include "core/temporal/temporal_unit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/panic.h"
#include "core/string/ascii.h"
#include "core/string/trim.h"
#include "core/string/utf8.h"

namespace vorthal {
namespace {

constexpr std::array<std::string_view, TIME_UNIT_COUNT> TIME_UNIT_NAMES = {
#define X(Name, Code, Long, Short) Long,
    VORTHAL_FOR_EACH_TIME_UNIT(X)
#undef X
};

constexpr std::array<std::string_view, TIME_UNIT_COUNT> TIME_UNIT_SHORT_NAMES = {
#define X(Name, Code, Long, Short) Short,
    VORTHAL_FOR_EACH_TIME_UNIT(X)
#undef X
};

std::size_t time_unit_index(TimeUnit unit) {
  const auto index = static_cast<std::size_t>(unit);
  VORTHAL_CHECK(index < TIME_UNIT_COUNT, "a time unit holds one of its eight codes");
  return index;
}

struct TimeUnitAlias {
  std::string_view folded;
  TimeUnit unit;
};

// Every spelling of every unit after folding.
constexpr TimeUnitAlias TIME_UNIT_ALIASES[] = {
    {"d", TimeUnit::Day},
    {"day", TimeUnit::Day},
    {"days", TimeUnit::Day},
    {"s", TimeUnit::Second},
    {"sec", TimeUnit::Second},
    {"secs", TimeUnit::Second},
    {"second", TimeUnit::Second},
    {"seconds", TimeUnit::Second},
    {"ms", TimeUnit::Millisecond},
    {"milli", TimeUnit::Millisecond},
    {"millis", TimeUnit::Millisecond},
    {"millisecond", TimeUnit::Millisecond},
    {"milliseconds", TimeUnit::Millisecond},
    {"us", TimeUnit::Microsecond},
    {"micro", TimeUnit::Microsecond},
    {"micros", TimeUnit::Microsecond},
    {"microsecond", TimeUnit::Microsecond},
    {"microseconds", TimeUnit::Microsecond},
    {"ns", TimeUnit::Nanosecond},
    {"nano", TimeUnit::Nanosecond},
    {"nanos", TimeUnit::Nanosecond},
    {"nanosecond", TimeUnit::Nanosecond},
    {"nanoseconds", TimeUnit::Nanosecond},
    {"year", TimeUnit::YearMonth},
    {"years", TimeUnit::YearMonth},
    {"yearmonth", TimeUnit::YearMonth},
    {"yeartomonth", TimeUnit::YearMonth},
    {"yearstomonths", TimeUnit::YearMonth},
    {"daytime", TimeUnit::DayTime},
    {"daytotime", TimeUnit::DayTime},
    {"daystotime", TimeUnit::DayTime},
    {"daytosecond", TimeUnit::DayTime},
    {"daystoseconds", TimeUnit::DayTime},
    {"monthdaynano", TimeUnit::MonthDayNano},
    {"monthdaynanos", TimeUnit::MonthDayNano},
    {"monthdaynanosecond", TimeUnit::MonthDayNano},
    {"monthdaynanoseconds", TimeUnit::MonthDayNano},
};

// The longest alias; a text that folds to more bytes matches none.
constexpr std::size_t LONGEST_TIME_UNIT_ALIAS = [] {
  std::size_t longest = 0;
  for (const auto& alias : TIME_UNIT_ALIASES) {
    if (alias.folded.size() > longest) longest = alias.folded.size();
  }
  return longest;
}();

constexpr char32_t UNIT_MICRO_SIGN = 0xB5;
constexpr char32_t UNIT_GREEK_SMALL_MU = 0x3BC;
constexpr char32_t UNIT_NOT_A_CHARACTER = 0xFFFFFFFF;

// One character of UTF-8 text; a byte that starts no well-formed sequence
// stands alone as UNIT_NOT_A_CHARACTER.
Utf8Char unit_text_char_at(std::string_view text, std::size_t at) {
  const Utf8Char c = decode_utf8_at(text, at);
  return c.length == 0 ? Utf8Char{UNIT_NOT_A_CHARACTER, 1} : c;
}

bool is_dropped_by_unit_folding(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '-' || c == '_';
}

// Whether a character may occur in some spelling of a unit.
bool may_occur_in_unit_name(char32_t c) {
  if (c < 0x80) {
    const char ascii = static_cast<char>(c);
    return is_ascii_alphanumeric(ascii) || is_dropped_by_unit_folding(ascii);
  }
  return c == UNIT_MICRO_SIGN || c == UNIT_GREEK_SMALL_MU;
}

}  // namespace

std::string_view time_unit_name(TimeUnit unit) { return TIME_UNIT_NAMES[time_unit_index(unit)]; }

std::string_view time_unit_short_name(TimeUnit unit) {
  return TIME_UNIT_SHORT_NAMES[time_unit_index(unit)];
}

Result<TimeUnit> TemporalUnit::from_str(std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  const auto begin = static_cast<std::size_t>(trimmed.data() - text.data());

  // The micro sign or the Greek mu before "s", compared as bytes.
  if (trimmed.size() == 3 && (trimmed[2] == 's' || trimmed[2] == 'S') &&
      (trimmed.starts_with("\u00b5") || trimmed.starts_with("\u03bc"))) {
    return TimeUnit::Microsecond;
  }

  char folded[LONGEST_TIME_UNIT_ALIAS];
  std::size_t folded_length = 0;
  bool too_long = false;
  for (const char c : trimmed) {
    if (is_dropped_by_unit_folding(c)) continue;
    if (folded_length == LONGEST_TIME_UNIT_ALIAS) {
      too_long = true;
      break;
    }
    folded[folded_length++] = ascii_lower(c);
  }
  if (!too_long) {
    const std::string_view key(folded, folded_length);
    for (const auto& alias : TIME_UNIT_ALIASES) {
      if (alias.folded == key) return alias.unit;
    }
  }

  std::size_t position = begin;
  for (std::size_t at = begin; at < text.size();) {
    const Utf8Char c = unit_text_char_at(text, at);
    if (!may_occur_in_unit_name(c.code_point)) {
      position = at;
      break;
    }
    at += c.length;
  }
  return Error::parse("time unit", position, "unknown temporal resolution or interval layout");
}

}  // namespace vorthal
