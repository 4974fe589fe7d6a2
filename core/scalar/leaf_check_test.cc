#include "core/scalar/leaf_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/geo/wkb.h"
#include "core/scalar/scalar.h"
#include "core/scalar/serie.h"
#include "core/temporal/timezone.h"

namespace vorthal::scalar_leaf_check_test {
namespace {

DataType plain(DataTypeTag tag) { return DataType(tag); }

Scalar text(std::string_view value) { return Scalar::string(SmallString(value)); }

Scalar code(ScalarTag tag, std::string_view value) { return Scalar::text(tag, SmallString(value)); }

Scalar bytes(std::string_view value) {
  return Scalar::byte_string(
      ScalarTag::Bytes,
      SmallBytes::copy_of({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()}));
}

Scalar seq(std::vector<Scalar> rows) { return Scalar::sequence_from_rows(std::move(rows)); }

Scalar temporal(ScalarTag tag, std::int64_t count, TimeUnit unit,
                std::uint32_t zone = ZONE_NAIVE) {
  return Scalar::temporal(tag, count, unit, zone);
}

// The rejection's error text, or "accepted".
std::string outcome(const std::optional<Rejection>& rejection) {
  if (!rejection) return "accepted";
  Rejection copy = *rejection;
  return std::move(copy).into_error().message();
}

std::string refused(std::string_view message) {
  return "invalid record value at $: " + std::string(message);
}

constexpr std::string_view ACCEPTED = "accepted";

// The little-endian WKB of the point (1, 2).
std::string wkb_point() {
  std::string out = {'\x01', '\x01', '\0', '\0', '\0'};
  const double coordinates[] = {1.0, 2.0};
  out.append(reinterpret_cast<const char*>(coordinates), sizeof coordinates);
  return out;
}

struct LeafCase {
  std::string_view name;
  DataType type;
  Scalar value;
  std::string expected;
};

void run_leaf_cases(const std::vector<LeafCase>& cases) {
  for (const LeafCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(c.type.check_scalar(c.value, 0)), c.expected);
  }
}

TEST(LeafCheckTest, NumbersAndBooleans) {
  run_leaf_cases({
      {"i16 out of int8", plain(DataTypeTag::Int8), Scalar::i16(300),
       refused("expected int8, got i16")},
      {"u128 within int8", plain(DataTypeTag::Int8), Scalar::u128(5), std::string(ACCEPTED)},
      {"int16 bounds", plain(DataTypeTag::Int16), Scalar::i32(-32768), std::string(ACCEPTED)},
      {"string under int64", plain(DataTypeTag::Int64), text("1"),
       refused("expected int64, got string")},
      {"negative under uint8", plain(DataTypeTag::UInt8), Scalar::i64(-1),
       refused("expected uint8, got i64")},
      {"u128 at the uint8 maximum", plain(DataTypeTag::UInt8), Scalar::u128(255),
       std::string(ACCEPTED)},
      {"u128 of 2^127 under uint64", plain(DataTypeTag::UInt64),
       Scalar::u128(static_cast<UInt128>(1) << 127), refused("expected uint64, got u128")},
      {"f64 under float16", plain(DataTypeTag::Float16), Scalar::f64(1.5), std::string(ACCEPTED)},
      {"i32 under float64", plain(DataTypeTag::Float64), Scalar::i32(1),
       refused("expected float64, got i32")},
      {"boolean", plain(DataTypeTag::Boolean), Scalar::boolean(true), std::string(ACCEPTED)},
      {"integer under boolean", plain(DataTypeTag::Boolean), Scalar::i8(1),
       refused("expected boolean, got i8")},
      {"anything under null", plain(DataTypeTag::Null), Scalar::i32(1),
       refused("expected null, got i32")},
      {"anything under variant", plain(DataTypeTag::Variant), Scalar::i32(1),
       std::string(ACCEPTED)},
      {"dictionary checks its values", DataType::dictionary(plain(DataTypeTag::Int32),
                                                            plain(DataTypeTag::Int8))
                                           .value(),
       Scalar::i16(300), refused("expected int8, got i16")},
  });
}

TEST(LeafCheckTest, TemporalsAreRestatedOnlyToCheckThem) {
  const std::uint32_t paris = Timezone::from_str("Europe/Paris").value().code();
  run_leaf_cases({
      {"one day of date64 under date32", plain(DataTypeTag::Date32),
       temporal(ScalarTag::Date64, 86'400'000, TimeUnit::Millisecond), std::string(ACCEPTED)},
      {"1 ms under date32", plain(DataTypeTag::Date32),
       temporal(ScalarTag::Date64, 1, TimeUnit::Millisecond),
       refused("expected date32, got date64")},
      {"integer beyond 32 bits under date32", plain(DataTypeTag::Date32),
       Scalar::i64(std::int64_t{1} << 31), refused("expected date32, got i64")},
      {"time under date32", plain(DataTypeTag::Date32),
       temporal(ScalarTag::Time32, 0, TimeUnit::Second), refused("expected date32, got time32")},
      {"partial day under date64", plain(DataTypeTag::Date64), Scalar::i64(86'400'001),
       refused("date64 must be signed 64-bit whole-day milliseconds")},
      {"negative whole day under date64", plain(DataTypeTag::Date64), Scalar::i64(-86'400'000),
       std::string(ACCEPTED)},
      {"date32 under date64", plain(DataTypeTag::Date64),
       temporal(ScalarTag::Date32, 3, TimeUnit::Day), std::string(ACCEPTED)},
      {"string under date64", plain(DataTypeTag::Date64), text("2024-01-01"),
       refused("expected date64 whole-day milliseconds, got string")},
      {"end of day under time32", DataType::time32(TimeUnit::Second), Scalar::i32(86'400),
       refused("time-of-day value must be in 0..86400 for second")},
      {"last second under time32", DataType::time32(TimeUnit::Second), Scalar::i32(86'399),
       std::string(ACCEPTED)},
      {"negative time", DataType::time64(TimeUnit::Nanosecond), Scalar::i64(-1),
       refused("time-of-day value must be in 0..86400000000000 for nanosecond")},
      {"string under time32", DataType::time32(TimeUnit::Second), text("12:00"),
       refused("expected time-of-day integer, got string")},
      {"inexact time64 under time32", DataType::time32(TimeUnit::Second),
       temporal(ScalarTag::Time64, 1'500, TimeUnit::Nanosecond),
       refused("expected time-of-day integer, got time64")},
      {"exact time64 under time32", DataType::time32(TimeUnit::Millisecond),
       temporal(ScalarTag::Time64, 2'000'000, TimeUnit::Nanosecond), std::string(ACCEPTED)},
      {"time of day in days", DataType::time32(TimeUnit::Day), Scalar::i32(0),
       refused("invalid time-of-day unit")},
      {"datetime in another zone", DataType::datetime64(TimeUnit::Second, paris),
       temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, ZONE_UTC),
       refused("expected datetime64, got datetime64")},
      {"datetime restated to seconds", DataType::datetime64(TimeUnit::Second, ZONE_UTC),
       temporal(ScalarTag::DateTime64, 5'000, TimeUnit::Millisecond, ZONE_UTC),
       std::string(ACCEPTED)},
      {"integer count under datetime64", DataType::datetime64(TimeUnit::Second, paris),
       Scalar::i64(-5), std::string(ACCEPTED)},
      {"inexact duration", DataType::duration32(TimeUnit::Second),
       temporal(ScalarTag::Duration64, 1'500, TimeUnit::Millisecond),
       refused("expected duration32, got duration64")},
      {"exact duration", DataType::duration32(TimeUnit::Second),
       temporal(ScalarTag::Duration64, 2'000, TimeUnit::Millisecond), std::string(ACCEPTED)},
      {"duration32 beyond 32 bits", DataType::duration32(TimeUnit::Second),
       Scalar::i64(std::int64_t{1} << 31), refused("expected duration32, got i64")},
      {"duration64 of a u128", DataType::duration64(TimeUnit::Second),
       Scalar::u128(static_cast<UInt128>(1) << 63), refused("expected duration64, got u128")},
  });
}

TEST(LeafCheckTest, IntervalsByLayout) {
  const Scalar day_time = Scalar::interval(Interval{0, 1, 2'000'000, TimeUnit::DayTime});
  const Scalar too_wide = Scalar::i64(std::int64_t{1} << 31);
  run_leaf_cases({
      {"layout differs", DataType::interval(TimeUnit::YearMonth), day_time,
       refused("expected interval year_month, got interval")},
      {"same layout", DataType::interval(TimeUnit::DayTime), day_time, std::string(ACCEPTED)},
      {"months", DataType::interval(TimeUnit::YearMonth), Scalar::i16(-3), std::string(ACCEPTED)},
      {"months beyond 32 bits", DataType::interval(TimeUnit::YearMonth), too_wide,
       refused("expected interval year_month, got i64")},
      {"days and milliseconds", DataType::interval(TimeUnit::DayTime),
       seq({Scalar::i32(1), Scalar::i64(2)}), std::string(ACCEPTED)},
      {"one component for day_time", DataType::interval(TimeUnit::DayTime), seq({Scalar::i32(1)}),
       refused("interval day_time requires 2 integer components, got 1")},
      {"wide day", DataType::interval(TimeUnit::DayTime), seq({too_wide, Scalar::i32(0)}),
       "invalid record value at $[0]: expected interval day_time, got i64"},
      {"wide nanoseconds", DataType::interval(TimeUnit::MonthDayNano),
       seq({Scalar::i32(1), Scalar::i32(2), Scalar::i64(std::int64_t{1} << 40)}),
       std::string(ACCEPTED)},
      {"text components", DataType::interval(TimeUnit::MonthDayNano),
       seq({Scalar::i32(1), text("2"), Scalar::i32(3)}),
       "invalid record value at $[1]: expected interval month_day_nano, got string"},
      {"no sequence", DataType::interval(TimeUnit::MonthDayNano), Scalar::i32(1),
       refused("expected interval month_day_nano, got i32")},
  });
  EXPECT_EQ(outcome(DataType::check_interval_scalar(day_time, TimeUnit::Second)),
            refused("expected valid interval layout, got interval"));
  EXPECT_EQ(outcome(DataType::check_interval_scalar(Scalar::i32(1), TimeUnit::Second)),
            refused("invalid interval layout"));
}

TEST(LeafCheckTest, DecimalsCheckTheStoredCoefficient) {
  const DataType d5_2 = DataType::decimal(DataTypeTag::Decimal32, 5, 2).value();
  const DataType d256_3_2 = DataType::decimal(DataTypeTag::Decimal256, 3, 2).value();
  const std::string d5_2_refused = refused("decimal value exceeds precision 5 or physical width 32");
  run_leaf_cases({
      {"rescaled decimal", d5_2, Scalar::d64(15, 1), std::string(ACCEPTED)},
      {"too many digits", d5_2, Scalar::d64(123'456, 2), d5_2_refused},
      {"inexact decimal", d5_2, Scalar::d128(1'555, 3),
       refused("expected unscaled decimal integer, got d128")},
      {"float", d5_2, Scalar::f64(1.5), refused("expected unscaled decimal integer, got f64")},
      // An integer is the value, not the coefficient: 999 is stored as
      // 99900 and 1000 as 100000, one digit too many.
      {"integer within the precision", d5_2, Scalar::i32(999), std::string(ACCEPTED)},
      {"integer beyond the precision", d5_2, Scalar::i32(1'000), d5_2_refused},
      {"decimal256 rescaled", d256_3_2, Scalar::d64(15, 1), std::string(ACCEPTED)},
      {"decimal256 too many digits", d256_3_2, Scalar::d64(125, 1),
       refused("decimal256 value exceeds precision 3")},
      {"decimal256 inexact", d256_3_2, Scalar::d128(1'555, 3), refused("expected d256, got d128")},
      {"decimal256 integer", d256_3_2, Scalar::i32(9), std::string(ACCEPTED)},
      {"decimal256 integer beyond the precision", d256_3_2, Scalar::i32(10),
       refused("decimal256 value exceeds precision 3")},
      {"decimal256 of text", d256_3_2, text("1"), refused("expected d256, got string")},
  });
}

TEST(LeafCheckTest, TextsBytesAndCodes) {
  const std::string point = wkb_point();
  const std::string_view broken_point(point.data(), point.size() - 1);
  run_leaf_cases({
      {"string of another layout", plain(DataTypeTag::LargeUtf8String),
       code(ScalarTag::Utf8View, "abc"), std::string(ACCEPTED)},
      {"integer under utf8", plain(DataTypeTag::Utf8String), Scalar::i32(1),
       refused("expected utf8, got i32")},
      {"code under utf8 is its text", plain(DataTypeTag::Utf8String), code(ScalarTag::Ccy, "EUR"),
       std::string(ACCEPTED)},
      {"side under ascii is its name", plain(DataTypeTag::AsciiString), Scalar::side(1),
       std::string(ACCEPTED)},
      {"code text too long", DataType::bounded(DataTypeTag::SizedUtf8String, 2),
       code(ScalarTag::Ccy, "EUR"), refused("expected at most 2 bytes of utf-8, got 3")},
      {"non-ASCII under ascii", plain(DataTypeTag::AsciiString), text("d\xC3\xA9"),
       refused("expected US-ASCII text, got a non-ASCII byte 0xC3 at 1")},
      {"fixed text ignores its padding", DataType::bounded(DataTypeTag::FixedAsciiString, 2),
       text(std::string_view("ab\0\0", 4)), std::string(ACCEPTED)},
      {"cp1252 counts characters", DataType::bounded(DataTypeTag::SizedCp1252String, 2),
       text("\xC3\xA9\xC3\xA9"), std::string(ACCEPTED)},
      {"bytes of the fixed width", DataType::bounded(DataTypeTag::FixedBinary, 4), bytes("abcd"),
       std::string(ACCEPTED)},
      {"bytes short of the fixed width", DataType::bounded(DataTypeTag::FixedBinary, 4),
       bytes("abc"), refused("expected exactly 4 bytes, got 3 bytes")},
      {"text under binary", plain(DataTypeTag::Binary), text("abc"),
       refused("expected binary, got string")},
      {"country from bytes", plain(DataTypeTag::Country), bytes("FR"), std::string(ACCEPTED)},
      {"country too long", plain(DataTypeTag::Country), text("FRA"),
       refused("expected ASCII text of at most 2 bytes, got 3 bytes")},
      {"integer under country", plain(DataTypeTag::Country), Scalar::i32(33),
       refused("expected country, got i32")},
      {"side by its long name", plain(DataTypeTag::Side), text("sell short exempt"),
       std::string(ACCEPTED)},
      {"uuid of sixteen bytes", plain(DataTypeTag::Uuid), bytes("0123456789abcdef"),
       std::string(ACCEPTED)},
      {"uuid of bad text", plain(DataTypeTag::Uuid), text("nope"),
       refused("expected uuid, got string")},
      {"version text", plain(DataTypeTag::Version), text("1.2.3"), std::string(ACCEPTED)},
      {"version of bad text", plain(DataTypeTag::Version), text("v1"),
       refused("expected version, got string")},
      {"version of bytes", plain(DataTypeTag::Version), bytes("1.2.3"),
       refused("expected version, got bytes")},
      {"url under urn", plain(DataTypeTag::Urn), text("https://example.com"),
       refused("expected urn, got string")},
      {"mimetype text", plain(DataTypeTag::MimeType), text("application/json"),
       std::string(ACCEPTED)},
      {"geometry of WKB bytes", DataType::geometry(), bytes(point), std::string(ACCEPTED)},
      {"geometry of text", DataType::geography(), text(point),
       refused("expected geography, got string")},
  });
  const Result<GeometryValue> broken = read_wkb_value(
      {reinterpret_cast<const std::uint8_t*>(broken_point.data()), broken_point.size()});
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(outcome(DataType::geometry().check_scalar(bytes(broken_point), 0)),
            refused(error_message_text(broken.error())));
}

TEST(LeafCheckTest, NestedValuesCheckTheirLeaves) {
  const DataType list = DataType::serie(Field("item", plain(DataTypeTag::Int8), false));
  EXPECT_EQ(outcome(list.check_scalar(seq({Scalar::i8(1), Scalar::i16(300)}), 0)),
            "invalid record value at $[1].item: expected int8, got i16");
  const DataType row =
      DataType::struct_of({Field("a", plain(DataTypeTag::Date32), false)}).value();
  EXPECT_EQ(outcome(row.check_scalar(seq({temporal(ScalarTag::Date64, 1, TimeUnit::Millisecond)}), 0)),
            "invalid record value at $.a: expected date32, got date64");
  // The canonical form checks before it restates.
  const Result<Scalar> canonical = plain(DataTypeTag::Int8).canonical_value(Scalar::i16(300));
  ASSERT_FALSE(canonical.ok());
  EXPECT_EQ(canonical.error().message(), refused("expected int8, got i16"));
  EXPECT_EQ(plain(DataTypeTag::Int8).canonical_value(Scalar::u128(5))->tag(), ScalarTag::I8);
}

TEST(LeafCheckTest, RangeChecksOfIntegerAndDecimalTargets) {
  const std::array<unsigned, 3> widths = {32, 32, 64};
  const struct {
    std::string_view name;
    std::optional<Rejection> rejection;
    std::string expected;
  } cases[] = {
      {"int8 range", check_integer_range(Scalar::i16(127), -128, 127, "int8"),
       std::string(ACCEPTED)},
      {"int8 range exceeded", check_integer_range(Scalar::i16(128), -128, 127, "int8"),
       refused("expected int8, got i16")},
      {"u128 of 2^127 in a range",
       check_integer_range(Scalar::u128(static_cast<UInt128>(1) << 127), 0, 1, "int8"),
       refused("expected int8, got u128")},
      {"unsigned bound", check_unsigned_bound(Scalar::u128(256), 255, "uint8"),
       refused("expected uint8, got u128")},
      {"components", check_integer_components(
                         seq({Scalar::i64(1), Scalar::i64(2), Scalar::i64(std::int64_t{1} << 40)}),
                         widths, "x"),
       std::string(ACCEPTED)},
      {"too few components", check_integer_components(seq({Scalar::i64(1), Scalar::i64(2)}), widths, "x"),
       refused("x requires 3 integer components, got 2")},
      {"precision 5", check_decimal_integer(Scalar::i32(-99'999), 5, 32), std::string(ACCEPTED)},
      {"precision 5 exceeded", check_decimal_integer(Scalar::i32(100'000), 5, 32),
       refused("decimal value exceeds precision 5 or physical width 32")},
      {"physical width", check_decimal_integer(Scalar::i64(std::int64_t{1} << 31), 12, 32),
       refused("decimal value exceeds precision 12 or physical width 32")},
      {"zero has one digit", check_decimal_integer(Scalar::i8(0), 1, 128), std::string(ACCEPTED)},
      {"i128 minimum", check_decimal_integer(Scalar::i128(static_cast<Int128>(static_cast<UInt128>(1) << 127)), 38, 128),
       refused("decimal value exceeds precision 38 or physical width 128")},
      {"decimal256 integer as coefficient", check_decimal256(Scalar::i32(999), 3, 2),
       std::string(ACCEPTED)},
      {"date64 of a u128", temporal::check_date64_millis(Scalar::u128(static_cast<UInt128>(1) << 127)),
       refused("expected date64 whole-day milliseconds, got u128")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(c.rejection), c.expected);
  }
}

// A column of int32 rows 0, 1, 2 behind the column interface.
class CountingColumn final : public SerieColumn {
 public:
  std::size_t len() const override { return 3; }
  Scalar row(std::size_t index) const override { return Scalar::i32(static_cast<std::int32_t>(index)); }
  const Field& declared_field() const override { return field_; }
  std::size_t null_count() const override { return 0; }
  std::shared_ptr<arrow::Array> arrow_array() const override { return nullptr; }
  std::size_t memory_size() const override { return 12; }

 private:
  Field field_{"item", DataType(DataTypeTag::Int32), false};
};

TEST(IntoRowRunTest, ColumnsBecomeRunsAndEverythingElseStays) {
  const Scalar column = Scalar::sequence(ScalarTag::LargeSerie,
                                         Serie::column(std::make_shared<const CountingColumn>()));
  const Scalar run = into_row_run(column);
  EXPECT_EQ(run.tag(), ScalarTag::Serie);
  ASSERT_TRUE(run.serie().is_run());
  EXPECT_EQ(run.serie().declared_field(), nullptr);
  EXPECT_TRUE(run == seq({Scalar::i32(0), Scalar::i32(1), Scalar::i32(2)}));

  const Scalar kept = Scalar::sequence(ScalarTag::SerieView, run.serie());
  const Scalar same = into_row_run(kept);
  EXPECT_EQ(same.tag(), ScalarTag::SerieView);
  EXPECT_EQ(same.serie().shared_run(), run.serie().shared_run());
  EXPECT_EQ(into_row_run(Scalar::i32(4)).tag(), ScalarTag::I32);
}

}  // namespace
}  // namespace vorthal::scalar_leaf_check_test
