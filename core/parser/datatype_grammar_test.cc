#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"
#include "core/parser/datatype_parser.h"
#include "core/parser/grammar_test_support.h"
#include "core/temporal/timezone.h"

namespace vorthal::parser_datatype_grammar_test {
namespace {

using Tag = DataTypeTag;
using testing::expect_datatype_error;
using testing::nested_text;
using testing::offset_of;
using testing::plain;
using testing::RandomDatatypeMaker;
using testing::nullable_field;
using testing::read_datatype;
using testing::required_field;



TEST(DataTypeFromStrTest, ReadsNamesInAnySpelling) {
  const struct {
    std::string_view text;
    DataType type;
  } cases[] = {
      {"Int_32", plain(Tag::Int32)},
      {"INT-32", plain(Tag::Int32)},
      {"integer", plain(Tag::Int32)},
      {"'int32'", plain(Tag::Int32)},
      {"(int32)", plain(Tag::Int32)},
      {"[int32]", plain(Tag::Int32)},
      {"{ <int32> }", plain(Tag::Int32)},
      {"void", plain(Tag::Null)},
      {"Unsigned_BigInt", plain(Tag::UInt64)},
      {"double precision", plain(Tag::Float64)},
      {"halffloat", plain(Tag::Float16)},
      {"date", plain(Tag::Date32)},
      {"date_millisecond", plain(Tag::Date64)},
      {"Duration(ms)", DataType::duration64(TimeUnit::Millisecond)},
      {"tz", plain(Tag::Timezone)},
      {"content-type", plain(Tag::MediaType)},
      {"MIME", plain(Tag::MimeType)},
      {"variant", plain(Tag::Variant)},
      {"sized_binary(4)", DataType::bounded(Tag::SizedBinary, 4)},
      // The named datatypes: codes and FIX type names.
      {"exchange", plain(Tag::MicCode)},
      {"TimeInForce", plain(Tag::TimeInForce)},
      {"language", DataType::bounded(Tag::FixedAsciiString, 2)},
      {"MonthYear", DataType::bounded(Tag::FixedAsciiString, 8)},
      {"MultipleStringValue", plain(Tag::Utf8String)},
      {"NumInGroup", plain(Tag::Int32)},
      {"SeqNum", plain(Tag::Int64)},
      {"day-of-month", plain(Tag::Int8)},
      {"Qty", plain(Tag::Float64)},
      {"UTCTimestamp", DataType::datetime64(TimeUnit::Nanosecond, Timezone::UTC.code())},
      {"LocalMktDate", DataType::datetime64(TimeUnit::Nanosecond, Timezone::NAIVE.code())},
      {"UTCTimeOnly", DataType::time64(TimeUnit::Nanosecond)},
      {"XMLData", plain(Tag::Binary)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), c.type);
  }
  // Three words are three tokens: the name is the first one only.
  expect_datatype_error("unsigned big int", 0, "unknown datatype unsigned");
}

TEST(DataTypeFromStrTest, RefusesWhatIsNoDatatype) {
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view message;
  } cases[] = {
      {"", 0, "expected a datatype"},
      {"   ", 0, "expected a datatype"},
      {"int32 int32", 6, "unexpected trailing token"},
      {"int32)", 5, "unexpected trailing token"},
      {"(int32", 6, "expected ')'"},
      {"(int32]", 6, "expected ')'"},
      {"foo", 0, "unknown datatype foo"},
      {"Foo_Bar", 0, "unknown datatype Foo_Bar"},
      {"duration(ms)", 0, "unknown datatype duration"},
      {"DURATION(ms)", 0, "unknown datatype DURATION"},
      {"'int 32'", 0, "quoted datatype has trailing tokens"},
      {")", 0, "expected a datatype name"},
      {"12", 0, "expected a datatype name"},
      {"12abc", 0, "expected a datatype name"},
      {"struct<a: int32", 15, "expected ',' between struct fields"},
      {"struct<a: int32,", 16, "expected field name"},
      {"(", 1, "expected a datatype"},
      // Scanner errors come through unchanged.
      {"'int32", 0, "unterminated quoted value"},
      {"@", 0, "unknown datatype @"},
  };
  for (const auto& c : cases) expect_datatype_error(c.text, c.position, c.message);
}

