#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"
#include "core/parser/datatype_parser.h"
#include "core/parser/grammar_test_support.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal::parser_field_entries_test {
namespace {

using Tag = DataTypeTag;
using testing::expect_datatype_error;
using testing::nested_text;
using testing::offset_of;
using testing::plain;
using testing::nullable_field;
using testing::read_datatype;
using testing::required_field;


// The one child of a struct text.
Field only_struct_child(std::string_view text) {
  const DataType type = read_datatype(text);
  if (type.tag() != Tag::Struct || type.children().size() != 1) {
    ADD_FAILURE() << text << " is " << type.to_string();
    return nullable_field("", plain(Tag::Null));
  }
  return type.children()[0];
}


TEST(FieldEntriesTest, NullabilitySuffixes) {
  const struct {
    std::string_view text;
    bool nullable;
  } cases[] = {
      {"struct<a: int32 not null>", false}, {"struct<a: int32 NOT Null>", false},
      {"struct<a: int32!>", false},         {"struct<a: int32 required>", false},
      {"struct<a: int32 nullable=false>", false}, {"struct<a: int32 Nullable = 0>", false},
      {"struct<a: int32 null>", true},      {"struct<a: int32?>", true},
      {"struct<a: int32 nullable>", true},  {"struct<a: int32 null='TRUE'>", true},
      {"struct<a: int32>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Field child = only_struct_child(c.text);
    EXPECT_EQ(child, Field("a", plain(Tag::Int32), c.nullable));
  }
  // The words fold alike where an interval's unit ends and where the suffix
  // is read.
  const struct {
    std::string_view text;
    TimeUnit unit;
    bool nullable;
  } intervals[] = {
      {"struct<a: interval re_quired>", TimeUnit::MonthDayNano, false},
      {"struct<a: interval N-ot null>", TimeUnit::MonthDayNano, false},
      {"struct<a: interval day Re-Quired>", TimeUnit::DayTime, false},
      {"struct<a: interval null_able = false>", TimeUnit::MonthDayNano, false},
      {"struct<a: interval year_month NULL-ABLE>", TimeUnit::YearMonth, true},
  };
  for (const auto& c : intervals) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(only_struct_child(c.text), Field("a", DataType::interval(c.unit), c.nullable));
  }
  // Only "=" takes a value: ": false" is left unread.
  std::string_view colon = "struct<a: int32 nullable: false>";
  expect_datatype_error(colon, offset_of(colon, ": false"), "expected ',' between struct fields");
  std::string_view nil = "struct<a: int32 not nil>";
  expect_datatype_error(nil, offset_of(nil, "nil"), "expected null");
  std::string_view two = "struct<a: int32 nullable=2>";
  expect_datatype_error(two, offset_of(two, "2>"), "expected field nullability boolean");
}

TEST(FieldEntriesTest, NamedFieldsTakeTheirNameAndAnOptionalSeparator) {
  const DataType expected = DataType::struct_of({nullable_field("a", plain(Tag::Int32))}).value();
  EXPECT_EQ(read_datatype("struct<a: int32>"), expected);
  EXPECT_EQ(read_datatype("struct<a int32>"), expected);
  EXPECT_EQ(read_datatype("struct<a = int32>"), expected);
  EXPECT_EQ(read_datatype("struct<'a' int32>"), expected);
  // A name may be any word, quoted text or integer; an integer keeps the
  // digits as written.
  EXPECT_EQ(only_struct_child("struct<123: int32>").name(), "123");
  EXPECT_EQ(only_struct_child("struct<007: int32>").name(), "007");
  EXPECT_EQ(only_struct_child("struct<+5 int32>").name(), "+5");
  EXPECT_EQ(only_struct_child("struct<field(-00, int32)>").name(), "-00");
  EXPECT_EQ(only_struct_child("struct<field{name: 0100, type: int32}>").name(), "0100");
  EXPECT_EQ(only_struct_child("struct<\"x y\": int32>").name(), "x y");
  std::string_view missing = "struct<a,>";
  expect_datatype_error(missing, offset_of(missing, ","), "expected a datatype after the field name");
  std::string_view ends = "struct<a";
  expect_datatype_error(ends, ends.size(), "expected a datatype after the field name");
  expect_datatype_error("struct<(: int32>", 7, "expected field name");
}

TEST(FieldEntriesTest, MemberFieldsTakeTheCallersDefaultsUnlessNamed) {
  // Run ends are non-null by default; a named field is nullable unless
  // marked, whatever the caller's default.
  EXPECT_EQ(read_datatype("ree<int32, x: utf8>"),
            DataType::run_end_encoded(required_field("run_ends", plain(Tag::Int32)),
                                      nullable_field("x", plain(Tag::Utf8String)))
                .value());
  EXPECT_EQ(read_datatype("ree<int32, utf8 not null>"),
            DataType::run_end_encoded(required_field("run_ends", plain(Tag::Int32)),
                                      required_field("values", plain(Tag::Utf8String)))
                .value());
  EXPECT_EQ(read_datatype("ree<r: int32!, utf8>").run_ends(), required_field("r", plain(Tag::Int32)));
  EXPECT_EQ(read_datatype("serie<x = int32 required>").item(), required_field("x", plain(Tag::Int32)));
}

TEST(FieldEntriesTest, PositionalFieldForm) {
  Field dictionary = nullable_field(
      "c", DataType::dictionary(plain(Tag::Int8), plain(Tag::Utf8String)).value());
  ASSERT_TRUE(dictionary.set_dictionary_options(3, true).ok());
  const struct {
    std::string_view text;
    Field field;
  } cases[] = {
      {"struct<field(a, int32)>", nullable_field("a", plain(Tag::Int32))},
      {"struct<field(a, int32, false)>", required_field("a", plain(Tag::Int32))},
      {"struct<FIELD<a; int32; Nullable: 0>>", required_field("a", plain(Tag::Int32))},
      {"struct<field['a', int32, metadata={}]>", nullable_field("a", plain(Tag::Int32))},
      {"struct<field(c, dict<int8, utf8>, dictionary_id=3, dict_is_ordered=1)>", dictionary},
      {"struct<field(c, dict<int8, utf8>, DICT-ID: '3', true, dictionary_is_ordered=TRUE)>",
       dictionary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(only_struct_child(c.text), c.field);
  }
  const Field with_metadata = only_struct_child("struct<field(m, utf8, metadata={'fix:tag': '55', k: v})>");
  EXPECT_EQ(with_metadata.metadata(),
            FieldMetadata::from_text_pairs({{"FIX:tag", "55"}, {"k", "v"}}).value());

  const struct {
    std::string_view text;
    std::string_view needle;  // where the error is
    std::string_view message;
  } errors[] = {
      {"struct<field a>", "a", "expected field(...)"},
      {"struct<field(a int32)>", "int32", "expected datatype after field name"},
      {"struct<field(a, int32, false, true)>", "true", "unknown field argument"},
      {"struct<field(a, int32, nullable=true, nullable=false)>", "nullable=false",
       "unknown field argument"},
      {"struct<field(c, dict<int8,utf8>, dict_id=1, dictionary_id=2)>", "2",
       "duplicate dictionary id"},
      {"struct<field(c, dict<int8,utf8>, dict_is_ordered=1, dict_is_ordered=1)>", "1)",
       "duplicate dictionary ordering flag"},
      {"struct<field(a, int32, metadata={}, metadata={})>", "{})", "duplicate metadata"},
      {"struct<field(a, int32, dict_id=x)>", "x", "expected integer dictionary id"},
      {"struct<field(a, int32,)>", ")", "expected field nullability boolean"},
      {"struct<field(a, int32, nullable=true, dict_id=1)>", ">",
       "invalid Field datatype: dictionary options require a dictionary datatype"},
      {"struct<field(a, int32, metadata={k: 1, k: 2})>", ">",
       "duplicate metadata key \"k\""},
      {"struct<field(a, int32, metadata={'': 1})>", ">", "metadata keys must not be empty"},
  };
  for (const auto& e : errors) expect_datatype_error(e.text, offset_of(e.text, e.needle), e.message);
}

TEST(FieldEntriesTest, PropertyListFieldForm) {
  EXPECT_EQ(only_struct_child("struct<field{name=a, type=int32}>"), required_field("a", plain(Tag::Int32)));
  EXPECT_EQ(only_struct_child("struct<field{Name: a, DType: int32, is_nullable: true,}>"),
            nullable_field("a", plain(Tag::Int32)));
  EXPECT_EQ(only_struct_child("struct<field{name=a, type=int32, foo=(1, (2)), bar: x}>"),
            required_field("a", plain(Tag::Int32)));
  // The caller's default name stands in for a missing one.
  EXPECT_EQ(read_datatype("serie<field{datatype: int32}>").item(),
            required_field("item", plain(Tag::Int32)));
  // Dictionary options and metadata, under each spelling of their keys.
  Field dictionary = required_field(
      "c", DataType::dictionary(plain(Tag::Int8), plain(Tag::Utf8String)).value());
  ASSERT_TRUE(dictionary.set_dictionary_options(3, true).ok());
  EXPECT_EQ(only_struct_child(
                "struct<field{name=c, type=dict<int8, utf8>, dict_id=3, dict_is_ordered=true}>"),
            dictionary);
  EXPECT_EQ(only_struct_child("struct<field{dictionary-is-ordered: 'TRUE', name: c, "
                              "DictionaryId: '3', type: dict<int8, utf8>}>"),
            dictionary);
  Field unordered = dictionary;
  ASSERT_TRUE(unordered.set_dictionary_options(-7, false).ok());
  EXPECT_EQ(only_struct_child("struct<field{name=c, type=dict<int8, utf8>, dictionary_id=-7}>"),
            unordered);
  Field zero_id = dictionary;
  ASSERT_TRUE(zero_id.set_dictionary_options(0, true).ok());
  EXPECT_EQ(only_struct_child("struct<field{name=c, type=dict<int8, utf8>, DICT_IS_ORDERED=1}>"),
            zero_id);
  const Field with_metadata = only_struct_child(
      "struct<field{name=m, type=utf8, Meta-Data: {'fix:tag': 55, k: v}, nullable=1}>");
  EXPECT_EQ(with_metadata,
            Field::from_parts("m", plain(Tag::Utf8String), true,
                              FieldMetadata::from_text_pairs({{"FIX:tag", "55"}, {"k", "v"}})
                                  .value()));

  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view message;
  } errors[] = {
      {"struct<field{name=a, type=int32, foo=(}>", 40, "unclosed Arrow field property"},
      {"struct<field{name=a, name=b}>", 26, "duplicate field name"},
      {"struct<field{name=a, type=int32, dtype=int8}>", 39, "duplicate field datatype"},
      {"struct<field{name=a, type=int32, nullable=1, isnullable=1}>", 56,
       "duplicate field nullability"},
      {"struct<field{type=int32}>", 24,
       "Arrow field is missing a name outside a named child context"},
      {"struct<field{name=a}>", 20, "Arrow field is missing dtype"},
      {"struct<field{name=a type=int32}>", 20, "expected ',' between Arrow field properties"},
      {"struct<field{name a}>", 18, "expected ':' after Arrow field property"},
      {"struct<field{name=a, type=int32, foo", 36, "expected ':' after Arrow field property"},
      {"struct<field{name=a, type=int32, foo=", 37, "expected Arrow field property value"},
      {"struct<field{name=c, type=dict<int8, utf8>, dict_id=1, dictionary_id=2}>", 69,
       "duplicate dictionary id"},
      {"struct<field{name=c, type=dict<int8, utf8>, dict_is_ordered=1, dictisordered=0}>", 77,
       "duplicate dictionary ordering flag"},
      {"struct<field{name=a, type=int32, metadata={}, metadata={a: b}}>", 55,
       "duplicate metadata"},
      {"struct<field{name=c, type=dict<int8, utf8>, dict_id=x}>", 52,
       "expected integer dictionary id"},
      {"struct<field{name=c, type=dict<int8, utf8>, dict_is_ordered=2}>", 60,
       "expected dictionary ordering boolean"},
      {"struct<field{name=a, type=int32, metadata=[a: b]}>", 43, "expected metadata object"},
      {"struct<field{name=a, type=int32, dict_id=1}>", 43,
       "invalid Field datatype: dictionary options require a dictionary datatype"},
      {"struct<field{name=a, type=int32, metadata={k: 1, k: 2}}>", 55,
       "duplicate metadata key \"k\""},
  };
  for (const auto& e : errors) expect_datatype_error(e.text, e.position, e.message);
}

TEST(FieldEntriesTest, MetadataObjects) {
  const struct {
    std::string_view text;
    FieldMetadata metadata;
  } cases[] = {
      {"{}", FieldMetadata()},
      {"{a: b,}", FieldMetadata::from_text_pairs({{"a", "b"}}).value()},
      {"{'x y' = 1; \"z\": 'w'}", FieldMetadata::from_text_pairs({{"x y", "1"}, {"z", "w"}}).value()},
      // Integers keep their spelling, as keys and as values.
      {"{k: +0055, 007: -0}",
       FieldMetadata::from_text_pairs({{"007", "-0"}, {"k", "+0055"}}).value()},
  };
  for (const auto& c : cases) {
    const std::string text = "struct<field(a, int32, metadata=" + std::string(c.text) + ")>";
    SCOPED_TRACE(text);
    EXPECT_EQ(only_struct_child(text).metadata(), c.metadata);
  }
  const struct {
    std::string_view metadata;
    std::string_view needle;
    std::string_view message;
  } errors[] = {
      {"(a: b)", "a:", "expected metadata object"},
      {"x", "x", "expected metadata object"},
      {"{a b}", "b}", "expected ':' after metadata key"},
      {"{a: b c: d}", "c:", "expected ',' between metadata entries"},
      {"{a: (}", "(", "expected metadata value"},
  };
  for (const auto& e : errors) {
    const std::string text = "struct<field(a, int32, metadata=" + std::string(e.metadata) + ")>";
    expect_datatype_error(text, offset_of(text, "metadata=") + 9 + offset_of(e.metadata, e.needle), e.message);
  }
}

TEST(FieldEntriesTest, ParameterReaders) {
  // The integer reader also takes a quoted or word integer.
  EXPECT_EQ(read_datatype("fixed_size_serie<int32, '42'>"),
            DataType::fixed_size_serie(nullable_field("item", plain(Tag::Int32)), 42).value());
  EXPECT_EQ(read_datatype("fixed_size_serie<int32, \"-0\">").length(), 0);
  expect_datatype_error("fixed_size_serie<int32, '4x'>", 24, "expected integer serie length");
  expect_datatype_error("fixed_size_serie<int32, '9223372036854775808'>", 24,
                        "expected integer serie length");
  // Zones written as integers are read from their spelling: a signed one as
  // a fixed offset, an unsigned one as a name of its own.
  const struct {
    std::string_view text;
    std::string_view zone;
  } zones[] = {
      {"timestamp(us, +0530)", "+05:30"},
      {"timestamp(us, +05)", "+05:00"},
      {"timestamp(us, timezone=-0800)", "-08:00"},
      {"timestamp(us, some(+0100))", "+01:00"},
      {"timestamp(us, 0100)", "0100"},
  };
  for (const auto& c : zones) {
    SCOPED_TRACE(c.text);
    const DataType type = read_datatype(c.text);
    ASSERT_EQ(type.tag(), Tag::DateTime64);
    EXPECT_EQ(Timezone(type.timezone()).name(), c.zone);
  }
  // The boolean reader.
  EXPECT_EQ(read_datatype("map<utf8, int64, keys_sorted='TRUE'>").tag(), Tag::SortedMap);
  EXPECT_EQ(read_datatype("map<utf8, int64, keys_sorted=\"0\">").tag(), Tag::Map);
  expect_datatype_error("map<utf8, int64, keys_sorted=2>", 29, "expected keys_sorted boolean");
  expect_datatype_error("map<utf8, int64, keys_sorted=", 29, "expected keys_sorted");
}

}  // namespace
}  // namespace vorthal::parser_field_entries_test
