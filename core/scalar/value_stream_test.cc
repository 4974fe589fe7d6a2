#include "core/scalar/value_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/field.h"
#include "core/decimal/int256.h"
#include "core/scalar/record_value.h"
#include "core/string/small_bytes.h"
#include "core/temporal/timezone.h"
#include "core/variant/variant.h"

namespace vorthal::scalar_value_stream_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Scalar text_value(std::string_view text) { return Scalar::string(SmallString(text)); }

SmallBytes bytes_of(std::initializer_list<std::uint8_t> bytes) {
  return SmallBytes::copy_of(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

// A value of a parameter-free datatype read from its text, as a field would
// store it.
Scalar typed(DataTypeTag tag, std::string_view text) {
  Result<Scalar> value = DataType(tag).canonical_value(text_value(text));
  EXPECT_TRUE(value.ok()) << std::string(text) << ": " << value.error().message();
  return value.ok() ? *value : Scalar();
}

std::uint32_t zone(std::string_view name) { return Timezone::from_str(name).value().code(); }

Bytes point_wkb() {
  // Little-endian point (1.5, -2).
  return {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0};
}

std::vector<Scalar> run_rows() { return {Scalar::i32(1), text_value("x"), Scalar()}; }

MappingEntries sample_entries() {
  MappingEntries entries;
  entries.emplace_back(text_value("a"), Scalar::i64(1));
  entries.emplace_back(Scalar::i8(2), Scalar::boolean(false));
  return entries;
}

// One value of every scalar kind.
std::vector<Scalar> one_of_every_kind() {
  const Bytes wkb = point_wkb();
  RecordFields pairs;
  pairs.emplace_back(SmallString("b"), Scalar::i8(-1));
  pairs.emplace_back(SmallString("a"), text_value("first"));
  return {
      Scalar(),
      Scalar::boolean(true),
      Scalar::i8(-8),
      Scalar::i16(-1600),
      Scalar::i32(-320000),
      Scalar::i64(-6400000000),
      Scalar::u8(200),
      Scalar::u16(60000),
      Scalar::u32(4000000000u),
      Scalar::u64(18000000000000000000ull),
      Scalar::i128(-(static_cast<Int128>(1) << 100)),
      Scalar::u128(~UInt128{0}),
      Scalar::f16_bits(0x3C00),
      Scalar::f32(-1.25f),
      Scalar::f64(6.02214076e23),
      Scalar::d32(-12345, 2),
      Scalar::d64(123456789012, -3),
      Scalar::d128(static_cast<Int128>(1) << 90, 10),
      Scalar::d256(Int256::from_limbs({0x1234, 0, 0x99, ~std::uint64_t{0} >> 2}), 40),
      Scalar::temporal(ScalarTag::Date32, -719162, TimeUnit::Day, ZONE_NAIVE),
      Scalar::temporal(ScalarTag::Date64, 1700000000000, TimeUnit::Millisecond, ZONE_NAIVE),
      Scalar::temporal(ScalarTag::Time32, 3600, TimeUnit::Second, ZONE_NAIVE),
      Scalar::temporal(ScalarTag::Time64, 86399999999999, TimeUnit::Nanosecond, ZONE_NAIVE),
      Scalar::temporal(ScalarTag::DateTime64, -5, TimeUnit::Microsecond, zone("Europe/Paris")),
      Scalar::temporal(ScalarTag::Duration32, -7, TimeUnit::Day, ZONE_NAIVE),
      Scalar::temporal(ScalarTag::Duration64, 1000, TimeUnit::Nanosecond, ZONE_NAIVE),
      Scalar::interval({1, -2, 3, TimeUnit::MonthDayNano}),
      text_value("héllo"),
      Scalar::text(ScalarTag::LargeUtf8, SmallString("large")),
      Scalar::text(ScalarTag::Utf8View, SmallString("view")),
      Scalar::text(ScalarTag::LargeUtf8View, SmallString("")),
      Scalar::text(ScalarTag::FixedUtf8, SmallString("ab"), 4),
      Scalar::text(ScalarTag::SizedUtf8, SmallString("abc"), 300),
      Scalar::text(ScalarTag::Ascii, SmallString("plain")),
      Scalar::text(ScalarTag::LargeAscii, SmallString("large")),
      Scalar::text(ScalarTag::AsciiView, SmallString("view")),
      Scalar::text(ScalarTag::LargeAsciiView, SmallString("large view")),
      Scalar::text(ScalarTag::FixedAscii, SmallString("XY"), 2),
      Scalar::text(ScalarTag::SizedAscii, SmallString("x"), 9),
      Scalar::text(ScalarTag::Cp1252, SmallString("café")),
      Scalar::text(ScalarTag::LargeCp1252, SmallString("€uro")),
      Scalar::text(ScalarTag::Cp1252View, SmallString("v")),
      Scalar::text(ScalarTag::LargeCp1252View, SmallString("lv")),
      Scalar::text(ScalarTag::FixedCp1252, SmallString("é"), 3),
      Scalar::text(ScalarTag::SizedCp1252, SmallString("s"), 1),
      typed(DataTypeTag::Country, "US"),
      typed(DataTypeTag::Ccy, "EUR"),
      typed(DataTypeTag::MicCode, "XNYS"),
      typed(DataTypeTag::CfiCode, "ESVUFR"),
      typed(DataTypeTag::Side, "sell"),
      typed(DataTypeTag::State, "new"),
      typed(DataTypeTag::TimeInForce, "DAY"),
      typed(DataTypeTag::IsinCode, "US0378331005"),
      typed(DataTypeTag::CusipCode, "037833100"),
      typed(DataTypeTag::SedolCode, "0263494"),
      typed(DataTypeTag::BloombergCode, "AAPL US Equity"),
      Scalar::uuid((static_cast<UInt128>(0x0011223344556677ull) << 64) | 0x8899AABBCCDDEEFFull),
      typed(DataTypeTag::Version, "5.0SP2"),
      typed(DataTypeTag::Url, "https://user@example.com:8443/a/b?q=1#f"),
      typed(DataTypeTag::Urn, "urn:isbn:0451450523"),
      Scalar::timezone(zone("America/New_York")),
      typed(DataTypeTag::MimeType, "text/csv"),
      typed(DataTypeTag::MediaType, "text/csv;charset=iso-8859-1;encodings=application/gzip"),
      Scalar::byte_string(ScalarTag::Bytes, bytes_of({0, 1, 2, 0xFF})),
      Scalar::byte_string(ScalarTag::LargeBinary, bytes_of({})),
      Scalar::byte_string(ScalarTag::BinaryView, bytes_of({9})),
      Scalar::byte_string(ScalarTag::LargeBinaryView, bytes_of({8, 8})),
      Scalar::byte_string(ScalarTag::FixedBinary, bytes_of({1, 2, 3, 4}), 4),
      Scalar::byte_string(ScalarTag::SizedBinary, bytes_of({5}), 8),
      Scalar::geometry(SharedBytes::copy_of(wkb)),
      Scalar::geography(SharedBytes::copy_of(wkb)),
      Scalar::sequence(ScalarTag::Serie, Serie::run(run_rows())),
      Scalar::sequence(ScalarTag::SerieView, Serie::run(run_rows())),
      Scalar::sequence(ScalarTag::FixedSizeSerie, Serie::run(run_rows())),
      Scalar::sequence(ScalarTag::LargeSerie, Serie::run(run_rows())),
      Scalar::sequence(ScalarTag::LargeSerieView, Serie::run(std::vector<Scalar>{})),
      Scalar::mapping_from_entries(sample_entries()).value(),
      Scalar::mapping(ScalarTag::SortedMap,
                      std::make_shared<const MappingEntries>(sample_entries())),
      StructValue::from_pairs(std::move(pairs)).value(),
      Scalar::variant(VariantValue::from_scalar(Scalar::i32(7)).value()),
      typed(DataTypeTag::FIGICode, "BBG000B9XRY4"),
      typed(DataTypeTag::Unit, "kg"),
  };
}

// The kind a value reads back as: every sequence a serie, every mapping a map.
ScalarTag read_back_tag(ScalarTag tag) {
  if (is_sequence_tag(tag)) return ScalarTag::Serie;
  if (is_mapping_tag(tag)) return ScalarTag::Map;
  return tag;
}

TEST(ValueStreamTest, EveryKindRoundTrips) {
  const std::vector<Scalar> values = one_of_every_kind();
  std::set<ScalarTag> kinds;
  for (const Scalar& value : values) {
    SCOPED_TRACE(std::string(value.kind_name()));
    kinds.insert(value.tag());
    const Bytes stream = into_value_bytes(value);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], 0);
    const Result<Scalar> read = value_stream_version_check(stream);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->tag(), read_back_tag(value.tag()));
    EXPECT_EQ(into_value_bytes(*read), stream);
    if (read->tag() == value.tag()) {
      EXPECT_EQ(*read, value);
      EXPECT_EQ(read->declared_width(), value.declared_width());
    }
  }
  EXPECT_EQ(kinds.size(), SCALAR_KIND_COUNT);
}

