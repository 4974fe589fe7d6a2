#include <gtest/gtest.h>

#include <zstd.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/scalar/value_stream.h"
#include "core/temporal/timezone.h"

namespace vorthal::scalar_value_stream_reader_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Scalar text_value(std::string_view text) { return Scalar::string(SmallString(text)); }

Result<Scalar> read_stream(const Bytes& bytes) { return value_stream_version_check(bytes); }

// The stream 0x00, then the type byte, the unit, the zone's name and the
// count bytes of a time or datetime.
Bytes clock_stream(std::uint8_t type, std::uint8_t unit, std::string_view zone,
                   std::size_t count_width) {
  Bytes out = {0x00, type, unit, static_cast<std::uint8_t>(zone.size())};
  out.insert(out.end(), zone.begin(), zone.end());
  out.insert(out.end(), count_width, 0x00);
  return out;
}

Bytes interval_stream(std::uint8_t layout, std::int32_t months, std::int32_t days,
                      std::int64_t nanoseconds) {
  Bytes out = {0x00, 0x38, layout};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(months >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(days >> (8 * i)));
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(nanoseconds >> (8 * i)));
  return out;
}

// `levels` series nested in each other, the innermost empty.
Bytes nested_series(int levels) {
  Bytes out = {0x00};
  for (int i = 0; i + 1 < levels; ++i) {
    out.push_back(0x91);
    out.push_back(0x01);
  }
  out.push_back(0x91);
  out.push_back(0x00);
  return out;
}

void expect_error(const Result<Scalar>& result, ErrorKind kind, std::uint64_t position,
                  std::string_view reason) {
  ASSERT_FALSE(result.ok());
  const Error& error = result.error();
  ASSERT_EQ(error.kind(), kind) << error.message();
  if (kind == ErrorKind::Codec) {
    const auto& fields = error.fields<ErrorKind::Codec>();
    EXPECT_EQ(fields.format.view(), "value");
    EXPECT_EQ(fields.position, position);
    EXPECT_EQ(fields.reason, reason);
  } else if (kind == ErrorKind::InvalidRecord) {
    const auto& fields = error.fields<ErrorKind::InvalidRecord>();
    EXPECT_EQ(fields.path, "$");
    if (!reason.empty()) {
      EXPECT_EQ(fields.reason, reason);
    }
  } else if (!reason.empty()) {
    EXPECT_NE(error.message().find(reason), std::string::npos) << error.message();
  }
}

TEST(ValueStreamReaderTest, ReadsFixedPayloads) {
  const struct {
    const char* name;
    Bytes stream;
    Scalar value;
  } cases[] = {
      {"int32 42", {0x00, 0x13, 0x2A, 0x00, 0x00, 0x00}, Scalar::i32(42)},
      {"any other byte is true", {0x00, 0x09, 0x02}, Scalar::boolean(true)},
      {"false", {0x00, 0x09, 0x00}, Scalar::boolean(false)},
      {"int8 -1", {0x00, 0x11, 0xFF}, Scalar::i8(-1)},
      {"uint64 max", {0x00, 0x1C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       Scalar::u64(~std::uint64_t{0})},
      {"date32 -1", {0x00, 0x32, 0xFF, 0xFF, 0xFF, 0xFF},
       Scalar::temporal(ScalarTag::Date32, -1, TimeUnit::Day, ZONE_NAIVE)},
      {"duration64 in days", {0x00, 0x37, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0},
       Scalar::temporal(ScalarTag::Duration64, 5, TimeUnit::Day, ZONE_NAIVE)},
      {"day_time of 2 ms", interval_stream(6, 0, 3, 2000000),
       Scalar::interval({0, 3, 2000000, TimeUnit::DayTime})},
      {"year_month", interval_stream(5, -14, 0, 0),
       Scalar::interval({-14, 0, 0, TimeUnit::YearMonth})},
      {"datetime64 in UTC", clock_stream(0x31, 4, "UTC", 8),
       Scalar::temporal(ScalarTag::DateTime64, 0, TimeUnit::Nanosecond, ZONE_UTC)},
      {"time32 naive", clock_stream(0x34, 1, "NAIVE", 4),
       Scalar::temporal(ScalarTag::Time32, 0, TimeUnit::Second, ZONE_NAIVE)},
      {"64 nested series", nested_series(64), Scalar()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Scalar> read = read_stream(c.stream);
    ASSERT_TRUE(read.ok()) << read.error().message();
    if (c.value.is_null()) continue;
    EXPECT_EQ(read->tag(), c.value.tag());
    EXPECT_EQ(*read, c.value);
  }
}

TEST(ValueStreamReaderTest, EveryNaNReadsAsTheCanonicalNaN) {
  const Scalar f16 = read_stream({0x00, 0x21, 0x01, 0xFE}).value();
  EXPECT_EQ(f16.f16_bits_value(), 0x7E00);
  const Scalar f32 = read_stream({0x00, 0x22, 0x01, 0x00, 0x80, 0xFF}).value();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f32.f32_value()), 0x7FC00000u);
  const Scalar f64 = read_stream({0x00, 0x23, 0x05, 0, 0, 0, 0, 0, 0xF0, 0x7F}).value();
  EXPECT_EQ(std::bit_cast<std::uint64_t>(f64.f64_value()), 0x7FF8000000000000ull);
  // Infinities are no NaN.
  const Scalar infinity = read_stream({0x00, 0x22, 0x00, 0x00, 0x80, 0xFF}).value();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(infinity.f32_value()), 0xFF800000u);
}

