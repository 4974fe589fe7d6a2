#include "core/value/value_path.h"

#include <gtest/gtest.h>

#include <string>

namespace vorthal::value_value_path_test {
namespace {

TEST(ValuePathTest, NamesAreWrittenAsIdentifiersOrQuoted) {
  const struct {
    std::string_view name;
    std::string_view text;
  } cases[] = {
      {"price", ".price"},
      {"_x2", "._x2"},
      {"order id", "[\"order id\"]"},
      {"2nd", "[\"2nd\"]"},
      {"", "[\"\"]"},
      {"a\"b\\c\td", "[\"a\\\"b\\\\c\\td\"]"},
      {"\x01\x7f", "[\"\\u{1}\\u{7f}\"]"},
      {"\xc2\x85", "[\"\\u{85}\"]"},
      {"é", "[\"é\"]"},
      {"abcdefghijklmnopqrstuvwxyzABCDEF", ".abcdefghijklmnopqrstuvwxyzABCDEF"},
      {"abcdefghijklmnopqrstuvwxyzABCDEFG", "[\"abcdefghijklmnopqrstuvwxyzABCDEF…\"]"},
      // The cut never splits a character: "é" would straddle byte 32.
      {"abcdefghijklmnopqrstuvwxyzABCDEé", "[\"abcdefghijklmnopqrstuvwxyzABCDE…\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "$";
    value_path_text(text, c.name);
    EXPECT_EQ(text, "$" + std::string(c.text));
  }
}

}  // namespace
}  // namespace vorthal::value_value_path_test
