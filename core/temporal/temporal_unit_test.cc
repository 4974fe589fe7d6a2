#include "core/temporal/temporal_unit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "core/error.h"

namespace vorthal::temporal_temporal_unit_test {
namespace {

using namespace std::string_view_literals;

TEST(TimeUnitTest, CodesAndNames) {
  const struct {
    TimeUnit unit;
    std::uint8_t code;
    std::string_view name;
    std::string_view short_name;
  } cases[] = {
      {TimeUnit::Day, 0, "day", "d"},
      {TimeUnit::Second, 1, "second", "s"},
      {TimeUnit::Millisecond, 2, "millisecond", "ms"},
      {TimeUnit::Microsecond, 3, "microsecond", "us"},
      {TimeUnit::Nanosecond, 4, "nanosecond", "ns"},
      {TimeUnit::YearMonth, 5, "year_month", "year_month"},
      {TimeUnit::DayTime, 6, "day_time", "day_time"},
      {TimeUnit::MonthDayNano, 7, "month_day_nano", "month_day_nano"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint8_t>(c.unit), c.code);
    EXPECT_EQ(time_unit_name(c.unit), c.name);
    EXPECT_EQ(time_unit_short_name(c.unit), c.short_name);
    // Both names read back.
    EXPECT_EQ(TemporalUnit::from_str(c.name).value(), c.unit) << c.name;
    EXPECT_EQ(TemporalUnit::from_str(c.short_name).value(), c.unit) << c.short_name;
  }
  static_assert(sizeof(TimeUnit) == 1);
}

TEST(TemporalUnitTest, ReadsAliasesAfterFolding) {
  const struct {
    std::string_view text;
    TimeUnit unit;
  } cases[] = {
      {"d", TimeUnit::Day},
      {"DAYS", TimeUnit::Day},
      {"d a y", TimeUnit::Day},
      {"sec", TimeUnit::Second},
      {"Seconds", TimeUnit::Second},
      {" Milli_Seconds ", TimeUnit::Millisecond},
      {"milli", TimeUnit::Millisecond},
      {"MS", TimeUnit::Millisecond},
      {"micros", TimeUnit::Microsecond},
      {"\u00b5s", TimeUnit::Microsecond},  // micro sign
      {"\u00b5S", TimeUnit::Microsecond},
      {"\u03bcs", TimeUnit::Microsecond},  // Greek mu
      {"\u3000 \u00b5s\u00a0\n", TimeUnit::Microsecond},
      {"\vns\v", TimeUnit::Nanosecond},
      {"nanos", TimeUnit::Nanosecond},
      {"year", TimeUnit::YearMonth},
      {"YEAR-TO-MONTH", TimeUnit::YearMonth},
      {"years_to_months", TimeUnit::YearMonth},
      {"Day_Time", TimeUnit::DayTime},
      {"day-time", TimeUnit::DayTime},
      {"days to seconds", TimeUnit::DayTime},
      {"MONTH_DAY_NANO", TimeUnit::MonthDayNano},
      {"month-day-nanoseconds", TimeUnit::MonthDayNano},
      {"-_month_day_nanos_-", TimeUnit::MonthDayNano},
  };
  for (const auto& c : cases) {
    const auto unit = TemporalUnit::from_str(c.text);
    ASSERT_TRUE(unit.ok()) << c.text << ": " << unit.error().message();
    EXPECT_EQ(*unit, c.unit) << c.text;
  }
}

TEST(TemporalUnitTest, RefusesOtherTextsAtTheFirstImpossibleCharacter) {
  const struct {
    std::string_view text;
    std::uint64_t position;
  } cases[] = {
      {"x", 0},
      {"", 0},
      {"   ", 3},
      {"  day?", 5},
      {"\u3000x", 3},                 // after the leading white space
      {"\u00b5 s", 0},                // the micro forms are matched unfolded
      {"\u00b5\u00b5s", 0},
      {"interval year_month", 0},     // only letters and separators
      {"n\vs", 1},                    // a vertical tab is not dropped inside
      {"d\u00e9y", 1},
      {"second\u00a0s", 6},
      {"nanosecondsnanoseconds", 0},  // longer than any name
      {"m\xffs", 1},                  // not UTF-8
      {"\x00s"sv, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto unit = TemporalUnit::from_str(c.text);
    ASSERT_FALSE(unit.ok());
    ASSERT_EQ(unit.error().kind(), ErrorKind::Parse);
    const auto& fields = unit.error().fields<ErrorKind::Parse>();
    EXPECT_EQ(fields.target.view(), "time unit");
    EXPECT_EQ(fields.position, c.position);
    EXPECT_EQ(fields.reason, "unknown temporal resolution or interval layout");
  }
  EXPECT_EQ(TemporalUnit::from_str("  day?").error().message(),
            "invalid time unit expression at byte 5: unknown temporal resolution or interval "
            "layout");
}

}  // namespace
}  // namespace vorthal::temporal_temporal_unit_test
