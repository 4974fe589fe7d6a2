#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/parser/grammar_test_support.h"

namespace vorthal::parser_nested_grammar_test {
namespace {

using Tag = DataTypeTag;
using testing::expect_datatype_error;
using testing::nested_text;
using testing::offset_of;
using testing::plain;
using testing::nullable_field;
using testing::read_datatype;
using testing::required_field;



DataType union_datatype(std::vector<UnionMember> members, UnionMode mode) {
  return DataType::new_union(std::move(members), mode).value();
}

TEST(NestedGrammarTest, SerieLayouts) {
  const Field item = nullable_field("item", plain(Tag::Int32));
  const struct {
    std::string_view text;
    DataType type;
  } cases[] = {
      {"serie<int32>", DataType::serie(item)},
      {"list(int32)", DataType::serie(item)},
      {"Array[int32]", DataType::serie(item)},
      {"list_view{int32}", DataType::serie_view(item)},
      {"LargeSerieView<int32>", DataType::large_serie_view(item)},
      {"large-array<int32>", DataType::large_serie(item)},
      {"serie<x: int32>", DataType::serie(nullable_field("x", plain(Tag::Int32)))},
      {"fixed_size_serie<int32, 3>", DataType::fixed_size_serie(item, 3).value()},
      {"fixedsizelist<int32; length: 3>", DataType::fixed_size_serie(item, 3).value()},
      {"fixed_array(int32!, Length=0)",
       DataType::fixed_size_serie(required_field("item", plain(Tag::Int32)), 0).value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), c.type);
  }
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view message;
  } errors[] = {
      {"serie<int32]", 11, "expected '>'"},
      {"serie int32", 6, "expected a serie item in (), [], {}, or <>"},
      {"serie", 5, "expected a serie item in (), [], {}, or <>"},
      {"fixed_size_serie", 16, "expected fixed-size-serie parameters"},
      {"fixed_size_serie<int32>", 22, "expected a serie length after the item"},
      {"fixed_size_serie<int32, 2147483648>", 24,
       "serie length must fit in a signed 32-bit integer"},
      {"fixed_size_serie<int32, -1>", 27,
       "invalid FixedSizeSerie datatype: length must be non-negative: -1"},
  };
  for (const auto& e : errors) expect_datatype_error(e.text, e.position, e.message);
}

TEST(NestedGrammarTest, Structs) {
  const DataType ab = DataType::struct_of({nullable_field("a", plain(Tag::Int32)),
                                           nullable_field("b", plain(Tag::Utf8String))})
                          .value();
  EXPECT_EQ(read_datatype("struct<>"), DataType::struct_of({}).value());
  EXPECT_EQ(read_datatype("row()"), DataType::struct_of({}).value());
  EXPECT_EQ(read_datatype("struct<a: int32,>").children().size(), 1u);
  EXPECT_EQ(read_datatype("struct<a: int32, b: utf8>"), ab);
  EXPECT_EQ(read_datatype("struct<[a: int32; b: utf8]>"), ab);
  EXPECT_EQ(read_datatype("struct([a: int32, b: utf8,])"), ab);

  expect_datatype_error("struct<int32>", 12, "expected a datatype after the field name");
  expect_datatype_error("struct", 6, "expected struct fields");
  expect_datatype_error("struct<a: int32 b: utf8>", 16, "expected ',' between struct fields");
  expect_datatype_error("struct<[a: int32>", 16, "expected ',' between struct fields");
  expect_datatype_error("struct<[a: int32]", 17, "expected '>'");
  expect_datatype_error("struct<a: int32, a: utf8>", 25,
                        "invalid StructType datatype: duplicate field name \"a\"");
}

