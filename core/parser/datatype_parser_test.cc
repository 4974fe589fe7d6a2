#include "core/parser/datatype_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace vorthal::parser_datatype_parser_test {
namespace {

const error_fields::Parse& parse_fields(const Error& error) {
  EXPECT_EQ(error.kind(), ErrorKind::Parse);
  return error.fields<ErrorKind::Parse>();
}

TEST(ParseErrorNearTest, ShowsAWindowAroundThePosition) {
  std::string digits;
  for (int i = 0; i < 20; ++i) digits += "0123456789";  // 200 bytes, byte i is i % 10
  const struct {
    std::string text;
    std::size_t position;
    std::uint64_t reported;
    std::string window;
  } cases[] = {
      // From 16 bytes before to 24 bytes after: bytes 84 to 124.
      {digits, 100, 100, digits.substr(84, 40)},
      {digits, 5, 5, digits.substr(0, 29)},
      {digits, 190, 190, digits.substr(174)},
      {"int32 int32", 6, 6, "int32 int32"},
      {"", 0, 0, ""},
      // A position past the end is clamped to the end.
      {"(int32", 99, 6, "(int32"},
      // The window widens to whole characters at both ends: the 16th byte
      // before is the second byte of an "é", the 24th after the second of a
      // "€".
      {"x\u00e9" + std::string(15, 'a') + std::string(23, 'b') + "\u20acz", 18, 18,
       "\u00e9" + std::string(15, 'a') + std::string(23, 'b') + "\u20ac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Error error = parse_error_near(c.text, c.position, "unknown datatype foo");
    const auto& f = parse_fields(error);
    EXPECT_EQ(f.target, "datatype");
    EXPECT_EQ(f.position, c.reported);
    EXPECT_EQ(f.reason, "unknown datatype foo; near " + c.window);
  }
}

TEST(ParseErrorNearTest, ReadsAsTheParseTemplate) {
  EXPECT_EQ(parse_error_near("int32 int32", 6, "unexpected trailing token").message(),
            "invalid datatype expression at byte 6: unexpected trailing token; near int32 int32");
  EXPECT_EQ(parse_error_from_error("ccy(4)", 3,
                                   Error::invalid_data_type("string", "expected a width"))
                .message(),
            "invalid datatype expression at byte 3: " +
                Error::invalid_data_type("string", "expected a width").message() +
                "; near ccy(4)");
}

TEST(DataTypeParserTest, ReadsTokensForward) {
  auto made = DataTypeParser::from_text("map<a, b>[]");
  ASSERT_TRUE(made.ok()) << made.error().message();
  DataTypeParser& p = *made;
  EXPECT_EQ(p.tokens().size(), 8u);
  EXPECT_EQ(p.peek()->text, "map");
  EXPECT_EQ(p.peek(1)->punctuation, '<');
  EXPECT_EQ(p.peek(8), nullptr);
  EXPECT_EQ(p.next()->text, "map");
  EXPECT_FALSE(p.accept('('));
  EXPECT_TRUE(p.peek_is('<'));
  EXPECT_TRUE(p.accept('<'));
  EXPECT_EQ(p.error_position(), 4u);
  EXPECT_EQ(p.next()->text, "a");
  EXPECT_TRUE(p.expect(',').ok());
  EXPECT_EQ(p.next()->text, "b");
  EXPECT_TRUE(p.expect('>').ok());
  EXPECT_TRUE(p.peek_is('[') && p.peek(1)->is_punctuation(']'));
  EXPECT_EQ(p.position(), 6u);
  EXPECT_NE(p.next(), nullptr);
  EXPECT_NE(p.next(), nullptr);
  EXPECT_TRUE(p.at_end());
  EXPECT_EQ(p.peek(), nullptr);
  EXPECT_EQ(p.next(), nullptr);
  EXPECT_EQ(p.position(), 8u);
  EXPECT_EQ(p.error_position(), p.text().size());
}

TEST(DataTypeParserTest, ExpectReportsAtTheNextTokenOrTheEnd) {
  const struct {
    std::string_view text;
    char closer;
    std::uint64_t position;
    std::string_view reason;
  } cases[] = {
      {"(int32", ')', 6, "expected ')'; near (int32"},
      {"(int32 ]", ')', 7, "expected ')'; near (int32 ]"},
      {"<int32", '>', 6, "expected '>'; near <int32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto made = DataTypeParser::from_text(c.text);
    ASSERT_TRUE(made.ok());
    made->next();
    made->next();
    auto expected = made->expect(c.closer);
    ASSERT_FALSE(expected.ok());
    const auto& f = parse_fields(expected.error());
    EXPECT_EQ(f.position, c.position);
    EXPECT_EQ(f.reason, c.reason);
    EXPECT_EQ(made->position(), 2u);  // a failed expect consumes nothing
  }
}

TEST(DataTypeParserTest, ErrorsAtATokenOrTheCurrentPosition) {
  auto made = DataTypeParser::from_text("int32 foo");
  ASSERT_TRUE(made.ok());
  const DataTypeToken* first = made->next();
  EXPECT_EQ(parse_fields(made->error_at(*first, "bad")).position, 0u);
  EXPECT_EQ(parse_fields(made->error_at_current("unexpected trailing token")).reason,
            "unexpected trailing token; near int32 foo");
  EXPECT_EQ(parse_fields(made->error_at_current("x")).position, 6u);
  EXPECT_EQ(parse_fields(made->error_at(3, "x")).position, 3u);
}

TEST(DataTypeParserTest, NestingIsBoundedAt64Levels) {
  auto made = DataTypeParser::from_text("[[int32]]");
  ASSERT_TRUE(made.ok());
  made->next();
  EXPECT_TRUE(made->check_depth(0).ok());
  EXPECT_TRUE(made->check_depth(63).ok());
  for (int depth : {64, 65, 1000}) {
    auto checked = made->check_depth(depth);
    ASSERT_FALSE(checked.ok());
    const auto& f = parse_fields(checked.error());
    EXPECT_EQ(f.position, 1u);
    EXPECT_EQ(f.reason, "datatype nesting exceeds the limit of 64; near [[int32]]");
  }
}

TEST(DataTypeParserTest, FromTextPassesScannerErrorsOn) {
  auto made = DataTypeParser::from_text("struct<a: 'x>");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(parse_fields(made.error()).position, 10u);
  EXPECT_EQ(parse_fields(made.error()).reason, "unterminated quoted value; near struct<a: 'x>");
}

TEST(DataTypeParserTest, ArgumentEndsDependOnTheCloser) {
  auto made =
      DataTypeParser::from_text("a NOT Null NULLABLE Required 'null' [] [x ) , ; > ? ! } ] ( <");
  ASSERT_TRUE(made.ok()) << made.error().message();
  const DataTypeParser& p = *made;
  // Token index, whether it ends an argument without a closer, with ')'.
  const struct {
    std::size_t index;
    bool ends_free;
    bool ends_in_parentheses;
  } cases[] = {
      {0, false, false},   // a
      {1, true, false},    // NOT
      {2, true, false},    // Null
      {3, true, false},    // NULLABLE
      {4, true, false},    // Required
      {5, false, false},   // 'null' is quoted
      {6, true, false},    // [ followed by ]
      {7, true, false},    // ]
      {8, false, false},   // [ followed by x
      {10, true, true},    // )
      {11, true, true},    // ,
      {12, true, true},    // ;
      {13, true, false},   // >
      {14, true, false},   // ?
      {15, true, false},   // !
      {16, true, false},   // }
      {18, false, false},  // (
      {19, false, false},  // <
      {20, false, false},  // past the last token
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(p.is_argument_end(c.index, std::nullopt), c.ends_free);
    EXPECT_EQ(p.is_argument_end(c.index, ')'), c.ends_in_parentheses);
  }
  EXPECT_TRUE(p.is_argument_end(13, '>'));
}

TEST(DataTypeParserTest, UnitArgumentsStopAtTheirEnd) {
  const struct {
    std::string_view text;
    std::optional<char> closer;
    TimeUnit unit;
    std::size_t start;
    std::size_t next_token;
  } cases[] = {
      {"us Nullable", std::nullopt, TimeUnit::Microsecond, 0, 1},
      {"'milli' )", ')', TimeUnit::Millisecond, 1, 1},
      {"year to month, x", ',', TimeUnit::YearMonth, 0, 3},
      {"day_time not null", std::nullopt, TimeUnit::DayTime, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto made = DataTypeParser::from_text(c.text);
    ASSERT_TRUE(made.ok());
    auto unit = made->parse_unit_argument(c.closer, "interval unit");
    ASSERT_TRUE(unit.ok()) << unit.error().message();
    EXPECT_EQ(unit->unit, c.unit);
    EXPECT_EQ(unit->position, c.start);
    EXPECT_EQ(made->position(), c.next_token);
  }
  // Nothing before the end: "expected " and the description, at the end token
  // or the end of the text; the cursor stays.
  for (const std::string_view text : {"NULL", ""}) {
    SCOPED_TRACE(text);
    auto made = DataTypeParser::from_text(text);
    ASSERT_TRUE(made.ok());
    auto unit = made->parse_unit_argument(std::nullopt, "interval unit");
    ASSERT_FALSE(unit.ok());
    EXPECT_EQ(parse_fields(unit.error()).position, 0u);
    EXPECT_EQ(parse_fields(unit.error()).reason.substr(0, 22), "expected interval unit");
    EXPECT_EQ(made->position(), 0u);
  }
}

}  // namespace
}  // namespace vorthal::parser_datatype_parser_test
