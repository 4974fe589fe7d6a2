#include "core/metadata/validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"

namespace vorthal {
namespace {

using Paths = std::vector<std::string>;

std::string reason_of(const Result<Paths>& result) {
  if (result.ok()) return "ok";
  const auto* fields = result.error().fields_if<ErrorKind::InvalidMetadataValue>();
  if (fields == nullptr) return "wrong kind: " + result.error().message();
  EXPECT_EQ(fields->key, "DIGEST:sources");
  return fields->reason;
}

std::string nested_arrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(FieldPathListTest, ReadsUniqueNonEmptyPathStrings) {
  const struct {
    std::string_view value;
    Paths paths;
  } cases[] = {
      {"[]", {}},
      {" [ \"a\" , \"b.c\" ] ", {"a", "b.c"}},
      {"[\"*\"]", {"*"}},
      {"[\"a\\u00e9\", \"\\ud83d\\ude00\", \"q\\\"\\\\\\/\"]", {"aé", "😀", "q\"\\/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Result<Paths> paths = validate_metadata_field_paths("DIGEST:sources", c.value);
    ASSERT_TRUE(paths.ok()) << paths.error().message();
    EXPECT_EQ(*paths, c.paths);
  }
}

TEST(FieldPathListTest, RefusalsNameTheFirstFailingRule) {
  const std::string long_string = "\"" + std::string(298, 'x') + "\"";
  const struct {
    std::string value;
    std::string reason;
  } cases[] = {
      {"[\"a\", \"a\"]", "expected each field path once, got \"a\" twice"},
      {"[\"*\", \"a\"]", "expected \"*\" alone, got it beside 1 named path(s)"},
      {"[\"*\", \"*\"]", "expected each field path once, got \"*\" twice"},
      {"[\"\"]", "expected a non-empty field path string at index 0"},
      {"[\"a\", 1]", "expected a field path string at index 1, got \"1\""},
      {"[\"a\", {\"k\" : [1.5e3, true, null, \"v\"]}]",
       "expected a field path string at index 1, got \"{\\\"k\\\":[1.5e3,true,null,\\\"v\\\"]}\""},
      {"{}", "expected a JSON array of unique non-empty field path strings, got \"{}\""},
      {"\"a\"", "expected a JSON array of unique non-empty field path strings, got \"\\\"a\\\"\""},
      {long_string, "expected a JSON array of unique non-empty field path strings, got \"\\\"" +
                        std::string(255, 'x') + "…\""},
      // Syntax is checked over the whole document before any item.
      {"[\"\", ]", "expected a JSON array of unique non-empty field path strings, got invalid "
                   "JSON: expected a value at line 1 column 6"},
      {"[", "expected a JSON array of unique non-empty field path strings, got invalid JSON: "
            "expected a value, got the end of the document at line 1 column 2"},
      {"[\"a\"] x", "expected a JSON array of unique non-empty field path strings, got invalid "
                    "JSON: trailing characters after the document at line 1 column 7"},
      {"[\"\\ud800\"]", "expected a JSON array of unique non-empty field path strings, got "
                        "invalid JSON: lone surrogate in string at line 1 column 9"},
      {"[01]", "expected a JSON array of unique non-empty field path strings, got invalid JSON: "
               "expected `,` or `]` at line 1 column 3"},
      {"[\"a\nb\"]", "expected a JSON array of unique non-empty field path strings, got invalid "
                     "JSON: control character in string at line 1 column 4"},
      // 128 levels read (the item is no string); 129 are refused.
      {"[" + nested_arrays(127) + "]", "expected a field path string at index 0, got \"" +
                                           nested_arrays(127) + "\""},
      {"[" + nested_arrays(128) + "]", "expected a JSON array of unique non-empty field path "
                                       "strings, got invalid JSON: nesting exceeds 128 levels at "
                                       "line 1 column 129"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(reason_of(validate_metadata_field_paths("DIGEST:sources", c.value)), c.reason);
  }
}

TEST(FieldPathListTest, ReaderMessagesAreCutAt64Bytes) {
  const Result<Paths> paths = validate_metadata_field_paths("DIGEST:sources", "[\"a\"");
  ASSERT_FALSE(paths.ok());
  EXPECT_EQ(paths.error().message(),
            "invalid metadata value for \"DIGEST:sources\": expected a JSON array of unique "
            "non-empty field path strings, got invalid JSON: expected `,` or `]`, got the end of "
            "the document at line 1 colum…");
  const std::string deep = std::string(200, '[') + "x";
  EXPECT_EQ(reason_of(validate_metadata_field_paths("DIGEST:sources", deep)),
            "expected a JSON array of unique non-empty field path strings, got invalid JSON: "
            "nesting exceeds 128 levels at line 1 column 129");
}

}  // namespace
}  // namespace vorthal
