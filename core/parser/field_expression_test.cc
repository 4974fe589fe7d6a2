#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"
#include "core/parser/field_text.h"

namespace vorthal::parser_field_expression_test {
namespace {

using Tag = DataTypeTag;

Field read_field_expression(std::string_view text) {
  auto read = Field::from_text(text);
  EXPECT_TRUE(read.ok()) << text << ": " << (read.ok() ? "" : read.error().message());
  return read.ok() ? std::move(read).value() : Field("", DataType(Tag::Null), true);
}

// Checks a field Parse error: its position and reason.
void expect_field_error(std::string_view text, std::uint64_t position, std::string_view reason) {
  SCOPED_TRACE(std::string(text));
  auto read = Field::from_text(text);
  ASSERT_FALSE(read.ok()) << "read as " << read.value().to_string();
  ASSERT_EQ(read.error().kind(), ErrorKind::Parse) << read.error().message();
  const auto& parse = read.error().fields<ErrorKind::Parse>();
  EXPECT_EQ(parse.target, "field");
  EXPECT_EQ(parse.position, position) << read.error().message();
  EXPECT_EQ(parse.reason, reason);
}

std::string parenthesised(int levels, std::string_view inner) {
  return std::string(static_cast<std::size_t>(levels), '(') + std::string(inner) +
         std::string(static_cast<std::size_t>(levels), ')');
}

TEST(FieldExpressionTest, NameAndDatatype) {
  const Field a("a", DataType(Tag::Int32), true);
  const Field required_a("a", DataType(Tag::Int32), false);
  const struct {
    std::string_view text;
    Field field;
  } cases[] = {
      {"a: int32", a},
      {"a int32", a},
      {"(a: int32)", a},
      {" [ {a:int32} ] ", a},
      {"a: int32 not null", required_a},
      {"a: int32 NOT   NULL", required_a},
      {"a: int32!", required_a},
      {"a: int32?", a},
      {"a: int32 null", a},
      {"a: int32 Nullable", a},
      {"x: null null", Field("x", DataType(Tag::Null), true)},
      {"`my field`: utf8", Field("my field", DataType(Tag::Utf8String), true)},
      {"[a]]b] utf8", Field("a]b", DataType(Tag::Utf8String), true)},
      {"'it''s' :utf8", Field("it's", DataType(Tag::Utf8String), true)},
      {"\"a\\\"b\\u00e9\": utf8", Field("a\"b\u00e9", DataType(Tag::Utf8String), true)},
      {"a: map<utf8, int64>",
       Field("a", DataType::map_of(DataType(Tag::Utf8String), DataType(Tag::Int64), false).value(),
             true)},
      {"field: int32", Field("field", DataType(Tag::Int32), true)},
      {"a: \"int32\"", a},
      {"'a: int32'", a},
      {"\u3000a\u00a0int32\u2003", a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_field_expression(c.text), c.field);
  }
}

TEST(FieldExpressionTest, NameAndDatatypeErrors) {
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view reason;
  } cases[] = {
      {"", 0, "expected a field expression"},
      {"   ", 3, "expected a field expression"},
      {"()", 1, "expected a field expression"},
      {"x: null", 2, "missing field datatype"},
      {"\"a\"utf8", 3, "expected `:` or whitespace after field name"},
      {"`abc", 0, "unterminated field name"},
      {"a: b: int32", 5, "unexpected top-level colon"},
      {": int32", 0, "field name must not be empty"},
      {"int32", 0, "expected `name: datatype` or `name datatype`"},
      {"a'b'c: int32", 0, "unmatched quote in string"},
      {"a\"b: int32", 1, "unterminated quoted string"},
      {"'a\\x': int32", 0, "unsupported escape `\\x`"},
      {"\"a\": \"int32\"", 0, "unescaped quote in string"},
      {"a: map<utf8", 6, "unclosed `<` delimiter"},
      {"a: int32>", 8, "unexpected closing delimiter"},
      {"a: map<utf8)", 11, "mismatched closing delimiter"},
      {"a: 'int32", 3, "unterminated quoted string"},
      // Datatype errors keep their reason and move by the datatype's offset.
      {"a: foo", 3, "unknown datatype foo; near foo"},
      {"(  foo: bar)", 8, "unknown datatype bar; near bar"},
      // Below a quote layer positions count from the unwrapped text.
      {"'a: bar'", 3, "unknown datatype bar; near bar"},
  };
  for (const auto& c : cases) expect_field_error(c.text, c.position, c.reason);
}

TEST(FieldExpressionTest, FieldForm) {
  Field dictionary("c", DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Utf8String)).value(),
                   true);
  ASSERT_TRUE(dictionary.set_dictionary_options(7, true).ok());
  const Field plain_dictionary(
      "c", DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Utf8String)).value(), true);
  const struct {
    std::string_view text;
    Field field;
  } cases[] = {
      {"field(id, int64, nullable=false)", Field("id", DataType(Tag::Int64), false)},
      {"FIELD (id, int64)", Field("id", DataType(Tag::Int64), true)},
      {"field(\"i,d\", struct<a: int32, b: utf8>, NULLABLE = True)",
       Field("i,d",
             DataType::struct_of({Field("a", DataType(Tag::Int32), true),
                                  Field("b", DataType(Tag::Utf8String), true)})
                 .value(),
             true)},
      {"field(c, dictionary<int32, utf8>, dictionary_id=7, dict_is_ordered=true)", dictionary},
      {"field(c, dictionary<int32, utf8>, dict_id=0)", plain_dictionary},
      {"field(m, utf8, metadata={})", Field("m", DataType(Tag::Utf8String), true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_field_expression(c.text), c.field);
  }
  const Field with_metadata =
      read_field_expression("field(m, utf8, metadata={'fix:tag': '55', \"k,1\": \"v:1\"})");
  EXPECT_EQ(with_metadata.metadata(),
            FieldMetadata::from_text_pairs({{"FIX:tag", "55"}, {"k,1", "v:1"}}).value());

  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view reason;
  } errors[] = {
      {"field(id)", 6, "field(...) requires a name and datatype"},
      {"field(id, int64, nullable=false, nullable=true)", 33, "duplicate nullable argument"},
      {"field(id, int64, metadata={}, metadata={})", 30, "duplicate metadata argument"},
      {"field(c, dict<int8, utf8>, dict_id=1, dictionary_id=1)", 38,
       "duplicate dictionary id argument"},
      {"field(c, dict<int8, utf8>, dict_is_ordered=true, dictionary_is_ordered=false)", 49,
       "duplicate dictionary ordering argument"},
      {"field(id, int64, nullable=maybe)", 17, "expected `true` or `false`"},
      {"field(id, int64, foo=1)", 17, "unknown field argument \"foo\""},
      {"field(id, int64, nullable)", 17, "expected exactly one top-level `=`"},
      {"field(id, int64, =true)", 17, "key and value must not be empty"},
      {"field(id, int64, dict_id=x)", 17, "expected a signed 64-bit integer"},
      {"field(id, int64) x", 17, "unexpected trailing input"},
      {"field(id, int64", 15, "missing closing `)`"},
      {"field(id, foo)", 10, "unknown datatype foo; near foo"},
      {"field(m, utf8, metadata=[])", 15, "metadata must be an object enclosed by `{` and `}`"},
      {"field(m, utf8, metadata={a: 1, a: 2})", 15, "duplicate metadata key \"a\""},
      {"field(m, utf8, metadata={'': 1})", 15, "metadata key must not be empty"},
      {"field(m, utf8, metadata={a})", 15, "expected exactly one top-level `:`"},
      {"field(m, utf8, metadata={a: b: c})", 15, "expected exactly one top-level `:`"},
  };
  for (const auto& e : errors) expect_field_error(e.text, e.position, e.reason);

  // The field checks keep their own kinds.
  auto options = Field::from_text("field(id, int64, Dict_Id=3)");
  ASSERT_FALSE(options.ok());
  EXPECT_EQ(options.error().message(),
            "invalid Field datatype: dictionary options require a dictionary datatype");
  auto refused = Field::from_text("field(m, utf8, metadata={'FIELD:init': maybe})");
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().fields<ErrorKind::Parse>().reason.starts_with(
      "invalid metadata value for \"FIELD:init\": "))
      << refused.error().message();
}