TEST(DataTypeFromStrTest, ErrorReasonEndsWithTheTextAroundThePosition) {
  // Failing at byte 100, the window runs from byte 84 to byte 124.
  const std::string text = std::string(100, ' ') + "foo" + std::string(30, ' ');
  auto read = DataType::from_str(text);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(), "invalid datatype expression at byte 100: unknown datatype "
                                    "foo; near " + text.substr(84, 40));
}

TEST(DataTypeFromStrTest, ArraySuffixesWrapInSeries) {
  const DataType serie_of_int32 = DataType::serie(nullable_field("item", plain(Tag::Int32)));
  EXPECT_EQ(read_datatype("int32[]"), serie_of_int32);
  EXPECT_EQ(read_datatype("[int32][]"), serie_of_int32);
  EXPECT_EQ(read_datatype("'int32'[ ]"), serie_of_int32);
  EXPECT_EQ(read_datatype("int32[][]"), DataType::serie(nullable_field("item", serie_of_int32)));
  EXPECT_EQ(read_datatype("serie<int32>"), serie_of_int32);
  // A "[" without its "]" is left to the caller.
  expect_datatype_error("int32[5]", 5, "unexpected trailing token");
}

TEST(DataTypeFromStrTest, NestingIsBoundedAt64Levels) {
  EXPECT_EQ(read_datatype(nested_text("(", "int32", ")", 63)), plain(Tag::Int32));
  expect_datatype_error(nested_text("(", "int32", ")", 64), 64,
                        "datatype nesting exceeds the limit of 64");
  // Suffixes count the same way: a "[]" after a datatype read at depth 63.
  EXPECT_EQ(read_datatype(nested_text("(", "int32", ")", 62) + "[]").tag(), Tag::Serie);
  expect_datatype_error(nested_text("(", "int32[]", ")", 63), 68,
                        "datatype nesting exceeds the limit of 64");
  std::string suffixes = "int32";
  for (int i = 0; i < 64; ++i) suffixes += "[]";
  expect_datatype_error(suffixes, 5 + 2 * 63, "datatype nesting exceeds the limit of 64");
  // Nested forms and quoted datatypes add levels too.
  EXPECT_TRUE(DataType::from_str(nested_text("serie<", "int32", ">", 63)).ok());
  expect_datatype_error(nested_text("serie<", "int32", ">", 64), 64 * 6,
                        "datatype nesting exceeds the limit of 64");
  // Deep inputs fail cleanly, without exhausting the stack.
  EXPECT_FALSE(DataType::from_str(nested_text("struct<a:", "int32", ">", 100000)).ok());
  EXPECT_FALSE(DataType::from_str(nested_text("(", "int32", ")", 100000)).ok());
}

TEST(DataTypeFromStrTest, QuotedDatatypesReanchorTheirErrors) {
  // The inner error keeps its own window and gains one of the outer text.
  auto read = DataType::from_str("struct<a: \"map<utf8>\">");
  ASSERT_FALSE(read.ok());
  const auto& parse = read.error().fields<ErrorKind::Parse>();
  EXPECT_EQ(parse.position, 10u + 1u + 8u);
  EXPECT_EQ(parse.reason,
            "expected map value type; near map<utf8>; near uct<a: \"map<utf8>\">");

  // Errors of other kinds become their display at the quote's start + 1.
  auto invalid = DataType::from_str("x'dict<utf8, utf8>'");
  ASSERT_FALSE(invalid.ok());
  expect_datatype_error(
      "'dict<utf8, utf8>'", 1,
      "invalid Dictionary datatype: expected an integer key datatype (int8, int16, int32, int64, "
      "uint8, uint16, uint32, or uint64), got utf8");

  // Scanner errors of the inner text move too.
  expect_datatype_error("'\"int32'", 1, "unterminated quoted value");
  // Quoted datatypes nest, each level one deeper.
  EXPECT_EQ(read_datatype("\"'`int32`'\""), plain(Tag::Int32));
}

