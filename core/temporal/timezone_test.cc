#include "core/temporal/timezone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/error.h"
#include "core/panic.h"
#include "core/temporal/timezone_internal.h"

namespace vorthal::temporal_timezone_test {
namespace {

using namespace std::string_view_literals;

const TimezoneRule& rule_of(std::string_view name) {
  const auto row = Timezone::lookup_rules(name);
  if (!row) ADD_FAILURE() << "no rules for " << name;
  return TIMEZONE_RULES[row.value_or(TIMEZONE_RULE_COUNT - 1)];
}

// Unix seconds of a UTC date and time.
std::int64_t utc(std::int64_t year, int month, int day, int hour = 0, int minute = 0,
                 int second = 0) {
  return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

void expect_parse_error(const Result<Timezone>& result, std::uint64_t position,
                        std::string_view reason) {
  ASSERT_FALSE(result.ok()) << "answered " << result->debug();
  ASSERT_EQ(result.error().kind(), ErrorKind::Parse) << result.error().debug();
  const auto& fields = result.error().fields<ErrorKind::Parse>();
  EXPECT_EQ(fields.target.view(), "timezone");
  EXPECT_EQ(fields.position, position);
  EXPECT_EQ(fields.reason, reason);
}

TEST(TimezoneTest, NamesOfCodes) {
  const struct {
    std::uint32_t code;
    std::string_view name;
  } cases[] = {
      {1, "NAIVE"},           {2, "UTC"},
      {3, "-23:59"},          {962, "-08:00"},
      {1441, "-00:01"},       {1442, "+00:00"},
      {1443, "+00:01"},       {1772, "+05:30"},
      {2881, "+23:59"},       {2882, "Africa/Abidjan"},
      {2920, "Asia/Tokyo"},   {2940, "Europe/London"},
      {2953, "Pacific/Honolulu"}, {2954, "UTC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Timezone(c.code).name(), c.name) << c.code;
  }
  EXPECT_EQ(Timezone::NAIVE.code(), 1u);
  EXPECT_EQ(Timezone::UTC.code(), 2u);
}

TEST(TimezoneTest, EveryBuiltInNameReadsBackToItsCode) {
  for (std::uint32_t code = 1; code < Timezone::FIRST_REGISTERED; ++code) {
    const Timezone zone(code);
    const auto read = Timezone::from_str(zone.name());
    ASSERT_TRUE(read.ok()) << zone.name();
    // The zero offset and the last table row are spelled as UTC is.
    const std::uint32_t expected = (code == 1442 || code == 2954) ? 2 : code;
    EXPECT_EQ(read->code(), expected) << zone.name();
  }
}

TEST(TimezoneTest, NeverMintedCodesAreBrokenInvariants) {
  EXPECT_THROW((void)Timezone(0).name(), Panic);
  EXPECT_THROW((void)Timezone(68490).name(), Panic);
  EXPECT_THROW((void)Timezone::registered_name(std::numeric_limits<std::uint32_t>::max()), Panic);
}

TEST(TimezoneTest, LookupRulesIsExact) {
  EXPECT_EQ(Timezone::lookup_rules("Africa/Abidjan"), 0u);
  EXPECT_EQ(Timezone::lookup_rules("Asia/Tokyo"), 38u);
  EXPECT_EQ(Timezone::lookup_rules("Europe/London"), 58u);
  EXPECT_EQ(Timezone::lookup_rules("UTC"), 72u);
  for (const std::string_view name : {"asia/tokyo"sv, "Asia/Tokyo "sv, ""sv, "Zulu"sv, "utc"sv}) {
    EXPECT_EQ(Timezone::lookup_rules(name), std::nullopt) << name;
  }
}

TEST(TimezoneTest, FindKnownFoldsAsciiCaseOnly) {
  EXPECT_EQ(Timezone::find_known("Asia/Tokyo"), 2920u);
  EXPECT_EQ(Timezone::find_known("asia/tokyo"), 2920u);
  EXPECT_EQ(Timezone::find_known("EUROPE/LONDON"), 2940u);
  EXPECT_EQ(Timezone::find_known("utc"), 2u);
  EXPECT_EQ(Timezone::find_known("UTC"), 2u);
  EXPECT_EQ(Timezone::find_known("Mars/Olympus_Mons"), 0u);
  EXPECT_EQ(Timezone::find_known("asia/tokyo "), 0u);
  EXPECT_EQ(Timezone::find_known("Asia\xc2\xa0Tokyo"), 0u);
}

TEST(TimezoneTest, FromStrReadsZones) {
  const struct {
    std::string_view text;
    std::string_view name;  // of the code answered
  } cases[] = {
      {"NAIVE", "NAIVE"},
      {"Naive", "NAIVE"},
      {"naive", "NAIVE"},
      {"UTC", "UTC"},  // built-in name
      {"utc", "UTC"},  // built-in name in another case
      {"Utc", "UTC"},
      {"Z", "UTC"},  // legacy names
      {"zulu", "UTC"},
      {"Etc/UTC", "UTC"},
      {"GMT", "UTC"},
      {"us/eastern", "America/New_York"},
      {"US/Alaska", "America/Anchorage"},
      {"Europe/Kiev", "Europe/Kyiv"},
      {"EUROPE/KIEV", "Europe/Kyiv"},
      {"Europe/Paris", "Europe/Paris"},
      {"europe/paris", "Europe/Paris"},
      {"+0530", "+05:30"},  // fixed offsets
      {"UTC+05:30", "+05:30"},
      {"utc+05:30", "+05:30"},
      {"-08:00", "-08:00"},
      {"utc-8", "-08:00"},
      {"+5", "+05:00"},
      {"-23:59", "-23:59"},
      {"+23:59", "+23:59"},
      {"+00:30", "+00:30"},
      {"-0001", "-00:01"},
      {"-00:00", "UTC"},
      {"UTC+0", "UTC"},
      {"+00", "UTC"},
      {"Israel", "Asia/Jerusalem"},  // legacy name of a zone without built-in rules
      {"ISRAEL", "Asia/Jerusalem"},
      {"GMT+1", "GMT+1"},  // only UTC and utc prefix an offset
      {"Utc+1", "Utc+1"},
      {"naive ", "naive "},
      {"America/Argentina/Cordoba", "America/Argentina/Cordoba"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : cases) {
    const auto zone = Timezone::from_str(c.text);
    ASSERT_TRUE(zone.ok()) << c.text << ": " << zone.error().message();
    EXPECT_EQ(zone->name(), c.name) << c.text;
  }
  EXPECT_EQ(Timezone::from_str("+0530")->code(), 1772u);
  EXPECT_EQ(Timezone::from_str("-08:00")->code(), 962u);
  EXPECT_EQ(Timezone::from_str("Israel")->code(), Timezone::from_str("israel")->code());
  EXPECT_GE(Timezone::from_str("GMT+1")->code(), Timezone::FIRST_REGISTERED);
}

TEST(TimezoneTest, FromStrRefusesMalformedTexts) {
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view reason;
  } cases[] = {
      {"", 0, "a time zone name must not be empty"},
      {"a\x07" "b", 1, "a time zone name must not hold a control character"},
      {"\x00"sv, 0, "a time zone name must not hold a control character"},
      {"Europe/Paris\n", 12, "a time zone name must not hold a control character"},
      {"x\x7f", 1, "a time zone name must not hold a control character"},
      {"Europe/\xc2\x85Paris", 7, "a time zone name must not hold a control character"},
      {"\xc2\x9f", 0, "a time zone name must not hold a control character"},
      {"+123", 1, "a time zone offset must be HH, HHMM, or HH:MM"},
      {"+", 1, "a time zone offset must be HH, HHMM, or HH:MM"},
      {"UTC-12345", 1, "a time zone offset must be HH, HHMM, or HH:MM"},
      {"+ab", 1, "a time zone offset hour must be a number"},
      {"+:30", 1, "a time zone offset hour must be a number"},
      {"utc+99999999999:00", 1, "a time zone offset hour must be a number"},
      {"+05:3x", 1, "a time zone offset minute must be a number"},
      {"+05:", 1, "a time zone offset minute must be a number"},
      {"+05:30:00", 1, "a time zone offset minute must be a number"},
      {"+24", 1, "a time zone offset hour must be under 24"},
      {"UTC+24:00", 1, "a time zone offset hour must be under 24"},
      {"+-1", 1, "a time zone offset hour must be under 24"},
      {"--2147483648:00", 1, "a time zone offset hour must be under 24"},
      {"+2147483648:00", 1, "a time zone offset hour must be a number"},
      {"+05:60", 1, "a time zone offset minute must be under 60"},
      {"+0560", 1, "a time zone offset minute must be under 60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expect_parse_error(Timezone::from_str(c.text), c.position, c.reason);
  }
  EXPECT_EQ(Timezone::from_str("+24").error().message(),
            "invalid timezone expression at byte 1: a time zone offset hour must be under 24");
}

TEST(TimezoneTest, InternRegistersEachNameOnce) {
  EXPECT_EQ(Timezone::intern("UTC")->code(), 2u);
  EXPECT_EQ(Timezone::intern("Asia/Tokyo")->code(), 2920u);
  const auto first = Timezone::intern("Test/Intern_Once");
  ASSERT_TRUE(first.ok());
  EXPECT_GE(first->code(), Timezone::FIRST_REGISTERED);
  EXPECT_EQ(Timezone::intern("Test/Intern_Once")->code(), first->code());
  EXPECT_EQ(Timezone::from_str("Test/Intern_Once")->code(), first->code());
  EXPECT_EQ(first->name(), "Test/Intern_Once");
  EXPECT_EQ(Timezone::registered_name(first->code()), "Test/Intern_Once");
  // Names are kept exactly as given: no case folding.
  const auto lower = Timezone::intern("test/intern_once");
  ASSERT_TRUE(lower.ok());
  EXPECT_NE(lower->code(), first->code());
  EXPECT_EQ(lower->name(), "test/intern_once");
  // A lower-case built-in name is not built in for intern.
  EXPECT_GE(Timezone::intern("asia/tokyo")->code(), Timezone::FIRST_REGISTERED);
}

TEST(TimezoneTest, ConcurrentInterningAgreesOnOneCodePerName) {
  constexpr int THREADS = 8;
  constexpr int NAMES = 200;
  std::vector<std::string> names;
  for (int i = 0; i < NAMES; ++i) names.push_back("Test/Concurrent_" + std::to_string(i));
  std::vector<std::vector<std::uint32_t>> codes(THREADS, std::vector<std::uint32_t>(NAMES));
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      // Each thread walks the names from its own starting point.
      for (int k = 0; k < NAMES; ++k) {
        const int i = (k * 7 + t * 25) % NAMES;
        codes[t][i] = Timezone::from_str(names[i]).value().code();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::uint32_t> distinct;
  for (int i = 0; i < NAMES; ++i) {
    for (int t = 1; t < THREADS; ++t) EXPECT_EQ(codes[t][i], codes[0][i]) << names[i];
    EXPECT_EQ(Timezone(codes[0][i]).name(), names[i]);
    distinct.insert(codes[0][i]);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(NAMES));
}

TEST(TimezoneRegistryTest, MintsCodesInOrderUntilFull) {
  internal::TimezoneRegistry registry(3);
  EXPECT_EQ(registry.intern("Zone/A")->code(), 2955u);
  EXPECT_EQ(registry.intern("Zone/B")->code(), 2956u);
  EXPECT_EQ(registry.intern("Zone/A")->code(), 2955u);
  EXPECT_EQ(registry.intern("Zone/C")->code(), 2957u);
  const auto full = registry.intern("Zone/D");
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error().message(),
            "invalid timezone expression at byte 0: the process time-zone registry is full");
  // Nothing was added, and every name registered before still resolves.
  EXPECT_EQ(registry.name_of(2958), std::nullopt);
  EXPECT_EQ(registry.intern("Zone/B")->code(), 2956u);
  EXPECT_EQ(registry.name_of(2957), "Zone/C");
  EXPECT_EQ(registry.name_of(2954), std::nullopt);
  EXPECT_TRUE(registry.has_minted(2957));
  EXPECT_FALSE(registry.has_minted(2958));
  EXPECT_FALSE(registry.has_minted(2954));
}

TEST(TimezoneTest, MintedCodesAreThoseWithANameOnly) {
  const std::uint32_t registered = Timezone::from_str("Test/Minted_Once")->code();
  const struct {
    std::uint32_t code;
    bool minted;
  } cases[] = {
      {0, false},           {1, true},           {2, true},           {Timezone::ZERO_OFFSET, true},
      {2881, true},         {2882, true},        {2954, true},        {registered, true},
      {registered + 1000000, false},             {std::numeric_limits<std::uint32_t>::max(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Timezone::is_minted(c.code), c.minted);
    if (c.minted) {
      EXPECT_FALSE(Timezone(c.code).name().empty());
    } else {
      EXPECT_THROW((void)Timezone(c.code).name(), Panic);
    }
  }
}

TEST(TimezoneTest, DebugForms) {
  const Timezone paris = Timezone::from_str("Europe/Paris").value();
  EXPECT_EQ(paris.debug(), R"(Timezone("Europe/Paris"))");
  EXPECT_EQ(paris.debug_pretty(), "Timezone(\n    \"Europe/Paris\",\n)");
  EXPECT_EQ(Timezone::from_str("Test/\"quoted\\")->debug(), R"(Timezone("Test/\"quoted\\"))");
}

TEST(TimezoneRuleTest, TransitionInstantsOfTheRules) {
  const TimezoneRule& chicago = rule_of("America/Chicago");
  const TimezoneRule& new_york = rule_of("America/New_York");
  const TimezoneRule& paris = rule_of("Europe/Paris");
  EXPECT_EQ(transition_instant(chicago.start, 2024, -21600, 3600), utc(2024, 3, 10, 8));
  EXPECT_EQ(transition_instant(chicago.end, 2024, -21600, 3600), utc(2024, 11, 3, 7));
  EXPECT_EQ(transition_instant(new_york.start, 2024, -18000, 3600), 1710054000);
  EXPECT_EQ(transition_instant(paris.start, 2024, 3600, 3600), 1711846800);
  EXPECT_EQ(transition_instant(paris.end, 2024, 3600, 3600), utc(2024, 10, 27, 1));
  // The last Sunday of a month that ends on a Sunday is its last day.
  EXPECT_EQ(transition_instant(paris.start, 2029, 3600, 3600), utc(2029, 3, 25, 1));
  EXPECT_EQ(transition_instant(paris.end, 2026, 3600, 3600), utc(2026, 10, 25, 1));
  EXPECT_EQ(transition_instant(paris.start, 2013, 3600, 3600), utc(2013, 3, 31, 1));
  // Before 1970.
  EXPECT_EQ(transition_instant(paris.start, 1969, 3600, 3600), utc(1969, 3, 30, 1));
  EXPECT_EQ(transition_instant(chicago.start, 1600, -21600, 3600), utc(1600, 3, 12, 8));
}

TEST(TimezoneRuleTest, DaylightDeltaAroundTransitions) {
  const TimezoneRule& london = rule_of("Europe/London");
  EXPECT_EQ(london.offset_at(utc(2024, 3, 31, 0, 59, 59)), 0);
  EXPECT_EQ(london.offset_at(utc(2024, 3, 31, 1)), 3600);
  EXPECT_EQ(london.offset_at(utc(2024, 10, 27, 0, 59, 59)), 3600);
  EXPECT_EQ(london.offset_at(utc(2024, 10, 27, 1)), 0);
  EXPECT_EQ(london.offset_at(utc(1969, 7, 1)), 3600);  // floor division before 1970
  EXPECT_EQ(london.offset_at(utc(1969, 12, 31, 23, 59, 59)), 0);
  EXPECT_EQ(london.offset_at(-1), 0);

  const TimezoneRule& sydney = rule_of("Australia/Sydney");
  const TimezoneRule& chicago = rule_of("America/Chicago");
  EXPECT_EQ(sydney.offset_at(utc(2024, 1, 15)), 3600);
  EXPECT_EQ(sydney.offset_at(utc(2024, 6, 15)), 0);
  EXPECT_EQ(sydney.offset_at(utc(2024, 12, 31, 23, 59, 59)), 3600);
  EXPECT_EQ(chicago.offset_at(utc(2024, 1, 15)), 0);
  EXPECT_EQ(chicago.offset_at(utc(2024, 6, 15)), 3600);
  EXPECT_EQ(sydney.standard_offset, 36000);
  EXPECT_EQ(chicago.standard_offset, -21600);
  EXPECT_EQ(sydney.daylight_abbreviation, "AEDT");

  const TimezoneRule& tokyo = rule_of("Asia/Tokyo");
  EXPECT_EQ(tokyo.daylight_abbreviation, std::nullopt);
  EXPECT_EQ(tokyo.daylight_delta, 0);
  for (const std::int64_t t : {std::int64_t{0}, utc(2024, 1, 15), utc(2024, 6, 15),
                               utc(1900, 7, 1), std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(tokyo.offset_at(t), 0) << t;
  }
  // The ends of the range do not overflow.
  for (const auto* zone : {&london, &sydney, &chicago}) {
    const std::int32_t low = zone->offset_at(std::numeric_limits<std::int64_t>::min());
    const std::int32_t high = zone->offset_at(std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(low == 0 || low == 3600) << zone->name;
    EXPECT_TRUE(high == 0 || high == 3600) << zone->name;
  }
}

TEST(TimezoneRuleTest, TableRowsAreWellFormed) {
  for (const TimezoneRule& rule : TIMEZONE_RULES) {
    SCOPED_TRACE(rule.name);
    const bool saving = rule.end.clock() != TransitionRule::NO_DAYLIGHT_SAVING;
    EXPECT_EQ(rule.daylight_abbreviation.has_value(), saving);
    EXPECT_EQ(rule.daylight_delta, saving ? 3600 : 0);
    if (!saving) {
      EXPECT_EQ(rule.start.bits(), 0u);
    }
    EXPECT_EQ(rule.standard_offset % 900, 0);
  }
  EXPECT_EQ(TIMEZONE_RULES[72].name, "UTC");
  const TransitionRule rule = rule_of("America/Chicago").end;
  EXPECT_EQ(rule.seconds(), 7200);
  EXPECT_EQ(rule.month(), 11);
  EXPECT_EQ(rule.week(), 1);
  EXPECT_EQ(rule.weekday(), 0);
  EXPECT_EQ(rule.clock(), TransitionRule::CLOCK_DAYLIGHT);
  EXPECT_EQ(rule.bits(), 0x0200010B00001C20u);
}

// Daylight-saving start and end instants (Unix seconds) from the IANA time-zone
// database, as Python's zoneinfo reports them.
struct ReferenceTransitions {
  std::string_view zone;
  std::int32_t year;
  std::int64_t start;
  std::int64_t end;
};

constexpr ReferenceTransitions REFERENCE_TRANSITIONS[] = {
    {"America/Anchorage", 2008, 1205060400, 1225620000},
    {"America/Anchorage", 2009, 1236510000, 1257069600},
    {"America/Anchorage", 2010, 1268564400, 1289124000},
    {"America/Anchorage", 2011, 1300014000, 1320573600},
    {"America/Anchorage", 2012, 1331463600, 1352023200},
    {"America/Anchorage", 2013, 1362913200, 1383472800},
    {"America/Anchorage", 2014, 1394362800, 1414922400},
    {"America/Anchorage", 2015, 1425812400, 1446372000},
    {"America/Anchorage", 2016, 1457866800, 1478426400},
    {"America/Anchorage", 2017, 1489316400, 1509876000},
    {"America/Anchorage", 2018, 1520766000, 1541325600},
    {"America/Anchorage", 2019, 1552215600, 1572775200},
    {"America/Anchorage", 2020, 1583665200, 1604224800},
    {"America/Anchorage", 2021, 1615719600, 1636279200},
    {"America/Anchorage", 2022, 1647169200, 1667728800},
    {"America/Anchorage", 2023, 1678618800, 1699178400},
    {"America/Anchorage", 2024, 1710068400, 1730628000},
    {"America/Anchorage", 2025, 1741518000, 1762077600},
    {"America/Anchorage", 2026, 1772967600, 1793527200},
    {"America/Anchorage", 2027, 1805022000, 1825581600},
    {"America/Anchorage", 2028, 1836471600, 1857031200},
    {"America/Anchorage", 2029, 1867921200, 1888480800},
    {"America/Anchorage", 2030, 1899370800, 1919930400},
    {"America/Anchorage", 2031, 1930820400, 1951380000},
    {"America/Anchorage", 2032, 1962874800, 1983434400},
    {"America/Anchorage", 2033, 1994324400, 2014884000},
    {"America/Anchorage", 2034, 2025774000, 2046333600},
    {"America/Anchorage", 2035, 2057223600, 2077783200},
    {"America/Anchorage", 2036, 2088673200, 2109232800},
    {"America/Anchorage", 2037, 2120122800, 2140682400},
    {"America/Chicago", 2008, 1205049600, 1225609200},
    {"America/Chicago", 2009, 1236499200, 1257058800},
    {"America/Chicago", 2010, 1268553600, 1289113200},
    {"America/Chicago", 2011, 1300003200, 1320562800},
    {"America/Chicago", 2012, 1331452800, 1352012400},
    {"America/Chicago", 2013, 1362902400, 1383462000},
    {"America/Chicago", 2014, 1394352000, 1414911600},
    {"America/Chicago", 2015, 1425801600, 1446361200},
    {"America/Chicago", 2016, 1457856000, 1478415600},
    {"America/Chicago", 2017, 1489305600, 1509865200},
    {"America/Chicago", 2018, 1520755200, 1541314800},
    {"America/Chicago", 2019, 1552204800, 1572764400},
    {"America/Chicago", 2020, 1583654400, 1604214000},
    {"America/Chicago", 2021, 1615708800, 1636268400},
    {"America/Chicago", 2022, 1647158400, 1667718000},
    {"America/Chicago", 2023, 1678608000, 1699167600},
    {"America/Chicago", 2024, 1710057600, 1730617200},
    {"America/Chicago", 2025, 1741507200, 1762066800},
    {"America/Chicago", 2026, 1772956800, 1793516400},
    {"America/Chicago", 2027, 1805011200, 1825570800},
    {"America/Chicago", 2028, 1836460800, 1857020400},
    {"America/Chicago", 2029, 1867910400, 1888470000},
    {"America/Chicago", 2030, 1899360000, 1919919600},
    {"America/Chicago", 2031, 1930809600, 1951369200},
    {"America/Chicago", 2032, 1962864000, 1983423600},
    {"America/Chicago", 2033, 1994313600, 2014873200},
    {"America/Chicago", 2034, 2025763200, 2046322800},
    {"America/Chicago", 2035, 2057212800, 2077772400},
    {"America/Chicago", 2036, 2088662400, 2109222000},
    {"America/Chicago", 2037, 2120112000, 2140671600},
    {"America/Los_Angeles", 2008, 1205056800, 1225616400},
    {"America/Los_Angeles", 2009, 1236506400, 1257066000},
    {"America/Los_Angeles", 2010, 1268560800, 1289120400},
    {"America/Los_Angeles", 2011, 1300010400, 1320570000},
    {"America/Los_Angeles", 2012, 1331460000, 1352019600},
    {"America/Los_Angeles", 2013, 1362909600, 1383469200},
    {"America/Los_Angeles", 2014, 1394359200, 1414918800},
    {"America/Los_Angeles", 2015, 1425808800, 1446368400},
    {"America/Los_Angeles", 2016, 1457863200, 1478422800},
    {"America/Los_Angeles", 2017, 1489312800, 1509872400},
    {"America/Los_Angeles", 2018, 1520762400, 1541322000},
    {"America/Los_Angeles", 2019, 1552212000, 1572771600},
    {"America/Los_Angeles", 2020, 1583661600, 1604221200},
    {"America/Los_Angeles", 2021, 1615716000, 1636275600},
    {"America/Los_Angeles", 2022, 1647165600, 1667725200},
    {"America/Los_Angeles", 2023, 1678615200, 1699174800},
    {"America/Los_Angeles", 2024, 1710064800, 1730624400},
    {"America/Los_Angeles", 2025, 1741514400, 1762074000},
    {"America/Los_Angeles", 2026, 1772964000, 1793523600},
    {"America/Los_Angeles", 2027, 1805018400, 1825578000},
    {"America/Los_Angeles", 2028, 1836468000, 1857027600},
    {"America/Los_Angeles", 2029, 1867917600, 1888477200},
    {"America/Los_Angeles", 2030, 1899367200, 1919926800},
    {"America/Los_Angeles", 2031, 1930816800, 1951376400},
    {"America/Los_Angeles", 2032, 1962871200, 1983430800},
    {"America/Los_Angeles", 2033, 1994320800, 2014880400},
    {"America/Los_Angeles", 2034, 2025770400, 2046330000},
    {"America/Los_Angeles", 2035, 2057220000, 2077779600},
    {"America/Los_Angeles", 2036, 2088669600, 2109229200},
    {"America/Los_Angeles", 2037, 2120119200, 2140678800},
    {"Australia/Adelaide", 2008, 1223137800, 1207413000},
    {"Australia/Adelaide", 2009, 1254587400, 1238862600},
    {"Australia/Adelaide", 2010, 1286037000, 1270312200},
    {"Australia/Adelaide", 2011, 1317486600, 1301761800},
    {"Australia/Adelaide", 2012, 1349541000, 1333211400},
    {"Australia/Adelaide", 2013, 1380990600, 1365265800},
    {"Australia/Adelaide", 2014, 1412440200, 1396715400},
    {"Australia/Adelaide", 2015, 1443889800, 1428165000},
    {"Australia/Adelaide", 2016, 1475339400, 1459614600},
    {"Australia/Adelaide", 2017, 1506789000, 1491064200},
    {"Australia/Adelaide", 2018, 1538843400, 1522513800},
    {"Australia/Adelaide", 2019, 1570293000, 1554568200},
    {"Australia/Adelaide", 2020, 1601742600, 1586017800},
    {"Australia/Adelaide", 2021, 1633192200, 1617467400},
    {"Australia/Adelaide", 2022, 1664641800, 1648917000},
    {"Australia/Adelaide", 2023, 1696091400, 1680366600},
    {"Australia/Adelaide", 2024, 1728145800, 1712421000},
    {"Australia/Adelaide", 2025, 1759595400, 1743870600},
    {"Australia/Adelaide", 2026, 1791045000, 1775320200},
    {"Australia/Adelaide", 2027, 1822494600, 1806769800},
    {"Australia/Adelaide", 2028, 1853944200, 1838219400},
    {"Australia/Adelaide", 2029, 1885998600, 1869669000},
    {"Australia/Adelaide", 2030, 1917448200, 1901723400},
    {"Australia/Adelaide", 2031, 1948897800, 1933173000},
    {"Australia/Adelaide", 2032, 1980347400, 1964622600},
    {"Australia/Adelaide", 2033, 2011797000, 1996072200},
    {"Australia/Adelaide", 2034, 2043246600, 2027521800},
    {"Australia/Adelaide", 2035, 2075301000, 2058971400},
    {"Australia/Adelaide", 2036, 2106750600, 2091025800},
    {"Australia/Adelaide", 2037, 2138200200, 2122475400},
    {"Australia/Sydney", 2008, 1223136000, 1207411200},
    {"Australia/Sydney", 2009, 1254585600, 1238860800},
    {"Australia/Sydney", 2010, 1286035200, 1270310400},
    {"Australia/Sydney", 2011, 1317484800, 1301760000},
    {"Australia/Sydney", 2012, 1349539200, 1333209600},
    {"Australia/Sydney", 2013, 1380988800, 1365264000},
    {"Australia/Sydney", 2014, 1412438400, 1396713600},
    {"Australia/Sydney", 2015, 1443888000, 1428163200},
    {"Australia/Sydney", 2016, 1475337600, 1459612800},
    {"Australia/Sydney", 2017, 1506787200, 1491062400},
    {"Australia/Sydney", 2018, 1538841600, 1522512000},
    {"Australia/Sydney", 2019, 1570291200, 1554566400},
    {"Australia/Sydney", 2020, 1601740800, 1586016000},
    {"Australia/Sydney", 2021, 1633190400, 1617465600},
    {"Australia/Sydney", 2022, 1664640000, 1648915200},
    {"Australia/Sydney", 2023, 1696089600, 1680364800},
    {"Australia/Sydney", 2024, 1728144000, 1712419200},
    {"Australia/Sydney", 2025, 1759593600, 1743868800},
    {"Australia/Sydney", 2026, 1791043200, 1775318400},
    {"Australia/Sydney", 2027, 1822492800, 1806768000},
    {"Australia/Sydney", 2028, 1853942400, 1838217600},
    {"Australia/Sydney", 2029, 1885996800, 1869667200},
    {"Australia/Sydney", 2030, 1917446400, 1901721600},
    {"Australia/Sydney", 2031, 1948896000, 1933171200},
    {"Australia/Sydney", 2032, 1980345600, 1964620800},
    {"Australia/Sydney", 2033, 2011795200, 1996070400},
    {"Australia/Sydney", 2034, 2043244800, 2027520000},
    {"Australia/Sydney", 2035, 2075299200, 2058969600},
    {"Australia/Sydney", 2036, 2106748800, 2091024000},
    {"Australia/Sydney", 2037, 2138198400, 2122473600},
    {"Europe/London", 2008, 1206838800, 1224982800},
    {"Europe/London", 2009, 1238288400, 1256432400},
    {"Europe/London", 2010, 1269738000, 1288486800},
    {"Europe/London", 2011, 1301187600, 1319936400},
    {"Europe/London", 2012, 1332637200, 1351386000},
    {"Europe/London", 2013, 1364691600, 1382835600},
    {"Europe/London", 2014, 1396141200, 1414285200},
    {"Europe/London", 2015, 1427590800, 1445734800},
    {"Europe/London", 2016, 1459040400, 1477789200},
    {"Europe/London", 2017, 1490490000, 1509238800},
    {"Europe/London", 2018, 1521939600, 1540688400},
    {"Europe/London", 2019, 1553994000, 1572138000},
    {"Europe/London", 2020, 1585443600, 1603587600},
    {"Europe/London", 2021, 1616893200, 1635642000},
    {"Europe/London", 2022, 1648342800, 1667091600},
    {"Europe/London", 2023, 1679792400, 1698541200},
    {"Europe/London", 2024, 1711846800, 1729990800},
    {"Europe/London", 2025, 1743296400, 1761440400},
    {"Europe/London", 2026, 1774746000, 1792890000},
    {"Europe/London", 2027, 1806195600, 1824944400},
    {"Europe/London", 2028, 1837645200, 1856394000},
    {"Europe/London", 2029, 1869094800, 1887843600},
    {"Europe/London", 2030, 1901149200, 1919293200},
    {"Europe/London", 2031, 1932598800, 1950742800},
    {"Europe/London", 2032, 1964048400, 1982797200},
    {"Europe/London", 2033, 1995498000, 2014246800},
    {"Europe/London", 2034, 2026947600, 2045696400},
    {"Europe/London", 2035, 2058397200, 2077146000},
    {"Europe/London", 2036, 2090451600, 2108595600},
    {"Europe/London", 2037, 2121901200, 2140045200},
    {"Europe/Paris", 2008, 1206838800, 1224982800},
    {"Europe/Paris", 2009, 1238288400, 1256432400},
    {"Europe/Paris", 2010, 1269738000, 1288486800},
    {"Europe/Paris", 2011, 1301187600, 1319936400},
    {"Europe/Paris", 2012, 1332637200, 1351386000},
    {"Europe/Paris", 2013, 1364691600, 1382835600},
    {"Europe/Paris", 2014, 1396141200, 1414285200},
    {"Europe/Paris", 2015, 1427590800, 1445734800},
    {"Europe/Paris", 2016, 1459040400, 1477789200},
    {"Europe/Paris", 2017, 1490490000, 1509238800},
    {"Europe/Paris", 2018, 1521939600, 1540688400},
    {"Europe/Paris", 2019, 1553994000, 1572138000},
    {"Europe/Paris", 2020, 1585443600, 1603587600},
    {"Europe/Paris", 2021, 1616893200, 1635642000},
    {"Europe/Paris", 2022, 1648342800, 1667091600},
    {"Europe/Paris", 2023, 1679792400, 1698541200},
    {"Europe/Paris", 2024, 1711846800, 1729990800},
    {"Europe/Paris", 2025, 1743296400, 1761440400},
    {"Europe/Paris", 2026, 1774746000, 1792890000},
    {"Europe/Paris", 2027, 1806195600, 1824944400},
    {"Europe/Paris", 2028, 1837645200, 1856394000},
    {"Europe/Paris", 2029, 1869094800, 1887843600},
    {"Europe/Paris", 2030, 1901149200, 1919293200},
    {"Europe/Paris", 2031, 1932598800, 1950742800},
    {"Europe/Paris", 2032, 1964048400, 1982797200},
    {"Europe/Paris", 2033, 1995498000, 2014246800},
    {"Europe/Paris", 2034, 2026947600, 2045696400},
    {"Europe/Paris", 2035, 2058397200, 2077146000},
    {"Europe/Paris", 2036, 2090451600, 2108595600},
    {"Europe/Paris", 2037, 2121901200, 2140045200},
    {"Pacific/Auckland", 2008, 1222524000, 1207404000},
    {"Pacific/Auckland", 2009, 1253973600, 1238853600},
    {"Pacific/Auckland", 2010, 1285423200, 1270303200},
    {"Pacific/Auckland", 2011, 1316872800, 1301752800},
    {"Pacific/Auckland", 2012, 1348927200, 1333202400},
    {"Pacific/Auckland", 2013, 1380376800, 1365256800},
    {"Pacific/Auckland", 2014, 1411826400, 1396706400},
    {"Pacific/Auckland", 2015, 1443276000, 1428156000},
    {"Pacific/Auckland", 2016, 1474725600, 1459605600},
    {"Pacific/Auckland", 2017, 1506175200, 1491055200},
    {"Pacific/Auckland", 2018, 1538229600, 1522504800},
    {"Pacific/Auckland", 2019, 1569679200, 1554559200},
    {"Pacific/Auckland", 2020, 1601128800, 1586008800},
    {"Pacific/Auckland", 2021, 1632578400, 1617458400},
    {"Pacific/Auckland", 2022, 1664028000, 1648908000},
    {"Pacific/Auckland", 2023, 1695477600, 1680357600},
    {"Pacific/Auckland", 2024, 1727532000, 1712412000},
    {"Pacific/Auckland", 2025, 1758981600, 1743861600},
    {"Pacific/Auckland", 2026, 1790431200, 1775311200},
    {"Pacific/Auckland", 2027, 1821880800, 1806760800},
    {"Pacific/Auckland", 2028, 1853330400, 1838210400},
    {"Pacific/Auckland", 2029, 1885384800, 1869660000},
    {"Pacific/Auckland", 2030, 1916834400, 1901714400},
    {"Pacific/Auckland", 2031, 1948284000, 1933164000},
    {"Pacific/Auckland", 2032, 1979733600, 1964613600},
    {"Pacific/Auckland", 2033, 2011183200, 1996063200},
    {"Pacific/Auckland", 2034, 2042632800, 2027512800},
    {"Pacific/Auckland", 2035, 2074687200, 2058962400},
    {"Pacific/Auckland", 2036, 2106136800, 2091016800},
    {"Pacific/Auckland", 2037, 2137586400, 2122466400},
};

TEST(TimezoneRuleTest, TransitionsAgreeWithTheTimeZoneDatabase) {
  for (const auto& reference : REFERENCE_TRANSITIONS) {
    SCOPED_TRACE(std::string(reference.zone) + " " + std::to_string(reference.year));
    const TimezoneRule& rule = rule_of(reference.zone);
    EXPECT_EQ(transition_instant(rule.start, reference.year, rule.standard_offset,
                                 rule.daylight_delta),
              reference.start);
    EXPECT_EQ(transition_instant(rule.end, reference.year, rule.standard_offset,
                                 rule.daylight_delta),
              reference.end);
    EXPECT_EQ(rule.offset_at(reference.start - 1), 0);
    EXPECT_EQ(rule.offset_at(reference.start), 3600);
    EXPECT_EQ(rule.offset_at(reference.end - 1), 3600);
    EXPECT_EQ(rule.offset_at(reference.end), 0);
  }
}

TEST(CivilCalendarTest, KnownDates) {
  const struct {
    std::int64_t days;
    CivilDate date;
  } cases[] = {
      {0, {1970, 1, 1}},        {-1, {1969, 12, 31}},     {59, {1970, 3, 1}},
      {11016, {2000, 2, 29}},   {19723, {2024, 1, 1}},    {-719468, {0, 3, 1}},
      {-719469, {0, 2, 29}},    {-719528, {0, 1, 1}},     {-719529, {-1, 12, 31}},
      {-141427, {1582, 10, 15}}, {2932896, {9999, 12, 31}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(civil_from_days(c.days), c.date) << c.days;
    EXPECT_EQ(days_from_civil(c.date.year, c.date.month, c.date.day), c.days) << c.days;
  }
  // Days past a month's end count on.
  EXPECT_EQ(days_from_civil(2023, 2, 29), days_from_civil(2023, 3, 1));
}

TEST(CivilCalendarTest, ConsecutiveDaysAdvanceTheDate) {
  const auto days_in_month = [](std::int64_t year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
  };
  // Eight hundred years across the epoch and year 0.
  const std::int64_t first = days_from_civil(-401, 1, 1);
  CivilDate expected = civil_from_days(first);
  ASSERT_EQ(expected, (CivilDate{-401, 1, 1}));
  for (std::int64_t days = first; days < days_from_civil(2400, 1, 1); ++days) {
    const CivilDate date = civil_from_days(days);
    ASSERT_EQ(date, expected) << days;
    ASSERT_EQ(days_from_civil(date.year, date.month, date.day), days);
    if (++expected.day > days_in_month(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
}

TEST(CivilCalendarTest, EndsOfTheRange) {
  for (const std::int64_t days : {std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max()}) {
    const CivilDate date = civil_from_days(days);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
    EXPECT_GE(date.day, 1);
    EXPECT_LE(date.day, 31);
  }
  // 2^62 days: 400-year eras repeat every 146097 days.
  const std::int64_t far = std::int64_t{1} << 62;
  const CivilDate a = civil_from_days(far);
  const CivilDate b = civil_from_days(far - 146097);
  EXPECT_EQ(a.year, b.year + 400);
  EXPECT_EQ(a.month, b.month);
  EXPECT_EQ(a.day, b.day);
}

}  // namespace
}  // namespace vorthal::temporal_timezone_test
