#include "core/scalar/debug_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/decimal/int256.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/scalar/record_value.h"
#include "core/scalar/scalar.h"
#include "core/scalar/serie.h"
#include "core/temporal/timezone.h"
#include "core/uri/uri.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal::scalar_debug_text_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A column over rows held in memory, naming its type and its null count.
class DebugTestColumn final : public SerieColumn {
 public:
  DebugTestColumn(std::string_view type_name, Field field, std::vector<Scalar> rows,
                  std::size_t nulls)
      : type_name_(type_name), field_(std::move(field)), rows_(std::move(rows)), nulls_(nulls) {}

  std::size_t len() const override { return rows_.size(); }
  Scalar row(std::size_t index) const override { return rows_.at(index); }
  const Field& declared_field() const override { return field_; }
  std::size_t null_count() const override { return nulls_; }
  std::shared_ptr<arrow::Array> arrow_array() const override { return nullptr; }
  std::size_t memory_size() const override { return 0; }
  std::string_view column_type_name() const override { return type_name_; }

 private:
  std::string_view type_name_;
  Field field_;
  std::vector<Scalar> rows_;
  std::size_t nulls_;
};

Serie debug_column(std::string_view type_name, std::string name, DataType type,
                   std::vector<Scalar> rows, std::size_t nulls) {
  return Serie::column(std::make_shared<const DebugTestColumn>(
      type_name, Field(std::move(name), std::move(type), true), std::move(rows), nulls));
}

Scalar text_of(ScalarTag tag, std::string_view text, std::uint32_t width = 0) {
  return Scalar::text(tag, SmallString(text), width);
}

Scalar bytes_of(ScalarTag tag, const Bytes& bytes, std::uint32_t width = 0) {
  return Scalar::byte_string(tag, SmallBytes::copy_of(bytes), width);
}

Scalar url_of(std::string_view text) {
  return Scalar::url(std::make_shared<const Url>(Url::parse(text).value()));
}

Scalar media_of(std::string_view text) {
  return Scalar::media_type(std::make_shared<const MediaType>(MediaType::from_str(text).value()));
}

Scalar mapping_of(ScalarTag tag, MappingEntries entries) {
  return Scalar::mapping(tag, std::make_shared<const MappingEntries>(std::move(entries)));
}

Scalar variant_of(const Bytes& metadata, const Bytes& value) {
  return Scalar::variant(variant_value_new(metadata, value).value());
}

constexpr UInt128 UINT128_ALL_ONES = ~UInt128{0};