TEST(DataTypeFromStrTest, ConstructorErrorsBecomeParseErrorsAfterTheFailure) {
  expect_datatype_error(
      "dict<utf8, utf8>", 16,
      "invalid Dictionary datatype: expected an integer key datatype (int8, int16, int32, int64, "
      "uint8, uint16, uint32, or uint64), got utf8");
  expect_datatype_error("decimal32(10) not", 14,
                        "invalid Decimal32 datatype: precision must be between 1 and 9: 10");
}

TEST(DataTypeFromStrTest, ReadsTimeForms) {
  const struct {
    std::string_view text;
    DataType type;
  } cases[] = {
      {"time", DataType::time64(TimeUnit::Microsecond)},
      {"time(0)", DataType::time32(TimeUnit::Second)},
      {"time(3)", DataType::time32(TimeUnit::Millisecond)},
      {"time(6)", DataType::time64(TimeUnit::Microsecond)},
      {"time(9)", DataType::time64(TimeUnit::Nanosecond)},
      {"time[ns]", DataType::time64(TimeUnit::Nanosecond)},
      {"time<Millis>", DataType::time32(TimeUnit::Millisecond)},
      {"time32(ms)", DataType::time32(TimeUnit::Millisecond)},
      {"time32('s')", DataType::time32(TimeUnit::Second)},
      {"time64(nanoseconds)", DataType::time64(TimeUnit::Nanosecond)},
      {"duration32(d)", DataType::duration32(TimeUnit::Day)},
      {"duration64{us}", DataType::duration64(TimeUnit::Microsecond)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), c.type);
  }
  expect_datatype_error("time(10)", 5, "temporal precision must be between 0 and 9");
  expect_datatype_error("time(-1)", 5, "temporal precision must be between 0 and 9");
  expect_datatype_error("time(day)", 5,
                        "invalid Time datatype: unit must be a temporal resolution");
  expect_datatype_error("time[]", 5, "expected time unit");
  expect_datatype_error("time32(us)", 7,
                        "invalid Time32 datatype: unit must be second or millisecond");
  expect_datatype_error("time64(s)", 7,
                        "invalid Time64 datatype: unit must be microsecond or nanosecond");
  expect_datatype_error("time32", 6, "expected a temporal unit parameter");
  expect_datatype_error("time32()", 7, "expected temporal unit");
  expect_datatype_error("time32(year)", 7, "expected a temporal resolution");
  expect_datatype_error("duration64(month_day_nano)", 11, "expected a temporal resolution");
  expect_datatype_error("time32(ms, x)", 9, "expected ')'");
  expect_datatype_error("time32(xyz)", 7, "unknown temporal resolution or interval layout");
  // A unit of several tokens is read from the text they span; the failing
  // byte is found inside it.
  expect_datatype_error("time32(m s!)", 10, "unknown temporal resolution or interval layout");
  // In a quoted unit the failing byte is counted through the escapes.
  expect_datatype_error("time32('\\tms\\u00e9')", 12,
                        "unknown temporal resolution or interval layout");
}