TEST(NestedGrammarTest, UnionsAndVariants) {
  const Field int32_0 = nullable_field("member_0", plain(Tag::Int32));
  const Field utf8_1 = nullable_field("member_1", plain(Tag::Utf8String));
  const struct {
    std::string_view text;
    DataType type;
  } cases[] = {
      {"union<int32, utf8>", union_datatype({{0, int32_0}, {1, utf8_1}}, UnionMode::Sparse)},
      {"dense_union<int32, utf8>", union_datatype({{0, int32_0}, {1, utf8_1}}, UnionMode::Dense)},
      {"union<dense, a: int32, b: utf8>",
       union_datatype({{0, nullable_field("a", plain(Tag::Int32))},
                 {1, nullable_field("b", plain(Tag::Utf8String))}},
                UnionMode::Dense)},
      {"union<[5: int32, utf8], dense>",
       union_datatype({{5, nullable_field("member_5", plain(Tag::Int32))},
                 {6, nullable_field("member_6", plain(Tag::Utf8String))}},
                UnionMode::Dense)},
      {"union<(0: a: int32), (1: b: utf8)>",
       union_datatype({{0, nullable_field("a", plain(Tag::Int32))},
                 {1, nullable_field("b", plain(Tag::Utf8String))}},
                UnionMode::Sparse)},
      {"union<0, int32>", union_datatype({{0, int32_0}}, UnionMode::Sparse)},
      {"union<>", union_datatype({}, UnionMode::Sparse)},
      {"union<dense>", union_datatype({}, UnionMode::Dense)},
      {"sparse_union(Dense)", union_datatype({}, UnionMode::Dense)},
      {"union<[a: int32], SPARSE>",
       union_datatype({{0, nullable_field("a", plain(Tag::Int32))}}, UnionMode::Sparse)},
      {"dense_union<Sparse, a: int32>",
       union_datatype({{0, nullable_field("a", plain(Tag::Int32))}}, UnionMode::Sparse)},
      {"variant<int32, utf8>", union_datatype({{0, int32_0}, {1, utf8_1}}, UnionMode::Dense)},
      {"variant<[0: int32, 1: utf8], dense>",
       union_datatype({{0, int32_0}, {1, utf8_1}}, UnionMode::Dense)},
      {"variant", plain(Tag::Variant)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), c.type);
  }
  // A quoted word never passes the word test: 'dense' is a member datatype
  // (a quoted datatype), which is unknown.
  expect_datatype_error("union<'dense', a: int32>", 7, "unknown datatype dense");

  std::string members_128 = "union<";
  for (int i = 0; i < 128; ++i) members_128 += "int8,";
  EXPECT_EQ(read_datatype(members_128 + ">").members().size(), 128u);
  std::string variant_129 = "variant<";
  for (int i = 0; i < 128; ++i) variant_129 += "int8,";
  expect_datatype_error(variant_129 + "int8>", variant_129.size(),
                        "a variant cannot contain more than 128 members");

  const struct {
    std::string_view text;
    std::string_view needle;
    std::string_view message;
  } errors[] = {
      {"union<127: int32, utf8>", "utf8", "a union cannot contain more than 128 members"},
      {"union<128: int32>", "128", "union type id must fit in i8"},
      {"union<-129: int32>", "-129", "union type id must fit in i8"},
      {"union<1 int32>", "int32", "expected '=', ':', or ',' after union type id"},
      {"union<int32 utf8>", "utf8", "expected ',' between union members"},
      {"union<(int32>", ">", "expected ')'"},
      {"union int32", "int32", "expected union or variant members"},
      {"union<[int32], mixed>", ">", "union mode must be dense or sparse"},
      {"union<[int32], >", ">", "expected union mode"},
      {"variant<1: int32>", "1", "variant type ids must be sequential from zero"},
      {"variant<sparse, int32>", "sparse", "variant layout must be dense"},
      {"variant<[int32], sparse>", "sparse", "variant layout must be dense"},
  };
  for (const auto& e : errors) expect_datatype_error(e.text, offset_of(e.text, e.needle), e.message);

  // The member checks run once the union is read: at the end of the text.
  expect_datatype_error("union<-1: int32>", 16,
                        "invalid Union datatype: type id must be non-negative: -1");
  expect_datatype_error("union<0: int32, 0: utf8>", 24,
                        "invalid Union datatype: duplicate type id: 0");
  expect_datatype_error("union<a: int32, a: utf8>", 24,
                        "invalid Union datatype: duplicate field name \"a\"");
  // The trailing mode follows a bracketed member list only.
  expect_datatype_error("union<int32, dense>", 13, "unknown datatype dense");
}

