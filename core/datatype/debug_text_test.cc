#include "core/datatype/debug_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/charset/charset.h"
#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/metadata/field_metadata.h"
#include "core/temporal/timezone.h"

namespace vorthal::datatype_debug_text_test {
namespace {

using Tag = DataTypeTag;

Field debug_field(std::string name, DataType type, bool nullable = true) {
  return Field(std::move(name), std::move(type), nullable);
}

TEST(DebugFormTest, DataTypesNameTheirVariantsAndParameters) {
  const Field item = debug_field("item", DataType(Tag::Int32));
  const std::string item_debug =
      "Field { name: \"item\", dtype: Int32, nullable: true, dictionary_id: None, "
      "dictionary_is_ordered: None, metadata: {} }";
  const struct {
    DataType type;
    std::string text;
  } cases[] = {
      {DataType(Tag::Int32), "Int32"},
      {DataType(Tag::LargeCp1252StringView), "LargeCp1252StringView"},
      {DataType(Tag::FIGICode), "FIGICode"},
      {DataType::datetime64(TimeUnit::Millisecond, Timezone::NAIVE.code()),
       "DateTime64 { unit: Millisecond, timezone: Timezone(\"NAIVE\") }"},
      {DataType::datetime64(TimeUnit::Nanosecond, Timezone::from_str("+01:00").value().code()),
       "DateTime64 { unit: Nanosecond, timezone: Timezone(\"+01:00\") }"},
      {DataType::time32(TimeUnit::Second), "Time32(Second)"},
      {DataType::interval(TimeUnit::MonthDayNano), "Interval(MonthDayNano)"},
      {DataType::bounded(Tag::SizedAsciiString, 12), "SizedAsciiString(12)"},
      {DataType::decimal_unchecked(Tag::Decimal128, 10, -2),
       "Decimal128 { precision: 10, scale: -2 }"},
      {DataType::serie(item), "Serie(" + item_debug + ")"},
      {DataType::fixed_size_serie(item, 3).value(), "FixedSizeSerie(" + item_debug + ", 3)"},
      {DataType::struct_unchecked({}), "Struct([])"},
      {DataType::struct_unchecked({item, item}),
       "Struct([" + item_debug + ", " + item_debug + "])"},
      {DataType::new_union({{5, item}}, UnionMode::Dense).value(),
       "Union({5: " + item_debug + "}, Dense)"},
      {DataType::new_union({}, UnionMode::Sparse).value(), "Union({}, Sparse)"},
      {DataType::dictionary(DataType(Tag::Int8), DataType(Tag::Utf8String)).value(),
       "Dictionary(DictionaryType { key: Int8, value: Utf8String })"},
      {DataType::geography({"EPSG:4326", EdgeAlgorithm::Karney}),
       "Geography(GeospatialParameters { crs: \"EPSG:4326\", algorithm: Some(Karney) })"},
      {DataType::geometry(),
       "Geometry(GeospatialParameters { crs: \"OGC:CRS84\", algorithm: None })"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type.debug(), c.text);

  const DataType map = DataType::map_of(DataType(Tag::Int32), DataType(Tag::Null), true).value();
  EXPECT_TRUE(map.debug().starts_with("SortedMap(MapType { entries: Field { name: \"entries\", "
                                      "dtype: Struct([Field { name: \"key\""))
      << map.debug();
  const DataType run_ends =
      DataType::run_end_encoded(debug_field("r", DataType(Tag::Int16), false), item).value();
  EXPECT_TRUE(run_ends.debug().starts_with(
      "RunEndEncoded(RunEndEncodedType { run_ends: Field { name: \"r\", dtype: Int16"))
      << run_ends.debug();
}

TEST(DebugFormTest, FieldsShowDictionaryOptionsOnlyOnDictionaries) {
  FieldMetadata metadata;
  ASSERT_TRUE(metadata.insert("FIX:tag", "35").ok());
  ASSERT_TRUE(metadata.insert("display", "a \"b\"").ok());
  Field dictionary = Field::from_parts(
      "say \"hi\"", DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Utf8String)).value(),
      false, metadata);
  ASSERT_TRUE(dictionary.set_dictionary_options(7, true).ok());
  EXPECT_EQ(dictionary.debug(),
            "Field { name: \"say \\\"hi\\\"\", dtype: Dictionary(DictionaryType { key: Int32, "
            "value: Utf8String }), nullable: false, dictionary_id: Some(7), "
            "dictionary_is_ordered: Some(true), metadata: {\"FIX:tag\": \"35\", \"display\": "
            "\"a \\\"b\\\"\"} }");
}

TEST(DebugFormTest, ExpandedFormPutsEachParameterOnItsOwnLine) {
  const DataType type = DataType::serie(Field::from_parts(
      "item", DataType::time64(TimeUnit::Nanosecond), true,
      FieldMetadata::from_text_pairs({{"FIX:tag", "35"}}).value()));
  EXPECT_EQ(type.debug_pretty(),
            "Serie(\n"
            "    Field {\n"
            "        name: \"item\",\n"
            "        dtype: Time64(\n"
            "            Nanosecond,\n"
            "        ),\n"
            "        nullable: true,\n"
            "        dictionary_id: None,\n"
            "        dictionary_is_ordered: None,\n"
            "        metadata: {\n"
            "            \"FIX:tag\": \"35\",\n"
            "        },\n"
            "    },\n"
            ")");
  EXPECT_EQ(DataType::datetime64(TimeUnit::Second, Timezone::UTC.code()).debug_pretty(),
            "DateTime64 {\n"
            "    unit: Second,\n"
            "    timezone: Timezone(\n"
            "        \"UTC\",\n"
            "    ),\n"
            "}");
  EXPECT_EQ(DataType::struct_unchecked({}).debug_pretty(), "Struct(\n    [],\n)");
}

template <class Write>
std::string sink_text(Write&& write, bool pretty = false) {
  std::string out;
  DebugSink sink(out, pretty);
  write(sink);
  return out;
}

TEST(DebugSinkTest, FloatsTakeTheShortestTextThatReadsBack) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    std::string_view text;
  } doubles[] = {
      {1.0, "1.0"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {-1.5e17, "-1.5e17"},
      {0.0001, "0.0001"},
      {0.00001, "1e-5"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {INF, "inf"},
      {-INF, "-inf"},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sink_text([&](DebugSink& sink) { sink.write_f64(c.value); }), c.text);
  }
  // Single precision reads back at single precision, and its thresholds are
  // the single-precision 1e16 and 1e-4.
  const struct {
    float value;
    std::string_view text;
  } floats[] = {
      {0.1f, "0.1"},
      {16777216.0f, "16777216.0"},
      {1e16f, "1e16"},
      {9.999999e15f, "9999999000000000.0"},
      {0.0001f, "0.0001"},
      {1e-5f, "1e-5"},
  };
  for (const auto& c : floats) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sink_text([&](DebugSink& sink) { sink.write_f32(c.value); }), c.text);
  }
}

