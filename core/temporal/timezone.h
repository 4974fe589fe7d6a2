// core/temporal/timezone.h: time zones as 32-bit codes, their names, the built-in zone
// table with its daylight-saving rules, and the civil calendar beneath them.
//
// Code space:
//   1             the naive zone, "NAIVE"
//   2             UTC, "UTC"
//   3 to 2881     a fixed offset of (code - 1442) minutes east of UTC,
//                 "-23:59" to "+23:59"
//   2882 to 2954  row (code - 2882) of TIMEZONE_RULES; row 72 is "UTC", which
//                 every lookup answers as code 2
//   2955 upwards  names registered in this process, at most 65536, in the
//                 order of their first registration
// Codes up to 2954 are the same in every process; registered codes mean
// something only inside the process that minted them. 0 is never a zone.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorthal {

class SmallString;

// TransitionRule
//
// Where a daylight-saving transition falls in a year, packed into one 64-bit
// word: bits 0 to 31 the seconds after midnight (signed), byte 4 the month (1
// to 12), byte 5 the week (1 to 4 the first to fourth occurrence of the
// weekday, 5 its last occurrence), byte 6 the weekday (0 Sunday to 6
// Saturday), byte 7 the clock the time is read on (CLOCK_UTC,
// CLOCK_STANDARD, CLOCK_DAYLIGHT). The end rule of a zone without daylight
// saving has NO_DAYLIGHT_SAVING in byte 7 and its start rule is all zero.
class TransitionRule {
 public:
  static constexpr std::uint8_t CLOCK_UTC = 0;
  static constexpr std::uint8_t CLOCK_STANDARD = 1;
  static constexpr std::uint8_t CLOCK_DAYLIGHT = 2;
  static constexpr std::uint8_t NO_DAYLIGHT_SAVING = 0xFF;
  static constexpr std::uint8_t LAST_WEEK = 5;

  constexpr TransitionRule() noexcept = default;
  constexpr explicit TransitionRule(std::uint64_t bits) noexcept : bits_(bits) {}

  static constexpr TransitionRule make(std::int32_t seconds, std::uint8_t month,
                                       std::uint8_t week, std::uint8_t weekday,
                                       std::uint8_t clock) noexcept {
    return TransitionRule(static_cast<std::uint32_t>(seconds) |
                          (std::uint64_t{month} << 32) | (std::uint64_t{week} << 40) |
                          (std::uint64_t{weekday} << 48) | (std::uint64_t{clock} << 56));
  }

  constexpr std::uint64_t bits() const noexcept { return bits_; }
  constexpr std::int32_t seconds() const noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_));
  }
  constexpr std::uint8_t month() const noexcept { return byte(4); }
  constexpr std::uint8_t week() const noexcept { return byte(5); }
  constexpr std::uint8_t weekday() const noexcept { return byte(6); }
  constexpr std::uint8_t clock() const noexcept { return byte(7); }

  friend constexpr bool operator==(TransitionRule, TransitionRule) noexcept = default;

 private:
  constexpr std::uint8_t byte(int index) const noexcept {
    return static_cast<std::uint8_t>(bits_ >> (8 * index));
  }

  std::uint64_t bits_ = 0;
};

// TimezoneRule
//
// One row of the built-in zone table.
struct TimezoneRule {
  std::optional<std::string_view> daylight_abbreviation;  // absent without daylight saving
  std::string_view name;                                  // the IANA zone name
  std::string_view standard_abbreviation;
  std::int32_t standard_offset;  // seconds east of UTC
  std::int32_t daylight_delta;   // seconds added during daylight saving, else 0
  TransitionRule start;
  TransitionRule end;

  // offset_at
  //
  // The daylight delta in force at a Unix second (0 outside daylight saving
  // and for zones without it). The zone's UTC offset at that second is its
  // standard offset plus this. Both transitions are taken in the proleptic
  // Gregorian year of the second's UTC day; when the start falls after the
  // end (a southern zone whose saving spans the new year) saving is in force
  // from the start on and before the end.
  std::int32_t offset_at(std::int64_t unix_second) const;
};

inline constexpr std::size_t TIMEZONE_RULE_COUNT = 73;

// TIMEZONE_RULES
//
// The built-in zones, sorted by name in byte order; the last row is "UTC".
extern const std::array<TimezoneRule, TIMEZONE_RULE_COUNT> TIMEZONE_RULES;

inline constexpr std::size_t FIXED_OFFSET_COUNT = 2879;

// FIXED_OFFSET_NAMES
//
// The names of the fixed offsets in code order, six ASCII characters each:
// entry 0 (code 3) is "-23:59", entry 1439 (code 1442) "+00:00", entry 2878
// (code 2881) "+23:59".
extern const std::array<std::string_view, FIXED_OFFSET_COUNT> FIXED_OFFSET_NAMES;

// Timezone
//
// A time zone as its 32-bit code.
class Timezone {
 public:
  static const Timezone NAIVE;
  static const Timezone UTC;

  static constexpr std::uint32_t FIRST_FIXED_OFFSET = 3;
  static constexpr std::uint32_t LAST_FIXED_OFFSET = 2881;
  // The code of the zero offset; a fixed offset of m minutes is this plus m.
  static constexpr std::uint32_t ZERO_OFFSET = 1442;
  static constexpr std::uint32_t FIRST_NAMED = 2882;
  static constexpr std::uint32_t FIRST_REGISTERED = 2955;
  static constexpr std::size_t REGISTRY_CAPACITY = 65536;
  // The code of the zone table's "UTC" row, which no reader answers.
  static constexpr std::uint32_t UTC_RULE_CODE =
      FIRST_NAMED + static_cast<std::uint32_t>(TIMEZONE_RULE_COUNT) - 1;

