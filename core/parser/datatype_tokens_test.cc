#include "core/parser/datatype_tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace vorthal::parser_datatype_tokens_test {
namespace {

DataTypeToken word(std::string text, std::size_t start, std::size_t end) {
  return {DataTypeTokenKind::Word, std::move(text), 0, '\0', start, end};
}
DataTypeToken quoted(std::string text, std::size_t start, std::size_t end) {
  return {DataTypeTokenKind::Quoted, std::move(text), 0, '\0', start, end};
}
DataTypeToken integer(std::int64_t value, std::size_t start, std::size_t end) {
  return {DataTypeTokenKind::Integer, {}, value, '\0', start, end};
}
DataTypeToken punct(char c, std::size_t at) {
  return {DataTypeTokenKind::Punctuation, {}, 0, c, at, at + 1};
}

std::string describe(const std::vector<DataTypeToken>& tokens) {
  std::string out;
  for (const auto& t : tokens) {
    out += "[" + std::to_string(static_cast<int>(t.kind)) + " ";
    switch (t.kind) {
      case DataTypeTokenKind::Word:
      case DataTypeTokenKind::Quoted: out += t.text; break;
      case DataTypeTokenKind::Integer: out += std::to_string(t.integer); break;
      case DataTypeTokenKind::Punctuation: out += t.punctuation; break;
    }
    out += " " + std::to_string(t.start) + ".." + std::to_string(t.end) + "]";
  }
  return out;
}

TEST(DataTypeTokensTest, CutsTextIntoTokens) {
  const struct {
    std::string_view text;
    std::vector<DataTypeToken> tokens;
  } cases[] = {
      {"", {}},
      {" \t\n ", {}},
      {"decimal128(38, 2)",
       {word("decimal128", 0, 10), punct('(', 10), integer(38, 11, 13), punct(',', 13),
        integer(2, 15, 16), punct(')', 16)}},
      {"struct<a:int32>",
       {word("struct", 0, 6), punct('<', 6), word("a", 7, 8), punct(':', 8),
        word("int32", 9, 14), punct('>', 14)}},
      {"!?;={}[]", {punct('!', 0), punct('?', 1), punct(';', 2), punct('=', 3), punct('{', 4),
                    punct('}', 5), punct('[', 6), punct(']', 7)}},
      // Signs belong to an integer only when a digit follows.
      {"-5", {integer(-5, 0, 2)}},
      {"+7", {integer(7, 0, 2)}},
      {"-x", {word("-x", 0, 2)}},
      {"- 5", {word("-", 0, 1), integer(5, 2, 3)}},
      {"12abc", {integer(12, 0, 2), word("abc", 2, 5)}},
      {"1-2", {integer(1, 0, 1), integer(-2, 1, 3)}},
      {"a-5 x+1", {word("a-5", 0, 3), word("x+1", 4, 7)}},
      {"007", {integer(7, 0, 3)}},
      {"-9223372036854775808", {integer(std::numeric_limits<std::int64_t>::min(), 0, 20)}},
      {"9223372036854775807", {integer(std::numeric_limits<std::int64_t>::max(), 0, 19)}},
      // Words run up to white space, punctuation or a quote; they may hold
      // any other character, multi-byte ones included.
      {"large_utf8 naïve.x", {word("large_utf8", 0, 10), word("naïve.x", 11, 19)}},
      {"a'b'c", {word("a", 0, 1), quoted("b", 1, 4), word("c", 4, 5)}},
      // Tab, no-break space and ideographic space all separate tokens.
      {"a\tb\u00a0c\u3000d", {word("a", 0, 1), word("b", 2, 3), word("c", 5, 6),
                                word("d", 9, 10)}},
      {"\u2028int32\u0085", {word("int32", 3, 8)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tokens = tokenize_datatype_text(c.text);
    ASSERT_TRUE(tokens.ok()) << tokens.error().message();
    EXPECT_EQ(describe(*tokens), describe(c.tokens));
    EXPECT_EQ(*tokens, c.tokens);
  }
}

TEST(DataTypeTokensTest, ResolvesQuotedValues) {
  const struct {
    std::string_view text;
    std::string_view value;
  } cases[] = {
      {"''", ""},
      {"'it''s'", "it's"},
      {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"`a``b`", "a`b"},
      {"\"it's `x`\"", "it's `x`"},  // other quote characters stand as they are
      {R"("a\tb")", "a\tb"},
      {R"('\"\'\\\`')", "\"'\\`"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u00e9\u00C9")", "\u00e9\u00c9"},
      {R"("\u0041\u20ac\uFFFF")", "A\u20ac\uffff"},
      {R"("\u0000")", std::string_view("\0", 1)},
      {"'int 32\n\u00e9'", "int 32\n\u00e9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tokens = tokenize_datatype_text(c.text);
    ASSERT_TRUE(tokens.ok()) << tokens.error().message();
    ASSERT_EQ(tokens->size(), 1u);
    EXPECT_EQ((*tokens)[0], quoted(std::string(c.value), 0, c.text.size()));
  }
}

TEST(DataTypeTokensTest, FailsAtTheFirstError) {
  const struct {
    std::string_view text;
    std::string_view message;
    std::uint64_t position;
  } cases[] = {
      {"x 'abc", "unterminated quoted value", 2},
      {"'it''", "unterminated quoted value", 0},
      {R"("ab\)", "unterminated escape sequence", 4},
      {R"(x "\u12)", "incomplete Unicode escape", 4},
      {R"("\u12")", "incomplete Unicode escape", 2},      // three characters left
      {R"("\u12" x)", "invalid Unicode escape", 2},       // the quote is no digit
      {R"("\u12g4")", "invalid Unicode escape", 2},
      {"\"\\u1\u00e9x\"", "invalid Unicode escape", 2},
      {R"("\ud800")", "invalid Unicode scalar", 2},
      {R"("\uDFFF")", "invalid Unicode scalar", 2},
      {R"(int32 "\x")", "unsupported escape \\x", 8},
      {"'\\\u00e9'", "unsupported escape \\\u00e9", 2},
      {"9223372036854775808", "integer parameter is outside the i64 range", 0},
      {"a(-9223372036854775809)", "integer parameter is outside the i64 range", 2},
      {"x 123456789012345678901234567890", "integer parameter is outside the i64 range", 2},
      // Bytes that are not UTF-8, wherever they stand.
      {"\xff", "unexpected character", 0},
      {"int\xc3(", "unexpected character", 3},
      {"a \xed\xa0\x80", "unexpected character", 2},  // an encoded surrogate
      {"'ab\x80'", "unexpected character", 3},
      {"'\\\xfe'", "unexpected character", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tokens = tokenize_datatype_text(c.text);
    ASSERT_FALSE(tokens.ok());
    const Error& error = tokens.error();
    ASSERT_EQ(error.kind(), ErrorKind::Parse);
    const auto& f = error.fields<ErrorKind::Parse>();
    EXPECT_EQ(f.target, "datatype");
    EXPECT_EQ(f.position, c.position);
    EXPECT_EQ(f.reason.substr(0, f.reason.find("; near ")), c.message);
  }
}

TEST(DataTypeTokensTest, ErrorsShowTheTextNearThem) {
  auto tokens = tokenize_datatype_text("struct<a: 'utf8>");
  ASSERT_FALSE(tokens.ok());
  EXPECT_EQ(tokens.error().message(),
            "invalid datatype expression at byte 10: unterminated quoted value; near "
            "struct<a: 'utf8>");
}

TEST(DataTypeTokensTest, LongTextsScanInOnePass) {
  // A quoted value and a word of a megabyte each, and many small tokens.
  const std::string long_value(1 << 20, 'v');
  std::string text = "'" + long_value + "' " + std::string(1 << 20, 'w') + " ";
  for (int i = 0; i < 100000; ++i) text += "a(1),";
  auto tokens = tokenize_datatype_text(text);
  ASSERT_TRUE(tokens.ok());
  ASSERT_EQ(tokens->size(), 2u + 5u * 100000u);
  EXPECT_EQ((*tokens)[0].text, long_value);
  EXPECT_EQ((*tokens)[1].text.size(), std::size_t{1} << 20);
}

TEST(DataTypeTokensTest, ClosingPunctuation) {
  for (char c : std::string_view(")],;>}")) EXPECT_TRUE(is_closing_punctuation(c)) << c;
  for (char c : std::string_view("([<{:=!?a ")) EXPECT_FALSE(is_closing_punctuation(c)) << c;
}

}  // namespace
}  // namespace vorthal::parser_datatype_tokens_test