TEST(DebugSinkTest, LeavesAndGroups) {
  const __int128 least = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
  const std::vector<std::uint8_t> bytes{0x0a, 0xff};
  const struct {
    std::string text;
    std::string_view expected;
  } cases[] = {
      {sink_text([&](DebugSink& s) { s.write_int(least); }),
       "-170141183460469231731687303715884105728"},
      {sink_text([&](DebugSink& s) { s.write_uint(~static_cast<unsigned __int128>(0)); }),
       "340282366920938463463374607431768211455"},
      {sink_text([&](DebugSink& s) { s.write_int(0); }), "0"},
      {sink_text([&](DebugSink& s) { s.write_hex_bytes(bytes); }), "0x0aff"},
      {sink_text([&](DebugSink& s) { s.write_hex_bytes({}); }), "0x"},
      {sink_text([&](DebugSink& s) { s.write_byte_list(bytes); }), "[10, 255]"},
      {sink_text([&](DebugSink& s) { s.write_byte_list({}); }), "[]"},
      {sink_text([&](DebugSink& s) { s.write_byte_list({}); }, true), "[]"},
      {sink_text([&](DebugSink& s) { s.write_quoted("a\tb\"\u0301"); }),
       "\"a\\tb\\\"\\u{301}\""},
      {sink_text([&](DebugSink& s) {
         DebugGroup map = s.map();
         map.finish();
       }, true),
       "{}"},
      {sink_text([&](DebugSink& s) {
         DebugGroup map = s.map();
         map.entry();
         s.write_quoted("k");
         map.entry_value();
         s.write_none();
         map.finish();
       }),
       "{\"k\": None}"},
      {sink_text([&](DebugSink& s) {
         DebugGroup pair = s.tuple("");
         pair.item();
         s.write_bool(true);
         pair.item();
         s.write_bool(false);
         pair.finish();
       }),
       "(true, false)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(DebugSinkTest, NestedDebugTextsIndentWithTheirLevel) {
  const DataType type = DataType::time32(TimeUnit::Second);
  const auto in_record = [&](DebugSink& s) {
    DebugGroup outer = s.record("Outer");
    outer.field("dtype");
    debug_fmt(type, s);
    outer.field("zone");
    debug_fmt(Timezone::UTC, s);
    outer.finish();
  };
  EXPECT_EQ(sink_text(in_record), "Outer { dtype: Time32(Second), zone: Timezone(\"UTC\") }");
  EXPECT_EQ(sink_text(in_record, true),
            "Outer {\n"
            "    dtype: Time32(\n"
            "        Second,\n"
            "    ),\n"
            "    zone: Timezone(\n"
            "        \"UTC\",\n"
            "    ),\n"
            "}");
  EXPECT_EQ(sink_text([&](DebugSink& s) { debug_fmt(debug_field("x", DataType(Tag::Int8)), s); }),
            debug_field("x", DataType(Tag::Int8)).debug());
}

TEST(DebugSinkTest, KindNames) {
  EXPECT_EQ(debug_name(TimeUnit::MonthDayNano), "MonthDayNano");
  EXPECT_EQ(debug_name(TimeUnit::Day), "Day");
  EXPECT_EQ(debug_name(Charset(Charset::Utf8)), "Utf8");
  EXPECT_EQ(debug_name(Charset(Charset::Iso8859_15)), "Latin9");
  EXPECT_EQ(debug_name(Charset(Charset::Macintosh)), "MacRoman");
  EXPECT_EQ(debug_name(EdgeAlgorithm::Karney), "Karney");
}

TEST(LayoutTextTest, NameDatatypeAndNullabilityOnly) {
  EXPECT_EQ(debug_field("x", DataType(Tag::Int32)).layout_text(),
            "field(\"x\",int32,nullable=true)");
  EXPECT_EQ(debug_field("a\"b", DataType::time32(TimeUnit::Millisecond), false).layout_text(),
            "field(\"a\\\"b\",time32(ms),nullable=false)");

  Field with_metadata = debug_field("x", DataType(Tag::Int32));
  ASSERT_TRUE(with_metadata.set_display("X").ok());
  EXPECT_EQ(with_metadata.layout_text(), debug_field("x", DataType(Tag::Int32)).layout_text());
  Field dictionary = debug_field(
      "d", DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Utf8String)).value());
  ASSERT_TRUE(dictionary.set_dictionary_options(3, true).ok());
  EXPECT_EQ(dictionary.layout_text(), "field(\"d\",dictionary(int32,utf8),nullable=true)");
}