TEST(ValueStreamReaderTest, RecordsReadBackInNameOrder) {
  const Scalar record =
      read_stream({0x00, 0x96, 0x03, 0x01, 'c', 0x00, 0x01, 'a', 0x11, 0x01, 0x02, 'a', 'b', 0x09,
                   0x01})
          .value();
  ASSERT_EQ(record.tag(), ScalarTag::Struct);
  const RecordFields& fields = record.record_fields();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].first, "a");
  EXPECT_EQ(fields[0].second, Scalar::i8(1));
  EXPECT_EQ(fields[1].first, "ab");
  EXPECT_EQ(fields[2].first, "c");
  EXPECT_TRUE(fields[2].second.is_null());
}

TEST(ValueStreamReaderTest, ReadsCompressedTexts) {
  const std::string text(6000, 'z');
  Bytes frame(ZSTD_compressBound(text.size()));
  frame.resize(ZSTD_compress(frame.data(), frame.size(), text.data(), text.size(), 1));
  Bytes stream = {0x00, 0x52, 0x01};
  write_stream_varint(frame.size(), stream);
  stream.insert(stream.end(), frame.begin(), frame.end());
  const Scalar read = read_stream(stream).value();
  EXPECT_EQ(read.tag(), ScalarTag::LargeUtf8);
  EXPECT_EQ(read.small_text().view(), text);

  // A frame followed by anything, cut short or garbled is an Io error.
  Bytes padded = frame;
  padded.push_back(0);
  const Bytes cut(frame.begin(), frame.end() - 1);
  Bytes garbled = frame;
  garbled[garbled.size() / 2] ^= 0xFF;
  for (const Bytes* bad : std::initializer_list<const Bytes*>{&padded, &cut, &garbled}) {
    const Result<std::vector<std::uint8_t>> content = zstd_decompress_all(*bad);
    ASSERT_FALSE(content.ok());
    EXPECT_EQ(content.error().kind(), ErrorKind::Io);
  }
  expect_error(read_stream({0x00, 0x41, 0x01, 0x03, 0x28, 0xB5, 0x2F}), ErrorKind::Io, 0, "zstd");
}

