#include "core/scalar/canonical_temporal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/scalar/scalar.h"
#include "core/temporal/timezone.h"

namespace vorthal::scalar_canonical_temporal_test {
namespace {

constexpr std::int64_t TWO_POW_31 = std::int64_t{1} << 31;
constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t TWO_POW_63 = std::uint64_t{1} << 63;

// A named zone of the built-in table.
std::uint32_t paris() {
  static const std::uint32_t code = Timezone::from_str("Europe/Paris").value().code();
  return code;
}

Scalar tv(ScalarTag tag, std::int64_t count, TimeUnit unit, std::uint32_t zone = ZONE_NAIVE) {
  return Scalar::temporal(tag, count, unit, zone);
}

Scalar iv(std::int32_t months, std::int32_t days, std::int64_t nanoseconds, TimeUnit layout) {
  return Scalar::interval(Interval{months, days, nanoseconds, layout});
}

Scalar seq(std::vector<Scalar> rows) { return Scalar::sequence_from_rows(std::move(rows)); }

// Whether two temporal or interval scalars are the same kind with the same
// payload, compared field by field.
::testing::AssertionResult same_temporal(const Scalar& actual, const Scalar& expected) {
  if (actual.tag() != expected.tag()) {
    return ::testing::AssertionFailure()
           << "kind " << actual.kind_name() << ", expected " << expected.kind_name();
  }
  if (actual.tag() == ScalarTag::Interval) {
    const Interval a = actual.interval_value();
    const Interval e = expected.interval_value();
    if (a == e) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "interval " << a.months << "/" << a.days << "/" << a.nanoseconds << " layout "
           << time_unit_name(a.layout);
  }
  const TemporalValue a = actual.temporal_value();
  const TemporalValue e = expected.temporal_value();
  if (a.count == e.count && a.unit == e.unit && a.zone == e.zone) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "count " << a.count << " unit " << time_unit_name(a.unit)
                                       << " zone " << a.zone;
}

::testing::AssertionResult refused_with(const Error& error, std::string_view reason) {
  const auto* fields = error.fields_if<ErrorKind::InvalidRecord>();
  if (fields == nullptr) return ::testing::AssertionFailure() << error.message();
  if (fields->path != "$" || fields->reason != reason) {
    return ::testing::AssertionFailure() << error.message();
  }
  return ::testing::AssertionSuccess();
}

// One case: a datatype, a value, and either the canonical value with its
// changed flag or the reason of the refusal.
struct TemporalCase {
  std::string_view name;
  DataType type;
  Scalar value;
  std::optional<Scalar> canonical;
  bool changed = false;
  std::string_view reason = {};
};

TemporalCase accepts(std::string_view name, DataType type, Scalar value, Scalar canonical,
                     bool changed) {
  return {name, std::move(type), std::move(value), std::move(canonical), changed, {}};
}

TemporalCase refuses(std::string_view name, DataType type, Scalar value, std::string_view reason) {
  return {name, std::move(type), std::move(value), std::nullopt, false, reason};
}

void run_cases(const std::vector<TemporalCase>& cases) {
  for (const TemporalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> result = canonicalize_temporal(c.type, c.value);
    if (c.canonical) {
      ASSERT_TRUE(result.ok()) << result.error().message();
      EXPECT_TRUE(same_temporal(result->value, *c.canonical));
      EXPECT_EQ(result->changed, c.changed);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_TRUE(refused_with(result.error(), c.reason));
    }
  }
}

const DataType DATE32(DataTypeTag::Date32);
const DataType DATE64(DataTypeTag::Date64);

constexpr std::string_view NOT_REPRESENTABLE =
    "temporal count cannot be represented in the declared unit";
constexpr std::string_view FAMILY_OR_ZONE =
    "temporal family or timezone does not match the declared datatype";
constexpr std::string_view NOT_A_COUNT = "expected a signed 64-bit temporal count";

TEST(CanonicalTemporalTest, DatesRestateExactCountsOnly) {
  run_cases({
      accepts("date64 one day as date32", DATE32,
              tv(ScalarTag::Date64, 86'400'000, TimeUnit::Millisecond),
              tv(ScalarTag::Date32, 1, TimeUnit::Day), true),
      refuses("date64 one day and a millisecond", DATE32,
              tv(ScalarTag::Date64, 86'400'001, TimeUnit::Millisecond), NOT_REPRESENTABLE),
      accepts("negative whole day", DATE32,
              tv(ScalarTag::Date64, -86'400'000, TimeUnit::Millisecond),
              tv(ScalarTag::Date32, -1, TimeUnit::Day), true),
      refuses("negative part of a day is not rounded", DATE32,
              tv(ScalarTag::Date64, -1, TimeUnit::Millisecond), NOT_REPRESENTABLE),
      accepts("date32 kept", DATE32, tv(ScalarTag::Date32, 19'000, TimeUnit::Day),
              tv(ScalarTag::Date32, 19'000, TimeUnit::Day), false),
      accepts("integer counts days", DATE32, Scalar::i16(-7),
              tv(ScalarTag::Date32, -7, TimeUnit::Day), true),
      refuses("integer 2^31", DATE32, Scalar::i64(TWO_POW_31),
              "date32 count does not fit signed 32 bits"),
      refuses("unsigned 2^63", DATE32, Scalar::u64(TWO_POW_63), NOT_A_COUNT),
      refuses("text", DATE32, Scalar::string(SmallString("2024-01-01")), NOT_A_COUNT),
      refuses("null", DATE32, Scalar::null(), NOT_A_COUNT),
      accepts("date32 as date64", DATE64, tv(ScalarTag::Date32, 2, TimeUnit::Day),
              tv(ScalarTag::Date64, 172'800'000, TimeUnit::Millisecond), true),
      accepts("integer counts milliseconds", DATE64, Scalar::u32(5),
              tv(ScalarTag::Date64, 5, TimeUnit::Millisecond), true),
      refuses("datetime is another family", DATE64,
              tv(ScalarTag::DateTime64, 0, TimeUnit::Millisecond), FAMILY_OR_ZONE),
  });
}

TEST(CanonicalTemporalTest, TimesCheckWidthThenUnit) {
  run_cases({
      refuses("1.5 s as seconds", DataType::time32(TimeUnit::Second),
              tv(ScalarTag::Time64, 1'500'000, TimeUnit::Microsecond), NOT_REPRESENTABLE),
      accepts("2 s as seconds", DataType::time32(TimeUnit::Second),
              tv(ScalarTag::Time64, 2'000'000, TimeUnit::Microsecond),
              tv(ScalarTag::Time32, 2, TimeUnit::Second), true),
      refuses("time32 of microseconds", DataType::time32(TimeUnit::Microsecond), Scalar::i64(5),
              "time32 unit must be second or millisecond"),
      refuses("time32 width before unit", DataType::time32(TimeUnit::Microsecond),
              Scalar::i64(TWO_POW_31), "time32 count does not fit signed 32 bits"),
      refuses("time32 of milliseconds too wide", DataType::time32(TimeUnit::Millisecond),
              tv(ScalarTag::Time64, TWO_POW_31 * 1'000'000, TimeUnit::Nanosecond),
              "time32 count does not fit signed 32 bits"),
      accepts("time32 kept", DataType::time32(TimeUnit::Millisecond),
              tv(ScalarTag::Time32, 7, TimeUnit::Millisecond),
              tv(ScalarTag::Time32, 7, TimeUnit::Millisecond), false),
      accepts("time32 seconds as nanoseconds", DataType::time64(TimeUnit::Nanosecond),
              tv(ScalarTag::Time32, 3, TimeUnit::Second),
              tv(ScalarTag::Time64, 3'000'000'000, TimeUnit::Nanosecond), true),
      refuses("time64 of seconds", DataType::time64(TimeUnit::Second), Scalar::i64(5),
              "time64 unit must be microsecond or nanosecond"),
      refuses("a duration is another family", DataType::time64(TimeUnit::Microsecond),
              tv(ScalarTag::Duration64, 5, TimeUnit::Microsecond), FAMILY_OR_ZONE),
  });
}

TEST(CanonicalTemporalTest, DurationsKeepTheirVariantAndUnit) {
  const DataType seconds64 = DataType::duration64(TimeUnit::Second);
  run_cases({
      accepts("duration32 as duration64", seconds64,
              tv(ScalarTag::Duration32, 90, TimeUnit::Second),
              tv(ScalarTag::Duration64, 90, TimeUnit::Second), true),
      accepts("duration64 kept", seconds64, tv(ScalarTag::Duration64, 90, TimeUnit::Second),
              tv(ScalarTag::Duration64, 90, TimeUnit::Second), false),
      accepts("days as seconds", seconds64, tv(ScalarTag::Duration64, 2, TimeUnit::Day),
              tv(ScalarTag::Duration64, 172'800, TimeUnit::Second), true),
      refuses("beyond 64 bits", DataType::duration64(TimeUnit::Nanosecond),
              tv(ScalarTag::Duration64, I64_MAX, TimeUnit::Second), NOT_REPRESENTABLE),
      accepts("seconds as duration32 milliseconds", DataType::duration32(TimeUnit::Millisecond),
              tv(ScalarTag::Duration64, 3, TimeUnit::Second),
              tv(ScalarTag::Duration32, 3'000, TimeUnit::Millisecond), true),
      refuses("duration32 too wide", DataType::duration32(TimeUnit::Second),
              Scalar::i64(-TWO_POW_31 - 1), "duration32 count does not fit signed 32 bits"),
      refuses("duration32 of a layout", DataType::duration32(TimeUnit::DayTime), Scalar::i8(1),
              "duration32 requires a fixed temporal unit"),
      refuses("duration64 of a layout", DataType::duration64(TimeUnit::YearMonth), Scalar::i8(1),
              "duration64 requires a fixed temporal unit"),
      // The count is formed before the unit is checked.
      refuses("layout unit meets a restated count", DataType::duration64(TimeUnit::YearMonth),
              tv(ScalarTag::Duration64, 1, TimeUnit::Second), NOT_REPRESENTABLE),
      refuses("an interval has no family", seconds64, iv(0, 0, 5, TimeUnit::MonthDayNano),
              FAMILY_OR_ZONE),
  });
}

TEST(CanonicalTemporalTest, DatetimesCarryTheDeclaredZone) {
  const DataType paris_ms = DataType::datetime64(TimeUnit::Millisecond, paris());
  run_cases({
      refuses("naive value in a zone", paris_ms,
              tv(ScalarTag::DateTime64, 5, TimeUnit::Millisecond), FAMILY_OR_ZONE),
      refuses("date64 in a zone", paris_ms, tv(ScalarTag::Date64, 5, TimeUnit::Millisecond),
              FAMILY_OR_ZONE),
      refuses("UTC value in another zone", paris_ms,
              tv(ScalarTag::DateTime64, 5, TimeUnit::Millisecond, ZONE_UTC), FAMILY_OR_ZONE),
      accepts("same zone, coarser unit", paris_ms,
              tv(ScalarTag::DateTime64, 5, TimeUnit::Second, paris()),
              tv(ScalarTag::DateTime64, 5'000, TimeUnit::Millisecond, paris()), true),
      accepts("same zone and unit kept", paris_ms,
              tv(ScalarTag::DateTime64, 5, TimeUnit::Millisecond, paris()),
              tv(ScalarTag::DateTime64, 5, TimeUnit::Millisecond, paris()), false),
      accepts("integer takes the zone", paris_ms, Scalar::i64(-1),
              tv(ScalarTag::DateTime64, -1, TimeUnit::Millisecond, paris()), true),
      refuses("zoned value in a naive datatype", DataType::datetime64(TimeUnit::Second, ZONE_NAIVE),
              tv(ScalarTag::DateTime64, 5, TimeUnit::Second, ZONE_UTC), FAMILY_OR_ZONE),
      refuses("day unit", DataType::datetime64(TimeUnit::Day, ZONE_UTC), Scalar::i64(1),
              "datetime64 requires an Arrow time unit"),
  });
}

TEST(CanonicalTemporalTest, IntervalsFromComponents) {
  const DataType year_month = DataType::interval(TimeUnit::YearMonth);
  const DataType day_time = DataType::interval(TimeUnit::DayTime);
  const DataType mdn = DataType::interval(TimeUnit::MonthDayNano);
  constexpr std::string_view MONTHS = "interval month count does not fit signed 32 bits";
  constexpr std::string_view DAYS = "interval day count does not fit signed 32 bits";
  constexpr std::string_view MILLIS = "interval millisecond count does not fit signed 32 bits";
  constexpr std::string_view NANOS = "interval nanosecond count does not fit signed 64 bits";
  run_cases({
      accepts("months", year_month, Scalar::u16(14), iv(14, 0, 0, TimeUnit::YearMonth), true),
      refuses("months beyond 32 bits", year_month, Scalar::i64(TWO_POW_31), MONTHS),
      refuses("months from text", year_month, Scalar::string(SmallString("14")), MONTHS),
      accepts("days and milliseconds", day_time, seq({Scalar::i64(1), Scalar::i64(250)}),
              iv(0, 1, 250'000'000, TimeUnit::DayTime), true),
      accepts("extreme milliseconds", day_time,
              seq({Scalar::i8(-1), Scalar::i32(std::numeric_limits<std::int32_t>::min())}),
              iv(0, -1, std::int64_t{std::numeric_limits<std::int32_t>::min()} * 1'000'000,
                 TimeUnit::DayTime),
              true),
      refuses("one component", day_time, seq({Scalar::i64(1)}),
              "day_time interval requires exactly two components"),
      refuses("not a sequence", day_time, Scalar::i64(1), "expected a [days, milliseconds] interval"),
      refuses("days beyond 32 bits", day_time, seq({Scalar::i64(TWO_POW_31), Scalar::i64(0)}),
              DAYS),
      refuses("milliseconds beyond 32 bits", day_time,
              seq({Scalar::i64(0), Scalar::i64(TWO_POW_31)}), MILLIS),
      refuses("milliseconds not an integer", day_time, seq({Scalar::i64(0), Scalar::f64(1.0)}),
              MILLIS),
      accepts("months, days, nanoseconds", mdn,
              seq({Scalar::i64(1), Scalar::i64(-2), Scalar::i64(I64_MAX)}),
              iv(1, -2, I64_MAX, TimeUnit::MonthDayNano), true),
      refuses("nanoseconds reported first", mdn,
              seq({Scalar::i64(TWO_POW_31), Scalar::i64(0), Scalar::u64(TWO_POW_63)}), NANOS),
      refuses("then months", mdn,
              seq({Scalar::i64(TWO_POW_31), Scalar::i64(TWO_POW_31), Scalar::i64(0)}), MONTHS),
      refuses("then days", mdn, seq({Scalar::i64(0), Scalar::i64(TWO_POW_31), Scalar::i64(0)}),
              DAYS),
      refuses("two components", mdn, seq({Scalar::i64(0), Scalar::i64(0)}),
              "month_day_nano interval requires exactly three components"),
      refuses("not a sequence", mdn, Scalar::i64(1),
              "expected a [months, days, nanoseconds] interval"),
      refuses("a resolution is no layout", DataType::interval(TimeUnit::Second), Scalar::i64(1),
              "invalid interval layout"),
  });
}

TEST(CanonicalTemporalTest, IntervalValuesKeepOnlyTheirOwnLayout) {
  run_cases({
      accepts("same layout kept", DataType::interval(TimeUnit::MonthDayNano),
              iv(1, 2, 3, TimeUnit::MonthDayNano), iv(1, 2, 3, TimeUnit::MonthDayNano), false),
      refuses("year_month under month_day_nano", DataType::interval(TimeUnit::MonthDayNano),
              iv(1, 0, 0, TimeUnit::YearMonth),
              "interval layout does not match the declared datatype"),
      refuses("a duration is not an interval", DataType::interval(TimeUnit::YearMonth),
              tv(ScalarTag::Duration64, 1, TimeUnit::Second),
              "interval month count does not fit signed 32 bits"),
  });
}

TEST(CanonicalTemporalTest, TemporalCountChecksFamilyAndZone) {
  struct CountCase {
    std::string_view name;
    Scalar value;
    TimeUnit unit;
    TemporalFamily family;
    std::optional<Timezone> zone;
    std::optional<std::int64_t> count;  // none: refused with `reason`
    std::string_view reason = {};
  };
  const std::vector<CountCase> cases = {
      {"datetime without a declared zone must be naive",
       tv(ScalarTag::DateTime64, 1, TimeUnit::Second, ZONE_UTC), TimeUnit::Second,
       TemporalFamily::DateTime, std::nullopt, std::nullopt, FAMILY_OR_ZONE},
      {"naive datetime without a declared zone", tv(ScalarTag::DateTime64, 1, TimeUnit::Second),
       TimeUnit::Millisecond, TemporalFamily::DateTime, std::nullopt, 1'000},
      {"a declared zone binds only datetimes", tv(ScalarTag::Time64, 1, TimeUnit::Microsecond),
       TimeUnit::Microsecond, TemporalFamily::Time, Timezone::UTC, 1},
      {"u128 within 64 bits", Scalar::u128(42), TimeUnit::YearMonth, TemporalFamily::Duration,
       std::nullopt, 42},
      {"negative remainder", tv(ScalarTag::Duration64, -9, TimeUnit::Nanosecond),
       TimeUnit::Second, TemporalFamily::Duration, std::nullopt, std::nullopt, NOT_REPRESENTABLE},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::int64_t> count = temporal_count(c.value, c.unit, c.family, c.zone);
    if (c.count) {
      ASSERT_TRUE(count.ok()) << count.error().message();
      EXPECT_EQ(*count, *c.count);
    } else {
      ASSERT_FALSE(count.ok());
      EXPECT_TRUE(refused_with(count.error(), c.reason));
    }
  }
}

TEST(CanonicalTemporalTest, TemporalEqComparesKindCountUnitAndZone) {
  struct EqCase {
    std::string_view name;
    Scalar a;
    Scalar b;
    bool equal;
  };
  const std::vector<EqCase> cases = {
      {"same", tv(ScalarTag::Date32, 1, TimeUnit::Day), tv(ScalarTag::Date32, 1, TimeUnit::Day),
       true},
      {"count", tv(ScalarTag::Date32, 1, TimeUnit::Day), tv(ScalarTag::Date32, 2, TimeUnit::Day),
       false},
      {"unit", tv(ScalarTag::Duration64, 1, TimeUnit::Second),
       tv(ScalarTag::Duration64, 1, TimeUnit::Millisecond), false},
      {"zone", tv(ScalarTag::DateTime64, 1, TimeUnit::Second, ZONE_UTC),
       tv(ScalarTag::DateTime64, 1, TimeUnit::Second, paris()), false},
      {"kind, same instant", tv(ScalarTag::Date32, 1, TimeUnit::Day),
       tv(ScalarTag::Date64, 86'400'000, TimeUnit::Millisecond), false},
      {"intervals", iv(1, 2, 3, TimeUnit::MonthDayNano), iv(1, 2, 3, TimeUnit::MonthDayNano), true},
      {"interval layout", iv(1, 0, 0, TimeUnit::MonthDayNano), iv(1, 0, 0, TimeUnit::YearMonth),
       false},
      {"interval part", iv(1, 2, 3, TimeUnit::MonthDayNano), iv(1, 2, 4, TimeUnit::MonthDayNano),
       false},
      {"integers are not temporal", Scalar::i64(1), Scalar::i64(1), false},
  };
  for (const EqCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(temporal_eq(c.a, c.b), c.equal);
    EXPECT_EQ(temporal_eq(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace vorthal::scalar_canonical_temporal_test
