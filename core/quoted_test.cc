#include "core/quoted.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vorthal::quoted_test {
namespace {

using namespace std::string_view_literals;

TEST(QuotedTest, EscapesControlInvisibleAndCombiningCharacters) {
  const struct {
    std::string_view text;
    std::string_view quoted;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"tab\tcr\rlf\nnul\0end"sv, R"("tab\tcr\rlf\nnul\0end")"},
      {R"(back\slash "quote" 'single')", R"("back\\slash \"quote\" 'single'")"},
      {"\x01\x1b\x7f", R"("\u{1}\u{1b}\u{7f}")"},
      {"\u0085 nbsp\u00a0 soft\u00ad", R"("\u{85} nbsp\u{a0} soft\u{ad}")"},
      {"e\u0301 zwj\u200d bom\ufeff ls\u2028", R"("e\u{301} zwj\u{200d} bom\u{feff} ls\u{2028}")"},
      {"private\ue000 unassigned\u0378 tag\U000e0041",
       R"("private\u{e000} unassigned\u{378} tag\u{e0041}")"},
      {"caf\u00e9 \u65e5\u672c \U0001f600 \ufffd", "\"caf\u00e9 \u65e5\u672c \U0001f600 \ufffd\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(vorthal::quoted(c.text), c.quoted);
  }
}

TEST(QuotedTest, WritesEachIllFormedSequenceAsOneReplacement) {
  const struct {
    std::string_view text;
    std::string_view quoted;
  } cases[] = {
      {"a\x80z", R"("a\u{fffd}z")"},                    // lone continuation byte
      {"a\xffz", R"("a\u{fffd}z")"},                    // never a lead byte
      {"a\xe2\x82z", R"("a\u{fffd}z")"},                // truncated, one replacement
      {"a\xe2\x82", R"("a\u{fffd}")"},                  // truncated at the end
      {"\xc0\xaf", R"("\u{fffd}\u{fffd}")"},            // overlong
      {"\xe0\x80\x80", R"("\u{fffd}\u{fffd}\u{fffd}")"},  // overlong
      {"\xed\xa0\x80", R"("\u{fffd}\u{fffd}\u{fffd}")"},  // surrogate
      {"\xf4\x90\x80\x80", R"("\u{fffd}\u{fffd}\u{fffd}\u{fffd}")"},  // above U+10FFFF
      {"\xf0\x9f\x98\"", R"("\u{fffd}\"")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(vorthal::quoted(c.text), c.quoted);
  }
}

TEST(QuotedTest, AppendsToWhatIsWritten) {
  std::string out = "key ";
  write_quoted(out, "a\"b");
  EXPECT_EQ(out, R"(key "a\"b")");
}

}  // namespace
}  // namespace vorthal::quoted_test