TEST(ValueStreamTest, CutAndGarbledStreamsAreErrorsNeverCrashes) {
  std::vector<Scalar> values = one_of_every_kind();
  values.push_back(text_value(std::string(5000, 'q')));  // a compressed blob
  std::size_t garbled_read = 0;
  std::size_t garbled_refused = 0;
  for (const Scalar& value : values) {
    SCOPED_TRACE(std::string(value.kind_name()));
    const Bytes stream = into_value_bytes(value);
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
      const Result<Scalar> read = value_stream_version_check(Bytes(stream.begin(), stream.begin() + cut));
      ASSERT_FALSE(read.ok()) << cut;
      if (read.error().kind() == ErrorKind::Codec) {
        const auto& fields = read.error().fields<ErrorKind::Codec>();
        if (fields.format == "value") {
          EXPECT_LE(fields.position, cut);
        }
      }
    }
    for (std::size_t at = 0; at < stream.size(); ++at) {
      for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
        Bytes garbled = stream;
        garbled[at] ^= mask;
        const Result<Scalar> read = value_stream_version_check(garbled);
        if (read.ok()) {
          ++garbled_read;
        } else {
          ++garbled_refused;
          EXPECT_FALSE(read.error().message().empty());
        }
      }
    }
  }
  EXPECT_GT(garbled_read, 0u);
  EXPECT_GT(garbled_refused, 0u);
}