TEST(ValueStreamReaderTest, RefusesMalformedStreams) {
  const Bytes nine_continued = {0x00, 0x91, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81};
  Bytes deep = nested_series(65);
  const struct {
    const char* name;
    Bytes stream;
    std::uint64_t position;
    const char* reason;
  } cases[] = {
      {"empty", {}, 0, "the stream ends before its value does"},
      {"only the version", {0x00}, 1, "the stream ends before its value does"},
      {"another version", {0x01, 0x00}, 1, "version 1 is not the 0 this reads"},
      {"bytes after", {0x00, 0x00, 0xAA, 0xBB}, 2, "2 bytes left after the value"},
      {"int64 cut short", {0x00, 0x14, 0x01, 0x02, 0x03}, 2, "8 bytes announced, fewer held"},
      {"placeholder", {0x00, 0x16}, 2, "byte 0x16 is a placeholder of the integer family"},
      {"placeholder of texts", {0x00, 0x6A}, 2, "byte 0x6a is a placeholder of the text family"},
      {"no datatype", {0x00, 0xC8}, 2, "byte 0xc8 names no datatype"},
      {"large_serie", {0x00, 0x92, 0x00}, 2, "large_serie holds no value of its own"},
      {"sorted_map", {0x00, 0x98, 0x00}, 2, "sorted_map holds no value of its own"},
      {"dictionary", {0x00, 0x9A}, 2, "dictionary holds no value of its own"},
      {"compression 2", {0x00, 0x41, 0x02, 0x01, 0xAA}, 5, "compression 2 is not one this reads"},
      {"text not UTF-8", {0x00, 0x51, 0x00, 0x01, 0xFF}, 5, "text that is not UTF-8"},
      {"blob longer than the stream", {0x00, 0x41, 0x00, 0x05, 0xAA}, 4,
       "5 bytes announced, fewer held"},
      {"a huge count", {0x00, 0x91, 0x80, 0x80, 0x80, 0x80, 0x10}, 7,
       "the stream ends before its value does"},
      {"a huge map", {0x00, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, 8,
       "the stream ends before its value does"},
      {"size cut short", {0x00, 0x91, 0x80}, 3, "the stream ends before its value does"},
      {"size of eleven bytes", nine_continued, 12, "a size of more than ten bytes"},
      {"name twice", {0x00, 0x96, 0x02, 0x01, 'a', 0x00, 0x01, 'a', 0x00}, 9,
       "a struct naming a twice"},
      {"name not UTF-8", {0x00, 0x96, 0x01, 0x01, 0xC3, 0x00}, 5, "a name that is not UTF-8"},
      {"unit 8", {0x00, 0x36, 0x08, 0, 0, 0, 0}, 3, "unit 8 is not one a clock states"},
      {"zone not UTF-8", {0x00, 0x31, 0x01, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, 5,
       "a zone that is not UTF-8"},
      {"width past 32 bits", {0x00, 0x45, 0x80, 0x80, 0x80, 0x80, 0x10, 0x00, 0x00}, 7,
       "a width past what a column states"},
      {"duplicate map keys", {0x00, 0x97, 0x02, 0x11, 0x01, 0x00, 0x12, 0x01, 0x00, 0x00}, 1,
       "mapping contains a duplicate key"},
      {"65 nested series", deep, 129, "a value nested deeper than the parse limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(read_stream(c.stream), ErrorKind::Codec, c.position, c.reason);
  }
  ValueStreamReader reader(nine_continued, 2);
  EXPECT_EQ(reader.read_size().error().fields<ErrorKind::Codec>().position, 12u);
}

TEST(ValueStreamReaderTest, SizesUseTheTenthByteForBit63Only) {
  const Bytes bytes = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
  ValueStreamReader reader(bytes, 0);
  EXPECT_EQ(reader.read_size().value(), std::uint64_t{1} << 63);
  EXPECT_EQ(reader.position(), 10u);
}

TEST(ValueStreamReaderTest, RefusesValuesThatMeanNothing) {
  const struct {
    const char* name;
    Bytes stream;
    ErrorKind kind;
    const char* reason;
  } cases[] = {
      {"time32 in microseconds", clock_stream(0x34, 3, "NAIVE", 4), ErrorKind::InvalidRecord,
       "time32 unit must be second or millisecond"},
      {"time32 with a zone", clock_stream(0x34, 2, "UTC", 4), ErrorKind::InvalidRecord,
       "time32 timezone must be NAIVE because its datatype has no timezone"},
      {"time64 in seconds", clock_stream(0x35, 1, "NAIVE", 8), ErrorKind::InvalidRecord,
       "time64 unit must be microsecond or nanosecond"},
      {"time64 with a zone", clock_stream(0x35, 4, "Europe/Paris", 8), ErrorKind::InvalidRecord,
       "time64 timezone must be NAIVE because its datatype has no timezone"},
      {"datetime64 in days", clock_stream(0x31, 0, "UTC", 8), ErrorKind::InvalidRecord,
       "datetime64 requires an Arrow time unit"},
      {"datetime64 of a layout", clock_stream(0x31, 7, "UTC", 8), ErrorKind::InvalidRecord,
       "datetime64 requires an Arrow time unit"},
      {"datetime64 without a zone name", clock_stream(0x31, 1, "", 8), ErrorKind::Parse, ""},
      {"duration32 of a layout", {0x00, 0x36, 0x05, 0, 0, 0, 0}, ErrorKind::InvalidRecord,
       "duration32 requires a fixed temporal unit"},
      {"duration64 of a layout", {0x00, 0x37, 0x06, 0, 0, 0, 0, 0, 0, 0, 0},
       ErrorKind::InvalidRecord, "duration64 requires a fixed temporal unit"},
      {"day_time with months", interval_stream(6, 1, 0, 0), ErrorKind::InvalidRecord,
       "Interval components do not fit the selected layout"},
      {"day_time of 1.5 ms", interval_stream(6, 0, 0, 1500000), ErrorKind::InvalidRecord,
       "Interval components do not fit the selected layout"},
      {"day_time past 32-bit ms", interval_stream(6, 0, 0, std::int64_t{1} << 52),
       ErrorKind::InvalidRecord, "Interval components do not fit the selected layout"},
      {"year_month with days", interval_stream(5, 0, 1, 0), ErrorKind::InvalidRecord,
       "Interval components do not fit the selected layout"},
      {"interval in seconds", interval_stream(1, 0, 0, 0), ErrorKind::InvalidRecord,
       "Interval components do not fit the selected layout"},
      {"fixed_binary of width 0", {0x00, 0x45, 0x00, 0x00, 0x00}, ErrorKind::InvalidDataType,
       "expected a width of at least one byte, got 0"},
      {"fixed_binary too short", {0x00, 0x45, 0x04, 0x00, 0x03, 1, 2, 3},
       ErrorKind::InvalidRecord, "expected exactly 4 bytes, got 3 bytes"},
      {"fixed_utf8 of width 0", {0x00, 0x55, 0x00, 0x00, 0x00}, ErrorKind::InvalidDataType,
       "expected a width of at least one byte, got 0"},
      {"sized_utf8 too long", {0x00, 0x56, 0x01, 0x00, 0x02, 'a', 'b'}, ErrorKind::InvalidRecord,
       ""},
      {"ascii with an accent", {0x00, 0x57, 0x00, 0x02, 0xC3, 0xA9}, ErrorKind::InvalidRecord,
       "expected US-ASCII text, got a non-ASCII byte 0xC3 at 0"},
      {"a zone naming nothing", {0x00, 0x66, 0x00, 0x02, 'a', 0x01}, ErrorKind::InvalidRecord,
       ""},
      {"a country too long", {0x00, 0x71, 0x00, 0x03, 'U', 'S', 'A'}, ErrorKind::InvalidRecord, ""},
      {"a version without digits", {0x00, 0x63, 0x00, 0x01, 'x'}, ErrorKind::InvalidRecord, ""},
      {"variant metadata of nothing", {0x00, 0x9C, 0x00, 0x00, 0x00, 0x01, 0x00},
       ErrorKind::Codec, ""},
      {"geometry of no WKB", {0x00, 0xB1, 0x00, 0x01, 0x01}, ErrorKind::Codec, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Scalar> read = read_stream(c.stream);
    if (c.kind == ErrorKind::Codec) {
      // Errors of the variant and WKB readers, which name their own format.
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().kind(), ErrorKind::Codec);
      EXPECT_NE(read.error().fields<ErrorKind::Codec>().format.view(), "value");
      continue;
    }
    expect_error(read, c.kind, 0, c.reason);
  }
}

TEST(ValueStreamReaderTest, VariantsNeedValueBytes) {
  // The empty dictionary, then a value of no bytes.
  const Result<Scalar> read = read_stream({0x00, 0x9C, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00});
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(), "invalid variant data at byte 0: a value payload of no bytes");
  const Result<Scalar> one =
      read_stream({0x00, 0x9C, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00});
  ASSERT_TRUE(one.ok()) << one.error().message();
  EXPECT_EQ(one->tag(), ScalarTag::Variant);
}

TEST(ValueStreamReaderTest, TextKindsBecomeTypedValues) {
  const Scalar zone = read_stream({0x00, 0x66, 0x00, 0x03, 'U', 'T', 'C'}).value();
  EXPECT_EQ(zone.tag(), ScalarTag::Timezone);
  EXPECT_EQ(zone.zone_code(), Timezone::UTC.code());
  // An empty text is no url, so it is a null; an empty string stays a string.
  EXPECT_TRUE(read_stream({0x00, 0x64, 0x00, 0x00}).value().is_null());
  const Scalar empty = read_stream({0x00, 0x51, 0x00, 0x00}).value();
  EXPECT_EQ(empty.tag(), ScalarTag::String);
  EXPECT_TRUE(empty.small_text().empty());
  const Scalar side = read_stream({0x00, 0x75, 0x00, 0x04, 'S', 'E', 'L', 'L'}).value();
  EXPECT_EQ(side.tag(), ScalarTag::Side);
  EXPECT_EQ(side.as_str(), "SELL");
}

TEST(ValueStreamReaderTest, ValueFieldsCoverTheParameterFreeCodes) {
  for (const std::uint8_t code : {0x29, 0x31, 0x45, 0x55, 0x91, 0x96, 0x97, 0x9B, 0xB1}) {
    EXPECT_EQ(value_field_datatype(code), nullptr) << int{code};
  }
  for (int code = 179; code <= 255; ++code) {
    EXPECT_EQ(value_field_datatype(static_cast<std::uint8_t>(code)), nullptr) << code;
  }
  // Every kind the stream carries as text has a datatype of its own.
  for (int code = 0x63; code <= 0x7D; ++code) {
    if (code > 0x68 && code < 0x71) continue;
    const DataType* type = value_field_datatype(static_cast<std::uint8_t>(code));
    ASSERT_NE(type, nullptr) << code;
    EXPECT_EQ(type->id().code(), code);
  }
  EXPECT_EQ(value_field_datatype(0x51)->tag(), DataTypeTag::Utf8String);
  EXPECT_EQ(value_field_datatype(0x81)->tag(), DataTypeTag::Uuid);
}

TEST(ValueStreamReaderTest, CanonicalStreamValues) {
  const DataType url(DataTypeTag::Url);
  const DataType uuid(DataTypeTag::Uuid);
  const DataType utf8(DataTypeTag::Utf8String);
  const DataType zone(DataTypeTag::Timezone);
  EXPECT_TRUE(canonical_stream_value(url, text_value("")).value().is_null());
  EXPECT_TRUE(canonical_stream_value(uuid, text_value("")).value().is_null());
  const Scalar empty = canonical_stream_value(utf8, text_value("")).value();
  EXPECT_EQ(empty.tag(), ScalarTag::String);
  EXPECT_EQ(canonical_stream_value(zone, text_value("Europe/Paris")).value().tag(),
            ScalarTag::Timezone);
  expect_error(canonical_stream_value(zone, text_value("a\x01")), ErrorKind::InvalidRecord, 0, "");
  EXPECT_EQ(no_own_value_error(17, 0x98).message(),
            "invalid value data at byte 17: sorted_map holds no value of its own");
}

TEST(ValueStreamReaderTest, FixedReadsTakeExactlyTheirBytes) {
  const Bytes bytes = {0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  ValueStreamReader short_reader(bytes, 2);
  const auto missing = short_reader.read_array<8>();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "invalid value data at byte 2: 8 bytes announced, fewer held");
  EXPECT_EQ(short_reader.position(), 2u);

  ValueStreamReader reader(bytes, 1);
  EXPECT_EQ(reader.read_array<8>().value(), (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(reader.remaining(), 0u);

  // A count that would carry the position past the largest one never wraps.
  ValueStreamReader far(bytes, 5);
  const auto huge = far.take(std::numeric_limits<std::uint64_t>::max() - 2);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().fields<ErrorKind::Codec>().position, 5u);
  EXPECT_EQ(far.position(), 5u);
}

TEST(ValueStreamReaderTest, LeafBuildersCheckTheirLeaf) {
  const Result<Scalar> utf8 = string_leaf_from_stream(0, 0, SmallString("é"));
  ASSERT_TRUE(utf8.ok());
  EXPECT_EQ(utf8->tag(), ScalarTag::String);
  expect_error(string_leaf_from_stream(6, 0, SmallString("é")), ErrorKind::InvalidRecord, 0,
               "expected US-ASCII text, got a non-ASCII byte 0xC3 at 0");
  expect_error(string_leaf_from_stream(4, 0, SmallString("a")), ErrorKind::InvalidDataType, 0,
               "expected a width of at least one byte, got 0");
  const Result<Scalar> padded = string_leaf_from_stream(10, 4, SmallString(std::string("ab\0\0", 4)));
  ASSERT_TRUE(padded.ok());
  EXPECT_EQ(padded->tag(), ScalarTag::FixedAscii);
  EXPECT_EQ(padded->small_text().view(), "ab");
  EXPECT_EQ(padded->declared_width(), 4u);

  expect_error(bytes_leaf_from_stream(4, 0, SmallBytes()), ErrorKind::InvalidDataType, 0,
               "expected a width of at least one byte, got 0");
  const Result<Scalar> sized = bytes_leaf_from_stream(5, 3, SmallBytes::copy_of(Bytes{1}));
  ASSERT_TRUE(sized.ok());
  EXPECT_EQ(sized->tag(), ScalarTag::SizedBinary);
  EXPECT_EQ(sized->declared_width(), 3u);
}

}  // namespace
}  // namespace vorthal::scalar_value_stream_reader_test
