#include "core/scalar/slot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/json/json_tree.h"

namespace vorthal::scalar_slot_test {
namespace {

std::vector<std::uint8_t> byte_run(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

void expect_temporal(const SlotResult& built, ScalarTag tag, std::int64_t count, TimeUnit unit,
                     std::uint32_t zone) {
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->tag(), tag);
  const TemporalValue value = built->temporal_value();
  EXPECT_EQ(value.count, count);
  EXPECT_EQ(value.unit, unit);
  EXPECT_EQ(value.zone, zone);
}

TEST(SlotBuilders, ByteRunsTakeTheKindAndWidthOfTheirLayout) {
  const auto bytes = byte_run(4);
  const struct {
    DataType type;
    ScalarTag tag;
    std::uint32_t width;
  } cases[] = {
      {DataType(DataTypeTag::Binary), ScalarTag::Bytes, 0},
      {DataType(DataTypeTag::LargeBinary), ScalarTag::LargeBinary, 0},
      {DataType(DataTypeTag::BinaryView), ScalarTag::BinaryView, 0},
      {DataType(DataTypeTag::LargeBinaryView), ScalarTag::LargeBinaryView, 0},
      {DataType::bounded(DataTypeTag::FixedBinary, 4), ScalarTag::FixedBinary, 4},
      {DataType::bounded(DataTypeTag::SizedBinary, 9), ScalarTag::SizedBinary, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.name());
    const SlotResult built = scalar_from_bytes_slot(c.type, bytes);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built->tag(), c.tag);
    EXPECT_EQ(built->declared_width(), c.width);
    const auto held = built->small_bytes().as_bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(held.begin(), held.end()), bytes);
  }
}

TEST(SlotBuilders, TextRunsTakeTheKindAndWidthOfTheirLayout) {
  const struct {
    DataType type;
    ScalarTag tag;
    std::uint32_t width;
  } cases[] = {
      {DataType(DataTypeTag::Utf8String), ScalarTag::String, 0},
      {DataType(DataTypeTag::LargeUtf8StringView), ScalarTag::LargeUtf8View, 0},
      {DataType(DataTypeTag::AsciiString), ScalarTag::Ascii, 0},
      {DataType(DataTypeTag::Cp1252StringView), ScalarTag::Cp1252View, 0},
      {DataType::bounded(DataTypeTag::FixedUtf8String, 5), ScalarTag::FixedUtf8, 5},
      {DataType::bounded(DataTypeTag::SizedAsciiString, 12), ScalarTag::SizedAscii, 12},
      {DataType::bounded(DataTypeTag::SizedCp1252String, 7), ScalarTag::SizedCp1252, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.name());
    const SlotResult built = scalar_from_text_slot(c.type, "héllo");
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built->tag(), c.tag);
    EXPECT_EQ(built->declared_width(), c.width);
    EXPECT_EQ(built->as_str(), std::optional<std::string_view>("héllo"));
  }
}

TEST(SlotBuilders, LongRunsGoToSharedStorage) {
  const DataType binary(DataTypeTag::Binary);
  const auto inline_run = byte_run(30);
  const auto shared_run = byte_run(31);
  const SlotResult short_bytes = scalar_from_bytes_slot(binary, inline_run);
  const SlotResult long_bytes = scalar_from_bytes_slot(binary, shared_run);
  ASSERT_TRUE(short_bytes.ok() && long_bytes.ok());
  EXPECT_EQ(short_bytes->small_bytes().tag(), SmallBytesTag::Inline);
  EXPECT_EQ(long_bytes->small_bytes().tag(), SmallBytesTag::Shared);
  const auto held = long_bytes->small_bytes().as_bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(held.begin(), held.end()), shared_run);

  const DataType utf8(DataTypeTag::Utf8String);
  const std::string text23(23, 'a');
  const std::string text24(24, 'b');
  const SlotResult short_text = scalar_from_text_slot(utf8, text23);
  const SlotResult long_text = scalar_from_text_slot(utf8, text24);
  ASSERT_TRUE(short_text.ok() && long_text.ok());
  EXPECT_TRUE(short_text->small_text().is_inline());
  EXPECT_TRUE(long_text->small_text().is_shared());
  EXPECT_EQ(long_text->small_text().view(), text24);
}

TEST(SlotBuilders, TemporalCountsCarryTheDatatypesUnitAndZone) {
  const std::uint32_t utc = ZONE_UTC;
  expect_temporal(scalar_from_time32_slot(DataType::time32(TimeUnit::Millisecond), -1),
                  ScalarTag::Time32, -1, TimeUnit::Millisecond, ZONE_NAIVE);
  expect_temporal(scalar_from_time32_slot(DataType::time32(TimeUnit::Second), 86399),
                  ScalarTag::Time32, 86399, TimeUnit::Second, ZONE_NAIVE);
  expect_temporal(scalar_from_time64_slot(DataType::time64(TimeUnit::Nanosecond), 5),
                  ScalarTag::Time64, 5, TimeUnit::Nanosecond, ZONE_NAIVE);
  expect_temporal(scalar_from_datetime_slot(DataType::datetime64(TimeUnit::Nanosecond, utc),
                                            1'700'000'000'000'000'000),
                  ScalarTag::DateTime64, 1'700'000'000'000'000'000, TimeUnit::Nanosecond, utc);
  expect_temporal(scalar_from_duration32_slot(DataType::duration32(TimeUnit::Day), -2147483648),
                  ScalarTag::Duration32, -2147483648, TimeUnit::Day, ZONE_NAIVE);
  expect_temporal(scalar_from_duration64_slot(DataType::duration64(TimeUnit::Microsecond),
                                              INT64_MIN),
                  ScalarTag::Duration64, INT64_MIN, TimeUnit::Microsecond, ZONE_NAIVE);
}

