#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/charset/charset.h"
#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/parser/grammar_test_support.h"

namespace vorthal::parser_leaf_parameters_test {
namespace {

using Tag = DataTypeTag;
using testing::expect_datatype_error;
using testing::read_datatype;

TEST(LeafParametersTest, ReadsStringParameters) {
  const struct {
    std::string_view text;
    DataType type;
  } cases[] = {
      {"fixed_ascii(12)", DataType::bounded(Tag::FixedAsciiString, 12)},
      {"varchar(255)", DataType::bounded(Tag::SizedUtf8String, 255)},
      {"string(255)", DataType::bounded(Tag::SizedUtf8String, 255)},
      {"string", DataType(Tag::Utf8String)},
      {"TEXT()", DataType(Tag::Utf8String)},
      {"string[]", DataType(Tag::Utf8String)},
      {"string(us-ascii)", DataType(Tag::AsciiString)},
      {"string(us-ascii, 8)", DataType::bounded(Tag::SizedAsciiString, 8)},
      {"string(us-ascii; 8)", DataType::bounded(Tag::SizedAsciiString, 8)},
      {"string[windows-1252]", DataType(Tag::Cp1252String)},
      {"string<'CP1252'>", DataType(Tag::Cp1252String)},
      {"string_view(windows-1252)", DataType(Tag::Cp1252StringView)},
      {"sized_string(us-ascii, 1)", DataType::bounded(Tag::SizedAsciiString, 1)},
      {"char", DataType(Tag::Utf8String)},
      {"char(10)", DataType::bounded(Tag::FixedUtf8String, 10)},
      {"char(us-ascii, 4)", DataType::bounded(Tag::FixedAsciiString, 4)},
      {"character varying", DataType(Tag::Utf8String)},
      {"character varying(10)", DataType::bounded(Tag::SizedUtf8String, 10)},
      {"character_varying(10)", DataType::bounded(Tag::SizedUtf8String, 10)},
      {"varchar(windows-1252, 10)", DataType::bounded(Tag::SizedCp1252String, 10)},
      {"utf8(4294967295)", DataType::bounded(Tag::SizedUtf8String, 4294967295u)},
      {"utf8<10>", DataType::bounded(Tag::SizedUtf8String, 10)},
      {"Large_ASCII_View", DataType(Tag::LargeAsciiStringView)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_datatype(c.text), c.type);
  }
}

TEST(LeafParametersTest, RefusesStringParameters) {
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string message;
  } cases[] = {
      {"fixed_ascii", 11, "invalid string datatype: expected fixed_ascii(number), got none"},
      {"fixed_ascii()", 13, "invalid string datatype: expected fixed_ascii(number), got none"},
      {"large_string(255)", 17,
       "invalid string datatype: expected no maximum on this layout; a bounded column is "
       "sized_utf8(maximum)"},
      {"large_ascii(5)", 14,
       "invalid string datatype: expected no maximum on this layout; a bounded column is "
       "sized_ascii(maximum)"},
      {"utf8(us-ascii)", 5,
       "expected no charset on utf8, got us-ascii; string is the spelling that takes one"},
      {"char(us-ascii)", 14, "invalid string datatype: expected fixed_ascii(number), got none"},
      {"string(utf-16le)", 7,
       "invalid string datatype: expected a charset with a string datatype - utf-8, us-ascii or "
       "windows-1252 - got utf-16le"},
      {"string(latin1)", 7,
       "invalid string datatype: expected a charset with a string datatype - utf-8, us-ascii or "
       "windows-1252 - got iso-8859-1"},
      {"string(ebcdic)", 7, Charset::parse("ebcdic").error().message()},
      {"utf8(0)", 7, "invalid string datatype: expected a width of at least one byte, got 0"},
      {"utf8(4294967296)", 5, "expected a maximum byte length inside u32, got 4294967296"},
      {"utf8(-1)", 5, "expected a maximum byte length inside u32, got -1"},
      {"fixed_utf8(-1)", 11, "expected a byte width inside u32, got -1"},
      {"utf8(10]", 7, "expected ')'"},
      {"string(10, us-ascii)", 9, "expected ')'"},
      {"string(us-ascii, x)", 17, "expected integer a maximum byte length"},
      {"string(,)", 7, "expected a charset"},
      // Only an integer token is a bound: a quoted number is a charset.
      {"fixed_cp1252_string('7')", 20,
       "expected no charset on fixed_cp1252, got 7; string is the spelling that takes one"},
  };
  for (const auto& c : cases) expect_datatype_error(c.text, c.position, c.message);
}

TEST(LeafParametersTest, ReadsByteParameters) {
  EXPECT_EQ(read_datatype("fixed_size_binary[16]"), DataType::bounded(Tag::FixedBinary, 16));
  EXPECT_EQ(read_datatype("binary(8)"), DataType::bounded(Tag::SizedBinary, 8));
  EXPECT_EQ(read_datatype("BLOB"), DataType(Tag::Binary));
  EXPECT_EQ(read_datatype("binary()"), DataType(Tag::Binary));
  EXPECT_EQ(read_datatype("large-binary-view"), DataType(Tag::LargeBinaryView));
  EXPECT_EQ(read_datatype("varbinary_bounded<'3'>"), DataType::bounded(Tag::SizedBinary, 3));
  expect_datatype_error("binary_view(8)", 14,
                        "invalid bytes datatype: expected no maximum on this layout; a bounded "
                        "column is sized_binary(maximum)");
  expect_datatype_error("fixed_binary", 12,
                        "invalid bytes datatype: expected fixed_binary(number), got none");
  expect_datatype_error("binary(0)", 9,
                        "invalid bytes datatype: expected a width of at least one byte, got 0");
  expect_datatype_error("binary(utf-8)", 7, "expected integer a maximum byte length");
  expect_datatype_error("fixed_binary(4294967296)", 13,
                        "expected a byte width inside u32, got 4294967296");
  expect_datatype_error("binary(8]", 8, "expected ')'");
}

}  // namespace
}  // namespace vorthal::parser_leaf_parameters_test
