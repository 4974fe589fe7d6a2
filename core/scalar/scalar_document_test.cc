#include "core/scalar/scalar_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/json/json_tree.h"
#include "core/scalar/record_value.h"
#include "core/scalar/structural_wire.h"
#include "core/string/small_bytes.h"
#include "core/temporal/timezone.h"
#include "core/variant/variant.h"

namespace vorthal::scalar_scalar_document_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Scalar doc_text(std::string_view text) { return Scalar::string(SmallString(text)); }

SmallBytes doc_bytes(std::initializer_list<std::uint8_t> bytes) {
  return SmallBytes::copy_of(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

// A value of a parameter-free datatype read from its text, as a field stores it.
Scalar doc_typed(DataTypeTag tag, std::string_view text) {
  Result<Scalar> value = DataType(tag).canonical_value(doc_text(text));
  EXPECT_TRUE(value.ok()) << std::string(text) << ": " << value.error().message();
  return value.ok() ? *value : Scalar();
}

std::uint32_t doc_zone(std::string_view name) { return Timezone::from_str(name).value().code(); }

Bytes doc_point_wkb() {
  // Little-endian point (1.5, -2).
  return {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0};
}

MappingEntries doc_entries() {
  MappingEntries entries;
  entries.emplace_back(doc_text("a"), Scalar::i64(1));
  entries.emplace_back(Scalar::i8(2), Scalar::boolean(false));
  return entries;
}

// A column whose rows are made on demand, as the Arrow columns make them.
class DocumentRowsColumn final : public SerieColumn {
 public:
  explicit DocumentRowsColumn(std::vector<Scalar> rows)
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

Scalar doc_temporal(ScalarTag tag, std::int64_t count, TimeUnit unit,
                std::uint32_t zone = Timezone::NAIVE.code()) {
  return Scalar::temporal(tag, count, unit, zone);
}

// Values of every kind, and of every temporal form.
std::vector<Scalar> every_kind_sample() {
  const Bytes wkb = doc_point_wkb();
  RecordFields pairs;
  pairs.emplace_back(SmallString("b"), Scalar::i8(-1));
  pairs.emplace_back(SmallString("a \"quoted\" name"), doc_text("first"));
  const std::vector<Scalar> rows = {Scalar::i32(1), doc_text("x"), Scalar()};
  return {
      Scalar(),
      Scalar::boolean(true),
      Scalar::boolean(false),
      Scalar::i8(-128),
      Scalar::i16(-1600),
      Scalar::i32(-320000),
      Scalar::i64(-6400000000),
      Scalar::u8(255),
      Scalar::u16(60000),
      Scalar::u32(4000000000u),
      Scalar::u64(18000000000000000000ull),
      Scalar::i128(static_cast<Int128>(UInt128{1} << 127)),
      Scalar::u128(~UInt128{0}),
      Scalar::f16_bits(0x3C00),
      Scalar::f16_bits(0x8000),
      Scalar::f32(-1.25f),
      Scalar::f32(INFINITY),
      Scalar::f64(6.02214076e23),
      Scalar::f64(-0.0),
      Scalar::f64(NAN),
      Scalar::d32(-12345, 2),
      Scalar::d64(123456789012, -3),
      Scalar::d128(static_cast<Int128>(1) << 90, 10),
      Scalar::d256(Int256::from_limbs({0x1234, 0, 0x99, ~std::uint64_t{0} >> 2}), 40),
      Scalar::d256(Int256::MIN, -128),
      doc_temporal(ScalarTag::Date32, -719162, TimeUnit::Day),
      doc_temporal(ScalarTag::Date32, 2932897, TimeUnit::Day),  // year 10000: the triple
      doc_temporal(ScalarTag::Date64, 1700000000000, TimeUnit::Millisecond),
      doc_temporal(ScalarTag::Time32, 3600, TimeUnit::Second),
      doc_temporal(ScalarTag::Time32, 86399999, TimeUnit::Millisecond),
      doc_temporal(ScalarTag::Time64, 86399999999999, TimeUnit::Nanosecond),
      doc_temporal(ScalarTag::Time64, 90000000000, TimeUnit::Microsecond),  // 25 hours: the triple
      doc_temporal(ScalarTag::DateTime64, -5, TimeUnit::Microsecond, doc_zone("Europe/Paris")),
      doc_temporal(ScalarTag::DateTime64, 1714557600, TimeUnit::Second),
      doc_temporal(ScalarTag::DateTime64, 1714557600123, TimeUnit::Millisecond, Timezone::UTC.code()),
      doc_temporal(ScalarTag::DateTime64, 7, TimeUnit::Nanosecond, doc_zone("-05:30")),
      doc_temporal(ScalarTag::DateTime64, 9, TimeUnit::Second, doc_zone("Lab \"bench\" zone")),
      doc_temporal(ScalarTag::DateTime64, INT64_MAX, TimeUnit::Second, Timezone::UTC.code()),
      doc_temporal(ScalarTag::DateTime64, INT64_MIN, TimeUnit::Nanosecond),
      doc_temporal(ScalarTag::DateTime64, INT64_MIN + 2 * 86400000000000, TimeUnit::Nanosecond,
               doc_zone("-01:00")),
      doc_temporal(ScalarTag::DateTime64, INT64_MAX, TimeUnit::Nanosecond, doc_zone("+01:00")),
      doc_temporal(ScalarTag::Duration32, -7, TimeUnit::Day),
      doc_temporal(ScalarTag::Duration32, -1500, TimeUnit::Millisecond),
      doc_temporal(ScalarTag::Duration64, 1000, TimeUnit::Nanosecond),
      doc_temporal(ScalarTag::Duration64, INT64_MIN, TimeUnit::Second),
      Scalar::interval({1, -2, 3, TimeUnit::MonthDayNano}),
      Scalar::interval({0, 4, 5000000, TimeUnit::DayTime}),
      Scalar::interval({-14, 0, 0, TimeUnit::YearMonth}),
      doc_text("héllo \"world\"\n\t\x01"),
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
      doc_typed(DataTypeTag::Country, "US"),
      doc_typed(DataTypeTag::Ccy, "EUR"),
      doc_typed(DataTypeTag::MicCode, "XNYS"),
      doc_typed(DataTypeTag::CfiCode, "ESVUFR"),
      doc_typed(DataTypeTag::Side, "sell"),
      doc_typed(DataTypeTag::State, "new"),
      doc_typed(DataTypeTag::TimeInForce, "DAY"),
      doc_typed(DataTypeTag::IsinCode, "US0378331005"),
      doc_typed(DataTypeTag::CusipCode, "037833100"),
      doc_typed(DataTypeTag::SedolCode, "0263494"),
      doc_typed(DataTypeTag::BloombergCode, "AAPL US Equity"),
      Scalar::uuid((static_cast<UInt128>(0x0011223344556677ull) << 64) | 0x8899AABBCCDDEEFFull),
      doc_typed(DataTypeTag::Version, "5.0SP2"),
      doc_typed(DataTypeTag::Url, "https://user@example.com:8443/a/b?q=1#f"),
      doc_typed(DataTypeTag::Urn, "urn:isbn:0451450523"),
      Scalar::timezone(doc_zone("America/New_York")),
      doc_typed(DataTypeTag::MimeType, "text/csv"),
      doc_typed(DataTypeTag::MediaType, "text/csv;charset=iso-8859-1;encodings=application/gzip"),
      Scalar::byte_string(ScalarTag::Bytes, doc_bytes({0, 1, 2, 0xFF})),
      Scalar::byte_string(ScalarTag::LargeBinary, doc_bytes({})),
      Scalar::byte_string(ScalarTag::BinaryView, doc_bytes({9})),
      Scalar::byte_string(ScalarTag::LargeBinaryView, doc_bytes({8, 8})),
      Scalar::byte_string(ScalarTag::FixedBinary, doc_bytes({1, 2, 3, 4}), 4),
      Scalar::byte_string(ScalarTag::SizedBinary, doc_bytes({5}), 8),
      Scalar::geometry(SharedBytes::copy_of(wkb)),
      Scalar::geography(SharedBytes::copy_of(wkb)),
      Scalar::sequence(ScalarTag::Serie, Serie::run(rows)),
      Scalar::sequence(ScalarTag::SerieView, Serie::run(rows)),
      Scalar::sequence(ScalarTag::FixedSizeSerie, Serie::run(rows)),
      Scalar::sequence(ScalarTag::LargeSerie, Serie::run(rows)),
      Scalar::sequence(ScalarTag::LargeSerieView, Serie::run(std::vector<Scalar>{})),
      Scalar::mapping_from_entries(doc_entries()).value(),
      Scalar::mapping(ScalarTag::SortedMap, std::make_shared<const MappingEntries>(doc_entries())),
      Scalar::mapping_from_entries({}).value(),
      StructValue::from_pairs(std::move(pairs)).value(),
      empty_record(),
      Scalar::variant(VariantValue::from_scalar(Scalar::i32(7)).value()),
      doc_typed(DataTypeTag::FIGICode, "BBG000B9XRY4"),
      doc_typed(DataTypeTag::Unit, "kg"),
  };
}

std::string json_text_of(const Error& error) {
  const auto* json = error.fields_if<ErrorKind::Json>();
  return json == nullptr ? "not a Json error: " + error.message() : json->error.text();
}

TEST(ScalarDocumentTest, EveryKindRoundTripsThroughBothReaders) {
  std::set<ScalarTag> kinds;
  for (const Scalar& value : every_kind_sample()) {
    const std::string document = scalar_to_json(value);
    SCOPED_TRACE(document);
    kinds.insert(value.tag());
    const Result<Scalar> read = scalar_from_json(document);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->tag(), value.tag());
    EXPECT_EQ(*read, value);
    EXPECT_EQ(read->declared_width(), value.declared_width());
    EXPECT_EQ(scalar_to_json(*read), document);

    // The same document as buffered content.
    const auto tree = read_json_tree(document);
    ASSERT_TRUE(tree.ok());
    const Result<Scalar> buffered = structural_wire_from_content(*tree);
    ASSERT_TRUE(buffered.ok()) << buffered.error().message();
    EXPECT_EQ(scalar_to_json(*buffered), document);
  }
  EXPECT_EQ(kinds.size(), SCALAR_KIND_COUNT);
}

TEST(ScalarDocumentTest, DocumentsAreWrittenInTheirFixedForms) {
  const struct {
    Scalar value;
    std::string_view document;
  } cases[] = {
      {Scalar(), R"({"type":"null"})"},
      {Scalar::boolean(true), R"({"type":"bool","value":true})"},
      {Scalar::i128(static_cast<Int128>(UInt128{1} << 127)),
       R"({"type":"i128","value":-170141183460469231731687303715884105728})"},
      {Scalar::u128(~UInt128{0}),
       R"({"type":"u128","value":340282366920938463463374607431768211455})"},
      {Scalar::f64(1.0), R"({"type":"f64","value":"0x3ff0000000000000"})"},
      {Scalar::f32(1.0f), R"({"type":"f32","value":"0x3f800000"})"},
      {Scalar::f16_bits(0x3C00), R"({"type":"f16","value":"0x3c00"})"},
      {Scalar::d256(Int256(-5), 2), R"({"type":"d256","value":["-5",2]})"},
      {Scalar::d64(-5, 2), R"({"type":"d64","value":[-5,2]})"},
      {doc_temporal(ScalarTag::Date32, 0, TimeUnit::Day), R"({"type":"date32","value":"1970-01-01"})"},
      {doc_temporal(ScalarTag::Date64, 86400000, TimeUnit::Millisecond),
       R"({"type":"date64","value":[86400000,"millisecond","NAIVE"]})"},
      {doc_temporal(ScalarTag::Time64, 90000000000, TimeUnit::Microsecond),
       R"({"type":"time64","value":[90000000000,"microsecond","NAIVE"]})"},
      {doc_temporal(ScalarTag::Time32, 45296500, TimeUnit::Millisecond),
       R"({"type":"time32","value":"12:34:56.500"})"},
      {doc_temporal(ScalarTag::DateTime64, 0, TimeUnit::Second),
       R"({"type":"datetime64","value":"1970-01-01T00:00:00"})"},
      {doc_temporal(ScalarTag::DateTime64, 0, TimeUnit::Millisecond, Timezone::UTC.code()),
       R"({"type":"datetime64","value":"1970-01-01T00:00:00.000Z"})"},
      {doc_temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, doc_zone("Europe/Berlin")),
       R"({"type":"datetime64","value":"1970-01-01T01:00:00+01:00[Europe/Berlin]"})"},
      {doc_temporal(ScalarTag::Duration64, -1500, TimeUnit::Millisecond),
       R"({"type":"duration64","value":"-PT1.500S"})"},
      {doc_temporal(ScalarTag::Duration32, 2, TimeUnit::Day),
       R"({"type":"duration32","value":[2,"day","NAIVE"]})"},
      {Scalar::interval({0, 1, 2000000, TimeUnit::DayTime}),
       R"({"type":"interval","value":{"months":0,"days":1,"nanoseconds":2000000,"unit":"day_time"}})"},
      {doc_text("a\"b"), R"({"type":"string","value":"a\"b"})"},
      {Scalar::text(ScalarTag::FixedAscii, SmallString("XY"), 2),
       R"({"type":"string","value":{"layout":"fixed_ascii","fixed":2,"text":"XY"}})"},
      {Scalar::text(ScalarTag::LargeUtf8, SmallString("x")),
       R"({"type":"string","value":{"layout":"large_utf8","text":"x"}})"},
      {Scalar::byte_string(ScalarTag::Bytes, doc_bytes({0, 10, 255})),
       R"({"type":"bytes","value":[0,10,255]})"},
      {Scalar::byte_string(ScalarTag::SizedBinary, doc_bytes({1}), 8),
       R"({"type":"bytes","value":{"layout":"sized_binary","fixed":8,"bytes":[1]}})"},
      {Scalar::uuid((static_cast<UInt128>(0x0011223344556677ull) << 64) | 0x8899AABBCCDDEEFFull),
       R"({"type":"uuid","value":"00112233-4455-6677-8899-aabbccddeeff"})"},
      {doc_typed(DataTypeTag::Version, "1.0.3"), R"({"type":"version","value":"1.0.3"})"},
      {doc_typed(DataTypeTag::Side, "sell"), R"({"type":"side","value":"SELL"})"},
      {Scalar::timezone(Timezone::NAIVE.code()), R"({"type":"timezone","value":"NAIVE"})"},
      {Scalar::mapping_from_entries({}).value(), R"({"type":"map","value":[]})"},
      {Scalar::mapping_from_entries(doc_entries()).value(),
       R"({"type":"map","value":[[{"type":"string","value":"a"},{"type":"i64","value":1}],)"
       R"([{"type":"i8","value":2},{"type":"bool","value":false}]]})"},
      {Scalar::sequence(ScalarTag::LargeSerie,
                        Serie::run(std::vector<Scalar>{Scalar(), Scalar::sequence_from_rows({})})),
       R"({"type":"large_serie","value":[{"type":"null"},{"type":"serie","value":[]}]})"},
      {Scalar::variant(variant_value_new(Bytes{0x01, 0x00, 0x00}, Bytes{0x0C, 0x05}).value()),
       R"({"type":"variant","value":[[1,0,0],[12,5]]})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scalar_to_json(c.value), c.document);
  }
  RecordFields fields;
  fields.emplace_back(SmallString("z"), Scalar::u8(1));
  fields.emplace_back(SmallString("a"), Scalar());
  EXPECT_EQ(scalar_to_json(StructValue::from_pairs(std::move(fields)).value()),
            R"({"type":"struct","value":{"a":{"type":"null"},"z":{"type":"u8","value":1}}})");
}

TEST(ScalarDocumentTest, ColumnsAreWrittenAsTheirRows) {
  const std::vector<Scalar> rows = {Scalar::i32(4), Scalar(),
                                    Scalar::sequence_from_rows({Scalar::i32(-1)})};
  const Serie column = Serie::column(std::make_shared<const DocumentRowsColumn>(rows));
  const Scalar value = Scalar::sequence(ScalarTag::FixedSizeSerie, column);
  const std::string document = scalar_to_json(value);
  EXPECT_EQ(document,
            R"({"type":"fixed_size_serie","value":[{"type":"i32","value":4},{"type":"null"},)"
            R"({"type":"serie","value":[{"type":"i32","value":-1}]}]})");
  std::string payload;
  write_serie_json(payload, column);
  const std::size_t start = document.find(R"("value":)") + 8;
  EXPECT_EQ(payload, document.substr(start, document.size() - start - 1));
  const Result<Scalar> read = scalar_from_json(document);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->tag(), ScalarTag::FixedSizeSerie);
  EXPECT_TRUE(read->serie().is_run());
  EXPECT_EQ(*read, value);
}