TEST(NestedGrammarTest, RunEndEncodings) {
  EXPECT_EQ(read_datatype("ree<int32, utf8>"),
            DataType::run_end_encoded(required_field("run_ends", plain(Tag::Int32)),
                                      nullable_field("values", plain(Tag::Utf8String)))
                .value());
  EXPECT_EQ(read_datatype("run_end_encoded<run_ends: int16!, values: utf8>").run_ends(),
            required_field("run_ends", plain(Tag::Int16)));
  expect_datatype_error("ree<run_ends: int32, values: utf8>", 34,
                        "invalid RunEndEncoded datatype: expected a non-null run_ends field, got "
                        "nullable field \"run_ends\"");
  expect_datatype_error("ree<int8, utf8>", 15,
                        "invalid RunEndEncoded datatype: expected a run_ends datatype of int16, "
                        "int32, or int64, got int8");
  expect_datatype_error("ree", 3, "expected run-end and value fields");
  expect_datatype_error("ree<int32>", 9, "expected encoded values field");
}

TEST(NestedGrammarTest, Dictionaries) {
  const DataType expected = DataType::dictionary(plain(Tag::Int32), plain(Tag::Utf8String)).value();
  EXPECT_EQ(read_datatype("dictionary<key: int32, value: utf8>"), expected);
  EXPECT_EQ(read_datatype("dict(int32; Value = utf8)"), expected);
  expect_datatype_error("dict<utf8, utf8>", 16,
                        "invalid Dictionary datatype: expected an integer key datatype (int8, "
                        "int16, int32, int64, uint8, uint16, uint32, or uint64), got utf8");
  expect_datatype_error("dict", 4, "expected dictionary key and value types");
  expect_datatype_error("dict<int32>", 10, "expected dictionary value type");
}

TEST(NestedGrammarTest, Maps) {
  const DataType unsorted = DataType::map_of(plain(Tag::Utf8String), plain(Tag::Int64), false).value();
  const DataType sorted = DataType::map_of(plain(Tag::Utf8String), plain(Tag::Int64), true).value();
  EXPECT_EQ(read_datatype("map<utf8, int64>"), unsorted);
  EXPECT_EQ(read_datatype("map<key=utf8, value=int64, keys_sorted=true>"), sorted);
  EXPECT_EQ(read_datatype("map<utf8, int64; true>"), sorted);
  EXPECT_EQ(read_datatype("map<utf8, int64, Keys-Sorted: false>"), unsorted);
  EXPECT_EQ(read_datatype("map(field(entries, struct<key: utf8 not null, value: int64>, false), "
                          "keys_sorted=1)"),
            sorted);
  // The entries form takes the default name "entries".
  EXPECT_EQ(read_datatype("map<field{type: struct<key: utf8!, value: int64>}>"), unsorted);

  expect_datatype_error("map<utf8>", 8, "expected map value type");
  expect_datatype_error("map", 3, "expected map parameters");
  expect_datatype_error("map<field(e, struct<k: utf8!, v: int64>)>", 41,
                        "invalid map datatype: entries field must be non-null");
  expect_datatype_error("map<field(e, struct<k: utf8, v: int64>, false)>", 47,
                        "invalid Map datatype: key field must be non-null");
  expect_datatype_error("map<field(e, int32, false)>", 27,
                        "invalid map datatype: entries field must hold a key and a value");
}

}  // namespace
}  // namespace vorthal::parser_nested_grammar_test
