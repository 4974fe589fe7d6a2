#include "core/datatype/datatype.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/datatype/field.h"
#include "core/error.h"
#include "core/temporal/timezone.h"

namespace vorthal::datatype_datatype_test {
namespace {

using Tag = DataTypeTag;

DataType leaf(Tag tag) { return DataType(tag); }
Field field(std::string name, DataType type, bool nullable = true) {
  return Field(std::move(name), std::move(type), nullable);
}

std::string error_of(const Result<void>& result) {
  return result.ok() ? "ok" : result.error().message();
}
template <class T>
std::string error_of(const Result<T>& result) {
  return result.ok() ? "ok" : result.error().message();
}

TEST(DataTypeTest, ValidateRefusesParametersOutsideTheirVariant) {
  const struct {
    DataType type;
    std::string_view message;
  } cases[] = {
      {DataType::time32(TimeUnit::Nanosecond),
       "invalid Time32 datatype: unit must be second or millisecond"},
      {DataType::time64(TimeUnit::Second),
       "invalid Time64 datatype: unit must be microsecond or nanosecond"},
      {DataType::datetime64(TimeUnit::Day, 1),
       "invalid datetime64 datatype: unit must be a temporal resolution"},
      {DataType::duration32(TimeUnit::Day), "ok"},
      {DataType::duration32(TimeUnit::YearMonth),
       "invalid Duration32 datatype: unit must be day, second, millisecond, microsecond, or "
       "nanosecond"},
      {DataType::interval(TimeUnit::Second),
       "invalid Interval datatype: unit must be an interval layout"},
      {DataType::interval(TimeUnit::DayTime), "ok"},
      {DataType::bounded(Tag::FixedBinary, 0),
       "invalid bytes datatype: expected a width of at least one byte, got 0"},
      {DataType::bounded(Tag::SizedAsciiString, 0),
       "invalid string datatype: expected a width of at least one byte, got 0"},
      {leaf(Tag::AsciiString), "ok"},
      {DataType::decimal_unchecked(Tag::Decimal32, 10, 0),
       "invalid Decimal32 datatype: precision must be between 1 and 9: 10"},
      {DataType::decimal_unchecked(Tag::Decimal128, 5, -3), "ok"},
      {DataType::decimal_unchecked(Tag::Decimal128, 5, 6),
       "invalid Decimal128 datatype: positive scale cannot exceed precision: 6 > 5"},
      {DataType::decimal_unchecked(Tag::Decimal256, 0, 0),
       "invalid Decimal256 datatype: precision must be between 1 and 76: 0"},
      {DataType::struct_unchecked({}), "ok"},
      {DataType::struct_unchecked({field("a", leaf(Tag::Int8)), field("a", leaf(Tag::Int16))}),
       "invalid Struct datatype: duplicate field name \"a\""},
      {DataType::struct_unchecked(
           {field("deep", DataType::serie(field("item", DataType::time32(TimeUnit::Day))))}),
       "invalid Time32 datatype: unit must be second or millisecond"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.to_string());
    EXPECT_EQ(error_of(c.type.validate()), c.message);
  }
}

TEST(DataTypeTest, NestedConstructorsCheckTheirParts) {
  const Field entries_nullable = field("entries", leaf(Tag::Int32), true);
  const Field one_child = field("entries", DataType::struct_unchecked({field("k", leaf(Tag::Int8), false)}), false);
  const Field nullable_key = field(
      "e", DataType::struct_unchecked({field("k", leaf(Tag::Int8)), field("v", leaf(Tag::Int8))}),
      false);
  const struct {
    std::string result;
    std::string_view message;
  } cases[] = {
      {error_of(DataType::new_map(entries_nullable, false)),
       "invalid map datatype: entries field must be non-null"},
      {error_of(DataType::new_map(one_child, false)),
       "invalid map datatype: entries field must hold a key and a value"},
      {error_of(DataType::new_map(nullable_key, true)),
       "invalid Map datatype: key field must be non-null"},
      {error_of(DataType::fixed_size_serie(field("item", leaf(Tag::Int8)), -1)),
       "invalid FixedSizeSerie datatype: length must be non-negative: -1"},
      {error_of(DataType::fixed_size_serie(field("item", leaf(Tag::Int8)), 0)), "ok"},
      {error_of(DataType::dictionary(leaf(Tag::Utf8String), leaf(Tag::Utf8String))),
       "invalid Dictionary datatype: expected an integer key datatype (int8, int16, int32, int64, "
       "uint8, uint16, uint32, or uint64), got utf8"},
      {error_of(DataType::dictionary(leaf(Tag::UInt64), leaf(Tag::Utf8String))), "ok"},
      {error_of(DataType::run_end_encoded(field("r", leaf(Tag::Int32), true),
                                          field("v", leaf(Tag::Utf8String)))),
       "invalid RunEndEncoded datatype: expected a non-null run_ends field, got nullable field "
       "\"r\""},
      {error_of(DataType::run_end_encoded(field("r", leaf(Tag::Int8), false),
                                          field("v", leaf(Tag::Utf8String)))),
       "invalid RunEndEncoded datatype: expected a run_ends datatype of int16, int32, or int64, "
       "got int8"},
      {error_of(DataType::new_union({{0, field("a", leaf(Tag::Int8))},
                                     {127, field("b", leaf(Tag::Int8))}},
                                    UnionMode::Dense)),
       "ok"},
      {error_of(DataType::new_union({{5, field("a", leaf(Tag::Int8))},
                                     {5, field("b", leaf(Tag::Int8))}},
                                    UnionMode::Sparse)),
       "invalid Union datatype: duplicate type id: 5"},
      {error_of(DataType::new_union({{-1, field("a", leaf(Tag::Int8))}}, UnionMode::Sparse)),
       "invalid Union datatype: type id must be non-negative: -1"},
      {error_of(DataType::new_union({{1, field("a", leaf(Tag::Int8))},
                                     {2, field("a", leaf(Tag::Int8))}},
                                    UnionMode::Sparse)),
       "invalid Union datatype: duplicate field name \"a\""},
      {error_of(DataType::new_union_unvalidated(
           {{1, field("a", DataType::time32(TimeUnit::Day))}}, UnionMode::Sparse)),
       "ok"},
      {error_of(DataType::decimal_type_for_precision(77, 0)),
       "invalid Decimal256 datatype: precision must be between 1 and 76: 77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.result, c.message);
  }
}

TEST(DataTypeTest, FieldNamesMustBeUtf8) {
  // A name that is not UTF-8 could not be written in any text or document;
  // the error names the field's position among its siblings.
  const Field good = field("a", leaf(Tag::Int32));
  const Field bad = field("\xff", leaf(Tag::Int32));
  const Field cut = field("\xc3", leaf(Tag::Int32), false);  // a character cut short
  const struct {
    std::string result;
    std::string_view message;
  } cases[] = {
      {error_of(DataType::struct_of({good, bad})),
       "invalid StructType datatype: field name at position 1 is not valid UTF-8"},
      {error_of(DataType::struct_unchecked({bad}).validate()),
       "invalid Struct datatype: field name at position 0 is not valid UTF-8"},
      {error_of(DataType::new_union({{0, good}, {1, bad}}, UnionMode::Sparse)),
       "invalid Union datatype: field name at position 1 is not valid UTF-8"},
      {error_of(DataType::serie(bad).validate()),
       "invalid Serie datatype: field name at position 0 is not valid UTF-8"},
      {error_of(DataType::fixed_size_serie(bad, 2).value().validate()),
       "invalid Serie datatype: field name at position 0 is not valid UTF-8"},
      {error_of(DataType::run_end_encoded(field("r", leaf(Tag::Int32), false), bad).value()
                    .validate()),
       "invalid RunEndEncoded datatype: field name at position 1 is not valid UTF-8"},
      {error_of(DataType::map_of(leaf(Tag::Int32), leaf(Tag::Int32), false).value().validate()),
       "ok"},
      {error_of(field("s", DataType::struct_unchecked({good, cut})).validate()),
       "invalid Struct datatype: field name at position 1 is not valid UTF-8"},
      {error_of(field("s", DataType::serie(field("x", DataType::struct_unchecked({cut}))))
                    .validate()),
       "invalid Struct datatype: field name at position 0 is not valid UTF-8"},
      {error_of(DataType::struct_of({field("\xe2\x82\xac", leaf(Tag::Int32))})), "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.result, c.message);
  }
}

TEST(DataTypeTest, DecimalWidthFollowsPrecision) {
  const std::pair<std::uint8_t, Tag> cases[] = {
      {9, Tag::Decimal32},   {10, Tag::Decimal64},  {18, Tag::Decimal64},  {19, Tag::Decimal128},
      {38, Tag::Decimal128}, {39, Tag::Decimal256}, {76, Tag::Decimal256},
  };
  for (const auto& [precision, tag] : cases) {
    auto type = DataType::decimal_type_for_precision(precision, -128);
    ASSERT_TRUE(type.ok());
    EXPECT_EQ(type->tag(), tag);
    EXPECT_EQ(type->as_decimal()->scale, -128);
  }
  EXPECT_FALSE(leaf(Tag::Utf8String).as_decimal());
}

TEST(DataTypeTest, CanonicalText) {
  const Field item = field("item", leaf(Tag::Int32));
  const struct {
    DataType type;
    std::string_view text;
  } cases[] = {
      {leaf(Tag::Int32), "int32"},
      {DataType::serie(item), "serie(field(\"item\",int32,nullable=true,metadata={}))"},
      {DataType::time32(TimeUnit::Millisecond), "time32(ms)"},
      {DataType::duration64(TimeUnit::Nanosecond), "duration64(ns)"},
      {DataType::interval(TimeUnit::MonthDayNano), "interval(month_day_nano)"},
      {DataType::datetime64(TimeUnit::Microsecond, 1), "datetime64(us)"},
      {DataType::datetime64(TimeUnit::Microsecond, 2), "datetime64(us,\"UTC\")"},
      {DataType::decimal_unchecked(Tag::Decimal128, 38, 10), "decimal128(38,10)"},
      {DataType::bounded(Tag::SizedCp1252String, 12), "sized_cp1252(12)"},
      {DataType::struct_unchecked({}), "struct()"},
      {*DataType::new_union({}, UnionMode::Dense), "union(dense)"},
      {*DataType::new_union({{3, item}}, UnionMode::Sparse),
       "union(sparse,3=field(\"item\",int32,nullable=true,metadata={}))"},
      {*DataType::dictionary(leaf(Tag::Int8), leaf(Tag::LargeUtf8String)),
       "dictionary(int8,large_utf8)"},
      {DataType::geometry(), "geometry"},
      {DataType::geometry({"EPSG:4326", EdgeAlgorithm::Karney}), "geometry(\"EPSG:4326\")"},
      {DataType::geography({"OGC:CRS84", EdgeAlgorithm::Karney}),
       "geography(\"OGC:CRS84\",\"karney\")"},
      {DataType::geography(), "geography"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type.to_string(), c.text);
}

TEST(DataTypeTest, ZoneCodesThatNameUtcBecomeUtc) {
  // The zero offset and the zone table's UTC row are UTC under another code;
  // the datatype holds UTC's own code, so that its text reads back equal.
  const DataType utc = DataType::datetime64(TimeUnit::Second, Timezone::UTC.code());
  for (const std::uint32_t code :
       {Timezone::ZERO_OFFSET,
        Timezone::UTC_RULE_CODE}) {
    SCOPED_TRACE(code);
    const DataType type = DataType::datetime64(TimeUnit::Second, code);
    EXPECT_EQ(type.timezone(), Timezone::UTC.code());
    EXPECT_EQ(type, utc);
  }
  EXPECT_EQ(DataType::datetime64(TimeUnit::Second, Timezone::ZERO_OFFSET + 1).timezone(),
            Timezone::ZERO_OFFSET + 1);
  EXPECT_EQ(DataType::datetime64(TimeUnit::Second, Timezone::NAIVE.code()).timezone(),
            Timezone::NAIVE.code());
}

TEST(DataTypeTest, CopiesShareChildrenAndCompareStructurally) {
  const DataType a = *DataType::map_of(leaf(Tag::Int32), leaf(Tag::Utf8String), false);
  const DataType copy = a;
  EXPECT_EQ(&copy.entries(), &a.entries());
  EXPECT_EQ(copy, a);
  const DataType rebuilt = *DataType::map_of(leaf(Tag::Int32), leaf(Tag::Utf8String), false);
  EXPECT_EQ(rebuilt, a);
  EXPECT_NE(*DataType::map_of(leaf(Tag::Int32), leaf(Tag::Utf8String), true), a);
  EXPECT_NE(DataType::time32(TimeUnit::Second), DataType::time32(TimeUnit::Millisecond));
}

TEST(FieldTest, DictionaryOptionsBelongToDictionaryFields) {
  Field dictionary = field("d", *DataType::dictionary(leaf(Tag::Int32), leaf(Tag::Utf8String)));
  EXPECT_EQ(dictionary.dictionary_id(), 0);
  EXPECT_FALSE(dictionary.dictionary_ordered());
  ASSERT_TRUE(dictionary.set_dictionary_options(7, true).ok());
  EXPECT_EQ(dictionary.to_string(),
            "field(\"d\",dictionary(int32,utf8),nullable=true,dictionary_id=7,"
            "dictionary_is_ordered=true,metadata={})");
  Field plain = field("p", leaf(Tag::Int32));
  EXPECT_EQ(error_of(plain.set_dictionary_options(1, false)),
            "invalid Field datatype: dictionary options require a dictionary datatype");
}

TEST(FieldTest, ValidateChecksShapeOfMapEntriesOnly) {
  // A bad grandchild under the entries passes the field's check but not the
  // datatype's.
  Field value = field("v", DataType::time32(TimeUnit::Day));
  Field entries("e", DataType::struct_unchecked({field("k", leaf(Tag::Int8), false), value}),
                false);
  const DataType map = *DataType::new_map(entries, false);
  EXPECT_TRUE(field("m", map).validate().ok());
  EXPECT_FALSE(map.validate().ok());
}

TEST(DataTypeTest, FixedByteWidthOfOneValue) {
  const struct {
    DataType type;
    std::optional<std::uint32_t> width;
  } cases[] = {
      {leaf(Tag::Boolean), 1},
      {leaf(Tag::Float16), 2},
      {leaf(Tag::Date32), 4},
      {DataType::duration32(TimeUnit::Second), 4},
      {DataType::datetime64(TimeUnit::Nanosecond, 2), 8},
      {*DataType::decimal(Tag::Decimal128, 20, 2), 16},
      {*DataType::decimal(Tag::Decimal256, 40, 2), 32},
      {leaf(Tag::Uuid), 16},
      {DataType::bounded(Tag::FixedAsciiString, 12), 12},
      {DataType::bounded(Tag::FixedBinary, 3), 3},
      {DataType::bounded(Tag::SizedUtf8String, 12), std::nullopt},
      {DataType::time32(TimeUnit::Second), std::nullopt},
      {DataType::time64(TimeUnit::Nanosecond), std::nullopt},
      {DataType::interval(TimeUnit::DayTime), std::nullopt},
      {leaf(Tag::Country), std::nullopt},
      {leaf(Tag::Utf8String), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.to_string());
    EXPECT_EQ(c.type.fixed_byte_width(), c.width);
  }
}

TEST(DataTypeTest, GeospatialConstructors) {
  // A geometry keeps no edge algorithm, so its canonical text reads back.
  EXPECT_EQ(DataType::geometry({"EPSG:4326", EdgeAlgorithm::Karney}),
            DataType::geometry({"EPSG:4326"}));
  EXPECT_EQ(DataType::geography().geospatial(), (GeospatialParams{"OGC:CRS84"}));
  EXPECT_EQ(*edge_algorithm_parse("KARNEY"), EdgeAlgorithm::Karney);
  EXPECT_EQ(*edge_algorithm_parse("Spherical"), EdgeAlgorithm::Spherical);
  EXPECT_EQ(error_of(edge_algorithm_parse(" karney")),
            "invalid edge algorithm expression at byte 0: expected one of spherical, vincenty, "
            "thomas, andoyer, karney, got \" karney\"");
  EXPECT_EQ(error_of(GeospatialParams::new_params("", std::nullopt)),
            "invalid geospatial datatype: expected a coordinate reference system name, got an "
            "empty string; omit it to fill the OGC:CRS84 default");
}

TEST(DataTypeTest, VariantMembersTakeTheirPositionsAsTypeIds) {
  const DataType variant =
      *UnionType::from_variant_members({field("a", leaf(Tag::Int8)), field("b", leaf(Tag::Utf8String))});
  EXPECT_EQ(variant.union_mode(), UnionMode::Dense);
  ASSERT_EQ(variant.members().size(), 2u);
  EXPECT_EQ(variant.members()[1].type_id, 1);
  std::vector<Field> many;
  for (int i = 0; i < 129; ++i) many.push_back(field("m" + std::to_string(i), leaf(Tag::Int8)));
  EXPECT_EQ(error_of(UnionType::from_variant_members(many)),
            "invalid Variant datatype: a variant cannot contain more than 128 members");
  many.pop_back();
  EXPECT_TRUE(UnionType::from_variant_members(many).ok());
}

}  // namespace
}  // namespace vorthal::datatype_datatype_test