TEST(ScalarDebugTextTest, EveryFamilyWrapsItsPayloadInItsVariantName) {
  const Field price("price", DataType(DataTypeTag::Float64), true);
  const struct {
    Scalar value;
    std::string text;
  } cases[] = {
      {Scalar::null(), "Null"},
      {Scalar::boolean(true), "Boolean(Boolean(true))"},
      {Scalar::i8(-5), "Int8(Int8(-5))"},
      {Scalar::u16(65535), "UInt16(UInt16(65535))"},
      {Scalar::i128(static_cast<Int128>(UInt128{1} << 127)),
       "Int128(Int128(-170141183460469231731687303715884105728))"},
      {Scalar::u128(UINT128_ALL_ONES),
       "UInt128(UInt128(340282366920938463463374607431768211455))"},
      // A float shows its name once; a half is widened to single precision.
      {Scalar::f64(2.5), "Float64(2.5)"},
      {Scalar::f32(0.1f), "Float32(0.1)"},
      {Scalar::f16_bits(0x3c00), "Float16(1.0)"},
      {Scalar::f16_bits(0x2e66), "Float16(0.099975586)"},
      {Scalar::d64(1250, 2), "Decimal64(Decimal64 { coefficient: 1250, scale: 2 })"},
      {Scalar::d128(-12345, 2), "Decimal128(Decimal128 { coefficient: -12345, scale: 2 })"},
      {Scalar::d256(Int256(-1), 0), "Decimal256(Decimal256 { coefficient: -1, scale: 0 })"},
      {Scalar::d32(7, -3), "Decimal32(Decimal32 { coefficient: 7, scale: -3 })"},
      {Scalar::temporal(ScalarTag::Date32, -1, TimeUnit::Day, ZONE_NAIVE),
       "Date32(Date32 { count: -1, unit: Day, timezone: Timezone(\"NAIVE\") })"},
      {Scalar::temporal(ScalarTag::DateTime64, 1700000000000, TimeUnit::Millisecond, ZONE_UTC),
       "DateTime64(DateTime64 { count: 1700000000000, unit: Millisecond, "
       "timezone: Timezone(\"UTC\") })"},
      {Scalar::temporal(ScalarTag::Duration32, 5, TimeUnit::Second, ZONE_NAIVE),
       "Duration32(Duration32 { count: 5, unit: Second, timezone: Timezone(\"NAIVE\") })"},
      {Scalar::interval({1, -2, 3, TimeUnit::MonthDayNano}),
       "Interval(Interval { months: 1, days: -2, nanoseconds: 3, unit: MonthDayNano })"},
      // Texts are quoted with escapes; fixed and sized kinds add their width.
      {Scalar::string(SmallString("a\"b\\c\nd")), "Utf8String(\"a\\\"b\\\\c\\nd\")"},
      {text_of(ScalarTag::LargeCp1252View, "it's"), "LargeCp1252StringView(\"it's\")"},
      {text_of(ScalarTag::FixedAscii, "ab", 2), "FixedAsciiString(\"ab\", 2)"},
      {text_of(ScalarTag::SizedUtf8, "", 8), "SizedUtf8String(\"\", 8)"},
      // Codes show their text, quoted, inside their own name.
      {text_of(ScalarTag::Cusip, "a\"b"), "CusipCode(CusipCode(\"a\\\"b\"))"},
      {text_of(ScalarTag::Unit, ""), "Unit(Unit(\"\"))"},
      {text_of(ScalarTag::Ccy, "EUR"), "Ccy(Ccy(\"EUR\"))"},
      {text_of(ScalarTag::Figi, "BBG000BLNNH6"), "FIGICode(FIGICode(\"BBG000BLNNH6\"))"},
      {Scalar::side(1), "Side(Buy)"},
      {Scalar::side(5), "Side(SShort)"},
      {Scalar::side(17), "Side(SellUnd)"},
      // A uuid is one unsigned number, never the hyphenated form.
      {Scalar::uuid(0), "Uuid(Uuid(0))"},
      {Scalar::uuid(42), "Uuid(Uuid(42))"},
      {Scalar::uuid(UINT128_ALL_ONES), "Uuid(Uuid(340282366920938463463374607431768211455))"},
      {Scalar::version({1, 2, 3}), "Version(Version { major: 1, minor: 2, patch: 3 })"},
      {Scalar::timezone(ZONE_UTC), "Timezone(Timezone(\"UTC\"))"},
      {Scalar::mime_type(MimeType::JSON), "MimeType(MimeType(Json))"},
      {Scalar::mime_type(MimeType::from_value("application/x-thing").value()),
       "MimeType(MimeType(Custom(\"application/x-thing\")))"},
      {media_of("application/json"),
       "MediaType(MediaType { base: MimeType(Json), charset: None, encodings: None })"},
      {media_of("text/csv;charset=iso-8859-1;encodings=zst,gz"),
       "MediaType(MediaType { base: MimeType(Csv), charset: Some(Latin1), "
       "encodings: Some([MimeType(Zstd), MimeType(Gzip)]) })"},
      {bytes_of(ScalarTag::Bytes, {}), "Binary(0x)"},
      {bytes_of(ScalarTag::Bytes, {0x0a, 0xff}), "Binary(0x0aff)"},
      {bytes_of(ScalarTag::LargeBinaryView, {0x00}), "LargeBinaryView(0x00)"},
      {bytes_of(ScalarTag::FixedBinary, {0x01, 0x02}, 2), "FixedBinary(0x0102, 2)"},
      {Scalar::geometry(SharedBytes::copy_of(Bytes{1, 1, 0, 0, 0})),
       "Geometry(Geometry([1, 1, 0, 0, 0]))"},
      {Scalar::geography(SharedBytes::copy_of(Bytes{})), "Geography(Geography([]))"},
      {variant_of({0x11, 0x00, 0x00}, {0x0c, 0x01}),
       "Variant(Variant { metadata: [17, 0, 0], value: [12, 1] })"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.debug_text(), c.text);
  }
}

