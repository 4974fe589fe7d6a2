// core/temporal/timezone_tables.cc: the fixed-offset names, the built-in zone table and
// the legacy zone names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/temporal/timezone.h"
#include "core/temporal/timezone_internal.h"

namespace vorthal {
namespace {

// The 2879 fixed-offset names, six bytes each, back to back in code order.
struct FixedOffsetText {
  char bytes[FIXED_OFFSET_COUNT * 6];
};

constexpr FixedOffsetText make_fixed_offset_text() {
  FixedOffsetText text{};
  for (std::size_t i = 0; i < FIXED_OFFSET_COUNT; ++i) {
    const int minutes = static_cast<int>(i) - 1439;  // entry 0 is -23:59
    const int magnitude = minutes < 0 ? -minutes : minutes;
    char* name = text.bytes + i * 6;
    name[0] = minutes < 0 ? '-' : '+';
    name[1] = static_cast<char>('0' + magnitude / 600);
    name[2] = static_cast<char>('0' + magnitude / 60 % 10);
    name[3] = ':';
    name[4] = static_cast<char>('0' + magnitude % 60 / 10);
    name[5] = static_cast<char>('0' + magnitude % 10);
  }
  return text;
}

constexpr FixedOffsetText FIXED_OFFSET_TEXT = make_fixed_offset_text();

constexpr bool fixed_offset_text_is_ascii() {
  for (const char c : FIXED_OFFSET_TEXT.bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}
static_assert(fixed_offset_text_is_ascii(), "the generated fixed-offset name is ASCII");

constexpr std::array<std::string_view, FIXED_OFFSET_COUNT> make_fixed_offset_names() {
  std::array<std::string_view, FIXED_OFFSET_COUNT> names{};
  for (std::size_t i = 0; i < FIXED_OFFSET_COUNT; ++i) {
    names[i] = std::string_view(FIXED_OFFSET_TEXT.bytes + i * 6, 6);
  }
  return names;
}

// The four pairs of transition rules in use; every transition is on a Sunday.
constexpr TransitionRule NORTH_AMERICA_START =
    TransitionRule::make(2 * 3600, 3, 2, 0, TransitionRule::CLOCK_STANDARD);
constexpr TransitionRule NORTH_AMERICA_END =
    TransitionRule::make(2 * 3600, 11, 1, 0, TransitionRule::CLOCK_DAYLIGHT);
constexpr TransitionRule EUROPE_START =
    TransitionRule::make(1 * 3600, 3, TransitionRule::LAST_WEEK, 0, TransitionRule::CLOCK_UTC);
constexpr TransitionRule EUROPE_END =
    TransitionRule::make(1 * 3600, 10, TransitionRule::LAST_WEEK, 0, TransitionRule::CLOCK_UTC);
constexpr TransitionRule AUSTRALIA_START =
    TransitionRule::make(2 * 3600, 10, 1, 0, TransitionRule::CLOCK_STANDARD);
constexpr TransitionRule AUSTRALIA_END =
    TransitionRule::make(2 * 3600, 4, 1, 0, TransitionRule::CLOCK_STANDARD);
constexpr TransitionRule NEW_ZEALAND_START =
    TransitionRule::make(2 * 3600, 9, TransitionRule::LAST_WEEK, 0, TransitionRule::CLOCK_STANDARD);
constexpr TransitionRule NEW_ZEALAND_END =
    TransitionRule::make(2 * 3600, 4, 1, 0, TransitionRule::CLOCK_STANDARD);

constexpr std::int32_t zone_offset_seconds(int hours, int minutes) {
  return hours * 3600 + (hours < 0 ? -minutes : minutes) * 60;
}

// A zone without daylight saving.
constexpr TimezoneRule standard_zone(std::string_view name, std::string_view abbreviation,
                                     std::int32_t offset) {
  return {std::nullopt,
          name,
          abbreviation,
          offset,
          0,
          TransitionRule{},
          TransitionRule::make(0, 0, 0, 0, TransitionRule::NO_DAYLIGHT_SAVING)};
}

// A zone that saves one hour between its start and end rules.
constexpr TimezoneRule saving_zone(std::string_view name, std::string_view abbreviation,
                                   std::int32_t offset, std::string_view daylight_abbreviation,
                                   TransitionRule start, TransitionRule end) {
  return {daylight_abbreviation, name, abbreviation, offset, 3600, start, end};
}

constexpr TimezoneRule north_american_zone(std::string_view name, std::string_view abbreviation,
                                           std::int32_t offset,
                                           std::string_view daylight_abbreviation) {
  return saving_zone(name, abbreviation, offset, daylight_abbreviation, NORTH_AMERICA_START,
                     NORTH_AMERICA_END);
}

constexpr TimezoneRule european_zone(std::string_view name, std::string_view abbreviation,
                                     std::int32_t offset, std::string_view daylight_abbreviation) {
  return saving_zone(name, abbreviation, offset, daylight_abbreviation, EUROPE_START, EUROPE_END);
}

constexpr TimezoneRule australian_zone(std::string_view name, std::string_view abbreviation,
                                       std::int32_t offset,
                                       std::string_view daylight_abbreviation) {
  return saving_zone(name, abbreviation, offset, daylight_abbreviation, AUSTRALIA_START,
                     AUSTRALIA_END);
}

constexpr std::int32_t CENTRAL_EUROPE_OFFSET = zone_offset_seconds(1, 0);
constexpr std::int32_t EASTERN_EUROPE_OFFSET = zone_offset_seconds(2, 0);

constexpr bool timezone_rules_are_sorted(
    const std::array<TimezoneRule, TIMEZONE_RULE_COUNT>& rules) {
  for (std::size_t i = 1; i < rules.size(); ++i) {
    if (!(rules[i - 1].name < rules[i].name)) return false;
  }
  return rules.back().name == "UTC";
}

constexpr bool legacy_timezone_names_are_sorted(
    const std::array<internal::LegacyTimezoneName, internal::LEGACY_TIMEZONE_NAME_COUNT>& names) {
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (!(names[i - 1].legacy < names[i].legacy)) return false;
  }
  return true;
}

}  // namespace

constexpr std::array<std::string_view, FIXED_OFFSET_COUNT> FIXED_OFFSET_NAMES =
    make_fixed_offset_names();

constexpr std::array<TimezoneRule, TIMEZONE_RULE_COUNT> TIMEZONE_RULES = {
    standard_zone("Africa/Abidjan", "GMT", 0),
    standard_zone("Africa/Accra", "GMT", 0),
    standard_zone("Africa/Johannesburg", "SAST", zone_offset_seconds(2, 0)),
    standard_zone("Africa/Lagos", "WAT", zone_offset_seconds(1, 0)),
    standard_zone("Africa/Nairobi", "EAT", zone_offset_seconds(3, 0)),
    // Alaska keeps the North American daylight saving (AKDT, -08:00).
    north_american_zone("America/Anchorage", "AKST", zone_offset_seconds(-9, 0), "AKDT"),
    standard_zone("America/Argentina/Buenos_Aires", "-03", zone_offset_seconds(-3, 0)),
    standard_zone("America/Bogota", "-05", zone_offset_seconds(-5, 0)),
    north_american_zone("America/Chicago", "CST", zone_offset_seconds(-6, 0), "CDT"),
    north_american_zone("America/Denver", "MST", zone_offset_seconds(-7, 0), "MDT"),
    north_american_zone("America/Edmonton", "MST", zone_offset_seconds(-7, 0), "MDT"),
    north_american_zone("America/Halifax", "AST", zone_offset_seconds(-4, 0), "ADT"),
    standard_zone("America/Lima", "-05", zone_offset_seconds(-5, 0)),
    north_american_zone("America/Los_Angeles", "PST", zone_offset_seconds(-8, 0), "PDT"),
    standard_zone("America/Mexico_City", "CST", zone_offset_seconds(-6, 0)),
    north_american_zone("America/New_York", "EST", zone_offset_seconds(-5, 0), "EDT"),
    standard_zone("America/Panama", "EST", zone_offset_seconds(-5, 0)),
    standard_zone("America/Phoenix", "MST", zone_offset_seconds(-7, 0)),
    standard_zone("America/Sao_Paulo", "-03", zone_offset_seconds(-3, 0)),
    north_american_zone("America/Toronto", "EST", zone_offset_seconds(-5, 0), "EDT"),
    north_american_zone("America/Vancouver", "PST", zone_offset_seconds(-8, 0), "PDT"),
    north_american_zone("America/Winnipeg", "CST", zone_offset_seconds(-6, 0), "CDT"),
    standard_zone("Asia/Baghdad", "+03", zone_offset_seconds(3, 0)),
    standard_zone("Asia/Bangkok", "+07", zone_offset_seconds(7, 0)),
    standard_zone("Asia/Dhaka", "+06", zone_offset_seconds(6, 0)),
    standard_zone("Asia/Dubai", "+04", zone_offset_seconds(4, 0)),
    standard_zone("Asia/Hong_Kong", "HKT", zone_offset_seconds(8, 0)),
    standard_zone("Asia/Jakarta", "WIB", zone_offset_seconds(7, 0)),
    standard_zone("Asia/Karachi", "PKT", zone_offset_seconds(5, 0)),
    standard_zone("Asia/Kathmandu", "+0545", zone_offset_seconds(5, 45)),
    standard_zone("Asia/Kolkata", "IST", zone_offset_seconds(5, 30)),
    standard_zone("Asia/Kuala_Lumpur", "+08", zone_offset_seconds(8, 0)),
    standard_zone("Asia/Manila", "PST", zone_offset_seconds(8, 0)),
    standard_zone("Asia/Riyadh", "+03", zone_offset_seconds(3, 0)),
    standard_zone("Asia/Seoul", "KST", zone_offset_seconds(9, 0)),
    standard_zone("Asia/Shanghai", "CST", zone_offset_seconds(8, 0)),
    standard_zone("Asia/Singapore", "+08", zone_offset_seconds(8, 0)),
    standard_zone("Asia/Taipei", "CST", zone_offset_seconds(8, 0)),
    standard_zone("Asia/Tokyo", "JST", zone_offset_seconds(9, 0)),
    standard_zone("Atlantic/Reykjavik", "GMT", 0),
    australian_zone("Australia/Adelaide", "ACST", zone_offset_seconds(9, 30), "ACDT"),
    standard_zone("Australia/Brisbane", "AEST", zone_offset_seconds(10, 0)),
    standard_zone("Australia/Darwin", "ACST", zone_offset_seconds(9, 30)),
    australian_zone("Australia/Melbourne", "AEST", zone_offset_seconds(10, 0), "AEDT"),
    standard_zone("Australia/Perth", "AWST", zone_offset_seconds(8, 0)),
    australian_zone("Australia/Sydney", "AEST", zone_offset_seconds(10, 0), "AEDT"),
    european_zone("Europe/Amsterdam", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Athens", "EET", EASTERN_EUROPE_OFFSET, "EEST"),
    european_zone("Europe/Berlin", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Brussels", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Bucharest", "EET", EASTERN_EUROPE_OFFSET, "EEST"),
    european_zone("Europe/Budapest", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Copenhagen", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Dublin", "GMT", 0, "IST"),
    european_zone("Europe/Helsinki", "EET", EASTERN_EUROPE_OFFSET, "EEST"),
    standard_zone("Europe/Istanbul", "+03", zone_offset_seconds(3, 0)),
    european_zone("Europe/Kyiv", "EET", EASTERN_EUROPE_OFFSET, "EEST"),
    european_zone("Europe/Lisbon", "WET", 0, "WEST"),
    european_zone("Europe/London", "GMT", 0, "BST"),
    european_zone("Europe/Madrid", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    standard_zone("Europe/Minsk", "+03", zone_offset_seconds(3, 0)),
    standard_zone("Europe/Moscow", "MSK", zone_offset_seconds(3, 0)),
    european_zone("Europe/Oslo", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Paris", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Prague", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Rome", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Stockholm", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Vienna", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Warsaw", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    european_zone("Europe/Zurich", "CET", CENTRAL_EUROPE_OFFSET, "CEST"),
    saving_zone("Pacific/Auckland", "NZST", zone_offset_seconds(12, 0), "NZDT", NEW_ZEALAND_START,
                NEW_ZEALAND_END),
    standard_zone("Pacific/Honolulu", "HST", zone_offset_seconds(-10, 0)),
    standard_zone("UTC", "UTC", 0),
};

static_assert(timezone_rules_are_sorted(TIMEZONE_RULES),
              "the zone table is sorted by name and ends with UTC");

namespace internal {

constexpr std::array<LegacyTimezoneName, LEGACY_TIMEZONE_NAME_COUNT> LEGACY_TIMEZONE_NAMES = {{
    {"Asia/Calcutta", "Asia/Kolkata"},
    {"Asia/Chongqing", "Asia/Shanghai"},
    {"Asia/Katmandu", "Asia/Kathmandu"},
    {"Asia/Saigon", "Asia/Bangkok"},
    {"Australia/Canberra", "Australia/Sydney"},
    {"Australia/NSW", "Australia/Sydney"},
    {"Australia/Queensland", "Australia/Brisbane"},
    {"Australia/Victoria", "Australia/Melbourne"},
    {"Brazil/East", "America/Sao_Paulo"},
    {"Canada/Atlantic", "America/Halifax"},
    {"Canada/Central", "America/Winnipeg"},
    {"Canada/Eastern", "America/Toronto"},
    {"Canada/Mountain", "America/Edmonton"},
    {"Canada/Pacific", "America/Vancouver"},
    {"Etc/GMT", "UTC"},
    {"Etc/UCT", "UTC"},
    {"Etc/UTC", "UTC"},
    {"Etc/Universal", "UTC"},
    {"Etc/Zulu", "UTC"},
    {"Europe/Kiev", "Europe/Kyiv"},
    {"Europe/Nicosia", "Europe/Athens"},
    {"GMT", "UTC"},
    {"GMT0", "UTC"},
    {"Greenwich", "UTC"},
    {"Hongkong", "Asia/Hong_Kong"},
    {"Iceland", "Atlantic/Reykjavik"},
    {"Israel", "Asia/Jerusalem"},
    {"Japan", "Asia/Tokyo"},
    {"Mexico/General", "America/Mexico_City"},
    {"NZ", "Pacific/Auckland"},
    {"Navajo", "America/Denver"},
    {"PRC", "Asia/Shanghai"},
    {"Poland", "Europe/Warsaw"},
    {"Portugal", "Europe/Lisbon"},
    {"ROC", "Asia/Taipei"},
    {"ROK", "Asia/Seoul"},
    {"Singapore", "Asia/Singapore"},
    {"Turkey", "Europe/Istanbul"},
    {"UCT", "UTC"},
    {"US/Alaska", "America/Anchorage"},
    {"US/Arizona", "America/Phoenix"},
    {"US/Central", "America/Chicago"},
    {"US/Eastern", "America/New_York"},
    {"US/Hawaii", "Pacific/Honolulu"},
    {"US/Mountain", "America/Denver"},
    {"US/Pacific", "America/Los_Angeles"},
    {"Universal", "UTC"},
    {"Z", "UTC"},
    {"Zulu", "UTC"},
}};

static_assert(legacy_timezone_names_are_sorted(LEGACY_TIMEZONE_NAMES),
              "the legacy zone names are sorted in byte order");

}  // namespace internal
}  // namespace vorthal
