#include "core/scalar/wire_source.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json/json_tree.h"

namespace vorthal::scalar_wire_source_test {
namespace {

// Walks a document with a source, writing what it reads as a flat trace.
template <class Source>
Result<void> trace_value(Source& source, std::string& out) {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind kind, source.peek());
  switch (kind) {
    case WireNodeKind::Null:
      VORTHAL_TRY(source.read_null());
      out += "null ";
      return {};
    case WireNodeKind::Boolean: {
      VORTHAL_ASSIGN_OR_RETURN(const bool value, source.read_bool());
      out += value ? "true " : "false ";
      return {};
    }
    case WireNodeKind::Number: {
      VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, source.read_number());
      out += "#" + std::string(text) + " ";
      return {};
    }
    case WireNodeKind::String: {
      VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, source.read_string());
      out += "'" + std::string(text) + "' ";
      return {};
    }
    case WireNodeKind::Array: {
      VORTHAL_TRY(source.begin_array());
      out += "[ ";
      while (true) {
        VORTHAL_ASSIGN_OR_RETURN(const bool more, source.next_item());
        if (!more) break;
        VORTHAL_TRY(trace_value(source, out));
      }
      out += "] ";
      return {};
    }
    case WireNodeKind::Object: {
      VORTHAL_TRY(source.begin_object());
      out += "{ ";
      while (true) {
        VORTHAL_ASSIGN_OR_RETURN(const auto key, source.next_key());
        if (!key) break;
        out += std::string(*key) + ": ";
        if (*key == "skipped") {
          VORTHAL_TRY(source.skip());
          out += "~ ";
        } else if (*key == "kept") {
          VORTHAL_ASSIGN_OR_RETURN(const auto kept, source.capture());
          out += "<" + buffered_node(kept).to_compact() + "> ";
        } else {
          VORTHAL_TRY(trace_value(source, out));
        }
      }
      out += "} ";
      return {};
    }
  }
  return {};
}

TEST(WireSourceTest, BothSourcesReadTheSameValues) {
  const std::string_view document =
      R"( {"a": [1, -2.5e3, true, false, null], "s": "tab\t \u00e9 \ud83d\ude00",)"
      R"( "skipped": {"x": [[], {}]}, "kept": {"y" : [ 1 , "z" ]}, "e": []} )";
  std::string direct;
  JsonTextSource text(document);
  ASSERT_TRUE(trace_value(text, direct).ok());
  ASSERT_TRUE(text.finish().ok());
  EXPECT_EQ(direct,
            "{ a: [ #1 #-2.5e3 true false null ] s: 'tab\t \xc3\xa9 \xf0\x9f\x98\x80' "
            "skipped: ~ kept: <{\"y\":[1,\"z\"]}> e: [ ] } ");

  const auto tree = read_json_tree(document);
  ASSERT_TRUE(tree.ok());
  std::string buffered;
  ContentSource content(*tree);
  ASSERT_TRUE(trace_value(content, buffered).ok());
  EXPECT_EQ(buffered, direct);
}

TEST(WireSourceTest, SyntaxFaultsAndNestingAreErrorsWithPositions) {
  const struct {
    std::string_view document;
    std::string_view message;
  } cases[] = {
      {"[tru]", "expected a value at line 1 column 2"},
      {"[1,]", "expected a value at line 1 column 4"},
      {"{\"a\" 1}", "expected ':' at line 1 column 6"},
      {"{1:2}", "expected an object key at line 1 column 2"},
      {"[\"a\"\n\"b\"]", "expected ',' or ']' at line 2 column 1"},
      {"[-]", "expected a digit at line 1 column 3"},
      {"[1.]", "expected a digit after '.' at line 1 column 4"},
      {"[1e+]", "expected a digit in the exponent at line 1 column 5"},
      {"[\"\\ud800\"]", "expected a low surrogate at line 1 column 9"},
      {"[[[[1]]]]", "JSON nesting exceeds the reader's limit at line 1 column 4"},
      {"[] []", "expected the end of the document at line 1 column 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    JsonTextSource source(c.document, 3);
    std::string trace;
    Result<void> read = trace_value(source, trace);
    if (read.ok()) read = source.finish();
    ASSERT_FALSE(read.ok());
    ASSERT_EQ(read.error().kind(), ErrorKind::Json);
    EXPECT_EQ(read.error().fields<ErrorKind::Json>().error.message(), c.message);
  }
  // A tree handed in is held to the same limit, counting the nesting around it.
  const auto tree = read_json_tree("[[1]]");
  ASSERT_TRUE(tree.ok());
  ContentSource inside(*tree, 2, 3);
  std::string trace;
  const Result<void> read = trace_value(inside, trace);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(), "invalid schema JSON: JSON nesting exceeds the reader's limit");
  // Errors made without a position take the source's.
  JsonTextSource source("\n  5");
  ASSERT_TRUE(source.read_number().ok());
  EXPECT_EQ(source.locate(wire_error("late")).message(), "invalid schema JSON: late at line 2 column 4");
  EXPECT_EQ(source.locate(Error::invalid_record("$", "kept")).message(),
            "invalid record value at $: kept");
}

}  // namespace
}  // namespace vorthal::scalar_wire_source_test
