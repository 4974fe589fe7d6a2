#include "core/json/json_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace vorthal::json_json_tree_test {
namespace {

std::string json_compact_or_error(std::string_view text) {
  auto tree = read_json_tree(text);
  return tree.ok() ? tree->to_compact() : "error: " + tree.error().describe();
}

TEST(JsonTreeTest, ReadsDocumentsAndWritesThemCompactly) {
  const struct {
    std::string_view text;
    std::string_view compact;
  } cases[] = {
      {" {\"a\" : [1, -2.5e+3, true, null], \"b\":{}}\n", R"({"a":[1,-2.5e+3,true,null],"b":{}})"},
      {R"("tab\tquote\"é\u00e9\ud83d\ude00")", "\"tab\\tquote\\\"éé😀\""},
      {R"({"k":1,"k":2})", R"({"k":1,"k":2})"},
      {"[]", "[]"},
      {"0", "0"},
      {"{\"a\":1} x", "error: expected the end of the document at byte 8"},
      {"[1,]", "error: expected a value at byte 3"},
      {"01", "error: expected the end of the document at byte 1"},
      {"\"\\ud800\"", "error: expected a low surrogate at byte 7"},
      {"\"a\nb\"", "error: expected no control character in a string at byte 2"},
      {"", "error: expected a value, got the end of the document at byte 0"},
      {"{\"a\" 1}", "error: expected ':' at byte 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json_compact_or_error(c.text), c.compact);
  }
}

TEST(JsonTreeTest, RefusesNestingBeyondTheLimitWithoutRecursingFurther) {
  const std::string ok =
      std::string(JSON_TREE_MAX_DEPTH, '[') + std::string(JSON_TREE_MAX_DEPTH, ']');
  EXPECT_TRUE(read_json_tree(ok).ok());
  const std::string deep(100000, '[');
  auto tree = read_json_tree(deep);
  ASSERT_FALSE(tree.ok());
  EXPECT_EQ(tree.error().reason, "JSON nesting exceeds the reader's limit");
}

TEST(JsonTreeTest, ReadsUnsigned32BitNumbersOnly) {
  const struct {
    std::string_view text;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"0", 0u},           {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
      {"-1", std::nullopt}, {"1.0", std::nullopt},       {"1e2", std::nullopt},
      {"\"5\"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tree = read_json_tree(c.text);
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(tree->as_u32(), c.value);
  }
}

TEST(JsonTreeTest, ReadJsonDocumentAppliesItsBoundsAndNamesTheFault) {
  using Code = JsonFault::Code;
  const JsonReadOptions three_values{.max_values = 3};
  const JsonReadOptions two_levels{.max_depth = 2};
  const JsonReadOptions utf8{.check_utf8 = true};
  const struct {
    std::string_view text;
    JsonReadOptions options;
    std::optional<Code> code;  // none: read
    std::size_t position;
  } cases[] = {
      {"[1,2]", three_values, std::nullopt, 0},
      {"[1,2,3]", three_values, Code::ValueCount, 5},
      // The count is checked before the value's own syntax.
      {"[1,2,x]", three_values, Code::ValueCount, 5},
      {"{\"a\":1,\"b\":2}", three_values, std::nullopt, 0},
      {"[[1]]", two_levels, std::nullopt, 0},
      {"[[[1]]]", two_levels, Code::Nesting, 2},
      {"{\"a\":{\"b\":{}}}", two_levels, Code::Nesting, 10},
      {"\"\xC3\xA9\"", utf8, std::nullopt, 0},
      {"[\"a\xE0\x80\xA0\"]", utf8, Code::Utf8, 3},
      {"{\"\xED\xA0\x80\":1}", utf8, Code::Utf8, 2},
      {"[\"a\xE0\x80\xA0\"]", JsonReadOptions{}, std::nullopt, 0},
      {"[1 2]", JsonReadOptions{}, Code::ArraySeparator, 3},
      {"[1", JsonReadOptions{}, Code::ArraySeparator, 2},
      {"{\"a\":1", JsonReadOptions{}, Code::ObjectSeparator, 6},
      {"1.", JsonReadOptions{}, Code::FractionDigit, 2},
      {"\"\\ud800\\u00zz\"", JsonReadOptions{}, Code::LowSurrogateHex, 9},
      {"\"\\ud800\\u0041\"", JsonReadOptions{}, Code::LowSurrogateRange, 13},
      {"\"\\x\"", JsonReadOptions{}, Code::Escape, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tree = read_json_document(c.text, c.options);
    if (!c.code) {
      EXPECT_TRUE(tree.ok());
      continue;
    }
    ASSERT_FALSE(tree.ok());
    EXPECT_EQ(tree.error().code, *c.code);
    EXPECT_EQ(tree.error().position, c.position);
  }
}

TEST(JsonTreeTest, ReadsOneStringLiteralAndAnswersWhereItEnds) {
  std::string out = "kept:";
  auto end = read_json_string_literal("x \"a\\nb\\u00e9\" \"rest\"", 2, out, false);
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(*end, 14u);
  EXPECT_EQ(out, "kept:a\nb\u00e9");

  std::string unused;
  auto open = read_json_string_literal("\"abc", 0, unused, false);
  ASSERT_FALSE(open.ok());
  EXPECT_EQ(open.error().code, JsonFault::Code::StringEnd);
  EXPECT_EQ(open.error().position, 4u);
}

TEST(JsonTreeTest, LineAndColumnCountLinesAndCharacters) {
  const std::string_view document = "ab\nc\u00e9 d";
  const struct {
    std::size_t position;
    std::uint64_t line;
    std::uint64_t column;
  } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {7, 2, 4}, {100, 2, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    const JsonLineColumn at = json_line_column(document, c.position);
    EXPECT_EQ(at.line, c.line);
    EXPECT_EQ(at.column, c.column);
  }
}

}  // namespace
}  // namespace vorthal::json_json_tree_test