TEST(ValueStreamTest, WritesTheDocumentedBytes) {
  const struct {
    const char* name;
    Scalar value;
    Bytes stream;
  } cases[] = {
      {"null", Scalar(), {0x00, 0x00}},
      {"true", Scalar::boolean(true), {0x00, 0x09, 0x01}},
      {"i16 -2", Scalar::i16(-2), {0x00, 0x12, 0xFE, 0xFF}},
      {"utf8 abc", text_value("abc"), {0x00, 0x51, 0x00, 0x03, 0x61, 0x62, 0x63}},
      {"empty record", empty_record(), {0x00, 0x96, 0x00}},
      {"empty sequence", Scalar::sequence_from_rows({}), {0x00, 0x91, 0x00}},
      {"uuid",
       Scalar::uuid((static_cast<UInt128>(0x0011223344556677ull) << 64) | 0x8899AABBCCDDEEFFull),
       {0x00, 0x81, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC,
        0xDD, 0xEE, 0xFF}},
      {"d32 -1.5",
       Scalar::d32(-15, 1),
       {0x00, 0x29, 0x01, 0xF1, 0xFF, 0xFF, 0xFF}},
      {"time32",
       Scalar::temporal(ScalarTag::Time32, 2, TimeUnit::Millisecond, ZONE_NAIVE),
       {0x00, 0x34, 0x02, 0x05, 'N', 'A', 'I', 'V', 'E', 0x02, 0x00, 0x00, 0x00}},
      {"duration64 in days",
       Scalar::temporal(ScalarTag::Duration64, -1, TimeUnit::Day, ZONE_NAIVE),
       {0x00, 0x37, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"interval",
       Scalar::interval({1, 2, 3, TimeUnit::MonthDayNano}),
       {0x00, 0x38, 0x07, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
      {"side", typed(DataTypeTag::Side, "1"), {0x00, 0x75, 0x00, 0x03, 'B', 'U', 'Y'}},
      {"sorted map of one entry",
       Scalar::mapping(ScalarTag::SortedMap,
                       std::make_shared<const MappingEntries>(
                           MappingEntries{{Scalar::u8(1), Scalar()}})),
       {0x00, 0x97, 0x01, 0x19, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(into_value_bytes(c.value), c.stream);
  }
}

TEST(ValueStreamTest, RecordFieldsTravelInNameOrderWithRawNames) {
  RecordFields pairs;
  pairs.emplace_back(SmallString("zz"), Scalar::boolean(false));
  pairs.emplace_back(SmallString("a"), Scalar());
  const Scalar record = StructValue::from_pairs(std::move(pairs)).value();
  EXPECT_EQ(into_value_bytes(record),
            (Bytes{0x00, 0x96, 0x02, 0x01, 'a', 0x00, 0x02, 'z', 'z', 0x09, 0x00}));
}

TEST(ValueStreamTest, BoundedLeavesWriteTheirWidthAsAVarint) {
  const Bytes stream = into_value_bytes(Scalar::text(ScalarTag::FixedUtf8, SmallString("hi"), 300));
  EXPECT_EQ(stream, (Bytes{0x00, 0x55, 0xAC, 0x02, 0x00, 0x02, 'h', 'i'}));
}

TEST(ValueStreamTest, VarintsUseSevenBitsAByte) {
  const struct {
    std::uint64_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {~std::uint64_t{0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
  };
  for (const auto& c : cases) {
    Bytes out;
    write_stream_varint(c.value, out);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
}

// The compression byte and the stored length of the blob of a bytes value.
std::pair<std::uint8_t, std::uint64_t> blob_header(const Bytes& stream) {
  ValueStreamReader reader(stream, 2);
  const std::uint8_t compression = reader.read_byte().value();
  return {compression, reader.read_size().value()};
}

TEST(ValueStreamTest, LargeBlobsAreCompressedOnlyWhenThatSaves) {
  const std::string letters(5000, 'q');
  const Bytes repetitive = into_value_bytes(text_value(letters));
  const auto [compression, length] = blob_header(repetitive);
  EXPECT_EQ(compression, 1);
  EXPECT_LT(length, 5000u);
  EXPECT_EQ(value_stream_version_check(repetitive).value(), text_value(letters));

  std::mt19937 generator(20240601);
  Bytes noise(5000);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(generator());
  const Scalar random_bytes = Scalar::byte_string(ScalarTag::Bytes, SmallBytes::copy_of(noise));
  const Bytes stored = into_value_bytes(random_bytes);
  EXPECT_EQ(blob_header(stored), (std::pair<std::uint8_t, std::uint64_t>{0, 5000}));
  EXPECT_EQ(value_stream_version_check(stored).value(), random_bytes);

  // 4096 bytes are never offered to the compressor; 4097 are.
  EXPECT_EQ(blob_header(into_value_bytes(text_value(std::string(4096, 'q')))).first, 0);
  EXPECT_EQ(blob_header(into_value_bytes(text_value(std::string(4097, 'q')))).first, 1);
}

TEST(ValueStreamTest, LayoutsOfOneSequenceOrMappingWriteOneStream) {
  const Bytes serie_view = into_value_bytes(Scalar::sequence(ScalarTag::SerieView, Serie::run(run_rows())));
  EXPECT_EQ(into_value_bytes(Scalar::sequence(ScalarTag::LargeSerie, Serie::run(run_rows()))),
            serie_view);
  EXPECT_EQ(serie_view[1], 0x91);
  const auto entries = std::make_shared<const MappingEntries>(sample_entries());
  EXPECT_EQ(into_value_bytes(Scalar::mapping(ScalarTag::SortedMap, entries)),
            into_value_bytes(Scalar::mapping(ScalarTag::Map, entries)));
}

// A column whose rows are made on demand, as the Arrow columns make them.
class RowsColumn final : public SerieColumn {
 public:
  explicit RowsColumn(std::vector<Scalar> rows)
      : rows_(std::move(rows)), field_("item", DataType(DataTypeTag::Int32), true) {}
  std::size_t len() const override { return rows_.size(); }
  Scalar row(std::size_t index) const override { return rows_[index]; }
  const Field& declared_field() const override { return field_; }
  std::size_t null_count() const override { return 0; }
  std::shared_ptr<arrow::Array> arrow_array() const override { return nullptr; }
  std::size_t memory_size() const override { return 0; }

 private:
  std::vector<Scalar> rows_;
  Field field_;
};

TEST(ValueStreamTest, ColumnRowsAreWrittenInPlaceOfTheirSequence) {
  // A record whose fields are a column and a run: the column's rows must land
  // between its header and the next field.
  const std::vector<Scalar> rows = {Scalar::i32(4), Scalar(), Scalar::i32(-1)};
  RecordFields pairs;
  pairs.emplace_back(SmallString("a"),
                     Scalar::sequence(ScalarTag::LargeSerie,
                                      Serie::column(std::make_shared<const RowsColumn>(rows))));
  pairs.emplace_back(SmallString("b"), Scalar::sequence_from_rows(rows));
  const Scalar with_column = StructValue::from_pairs(pairs).value();
  pairs[0].second = Scalar::sequence_from_rows(rows);
  const Scalar with_runs = StructValue::from_pairs(std::move(pairs)).value();
  const Bytes stream = into_value_bytes(with_column);
  EXPECT_EQ(stream, into_value_bytes(with_runs));
  EXPECT_EQ(value_stream_version_check(stream).value(), with_runs);
}

TEST(ValueStreamTest, DeepValuesAreWrittenWithoutRecursion) {
  // Far deeper than any call stack would survive one frame per level; the
  // reader then stops at its nesting limit.
  constexpr int LEVELS = 20000;
  Scalar value = Scalar::i8(1);
  for (int i = 0; i < LEVELS; ++i) {
    value = i % 2 == 0 ? Scalar::sequence_from_rows({value})
                       : Scalar::mapping_from_entries({{Scalar::u8(0), value}}).value();
  }
  const Bytes stream = into_value_bytes(value);
  EXPECT_EQ(stream.size(), 1 + 2 + LEVELS / 2 * 2 + LEVELS / 2 * 4);
  const Result<Scalar> read = value_stream_version_check(stream);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(),
            "invalid value data at byte 193: a value nested deeper than the parse limit");
}

}  // namespace
}  // namespace vorthal::scalar_value_stream_test