TEST(SlotBuilders, DecimalsKeepTheDatatypesScale) {
  const SlotResult d32 =
      scalar_from_decimal32_slot(DataType::decimal_unchecked(DataTypeTag::Decimal32, 9, 2), -150);
  ASSERT_TRUE(d32.ok());
  EXPECT_EQ(d32->tag(), ScalarTag::D32);
  EXPECT_EQ(d32->narrow_decimal_coefficient(), -150);
  EXPECT_EQ(d32->decimal_scale(), 2);

  const Int128 big = -(Int128{1} << 100);
  const DataType decimal128 = DataType::decimal_unchecked(DataTypeTag::Decimal128, 38, -3);
  const SlotResult d128 = scalar_from_decimal128_slot(decimal128, big);
  ASSERT_TRUE(d128.ok());
  EXPECT_EQ(d128->tag(), ScalarTag::D128);
  EXPECT_EQ(d128->narrow_decimal_coefficient(), big);
  EXPECT_EQ(d128->decimal_scale(), -3);

  const SlotResult d256 = scalar_from_decimal256_slot(
      DataType::decimal_unchecked(DataTypeTag::Decimal256, 76, 10), Int256::MIN);
  ASSERT_TRUE(d256.ok());
  EXPECT_EQ(d256->tag(), ScalarTag::D256);
  EXPECT_EQ(d256->decimal_coefficient(), Int256::MIN);
  EXPECT_EQ(d256->decimal_scale(), 10);
}