TEST(ScalarDocumentTest, DeepValuesWriteWithoutRecursion) {
  Scalar value = Scalar::i8(1);
  for (int i = 0; i < 100000; ++i) value = Scalar::sequence_from_rows({std::move(value)});
  const std::string document = scalar_to_json(value);
  EXPECT_EQ(document.size(), 100000 * std::string_view(R"({"type":"serie","value":[]})").size() +
                                 std::string_view(R"({"type":"i8","value":1})").size());
  // Reading it back stops at the reader's nesting limit.
  const Result<Scalar> read = scalar_from_json(document);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(json_text_of(read.error()), "JSON nesting exceeds the reader's limit");
  // Tear the value down without recursing either (the nested runs are freed
  // one by one).
  while (value.tag() == ScalarTag::Serie) {
    Scalar inner = value.serie().row(0);
    value = std::move(inner);
  }
}

TEST(ScalarDocumentTest, FloatBitStrings) {
  const struct {
    std::string_view text;
    unsigned width;
    std::uint64_t bits;
  } good[] = {
      {"0x3ff0000000000000", 64, 0x3ff0000000000000ull},
      {"0x7ff0000000000001", 64, 0x7ff8000000000000ull},
      {"0xFFF0000000000000", 64, 0xfff0000000000000ull},
      {"0x8000000000000000", 64, 0x8000000000000000ull},
      {"0x7f800001", 32, 0x7fc00000},
      {"0xff800000", 32, 0xff800000},
      {"0x7c01", 16, 0x7e00},
      {"0x7C00", 16, 0x7c00},
      {"0x+fff", 16, 0x0fff},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    const auto bits = read_float_bits(c.text, c.width);
    ASSERT_TRUE(bits.ok()) << bits.error().message();
    EXPECT_EQ(*bits, c.bits);
  }
  const struct {
    std::string_view text;
    unsigned width;
    std::string_view reason;
  } bad[] = {
      {"0X3ff0000000000000", 64, "float bits must start with 0x"},
      {"3ff0000000000000", 64, "float bits must start with 0x"},
      {"0", 16, "float bits must start with 0x"},
      {"0x3ff", 64, "float bits must contain exactly 16 hex digits"},
      {"0x3f80000", 32, "f32 bits must contain exactly 8 hex digits"},
      {"0x3c000", 16, "f16 bits must contain exactly 4 hex digits"},
      {"0xzz00", 16, "float bits contain invalid hex"},
      {"0x-fff", 16, "float bits contain invalid hex"},
      {"0x++ff", 16, "float bits contain invalid hex"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    const auto bits = read_float_bits(c.text, c.width);
    ASSERT_FALSE(bits.ok());
    EXPECT_EQ(json_text_of(bits.error()), c.reason);
  }
  std::string out;
  write_float_bits(out, 0x3c00, 16);
  write_float_bits(out, 0x1, 64);
  EXPECT_EQ(out, R"("0x3c00""0x0000000000000001")");
}

TEST(ScalarDocumentTest, ArraysOfDocuments) {
  const auto values = scalars_from_json(R"( [ {"type":"i8","value":1}, ["u8", 2], {"type":"null"} ] )");
  ASSERT_TRUE(values.ok()) << values.error().message();
  ASSERT_EQ(values->size(), 3u);
  EXPECT_EQ((*values)[0].tag(), ScalarTag::I8);
  EXPECT_EQ((*values)[1], Scalar::u8(2));
  EXPECT_TRUE((*values)[2].is_null());
  const auto empty = scalars_from_json("[]");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  const auto not_array = scalars_from_json(R"({"type":"null"})");
  ASSERT_FALSE(not_array.ok());
  EXPECT_EQ(not_array.error().message(),
            "invalid schema JSON: invalid type: expected an array of scalar documents, got an "
            "object at line 1 column 1");
  const auto bad_item = scalars_from_json("[{\"type\":\"null\"},\n {\"type\":\"i8\",\"value\":-129}]");
  ASSERT_FALSE(bad_item.ok());
  EXPECT_EQ(bad_item.error().message(),
            "invalid schema JSON: invalid value: expected a signed 8-bit integer, got -129 at line "
            "2 column 27");
}

}  // namespace
}  // namespace vorthal::scalar_scalar_document_test
