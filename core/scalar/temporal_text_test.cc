#include "core/scalar/temporal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/temporal/timezone.h"

namespace vorthal::scalar_temporal_text_test {
namespace {

// A Parse failure: its subject, position and message.
struct ParseFault {
  std::string_view subject;
  std::uint64_t position;
  std::string_view reason;
};

template <class T>
void expect_fault(const Result<T>& result, const ParseFault& fault) {
  ASSERT_FALSE(result.ok());
  ASSERT_EQ(result.error().kind(), ErrorKind::Parse) << result.error().message();
  const auto& fields = result.error().template fields<ErrorKind::Parse>();
  EXPECT_EQ(fields.target.view(), fault.subject);
  EXPECT_EQ(fields.position, fault.position);
  EXPECT_EQ(fields.reason, fault.reason);
}

TEST(TemporalTextTest, DatesReadInBothFormsAndEveryFaultHasItsPlace) {
  const struct {
    std::string_view text;
    std::int32_t days;
  } good[] = {
      {"2024-02-29", 19782}, {"20240229", 19782}, {"1970-01-01", 0},
      {"0000-01-01", -719528}, {"9999-12-31", 2932896}, {"2000-02-29", 11016},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    const auto days = temporal::parse_date(c.text);
    ASSERT_TRUE(days.ok()) << days.error().message();
    EXPECT_EQ(*days, c.days);
  }
  const struct {
    std::string_view text;
    ParseFault fault;
  } bad[] = {
      {"2023-02-29", {"date", 8, "no such day in this month"}},
      {"1900-02-29", {"date", 8, "no such day in this month"}},
      {"2024-04-00", {"date", 8, "no such day in this month"}},
      {"2024-13-01", {"date", 5, "month must be 01 to 12"}},
      {"2024/01/01", {"date", 4, "unexpected separator"}},
      {"2024", {"date", 4, "unexpected separator"}},
      {"2024-01-1", {"date", 8, "expected digits"}},
      {"2024-0101", {"date", 7, "unexpected separator"}},
      {"24-01-01", {"date", 0, "expected digits"}},
      {"2024-01-01x", {"date", 10, "trailing text after the date"}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    expect_fault(temporal::parse_date(c.text), c.fault);
  }
}

TEST(TemporalTextTest, ClockReadingsTakeTheirResolutionFromTheFraction) {
  const struct {
    std::string_view text;
    std::int64_t count;
    TimeUnit unit;
  } good[] = {
      {"12:34:56", 45296, TimeUnit::Second},
      {"12:34:56.5", 45296500, TimeUnit::Millisecond},
      {"12:34:56,5", 45296500, TimeUnit::Millisecond},
      {"123456.000001", 45296000001, TimeUnit::Microsecond},
      {"12:34:56.123456789", 45296123456789, TimeUnit::Nanosecond},
      {"12:34:56.1_000", 45296100000, TimeUnit::Microsecond},
      {"24:00:00", 0, TimeUnit::Second},
      {"25:30:00", 5400, TimeUnit::Second},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    const auto time = temporal::parse_time(c.text);
    ASSERT_TRUE(time.ok()) << time.error().message();
    EXPECT_EQ(time->count, c.count);
    EXPECT_EQ(time->unit, c.unit);
  }
  const struct {
    std::string_view text;
    ParseFault fault;
  } bad[] = {
      {"12:60:00", {"time", 0, "clock reading out of range"}},
      {"12:00:60", {"time", 0, "clock reading out of range"}},
      {"12:34", {"time", 5, "unexpected separator"}},
      {"12-34-56", {"time", 2, "unexpected separator"}},
      {"12:34:56.1234567890", {"time", 9, "fraction must hold 1 to 9 digits"}},
      {"12:34:56.", {"time", 9, "fraction must hold 1 to 9 digits"}},
      {"12:34:56._1", {"time", 9, "a fraction separator sits between digits"}},
      {"12:34:56.1_", {"time", 10, "a fraction separator sits between digits"}},
      {"12:34:56Z", {"time", 8, "trailing text after the time"}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    expect_fault(temporal::parse_time(c.text), c.fault);
  }
}

TEST(TemporalTextTest, DateTimesAndTimestamps) {
  const auto midnight = temporal::parse_datetime("2024-05-01", "datetime");
  ASSERT_TRUE(midnight.ok());
  EXPECT_EQ(midnight->count, 1714521600);
  EXPECT_EQ(midnight->unit, TimeUnit::Second);
  const auto basic = temporal::parse_datetime("20240501100000.5", "datetime");
  ASSERT_TRUE(basic.ok());
  EXPECT_EQ(basic->count, 1714557600500);
  EXPECT_EQ(basic->unit, TimeUnit::Millisecond);
  expect_fault(temporal::parse_datetime("2024-05-01T10:00", "datetime"),
               {"datetime", 16, "unexpected separator"});
  expect_fault(temporal::parse_datetime("2024-05-01x10:00:00", "datetime"),
               {"datetime", 10, "expected T between date and time"});
  expect_fault(temporal::parse_datetime("9999-12-31T00:00:00.000000001", "datetime"),
               {"datetime", 0, "datetime is out of range"});

  const struct {
    std::string_view text;
    std::int64_t count;
    std::uint32_t zone;
  } good[] = {
      {"2024-05-01T10:00:00Z", 1714557600, Timezone::UTC.code()},
      {"2024-05-01T10:00:00+02:00", 1714550400, 1562},
      {"2024-05-01T10:00:00+00:00", 1714557600, Timezone::UTC.code()},
      {"2024-05-01T10:00:00-00:00", 1714557600, Timezone::UTC.code()},
      {"2024-05-01T10:00:00+02:00[Europe/Paris]", 1714550400,
       Timezone::from_str("Europe/Paris")->code()},
      {"2024-05-01+02:00", 1714514400, 1562},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    const auto stamp = temporal::parse_timestamp(c.text);
    ASSERT_TRUE(stamp.ok()) << stamp.error().message();
    EXPECT_EQ(stamp->count, c.count);
    EXPECT_EQ(stamp->unit, TimeUnit::Second);
    EXPECT_EQ(stamp->zone.code(), c.zone);
  }
  const struct {
    std::string_view text;
    ParseFault fault;
  } bad[] = {
      {"2024-05-01T10:00:00", {"timestamp", 19, "a timestamp needs Z or a zone offset"}},
      {"2024-05-01T10:00:00Z[", {"timestamp", 20, "unclosed zone bracket"}},
      {"2024-05-01T10:00:00Zx", {"timestamp", 20, "trailing text after the zone"}},
      {"2024-05-01T10:00:00x", {"timestamp", 19, "a timestamp needs Z or a zone offset"}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    expect_fault(temporal::parse_timestamp(c.text), c.fault);
  }
}

TEST(TemporalTextTest, DurationsInComponentAndClockForms) {
  const struct {
    std::string_view text;
    std::int64_t count;
    TimeUnit unit;
  } good[] = {
      {"P1D", 86400, TimeUnit::Second},
      {"PT1H30M", 5400, TimeUnit::Second},
      {"PT30M1H", 5400, TimeUnit::Second},
      {"PT1M1M", 120, TimeUnit::Second},
      {"PT0.5S", 500, TimeUnit::Millisecond},
      {"-PT1.000001S", -1000001, TimeUnit::Microsecond},
      {"p1dt2h", 93600, TimeUnit::Second},
      {"P1DT", 86400, TimeUnit::Second},
      {"36:00:00", 129600, TimeUnit::Second},
      {"-01:30:00.25", -5400250, TimeUnit::Millisecond},
      {"1:00:00", 3600, TimeUnit::Second},
      {"PT9223372036854775807S", std::numeric_limits<std::int64_t>::max(), TimeUnit::Second},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    const auto duration = temporal::parse_duration(c.text);
    ASSERT_TRUE(duration.ok()) << duration.error().message();
    EXPECT_EQ(duration->count, c.count);
    EXPECT_EQ(duration->unit, c.unit);
  }
  const struct {
    std::string_view text;
    ParseFault fault;
  } bad[] = {
      {"PT", {"duration", 2, "a duration names a component"}},
      {"P", {"duration", 1, "a duration names a component"}},
      {"PT1.5M", {"duration", 5, "only the seconds component takes a fraction"}},
      {"P1H", {"duration", 2, "expected D, or T then H, M, S"}},
      {"P1M", {"duration", 2, "expected D, or T then H, M, S"}},
      {"PT5", {"duration", 3, "component is missing its label"}},
      {"PTS", {"duration", 2, "expected a component count"}},
      {"PT99999999999999999999S", {"duration", 2, "expected a component count"}},
      {"PT9223372036854775807H", {"duration", 2, "duration is out of range"}},
      {"PT9223372036854775807.5S", {"duration", 0, "duration is out of range"}},
      {"01:60:00", {"duration", 3, "clock reading out of range"}},
      {"01:00:00 ", {"duration", 8, "trailing text after the duration"}},
      {"01:00", {"duration", 5, "unexpected separator"}},
      {"", {"duration", 0, "a duration spells P components or a plain clock"}},
      {"+", {"duration", 1, "a duration spells P components or a plain clock"}},
      {"x", {"duration", 0, "a duration spells P components or a plain clock"}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    expect_fault(temporal::parse_duration(c.text), c.fault);
  }
}

TEST(TemporalTextTest, WritersProduceWhatTheReadersReadBack) {
  EXPECT_EQ(temporal::format_date(0), "1970-01-01");
  EXPECT_EQ(temporal::format_date(19782), "2024-02-29");
  EXPECT_EQ(temporal::format_date(-719528), "0000-01-01");
  EXPECT_EQ(temporal::format_date(2932896), "9999-12-31");
  EXPECT_EQ(temporal::format_date(2932897), std::nullopt);
  EXPECT_EQ(temporal::format_date(-719529), std::nullopt);

  const struct {
    std::int64_t count;
    TimeUnit unit;
    std::string_view text;
  } clocks[] = {
      {45296, TimeUnit::Second, "12:34:56"},
      {45296500, TimeUnit::Millisecond, "12:34:56.500"},
      {1, TimeUnit::Nanosecond, "00:00:00.000000001"},
      {90000, TimeUnit::Second, "25:00:00"},
  };
  for (const auto& c : clocks) {
    std::string out;
    temporal::write_clock(out, c.count, c.unit);
    EXPECT_EQ(out, c.text);
  }

  const struct {
    std::int64_t count;
    TimeUnit unit;
    std::optional<std::string> text;
  } durations[] = {
      {0, TimeUnit::Second, "PT0S"},
      {90061, TimeUnit::Second, "PT90061S"},
      {1500, TimeUnit::Millisecond, "PT1.500S"},
      {-1500, TimeUnit::Millisecond, "-PT1.500S"},
      {1, TimeUnit::Nanosecond, "PT0.000000001S"},
      {std::numeric_limits<std::int64_t>::min(), TimeUnit::Second, "-PT9223372036854775808S"},
      {3, TimeUnit::Day, std::nullopt},
  };
  for (const auto& c : durations) {
    const std::optional<std::string> text = temporal::format_duration(c.count, c.unit);
    EXPECT_EQ(text, c.text);
    if (text && c.count != std::numeric_limits<std::int64_t>::min()) {
      const auto back = temporal::parse_duration(*text);
      ASSERT_TRUE(back.ok()) << *text;
      EXPECT_EQ(back->count, c.count);
      EXPECT_EQ(back->unit, c.unit);
    }
  }
}

TEST(TemporalTextTest, WireTextsOfTimesAndTimestamps) {
  EXPECT_EQ(write_time_of_day_text(0, TimeUnit::Second), "00:00:00");
  EXPECT_EQ(write_time_of_day_text(86399, TimeUnit::Second), "23:59:59");
  EXPECT_EQ(write_time_of_day_text(86400, TimeUnit::Second), std::nullopt);
  EXPECT_EQ(write_time_of_day_text(1, TimeUnit::Microsecond), "00:00:00.000001");
  EXPECT_EQ(write_time_of_day_text(5, TimeUnit::Nanosecond), "00:00:00.000000005");
  EXPECT_EQ(write_time_of_day_text(5, TimeUnit::Day), std::nullopt);

  EXPECT_EQ(write_naive_timestamp_text(0, TimeUnit::Second), "1970-01-01T00:00:00");
  EXPECT_EQ(write_naive_timestamp_text(-1, TimeUnit::Second), "1969-12-31T23:59:59");
  EXPECT_EQ(write_naive_timestamp_text(-1, TimeUnit::Millisecond), "1969-12-31T23:59:59.999");
  EXPECT_EQ(write_naive_timestamp_text(253402300800, TimeUnit::Second), std::nullopt);
  EXPECT_EQ(write_naive_timestamp_text(-62167219200, TimeUnit::Second), "0000-01-01T00:00:00");
  EXPECT_EQ(write_naive_timestamp_text(0, TimeUnit::Day), std::nullopt);

  EXPECT_EQ(write_zoned_timestamp_text(0, TimeUnit::Second, Timezone(1442)),
            "1970-01-01T00:00:00+00:00");
  EXPECT_EQ(write_zoned_timestamp_text(0, TimeUnit::Second, Timezone(1382)),
            "1969-12-31T23:00:00-01:00");
  EXPECT_EQ(write_zoned_timestamp_text(0, TimeUnit::Second, Timezone::UTC),
            "1970-01-01T00:00:00Z");
  const Timezone paris = *Timezone::from_str("Europe/Paris");
  // Summer and winter offsets of the same zone.
  EXPECT_EQ(write_zoned_timestamp_text(1719835200, TimeUnit::Second, paris),
            "2024-07-01T14:00:00+02:00[Europe/Paris]");
  EXPECT_EQ(write_zoned_timestamp_text(1704110400, TimeUnit::Second, paris),
            "2024-01-01T13:00:00+01:00[Europe/Paris]");
  const Timezone custom = *Timezone::from_str("Lab/Bench");
  EXPECT_EQ(write_zoned_timestamp_text(0, TimeUnit::Millisecond, custom),
            "1970-01-01T00:00:00.000Z[Lab/Bench]");
  EXPECT_EQ(write_zoned_timestamp_text(std::numeric_limits<std::int64_t>::max(), TimeUnit::Second,
                                       Timezone(2881)),
            std::nullopt);

  // Every zoned text reads back to its instant and zone.
  for (const Timezone zone : {Timezone::UTC, Timezone(1382), paris, custom}) {
    const std::optional<std::string> text =
        write_zoned_timestamp_text(1719835200123, TimeUnit::Millisecond, zone);
    ASSERT_TRUE(text.has_value());
    const auto back = temporal::parse_timestamp(*text);
    ASSERT_TRUE(back.ok()) << *text << ": " << back.error().message();
    EXPECT_EQ(back->count, 1719835200123);
    EXPECT_EQ(back->unit, TimeUnit::Millisecond);
    EXPECT_EQ(back->zone, zone) << *text;
  }
}

TEST(TemporalTextTest, ZoneTableOffsetsAreWholeMinutes) {
  // The zoned text writes offsets in minutes; a table offset with seconds
  // would read back as another instant.
  for (const TimezoneRule& rule : TIMEZONE_RULES) {
    EXPECT_EQ(rule.standard_offset % 60, 0) << rule.name;
    EXPECT_EQ(rule.daylight_delta % 60, 0) << rule.name;
  }
}

}  // namespace
}  // namespace vorthal::scalar_temporal_text_test