TEST(DataTypeFromStrTest, ReadsTimestampForms) {
  const std::uint32_t naive = Timezone::NAIVE.code();
  const std::uint32_t utc = Timezone::UTC.code();
  const std::uint32_t paris = Timezone::from_str("Europe/Paris").value().code();
  const struct {
    std::string_view text;
    DataType type;
  } cases[] = {
      {"timestamp", DataType::datetime64(TimeUnit::Microsecond, naive)},
      {"timestamp_ntz", DataType::datetime64(TimeUnit::Microsecond, naive)},
      {"timestampltz", DataType::datetime64(TimeUnit::Microsecond, utc)},
      {"Timestamp_With_TimeZone", DataType::datetime64(TimeUnit::Microsecond, utc)},
      {"timestamp(3)", DataType::datetime64(TimeUnit::Millisecond, naive)},
      {"timestamp()", DataType::datetime64(TimeUnit::Microsecond, naive)},
      {"timestamp[]", DataType::datetime64(TimeUnit::Microsecond, naive)},
      {"timestamp(ns, UTC)", DataType::datetime64(TimeUnit::Nanosecond, utc)},
      {"datetime64(ms,\"UTC\")", DataType::datetime64(TimeUnit::Millisecond, utc)},
      {"timestamp(us; timezone=Europe/Paris)", DataType::datetime64(TimeUnit::Microsecond, paris)},
      {"timestamp(s, TimeZone: 'Europe/Paris')", DataType::datetime64(TimeUnit::Second, paris)},
      {"timestamp(some(UTC))", DataType::datetime64(TimeUnit::Microsecond, utc)},
      {"timestamp(NONE)", DataType::datetime64(TimeUnit::Microsecond, naive)},
      {"timestamp(ns, Some<Europe/Paris>)", DataType::datetime64(TimeUnit::Nanosecond, paris)},
      {"timestamp(ms, none)", DataType::datetime64(TimeUnit::Millisecond, naive)},
      {"timestamp(6) with time zone", DataType::datetime64(TimeUnit::Microsecond, utc)},
      {"timestamp(ns, 'Europe/Paris') WITHOUT TIME ZONE",
       DataType::datetime64(TimeUnit::Nanosecond, naive)},
      {"timestampwithtimezone without time zone",
       DataType::datetime64(TimeUnit::Microsecond, naive)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), c.type);
  }
  expect_datatype_error("timestamp(day)", 10, "datetime64 requires a temporal resolution unit");
  expect_datatype_error("timestamp(some UTC)", 15, "expected Some(timezone)");
  expect_datatype_error("timestamp(12)", 10, "temporal precision must be between 0 and 9");
  expect_datatype_error("timestamp with zone", 15, "expected time");
  expect_datatype_error("timestamp(us, ,)", 14, "expected timezone");
  // A refused zone name is shown with the zone reader's message.
  auto refused = DataType::from_str("timestamp(us, '\\u0001')");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().fields<ErrorKind::Parse>().position, 14u);
  EXPECT_EQ(testing::parse_message(refused.error()),
            Timezone::from_str("\x01").error().message());
}

TEST(DataTypeFromStrTest, ReadsIntervalLayouts) {
  const struct {
    std::string_view text;
    DataType type;
  } cases[] = {
      {"interval", DataType::interval(TimeUnit::MonthDayNano)},
      {"interval day", DataType::interval(TimeUnit::DayTime)},
      {"interval(year_month)", DataType::interval(TimeUnit::YearMonth)},
      {"interval<'day time'>", DataType::interval(TimeUnit::DayTime)},
      {"interval year to month", DataType::interval(TimeUnit::YearMonth)},
      {"interval[]", DataType::serie(nullable_field("item", DataType::interval(
                                                                TimeUnit::MonthDayNano)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), c.type);
  }
  // The nullability words end the unit: "interval not null" is an interval.
  const DataType in_struct = read_datatype("struct<a: interval not null, b: interval day?>");
  EXPECT_EQ(in_struct, DataType::struct_of({required_field("a", DataType::interval(
                                                                    TimeUnit::MonthDayNano)),
                                            nullable_field("b", DataType::interval(
                                                                    TimeUnit::DayTime))})
                           .value());
  expect_datatype_error("interval(day)", 9, "interval requires an interval layout");
  expect_datatype_error("interval second", 9, "interval requires an interval layout");
  expect_datatype_error("interval()", 9, "expected interval unit");
}

TEST(DataTypeFromStrTest, ReadsDecimalParameters) {
  const struct {
    std::string_view text;
    Tag tag;
    std::uint8_t precision;
    std::int8_t scale;
  } cases[] = {
      {"decimal", Tag::Decimal128, 38, 0},
      {"decimal(10)", Tag::Decimal64, 10, 0},
      {"decimal(precision=10, scale=-2)", Tag::Decimal64, 10, -2},
      {"numeric(5; 2)", Tag::Decimal32, 5, 2},
      {"decimal(40, 2)", Tag::Decimal256, 40, 2},
      {"decimal32", Tag::Decimal32, 9, 0},
      {"decimal64<'18', \"-128\">", Tag::Decimal64, 18, -128},
      {"decimal128(Precision: 38, Scale: 10)", Tag::Decimal128, 38, 10},
      {"big_numeric", Tag::Decimal256, 76, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), DataType::decimal(c.tag, c.precision, c.scale).value());
  }
  expect_datatype_error("decimal(300)", 8, "decimal precision must fit in u8");
  expect_datatype_error("decimal(10,200)", 11, "decimal scale must fit in i8");
  expect_datatype_error("decimal(10", 10, "expected ')'");
  expect_datatype_error("decimal('4x')", 8, "expected integer decimal precision");
  expect_datatype_error("decimal32(10)", 13,
                        "invalid Decimal32 datatype: precision must be between 1 and 9: 10");
  expect_datatype_error("decimal(5, 6)", 13,
                        "invalid Decimal32 datatype: positive scale cannot exceed precision: 6 > 5");
}