TEST(SlotBuilders, DayTimeSlotsBecomeDayTimeIntervals) {
  for (const DataType& type :
       {DataType::interval(TimeUnit::DayTime), DataType(DataTypeTag::Null)}) {
    const SlotResult built = scalar_from_day_time_slot(type, 2, 1500);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built->interval_value(), (Interval{0, 2, 1'500'000'000, TimeUnit::DayTime}));
  }
  const SlotResult extreme = scalar_from_day_time_slot(DataType(DataTypeTag::Null), -1, INT32_MIN);
  EXPECT_EQ(extreme->interval_value().nanoseconds, std::int64_t{INT32_MIN} * 1'000'000);
}

TEST(SlotBuilders, RefuseUnitsArrowCannotStore) {
  const struct {
    std::string_view name;
    SlotResult built;
    std::string_view reason;
  } cases[] = {
      {"time32 us", scalar_from_time32_slot(DataType::time32(TimeUnit::Microsecond), 1),
       "time32 unit must be second or millisecond"},
      {"time32 day", scalar_from_time32_slot(DataType::time32(TimeUnit::Day), 1),
       "time32 unit must be second or millisecond"},
      {"time64 s", scalar_from_time64_slot(DataType::time64(TimeUnit::Second), 1),
       "time64 unit must be microsecond or nanosecond"},
      {"datetime64 day",
       scalar_from_datetime_slot(DataType::datetime64(TimeUnit::Day, ZONE_NAIVE), 1),
       "datetime64 requires an Arrow time unit"},
      {"datetime64 day_time",
       scalar_from_datetime_slot(DataType::datetime64(TimeUnit::DayTime, ZONE_UTC), 1),
       "datetime64 requires an Arrow time unit"},
      {"duration32 year_month",
       scalar_from_duration32_slot(DataType::duration32(TimeUnit::YearMonth), 1),
       "duration32 requires a fixed temporal unit"},
      {"duration64 month_day_nano",
       scalar_from_duration64_slot(DataType::duration64(TimeUnit::MonthDayNano), 1),
       "duration64 requires a fixed temporal unit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.built.ok());
    const Error* error = c.built.error().error();
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(error->kind(), ErrorKind::InvalidRecord);
    EXPECT_EQ(error->fields<ErrorKind::InvalidRecord>().path, "$");
    EXPECT_EQ(error->fields<ErrorKind::InvalidRecord>().reason, c.reason);
  }
}

TEST(SlotBuilders, Duration32OverflowIsReportedBeforeTheUnit) {
  for (const std::int64_t count : {std::int64_t{2147483648}, std::int64_t{-2147483649}}) {
    const SlotResult built =
        scalar_from_duration32_slot(DataType::duration32(TimeUnit::YearMonth), count);
    ASSERT_FALSE(built.ok());
    const Error* error = built.error().error();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), ErrorKind::Arrow);
    EXPECT_EQ(error->message(), "Arrow schema error: invalid Arrow record value at $: expected "
                                "duration32, got " + std::to_string(count));
  }
}

TEST(SlotBuilders, AnotherDatatypeIsAMismatchNamingTheSlotAndTheDatatype) {
  const DataType decimal64 = DataType::decimal_unchecked(DataTypeTag::Decimal64, 18, 2);
  const DataType utf8(DataTypeTag::Utf8String);
  const struct {
    SlotResult built;
    std::string_view expected;
    std::string_view actual;
  } cases[] = {
      {scalar_from_decimal32_slot(decimal64, 1), "a decimal32 slot", "decimal64"},
      {scalar_from_decimal128_slot(decimal64, 1), "a decimal128 slot", "decimal64"},
      {scalar_from_decimal256_slot(decimal64, Int256(1)), "a decimal256 slot", "decimal64"},
      {scalar_from_bytes_slot(utf8, byte_run(2)), "a byte run", "utf8"},
      {scalar_from_text_slot(DataType(DataTypeTag::Binary), "x"), "a text run", "binary"},
      {scalar_from_text_slot(DataType(DataTypeTag::Ccy), "EUR"), "a text run", "ccy"},
      {scalar_from_time32_slot(DataType::time64(TimeUnit::Nanosecond), 1), "a time32 slot",
       "time64"},
      {scalar_from_time64_slot(DataType::time32(TimeUnit::Second), 1), "a time64 slot", "time32"},
      {scalar_from_datetime_slot(DataType(DataTypeTag::Date64), 1), "a datetime slot", "date64"},
      {scalar_from_duration32_slot(DataType::duration64(TimeUnit::Second), 1 << 20),
       "a duration32 slot", "duration64"},
      {scalar_from_duration64_slot(DataType::duration32(TimeUnit::Second), 1),
       "a duration64 slot", "duration32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_FALSE(c.built.ok());
    const SlotMismatch* mismatch = c.built.error().mismatch();
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->expected.view(), c.expected);
    EXPECT_EQ(mismatch->actual.name(), c.actual);
  }
  // As an error, a mismatch reads like every refused value of the record layer.
  SlotRefusal refusal = scalar_from_decimal32_slot(decimal64, 1).error();
  EXPECT_EQ(std::move(refusal).into_error().message(),
            "Arrow schema error: invalid Arrow record value at $: expected a decimal32 slot, "
            "got decimal64");
}

JsonNode json(std::string_view text) { return read_json_tree(text).value(); }

TEST(DocumentValues, VersionsAreReadFromTheirText) {
  const Result<Version> read = version_from_document(json(R"("5.0SP2")"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, (Version{5, 0, 2}));

  const struct {
    std::string_view document;
    std::string message;
  } refused[] = {
      {R"("x1")", "invalid schema JSON: " + Version::from_str("x1").error().message()},
      {R"("1.300")", "invalid schema JSON: " + Version::from_str("1.300").error().message()},
      {"12", "invalid schema JSON: invalid type: expected a version text, got a number"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.document);
    const Result<Version> failed = version_from_document(json(c.document));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind(), ErrorKind::Json);
    EXPECT_EQ(failed.error().message(), c.message);
  }
}

Result<Scalar> read_test_scalar(const JsonNode& node) {
  if (node.kind() == JsonNode::Kind::String) return Scalar::string(SmallString(node.text()));
  if (auto number = node.as_u32()) return Scalar::u32(*number);
  return Error::invalid_record("$", "unreadable test value");
}

TEST(DocumentValues, MappingEntriesKeepTheArrayOrder) {
  const Result<MappingEntries> read =
      mapping_entries_from_json(json(R"([["b", 1], [2, "x"], ["a", 3]])"), read_test_scalar);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->size(), 3u);
  EXPECT_EQ((*read)[0].first.as_str(), std::optional<std::string_view>("b"));
  EXPECT_EQ((*read)[0].second, Scalar::u32(1));
  EXPECT_EQ((*read)[1].first, Scalar::u32(2));
  EXPECT_EQ((*read)[2].first.as_str(), std::optional<std::string_view>("a"));
  EXPECT_TRUE(mapping_entries_from_json(json("[]"), read_test_scalar)->empty());

  const struct {
    std::string_view document;
    ErrorKind kind;
    std::string_view message;
  } refused[] = {
      {R"({"a": 1})", ErrorKind::Json,
       "invalid schema JSON: invalid type: expected an array of [key, value] pairs, got an object"},
      {R"([["a", 1], "b"])", ErrorKind::Json,
       "invalid schema JSON: invalid type: expected a [key, value] pair, got a string"},
      {R"([["a", 1, 2]])", ErrorKind::Json,
       "invalid schema JSON: invalid length 3, expected a [key, value] pair"},
      {R"([["a", true]])", ErrorKind::InvalidRecord,
       "invalid record value at $: unreadable test value"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.document);
    const Result<MappingEntries> failed = mapping_entries_from_json(json(c.document),
                                                                    read_test_scalar);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind(), c.kind);
    EXPECT_EQ(failed.error().message(), c.message);
  }
}

}  // namespace
}  // namespace vorthal::scalar_slot_test