TEST(FieldExpressionTest, ArrowFieldObject) {
  EXPECT_EQ(read_field_expression("field{name: a, type: int32}"), Field("a", DataType(Tag::Int32), false));
  const Field full = read_field_expression(
      "field { Name: 'a', DType: dict<int8, utf8>, is_nullable: TRUE, metadata: {k: v}, "
      "dict_id: 4, Dictionary-Is-Ordered: true }");
  EXPECT_EQ(full.name(), "a");
  EXPECT_TRUE(full.nullable());
  EXPECT_EQ(full.metadata(), FieldMetadata::from_text_pairs({{"k", "v"}}).value());
  EXPECT_EQ(full.dictionary_id(), 4);
  EXPECT_TRUE(full.dictionary_ordered());
  EXPECT_FALSE(Field::from_text("field{name: a, type: int32, dictid: 4}").ok());
  EXPECT_EQ(read_field_expression("field{name: c, type: dict<int8, utf8>, dictid: 4}").dictionary_id(), 4);

  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view reason;
  } errors[] = {
      {"field{name: a}", 6, "Arrow field is missing dtype"},
      {"field{type: int32}", 6, "Arrow field is missing name"},
      {"field{}", 6, "Arrow field is missing name"},
      {"field{name: a, name: b, type: int32}", 15, "duplicate field name"},
      {"field{name: a, type: int32, dtype: int8}", 28, "duplicate field datatype"},
      {"field{name: a, type: int32, foo: 1}", 28, "unknown Arrow field member \"foo\""},
      {"field{name: a, type: int32, dictid: 1.5}", 36, "expected a signed 64-bit integer"},
      {"field{name a}", 6, "expected exactly one top-level `:`"},
  };
  for (const auto& e : errors) expect_field_error(e.text, e.position, e.reason);
}