TEST(DataTypeFromStrTest, ReadsGeospatialParameters) {
  const DataType geometry = DataType::geometry();
  const DataType geography = DataType::geography();
  EXPECT_EQ(read_datatype("geometry"), geometry);
  EXPECT_EQ(read_datatype("geometry[]"), geometry);
  EXPECT_EQ(read_datatype("geometry<>"), geometry);
  EXPECT_EQ(read_datatype("geography"), geography);
  EXPECT_EQ(read_datatype("geometry('EPSG:4326')"),
            DataType::geometry(GeospatialParams{"EPSG:4326"}));
  EXPECT_EQ(read_datatype("geography(\"EPSG:4326\", KARNEY)"),
            DataType::geography(GeospatialParams{"EPSG:4326", EdgeAlgorithm::Karney}));
  EXPECT_EQ(read_datatype("geography[crs84; vincenty]"),
            DataType::geography(GeospatialParams{"crs84", EdgeAlgorithm::Vincenty}));

  expect_datatype_error(
      "geometry('EPSG:4326', karney)", 22,
      "expected no edge algorithm for geometry, got karney; geography is the type whose edges "
      "take one");
  expect_datatype_error("geography(x, planar)", 13,
                        "invalid edge algorithm expression at byte 0: expected one of spherical, "
                        "vincenty, thomas, andoyer, karney, got \"planar\"");
  expect_datatype_error("geometry('')", 8,
                        "invalid geospatial datatype: expected a coordinate reference system "
                        "name, got an empty string; omit it to fill the OGC:CRS84 default");
  expect_datatype_error("geometry(,)", 9, "expected a coordinate reference system");
  expect_datatype_error("geometry(OGC:CRS84)", 12, "expected ')'");
}