TEST(ScalarDebugTextTest, LocationsShowTheirUriRecord) {
  const struct {
    Scalar value;
    std::string text;
  } cases[] = {
      {url_of("https://example.com/a?q=1#f"),
       "Url(Url(Uri { scheme: Scheme(Https), authority: Authority(\"example.com\"), "
       "path: UriPath(\"/a\"), has_authority: true, query: Some(\"q=1\"), "
       "fragment: Some(\"f\") }))"},
      {url_of("x-app://h/a%20b"),
       "Url(Url(Uri { scheme: Scheme(Custom(\"x-app\")), authority: Authority(\"h\"), "
       "path: UriPath(\"/a%20b\"), has_authority: true, query: None, fragment: None }))"},
      {url_of("s3tables://bucket/t"),
       "Url(Url(Uri { scheme: Scheme(S3Tables), authority: Authority(\"bucket\"), "
       "path: UriPath(\"/t\"), has_authority: true, query: None, fragment: None }))"},
      {Scalar::urn(std::make_shared<const Urn>(
           Urn::parse(Uri::parse("urn:isbn:0451450523").value()).value())),
       "Urn(Urn(Uri { scheme: Scheme(Urn), authority: Authority(\"\"), "
       "path: UriPath(\"isbn:0451450523\"), has_authority: false, query: None, "
       "fragment: None }))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.debug_text(), c.text);
  }
}

TEST(ScalarDebugTextTest, ContainersNestTheirValuesDebugTexts) {
  const Scalar one = Scalar::i32(1);
  const Scalar record_ba = [] {
    Scalar record = empty_record();
    record = set_field(record, "b", Scalar::boolean(false)).value();
    return set_field(record, "a", Scalar::string(SmallString("x"))).value();
  }();
  const struct {
    Scalar value;
    std::string text;
  } cases[] = {
      {Scalar::sequence_from_rows({one, Scalar::null()}),
       "Serie(Run([Int32(Int32(1)), Null]))"},
      {Scalar::sequence_from_rows({}), "Serie(Run([]))"},
      {Scalar::sequence(ScalarTag::LargeSerieView,
                        debug_column("Int32Serie", "x", DataType(DataTypeTag::Int32),
                                     {one, Scalar::null(), one}, 1)),
       "LargeSerieView(Int32Serie { field: Field { name: \"x\", dtype: Int32, nullable: true, "
       "dictionary_id: None, dictionary_is_ordered: None, metadata: {} }, len: 3, nulls: 1 })"},
      // Both mapping kinds name their list Map.
      {mapping_of(ScalarTag::Map, {{Scalar::string(SmallString("k")), one}}),
       "Map(Map([(Utf8String(\"k\"), Int32(Int32(1)))]))"},
      {mapping_of(ScalarTag::SortedMap, {{one, Scalar::null()}, {Scalar::i32(0), one}}),
       "SortedMap(Map([(Int32(Int32(1)), Null), (Int32(Int32(0)), Int32(Int32(1)))]))"},
      {mapping_of(ScalarTag::Map, {}), "Map(Map([]))"},
      // Record fields come in the byte order of their names.
      {record_ba, "Struct(Struct({\"a\": Utf8String(\"x\"), \"b\": Boolean(Boolean(false))}))"},
      {empty_record(), "Struct(Struct({}))"},
      {Scalar::sequence_from_rows({Scalar::sequence_from_rows({empty_record()})}),
       "Serie(Run([Serie(Run([Struct(Struct({}))]))]))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.debug_text(), c.text);
  }
}

TEST(ScalarDebugTextTest, PayloadViewCoversNumbersTemporalsAndContainers) {
  const struct {
    Scalar value;
    std::optional<std::string> payload;
  } cases[] = {
      {Scalar::i8(-5), "Int8(-5)"},
      {Scalar::f64(1e16), "1e16"},
      {Scalar::d32(1, 0), "Decimal32 { coefficient: 1, scale: 0 }"},
      {Scalar::interval({0, 0, 0, TimeUnit::YearMonth}),
       "Interval { months: 0, days: 0, nanoseconds: 0, unit: YearMonth }"},
      {Scalar::sequence_from_rows({}), "Run([])"},
      {mapping_of(ScalarTag::SortedMap, {}), "Map([])"},
      {empty_record(), "Struct({})"},
      {Scalar::null(), std::nullopt},
      {Scalar::boolean(true), std::nullopt},
      {Scalar::string(SmallString("a")), std::nullopt},
      {Scalar::uuid(1), std::nullopt},
      {Scalar::geometry(SharedBytes::copy_of(Bytes{1})), std::nullopt},
      {text_of(ScalarTag::Unit, "m"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.debug_text());
    const std::optional<ScalarPayloadView> view = c.value.payload_dyn();
    ASSERT_EQ(view.has_value(), c.payload.has_value());
    if (!view) continue;
    EXPECT_EQ(&view->scalar(), &c.value);
    EXPECT_EQ(debug_text(*view), *c.payload);
  }
}

TEST(ScalarDebugTextTest, PrettyFormIndentsEachLevelByFourSpaces) {
  EXPECT_EQ(debug_text(Version{1, 2, 3}), "Version { major: 1, minor: 2, patch: 3 }");
  EXPECT_EQ(debug_text(Version{1, 2, 3}, true),
            "Version {\n    major: 1,\n    minor: 2,\n    patch: 3,\n}");

  // A record nested in a wrapper indents its fields by eight spaces.
  const struct {
    Scalar value;
    std::string pretty;
  } values[] = {
      {Scalar::null(), "Null"},
      {Scalar::version({1, 2, 3}),
       "Version(\n    Version {\n        major: 1,\n        minor: 2,\n        patch: 3,\n"
       "    },\n)"},
      {Scalar::i8(-5), "Int8(\n    Int8(\n        -5,\n    ),\n)"},
      {bytes_of(ScalarTag::FixedBinary, {0x01}, 1), "FixedBinary(\n    0x01,\n    1,\n)"},
      {Scalar::sequence_from_rows({}), "Serie(\n    Run(\n        [],\n    ),\n)"},
      {mapping_of(ScalarTag::Map, {{Scalar::i8(1), Scalar::null()}}),
       "Map(\n    Map(\n        [\n            (\n                Int8(\n                    Int8(\n"
       "                        1,\n                    ),\n                ),\n"
       "                Null,\n            ),\n        ],\n    ),\n)"},
      {set_field(empty_record(), "a", Scalar::null()).value(),
       "Struct(\n    Struct(\n        {\n            \"a\": Null,\n        },\n    ),\n)"},
      {media_of("application/json;charset=utf-8"),
       "MediaType(\n    MediaType {\n        base: MimeType(\n            Json,\n        ),\n"
       "        charset: Some(\n            Utf8,\n        ),\n        encodings: None,\n"
       "    },\n)"},
  };
  for (const auto& c : values) {
    SCOPED_TRACE(c.value.debug_text());
    EXPECT_EQ(c.value.debug_pretty(), c.pretty);
  }
}

TEST(ColumnDebugTextTest, ColumnsRenderTheirFieldRowsAndNulls) {
  const std::string x_field =
      "Field { name: \"x\", dtype: Int32, nullable: true, dictionary_id: None, "
      "dictionary_is_ordered: None, metadata: {} }";
  const Scalar one = Scalar::i32(1);
  const struct {
    Serie serie;
    std::string text;
  } cases[] = {
      {debug_column("NullSerie", "x", DataType(DataTypeTag::Int32), std::vector<Scalar>(4), 4),
       "NullSerie { field: " + x_field + ", len: 4, nulls: 4 }"},
      {debug_column("Int32Serie", "x", DataType(DataTypeTag::Int32), {one, one}, 0),
       "Int32Serie { field: " + x_field + ", len: 2, nulls: 0 }"},
      {debug_column("Int32Serie", "x", DataType(DataTypeTag::Int32), {}, 0),
       "Int32Serie { field: " + x_field + ", len: 0, nulls: 0 }"},
      {Serie::run({one}), "Run([Int32(Int32(1))])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(debug_text(c.serie), c.text);
  }

  // A column that does not name its type is written under the interface's name.
  class UnnamedColumn final : public SerieColumn {
   public:
    std::size_t len() const override { return 0; }
    Scalar row(std::size_t) const override { return Scalar(); }
    const Field& declared_field() const override { return field_; }
    std::size_t null_count() const override { return 0; }
    std::shared_ptr<arrow::Array> arrow_array() const override { return nullptr; }
    std::size_t memory_size() const override { return 0; }

   private:
    Field field_{"x", DataType(DataTypeTag::Int32), true};
  };
  EXPECT_EQ(debug_text(Serie::column(std::make_shared<const UnnamedColumn>())),
            "SerieColumn { field: " + x_field + ", len: 0, nulls: 0 }");

  // The field nests at the column's level in the pretty form.
  EXPECT_EQ(debug_text(debug_column("Int32Serie", "x", DataType(DataTypeTag::Int32),
                                    {one, Scalar::null(), one}, 1),
                       true),
            "Int32Serie {\n    field: Field {\n        name: \"x\",\n        dtype: Int32,\n"
            "        nullable: true,\n        dictionary_id: None,\n"
            "        dictionary_is_ordered: None,\n        metadata: {},\n    },\n"
            "    len: 3,\n    nulls: 1,\n}");
}

TEST(SerieDisplayTest, RunsAndColumnsListTheirRows) {
  const struct {
    Serie serie;
    std::string text;
  } cases[] = {
      {Serie(), "[]"},
      {Serie::run({Scalar::i8(1), Scalar::null()}), "[Int8(Int8(1)), Null]"},
      {debug_column("Int32Serie", "x", DataType(DataTypeTag::Int32), {}, 0), "x[]"},
      {debug_column("NullSerie", "n", DataType(DataTypeTag::Null), std::vector<Scalar>(3), 3),
       "n[Null, Null, Null]"},
      {debug_column("Float64Serie", "price", DataType(DataTypeTag::Float64),
                    {Scalar::f64(1.5), Scalar::null()}, 1),
       "price[Float64(1.5), Null]"},
      // Nested rows are written compact, and the name as it stands.
      {debug_column("StructSerie", "a b", DataType(DataTypeTag::Int32),
                    {set_field(empty_record(), "k", Scalar::i8(2)).value()}, 0),
       "a b[Struct(Struct({\"k\": Int8(Int8(2))}))]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "> ";
    c.serie.display_fmt(out);
    EXPECT_EQ(out, "> " + c.text);
  }
}

}  // namespace
}  // namespace vorthal::scalar_debug_text_test
