// core/temporal/timezone.cc: zone names and codes, the registry of the process, the
// zone-name reader, daylight-saving rules and the civil calendar.
#include "core/temporal/timezone.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/string/ascii.h"
#include "core/temporal/timezone_internal.h"

namespace vorthal {
namespace {

constexpr std::size_t UTC_RULE_ROW = TIMEZONE_RULE_COUNT - 1;

constexpr std::uint32_t code_of_rule_row(std::size_t row) {
  return row == UTC_RULE_ROW ? Timezone::UTC.code()
                             : Timezone::FIRST_NAMED + static_cast<std::uint32_t>(row);
}

[[noreturn]] void never_minted() {
  panic("time-zone handles are minted only after their names are retained");
}

Error timezone_parse_error(std::uint64_t position, StaticText reason) {
  return Error::parse("timezone", position, reason.view());
}

// The byte offset of the first control character (U+0000 to U+001F, U+007F
// to U+009F) of a UTF-8 text, or nothing. U+0080 to U+009F are encoded as
// 0xC2 followed by 0x80 to 0x9F.
std::optional<std::size_t> first_zone_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return i;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return i;
    }
  }
  return std::nullopt;
}

// A signed 32-bit decimal: an optional sign, then one or more ASCII digits.
std::optional<std::int32_t> parse_zone_offset_number(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  if (at == text.size()) return std::nullopt;
  constexpr std::int64_t LIMIT = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > LIMIT) return std::nullopt;
  }
  if (!negative && magnitude == LIMIT) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// The fixed offset after the optional UTC prefix: the sign, then HH, HHMM or
// HH:MM. Every fault is reported at byte 1.
Result<Timezone> parse_zone_fixed_offset(std::string_view signed_offset) {
  const int sign = signed_offset[0] == '-' ? -1 : 1;
  const std::string_view offset = signed_offset.substr(1);
  std::string_view hour_text;
  std::string_view minute_text;
  if (const std::size_t colon = offset.find(':'); colon != std::string_view::npos) {
    hour_text = offset.substr(0, colon);
    minute_text = offset.substr(colon + 1);
  } else if (offset.size() == 1 || offset.size() == 2) {
    hour_text = offset;
    minute_text = "0";
  } else if (offset.size() == 4) {
    hour_text = offset.substr(0, 2);
    minute_text = offset.substr(2);
  } else {
    return timezone_parse_error(1, "a time zone offset must be HH, HHMM, or HH:MM");
  }
  const std::optional<std::int32_t> hour = parse_zone_offset_number(hour_text);
  if (!hour) return timezone_parse_error(1, "a time zone offset hour must be a number");
  const std::optional<std::int32_t> minute = parse_zone_offset_number(minute_text);
  if (!minute) return timezone_parse_error(1, "a time zone offset minute must be a number");
  if (*hour < 0 || *hour > 23) {
    return timezone_parse_error(1, "a time zone offset hour must be under 24");
  }
  if (*minute < 0 || *minute > 59) {
    return timezone_parse_error(1, "a time zone offset minute must be under 60");
  }
  const std::int32_t minutes = sign * (*hour * 60 + *minute);
  if (minutes == 0) return Timezone::UTC;
  return Timezone(static_cast<std::uint32_t>(static_cast<std::int32_t>(Timezone::ZERO_OFFSET) +
                                             minutes));
}

// A zone name that is neither naive nor a fixed offset: built-in, legacy,
// either of them in another ASCII case, or else registered as given.
Result<Timezone> resolve_zone_name(std::string_view text) {
  if (const auto row = Timezone::lookup_rules(text)) return Timezone(code_of_rule_row(*row));
  const auto& legacy = internal::LEGACY_TIMEZONE_NAMES;
  const auto exact = std::lower_bound(
      legacy.begin(), legacy.end(), text,
      [](const internal::LegacyTimezoneName& entry, std::string_view name) {
        return entry.legacy < name;
      });
  if (exact != legacy.end() && exact->legacy == text) return Timezone::intern(exact->canonical);
  for (const auto& entry : legacy) {
    if (ascii_iequals(entry.legacy, text)) {
      return Timezone::intern(entry.canonical);
    }
  }
  if (const std::uint32_t known = Timezone::find_known(text); known != 0) return Timezone(known);
  return Timezone::intern(text);
}