TEST(DataTypeFromStrTest, ReadsCanonicalTextsBack) {
  const std::uint32_t tokyo = Timezone::from_str("Asia/Tokyo").value().code();
  Field dictionary_field =
      nullable_field("c", DataType::dictionary(plain(Tag::Int16), plain(Tag::Utf8String)).value());
  ASSERT_TRUE(dictionary_field.set_dictionary_options(-7, true).ok());
  Field with_metadata = required_field("m\"e\\ta", plain(Tag::Int64));
  with_metadata.set_metadata(
      FieldMetadata::from_text_pairs({{"fix:tag", "55"}, {"k \u00e9", "v\n1"}}).value());
  const DataType types[] = {
      DataType::datetime64(TimeUnit::Second, tokyo),
      DataType::datetime64(TimeUnit::Nanosecond, Timezone::from_str("+05:30").value().code()),
      DataType::duration32(TimeUnit::Day),
      DataType::interval(TimeUnit::YearMonth),
      DataType::bounded(Tag::FixedCp1252String, 4294967295u),
      DataType::decimal(Tag::Decimal256, 76, -128).value(),
      DataType::fixed_size_serie(with_metadata, 2147483647).value(),
      DataType::struct_of({}).value(),
      DataType::struct_of({dictionary_field, with_metadata, nullable_field("", plain(Tag::Uuid))})
          .value(),
      DataType::new_union({}, UnionMode::Dense).value(),
      DataType::new_union({{5, dictionary_field}, {127, nullable_field("x", plain(Tag::Null))}},
                          UnionMode::Sparse)
          .value(),
      DataType::map_of(plain(Tag::Utf8String), plain(Tag::Int64), true).value(),
      DataType::run_end_encoded(required_field("r", plain(Tag::Int16)), with_metadata).value(),
      DataType::geography(GeospatialParams{"OGC:CRS84", EdgeAlgorithm::Thomas}),
      DataType::geometry(GeospatialParams{"a \"quoted\"\tcrs"}),
  };
  for (const DataType& type : types) {
    const std::string text = type.to_string();
    SCOPED_TRACE(text);
    EXPECT_EQ(read_datatype(text), type);
  }
}

TEST(DataTypeFromStrTest, EveryBuiltInZoneReadsBack) {
  // The naive zone, UTC, every fixed offset and every row of the zone table.
  for (std::uint32_t code = Timezone::NAIVE.code(); code < Timezone::FIRST_REGISTERED; ++code) {
    const DataType type = DataType::datetime64(TimeUnit::Nanosecond, code);
    const std::string text = type.to_string();
    auto read = DataType::from_str(text);
    ASSERT_TRUE(read.ok()) << text << "\n" << read.error().message();
    ASSERT_EQ(*read, type) << code << " " << text << " read back as " << read->to_string();
  }
}

// --- A randomised round trip over every variant, nested a few levels. -------

// The round trips hold whatever the seed: each runs over several.
constexpr std::uint64_t ROUND_TRIP_SEEDS[] = {0x5eed'2026'1217ull, 1, 0xdead'beefull,
                                              0x9e37'79b9'7f4a'7c15ull};

TEST(DataTypeFromStrTest, CanonicalTextOfRandomDatatypesReadsBack) {
  std::vector<bool> seen(DATATYPE_TAG_COUNT, false);
  for (const std::uint64_t seed : ROUND_TRIP_SEEDS) {
    SCOPED_TRACE(seed);
    RandomDatatypeMaker random(seed);
    for (int i = 0; i < 1000; ++i) {
      const DataType type = random.datatype(0);
      seen[static_cast<std::size_t>(type.tag())] = true;
      ASSERT_TRUE(type.validate().ok()) << type.to_string();
      const std::string text = type.to_string();
      auto read = DataType::from_str(text);
      ASSERT_TRUE(read.ok()) << text << "\n" << read.error().message();
      ASSERT_EQ(*read, type) << text << "\nread back as\n" << read->to_string();
      ASSERT_EQ(read->to_string(), text);
    }
  }
  for (int tag = 0; tag < DATATYPE_TAG_COUNT; ++tag) {
    EXPECT_TRUE(seen[static_cast<std::size_t>(tag)]) << datatype_tag_name(static_cast<Tag>(tag));
  }
}

TEST(DataTypeFromStrTest, CanonicalFieldTextOfRandomFieldsReadsBackAsFieldExpression) {
  for (const std::uint64_t seed : ROUND_TRIP_SEEDS) {
    SCOPED_TRACE(seed);
    RandomDatatypeMaker random(seed ^ 0xf1e1d'0001ull);
    for (int i = 0; i < 400; ++i) {
      const Field field = random.field(0);
      const std::string text = field.to_string();
      auto read = Field::from_text(text);
      ASSERT_TRUE(read.ok()) << text << "\n" << read.error().message();
      ASSERT_EQ(*read, field) << text << "\nread back as\n" << read->to_string();
    }
  }
}

}  // namespace
}  // namespace vorthal::parser_datatype_grammar_test
