#include "core/json/json_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace vorthal {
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

}  // namespace
}  // namespace vorthal