TEST(ShortTextTest, AsciiFindings) {
  const struct {
    AsciiFinding finding;
    std::string_view text;
  } cases[] = {
      {AsciiFinding::empty(), "\"\""},
      {AsciiFinding::non_ascii(195, 0), "a non-ASCII byte 0xC3 at 0"},
      {AsciiFinding::control(9, 3), "a control byte 0x09 at 3"},
      {AsciiFinding::control(0x7f, 18446744073709551615u),
       "a control byte 0x7F at 18446744073709551615"},
      {AsciiFinding::too_long(12), "12 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.finding.text(), c.text);
}

TEST(ShortTextTest, HexTextOfBytes) {
  const std::vector<std::uint8_t> bytes{0x0a, 0xff, 0x00, 0x9c};
  EXPECT_EQ(hex_text(bytes), "0aff009c");
  EXPECT_EQ(hex_text({}), "");
}

TEST(ShortTextTest, FixDecimals) {
  constexpr __int128 UNIT = 1'000'000'000'000'000'000;  // 10^18
  const __int128 least = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
  const struct {
    __int128 units;
    std::string_view text;
  } cases[] = {
      {UNIT + UNIT / 2, "1.5"},
      {2 * UNIT, "2"},
      {100 * UNIT, "100"},
      {0, "0"},
      {1, "0.000000000000000001"},
      {-(UNIT + UNIT / 2), "-1.5"},
      {-1, "-0.000000000000000001"},
      {UNIT / 10, "0.1"},
      {least, "-170141183460469231731.687303715884105728"},
  };
  for (const auto& c : cases) EXPECT_EQ(fix_decimal_text(c.units), c.text);
}

}  // namespace
}  // namespace vorthal::datatype_debug_text_test
