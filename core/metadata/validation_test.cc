#include "core/metadata/validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "core/quoted.h"

namespace vorthal::metadata_validation_test {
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

std::string text_reason_of(const Result<std::string>& result, std::string_view key) {
  if (result.ok()) return "ok: " + *result;
  const auto* fields = result.error().fields_if<ErrorKind::InvalidMetadataValue>();
  if (fields == nullptr) return "wrong kind: " + result.error().message();
  EXPECT_EQ(fields->key, key);
  return fields->reason;
}

TEST(FieldPathListTest, CanonicalTextOfPathLists) {
  const struct {
    Paths paths;
    std::string_view answer;  // the text, or the reason of the refusal
  } cases[] = {
      {{}, "ok: []"},
      {{"a", "b.c"}, "ok: [\"a\",\"b.c\"]"},
      {{"*"}, "ok: [\"*\"]"},
      {{"q\"\\", "t\tn\n", "c1\xc2\x85", "\xc3\xa9"},
       "ok: [\"q\\\"\\\\\",\"t\\tn\\n\",\"c1\\u0085\",\"\xc3\xa9\"]"},
      // The first failing path decides; emptiness before repetition.
      {{"a", "", "a"}, "expected a non-empty field path string at index 1"},
      {{"a", "b", "a", ""}, "expected each field path once, got \"a\" twice"},
      {{"a", "*"}, "expected \"*\" alone, got it beside 1 named path(s)"},
      {{"a", "b\xff"}, "could not encode canonical field paths: encoded JSON is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.paths));
    EXPECT_EQ(text_reason_of(validate_field_paths("TRANSFORM:sources", c.paths),
                             "TRANSFORM:sources"),
              c.answer);
  }
}

TEST(FieldPathListTest, StoredListValuesAreWrittenCompactly) {
  const struct {
    std::string_view value;
    std::string_view answer;
  } cases[] = {
      {" [ ] ", "ok: []"},
      {" [ \"a\" ,\n \"b.c\" ] ", "ok: [\"a\",\"b.c\"]"},
      {"[\"\\u00e9\\n\\/\"]", "ok: [\"\xc3\xa9\\n/\"]"},
      {"[\"a\", \"a\"]", "expected each field path once, got \"a\" twice"},
      {"[\"*\", \"a\"]", "expected \"*\" alone, got it beside 1 named path(s)"},
      {"[", "expected a JSON array of unique non-empty field path strings, got invalid JSON: "
            "expected a value, got the end of the document at line 1 column 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Result<std::string> text = validate_field_path_list_value("PARTITION:sources", c.value);
    EXPECT_EQ(text_reason_of(text, "PARTITION:sources"), c.answer);
    // The canonical text reads back as itself.
    if (text.ok()) {
      EXPECT_EQ(validate_field_path_list_value("PARTITION:sources", *text).value(), *text);
    }
  }
}

TEST(PythonNameTest, IdentifierSegments) {
  const struct {
    std::string_view text;
    bool identifier;
  } cases[] = {
      {"a_b", true},
      {"_x", true},
      {"x2", true},
      {"_", true},
      {"none", true},
      {"None_", true},
      {"\xc3\xa9", true},                  // é
      {"\xc2\xaa", true},                  // ª, the first letter above U+00A9
      {"x\xc2\xb2", true},                 // superscript two, numeric (No)
      {"\xe2\x85\xa7", true},              // roman numeral eight (Nl)
      {"\xe0\xa4\x95\xe0\xa4\xbf", true},  // Devanagari ka and vowel sign i (Alphabetic mark)
      {"\xe6\x97\xa5\xe6\x9c\xac", true},  // CJK
      {"\xf0\x9d\x90\x80", true},          // mathematical bold A, outside the BMP
      {"", false},
      {"2x", false},
      {"class", false},
      {"None", false},
      {"yield", false},
      {"a-b", false},
      {"a b", false},
      {"a.", false},
      {"a$", false},
      {"a\x7f", false},
      {"\xc2\xa9", false},                 // ©, U+00A9
      {"\xc2\xb1", false},                 // ± (Sm)
      {"x\xc2\xa0", false},                // no-break space
      {"x\xe3\x80\x80", false},            // ideographic space (White_Space)
      {"x\xe2\x80\xa8", false},            // line separator
      {"x\xcc\x81", false},                // combining acute accent (Mn, not Alphabetic)
      {"x\xe2\x82\xac", false},            // euro sign (Sc)
      {"\xf0\x9f\x98\x80", false},         // emoji
      {"x\xff", false},                    // ill-formed UTF-8
      {"x\xc3", false},                    // truncated UTF-8
      {"\xef\xbc\x91x", true},             // a fullwidth digit is no ASCII digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_python_identifier(c.text), c.identifier);
  }
  EXPECT_FALSE(is_python_identifier_extended_char(U'a'));
  EXPECT_FALSE(is_python_identifier_extended_char(0xA9));
  EXPECT_TRUE(is_python_identifier_extended_char(0xAA));
  EXPECT_FALSE(is_python_identifier_extended_char(0x10FFFF));
}

TEST(PythonNameTest, DottedModulesAndQualifiedNames) {
  const struct {
    std::string_view value;
    bool module;
    bool qualname;
  } cases[] = {
      {"a.b_c", true, true},
      {"pkg", true, true},
      {"caf\xc3\xa9.models", true, true},
      {"Outer.<locals>.Inner", false, true},
      {"<locals>", false, true},
      {"Outer.<Locals>", false, false},
      {"Outer.<locals>x", false, false},
      {"", false, false},
      {"a..b", false, false},
      {"a.", false, false},
      {".a", false, false},
      {".", false, false},
      {"1a", false, false},
      {"a.class", false, false},
      {"a-b", false, false},
      {"a b", false, false},
      {"a.b c", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Result<void> module = validate_python_module(c.value);
    EXPECT_EQ(module.ok(), c.module);
    if (!module.ok()) {
      const auto& fields = module.error().fields<ErrorKind::InvalidMetadataValue>();
      EXPECT_EQ(fields.key, "PYTHON:module");
      EXPECT_EQ(fields.reason, "expected a dotted Python module path, got " + quoted(c.value));
    }
    const Result<void> qualname = validate_python_qualname(c.value);
    EXPECT_EQ(qualname.ok(), c.qualname);
    if (!qualname.ok()) {
      const auto& fields = qualname.error().fields<ErrorKind::InvalidMetadataValue>();
      EXPECT_EQ(fields.key, "PYTHON:qualname");
      EXPECT_EQ(fields.reason, "expected a dotted Python qualified name, got " + quoted(c.value));
    }
  }
  // A long value is shown cut to 256 bytes at a character boundary.
  const std::string long_value = std::string(255, 'x') + "\xc3\xa9-" + std::string(40, 'y');
  EXPECT_EQ(validate_python_module(long_value).error().message(),
            "invalid metadata value for \"PYTHON:module\": expected a dotted Python module path, "
            "got \"" + std::string(255, 'x') + "…\"");
}

}  // namespace
}  // namespace vorthal::metadata_validation_test