TEST(FieldExpressionTest, WrappingLayersAreBounded) {
  EXPECT_EQ(read_field_expression(parenthesised(64, "a: int32")), Field("a", DataType(Tag::Int32), true));
  const std::string deep = parenthesised(65, "a: int32");
  expect_field_error(deep, 64, "field nesting exceeds the limit of 64; near (a: int32)");
  // Quote layers count as well, and the window is cut to whole characters.
  std::string quoted = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9 x";
  for (int i = 0; i < 65; ++i) quoted = "(" + quoted + ")";
  auto read = Field::from_text(quoted);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().fields<ErrorKind::Parse>().reason,
            "field nesting exceeds the limit of 64; near (\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
            "\u00e9\u00e9\u00e9\u00e9\u00e9");
  // Deep inputs fail without exhausting the stack or the time budget.
  EXPECT_FALSE(Field::from_text(parenthesised(200000, "a: int32")).ok());
}

TEST(FieldTextTest, Services) {
  EXPECT_EQ(FieldText::matching_closer("(a, (b), ')')", '(', ')', 0).value(), 12u);
  EXPECT_EQ(FieldText::matching_closer("(a", '(', ')', 10).error().message(),
            "invalid field expression at byte 12: missing closing `)`");
  const auto pieces = FieldText::split_top_level(" a , 'b,c' ,(d,e),", ',', 100).value();
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].text, "a");
  EXPECT_EQ(pieces[0].offset, 101u);
  EXPECT_EQ(pieces[1].text, "'b,c'");
  EXPECT_EQ(pieces[2].text, "(d,e)");
  EXPECT_EQ(pieces[3].text, "");
  EXPECT_EQ(FieldText::strip_suffix_words("x  NOT\tnull", {"not", "null"}), "x");
  EXPECT_EQ(FieldText::strip_suffix_words("not null", {"not", "null"}), "");
  EXPECT_EQ(FieldText::strip_suffix_words("xnot null", {"not", "null"}), std::nullopt);
  EXPECT_EQ(FieldText::unquote(" `a``b` ", 0).value(), "a`b");
  EXPECT_EQ(FieldText::unquote("'a\\", 0).error().message(),
            "invalid field expression at byte 0: unmatched quote in string");
  EXPECT_EQ(FieldText::unquote("'a\\'", 0).error().message(),
            "invalid field expression at byte 0: unterminated escape");
  EXPECT_EQ(FieldText::first_top_level_space("a<b c> d", 0).value(), 6u);
  EXPECT_EQ(FieldText::first_top_level_space("a<b c", 0).error().message(),
            "invalid field expression at byte 5: unclosed delimiter");
  // A real no-break space (U+00A0) and ideographic space (U+3000) split; an
  // overlong three-byte spelling of a space does not.
  EXPECT_EQ(FieldText::first_top_level_space("ab\xC2\xA0" "c", 0).value(), 2u);
  EXPECT_EQ(FieldText::first_top_level_space("ab\xE3\x80\x80" "c", 0).value(), 2u);
  EXPECT_FALSE(FieldText::first_top_level_space("ab\xE0\x80\xA0" "c", 0).value().has_value());
}

}  // namespace
}  // namespace vorthal::parser_field_expression_test