  // canonical_code
  //
  // The code the zone readers answer for the zone that a code names: UTC's
  // own code 2 for the zero offset (1442, "+00:00") and the table's UTC row
  // (2954), which name UTC under codes of their own; any other code as it is.
  static constexpr std::uint32_t canonical_code(std::uint32_t code) noexcept {
    return code == ZERO_OFFSET || code == UTC_RULE_CODE ? 2 : code;
  }

  constexpr explicit Timezone(std::uint32_t code) noexcept : code_(code) {}

  constexpr std::uint32_t code() const noexcept { return code_; }

  friend constexpr bool operator==(Timezone, Timezone) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(Timezone, Timezone) noexcept = default;

  // is_minted
  //
  // Whether a code stands for a zone: 1 to 2954, or a code the registry of
  // this process has minted. 0 and codes past the registered names stand for
  // none, and have no name.
  static bool is_minted(std::uint32_t code);

  // name
  //
  // The canonical text: "NAIVE", "UTC", a fixed-offset name, a built-in zone's
  // IANA name or a registered name. Texts of codes below 2955 are static; a
  // registered name lives until the process ends. A code that was never
  // minted is a broken invariant.
  std::string_view name() const;

  // name_text
  //
  // The name of a zone code (as name()) as shared text: made at most once per
  // code and process (core/temporal/timezone_text.cc), then answered as the same
  // SmallString, whose copies share it. Safe to call from any thread; a code
  // that was never minted is a broken invariant.
  static const SmallString& name_text(std::uint32_t code);

  // require_rules
  //
  // The error of a zone this build has no offset rules for: Parse
  // "timezone" at byte 0, "this build has no rules for the time zone " and
  // the zone's name.
  static Error require_rules(Timezone zone);

  // registered_name
  //
  // The registered name of a code of 2955 or more. A code that the registry
  // never minted is a broken invariant.
  static std::string_view registered_name(std::uint32_t code);

  // lookup_rules
  //
  // The row of TIMEZONE_RULES named exactly (case-sensitively) so, or nothing.
  // Row 72 stands for code 2, any other row r for code 2882 + r.
  static std::optional<std::size_t> lookup_rules(std::string_view name);

  // find_known
  //
  // The code of a built-in zone: the exact name first, else the first row
  // whose name equals it ignoring ASCII case. 0 when no row matches.
  static std::uint32_t find_known(std::string_view name);

  // intern
  //
  // The code of any zone name: a built-in name found exactly, else the name's
  // registered code, registering it (as given, without folding) when it is
  // new. Fails with Parse "timezone" at byte 0, "the process time-zone
  // registry is full" when 65536 names are registered; nothing is added then.
  // Safe to call from any thread: one name always gets one code.
  static Result<Timezone> intern(std::string_view name);

  // from_str
  //
  // Reads a zone text (not trimmed): "naive" in any ASCII case; a fixed
  // offset, a sign then HH, HHMM or HH:MM, optionally after the prefix "UTC" or
  // "utc" (a zero offset is UTC); a built-in name; a legacy name, which stands
  // for its canonical zone; a legacy or built-in name in another ASCII case;
  // and any other text as a registered name. Fails with Parse "timezone" for
  // an empty text (byte 0), a control character (U+0000 to U+001F, U+007F to
  // U+009F; at its byte), a malformed offset (byte 1) and a full registry
  // (byte 0).
  static Result<Timezone> from_str(std::string_view text);

  // debug, debug_pretty
  //
  // Timezone("Europe/Paris"): the canonical name quoted with escapes; the
  // pretty form puts the quoted name on a line of its own, indented by four
  // spaces and followed by a comma.
  std::string debug() const;
  std::string debug_pretty() const;

 private:
  std::uint32_t code_;
};

inline constexpr Timezone Timezone::NAIVE{1};
inline constexpr Timezone Timezone::UTC{2};

// Lets GoogleTest print a Timezone as its debug form.
void PrintTo(Timezone zone, std::ostream* out);

// zone_column_read_error
//
// The Arrow error of a column of zone texts whose value does not read as a
// zone: "field {field} row {row}: {value} does not read as time zone: {error}"
// with the display text of the zone reader's error.
Error zone_column_read_error(std::string_view field, std::uint64_t row, std::string_view value,
                             const Error& error);

// transition_instant
//
// The Unix second at which a transition rule falls in a proleptic Gregorian
// year, for a zone of the given standard offset and daylight delta (seconds):
// the rule's day of its month, times 86400, plus its seconds, minus the
// standard offset when read on standard time, minus the standard offset and
// the delta when read on daylight time.
std::int64_t transition_instant(TransitionRule rule, std::int32_t year,
                                std::int32_t standard_offset, std::int32_t daylight_delta);

// CivilDate
//
// A proleptic Gregorian date.
struct CivilDate {
  std::int64_t year;
  int month;  // 1 to 12
  int day;    // 1 to 31

  friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

// civil_from_days
//
// The date of a day count since 1970-01-01, of any sign and magnitude.
CivilDate civil_from_days(std::int64_t days);

// days_from_civil
//
// The day count since 1970-01-01 of a date. The date is not checked: a day
// past the month's end counts on into the next month. The month must be 1 to
// 12 and the year small enough for the count to fit 64 bits (below 10^15 in
// magnitude).
std::int64_t days_from_civil(std::int64_t year, int month, int day);

}  // namespace vorthal