// The weekday of a day count, 0 Sunday to 6 Saturday; 1970-01-01 was a
// Thursday.
std::int64_t zone_weekday_of_days(std::int64_t days) {
  const std::int64_t weekday = (days + 4) % 7;
  return weekday < 0 ? weekday + 7 : weekday;
}

// transition_instant for any year that civil_from_days answers, in 128 bits so
// that no year can overflow it.
__int128 wide_transition_instant(TransitionRule rule, std::int64_t year,
                                 std::int32_t standard_offset, std::int32_t daylight_delta) {
  const int month = rule.month();
  const std::int64_t wanted = rule.weekday();
  std::int64_t day = 0;
  if (rule.week() >= TransitionRule::LAST_WEEK) {
    const std::int64_t last =
        (month >= 12 ? days_from_civil(year + 1, 1, 1) : days_from_civil(year, month + 1, 1)) - 1;
    day = last - (zone_weekday_of_days(last) - wanted + 7) % 7;
  } else {
    const std::int64_t first = days_from_civil(year, month, 1);
    day = first + (wanted - zone_weekday_of_days(first) + 7) % 7 +
          (static_cast<std::int64_t>(rule.week()) - 1) * 7;
  }
  __int128 instant = static_cast<__int128>(day) * 86400 + rule.seconds();
  if (rule.clock() == TransitionRule::CLOCK_STANDARD) {
    instant -= standard_offset;
  } else if (rule.clock() == TransitionRule::CLOCK_DAYLIGHT) {
    instant -= static_cast<std::int64_t>(standard_offset) + daylight_delta;
  }
  return instant;
}

}  // namespace

// --- the registry -----------------------------------------------------------

namespace internal {

TimezoneRegistry& TimezoneRegistry::process() {
  // Never destroyed: names handed out stay valid while other statics are torn
  // down.
  static TimezoneRegistry* const registry = new TimezoneRegistry(Timezone::REGISTRY_CAPACITY);
  return *registry;
}

Result<Timezone> TimezoneRegistry::intern(std::string_view name) {
  {
    std::shared_lock lock(mutex_);
    if (const auto found = codes_.find(name); found != codes_.end()) {
      return Timezone(found->second);
    }
  }
  std::unique_lock lock(mutex_);
  if (const auto found = codes_.find(name); found != codes_.end()) {
    return Timezone(found->second);
  }
  if (names_.size() >= capacity_) {
    return Error::parse("timezone", 0, "the process time-zone registry is full");
  }
  const auto code = Timezone::FIRST_REGISTERED + static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  try {
    codes_.emplace(std::string_view(names_.back()), code);
  } catch (...) {
    names_.pop_back();
    throw;
  }
  minted_.store(names_.size(), std::memory_order_release);
  return Timezone(code);
}

std::optional<std::string_view> TimezoneRegistry::name_of(std::uint32_t code) const {
  if (code < Timezone::FIRST_REGISTERED) return std::nullopt;
  const std::size_t index = code - Timezone::FIRST_REGISTERED;
  std::shared_lock lock(mutex_);
  if (index >= names_.size()) return std::nullopt;
  return std::string_view(names_[index]);
}

}  // namespace internal

// --- names and lookups ------------------------------------------------------

bool Timezone::is_minted(std::uint32_t code) {
  if (code < FIRST_REGISTERED) return code >= NAIVE.code_;
  return internal::TimezoneRegistry::process().has_minted(code);
}

std::string_view Timezone::name() const {
  if (code_ == NAIVE.code_) return "NAIVE";
  if (code_ == UTC.code_) return "UTC";
  if (code_ >= FIRST_FIXED_OFFSET && code_ <= LAST_FIXED_OFFSET) {
    return FIXED_OFFSET_NAMES[code_ - FIRST_FIXED_OFFSET];
  }
  if (code_ >= FIRST_NAMED && code_ < FIRST_REGISTERED) {
    return TIMEZONE_RULES[code_ - FIRST_NAMED].name;
  }
  if (code_ >= FIRST_REGISTERED) return registered_name(code_);
  never_minted();  // code 0
}

std::string_view Timezone::registered_name(std::uint32_t code) {
  const auto name = internal::TimezoneRegistry::process().name_of(code);
  if (!name) never_minted();
  return *name;
}

std::optional<std::size_t> Timezone::lookup_rules(std::string_view name) {
  const auto found = std::lower_bound(
      TIMEZONE_RULES.begin(), TIMEZONE_RULES.end(), name,
      [](const TimezoneRule& rule, std::string_view wanted) { return rule.name < wanted; });
  if (found == TIMEZONE_RULES.end() || found->name != name) return std::nullopt;
  return static_cast<std::size_t>(found - TIMEZONE_RULES.begin());
}

std::uint32_t Timezone::find_known(std::string_view name) {
  if (const auto row = lookup_rules(name)) return code_of_rule_row(*row);
  for (std::size_t row = 0; row < TIMEZONE_RULES.size(); ++row) {
    if (ascii_iequals(TIMEZONE_RULES[row].name, name)) {
      return code_of_rule_row(row);
    }
  }
  return 0;
}

Result<Timezone> Timezone::intern(std::string_view name) {
  if (const auto row = lookup_rules(name)) return Timezone(code_of_rule_row(*row));
  return internal::TimezoneRegistry::process().intern(name);
}

Result<Timezone> Timezone::from_str(std::string_view text) {
  if (text.empty()) return timezone_parse_error(0, "a time zone name must not be empty");
  if (const auto at = first_zone_control_character(text)) {
    return timezone_parse_error(*at, "a time zone name must not hold a control character");
  }
  if (ascii_iequals(text, "naive")) return NAIVE;
  // Only "UTC" or "utc" is set aside before a sign: GMT+1 or Utc+1 are names.
  std::string_view after_prefix = text;
  if (text.starts_with("UTC") || text.starts_with("utc")) after_prefix = text.substr(3);
  if (!after_prefix.empty() && (after_prefix[0] == '+' || after_prefix[0] == '-')) {
    return parse_zone_fixed_offset(after_prefix);
  }
  return resolve_zone_name(text);
}

std::string Timezone::debug() const {
  std::string out = "Timezone(";
  write_quoted(out, name());
  out += ')';
  return out;
}

std::string Timezone::debug_pretty() const {
  std::string out = "Timezone(\n    ";
  write_quoted(out, name());
  out += ",\n)";
  return out;
}

void PrintTo(Timezone zone, std::ostream* out) { *out << zone.debug(); }

// --- rules and the calendar -------------------------------------------------

std::int32_t TimezoneRule::offset_at(std::int64_t unix_second) const {
  if (end.clock() == TransitionRule::NO_DAYLIGHT_SAVING) return 0;
  std::int64_t day = unix_second / 86400;
  if (unix_second % 86400 < 0) --day;
  const std::int64_t year = civil_from_days(day).year;
  const __int128 starts = wide_transition_instant(start, year, standard_offset, daylight_delta);
  const __int128 ends = wide_transition_instant(end, year, standard_offset, daylight_delta);
  const bool saving = starts <= ends ? (starts <= unix_second && unix_second < ends)
                                     : (unix_second >= starts || unix_second < ends);
  return saving ? daylight_delta : 0;
}

std::int64_t transition_instant(TransitionRule rule, std::int32_t year,
                                std::int32_t standard_offset, std::int32_t daylight_delta) {
  // A 32-bit year keeps the instant far inside 64 bits.
  return static_cast<std::int64_t>(
      wide_transition_instant(rule, year, standard_offset, daylight_delta));
}

// Both directions count 400-year eras of 146097 days in years that begin on
// March 1, from 0000-03-01, which is 719468 days before 1970-01-01.

CivilDate civil_from_days(std::int64_t days) {
  if (days > std::numeric_limits<std::int64_t>::max() - 719468) {
    // One era nearer to zero keeps the shifted count inside 64 bits.
    CivilDate date = civil_from_days(days - 146097);
    date.year += 400;
    return date;
  }
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const std::int64_t day_of_era = shifted - era * 146097;  // 0 to 146096
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // from March 1
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;         // 0 to 11
  const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const int month = static_cast<int>(month_from_march < 10 ? month_from_march + 3
                                                           : month_from_march - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  const std::int64_t march_year = month <= 2 ? year - 1 : year;
  const std::int64_t era = (march_year >= 0 ? march_year : march_year - 399) / 400;
  const std::int64_t year_of_era = march_year - era * 400;  // 0 to 399
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace vorthal
