#include "core/codes/check_digit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/codes/cusip_code.h"
#include "core/codes/figi_code.h"
#include "core/codes/isin_code.h"
#include "core/codes/sedol_code.h"

namespace vorthal::codes_check_digit_test {
namespace {

using namespace std::string_view_literals;

TEST(CheckDigitTest, CharacterValues) {
  EXPECT_EQ(check_char_value('0'), 0);
  EXPECT_EQ(check_char_value('9'), 9);
  EXPECT_EQ(check_char_value('A'), 10);
  EXPECT_EQ(check_char_value('Z'), 35);
  for (const char c : {'a', 'z', '*', '@', '#', ' ', '\0', '\x7f', '\xC3'}) {
    EXPECT_EQ(check_char_value(c), -1) << static_cast<int>(c);
  }
}

TEST(CheckDigitTest, AsciiStepDropsTrailingNulsAndRefusesTheRest) {
  const struct {
    std::string_view bytes;
    std::string_view outcome;
  } cases[] = {
      {"ABC\0\0"sv, "ABC"},
      {"\0\0"sv, ""},
      {"", ""},
      {"ABCDEFGHI", "ABCDEFGHI"},
      {"A\0C"sv, "invalid record value at $: expected ASCII text of at most 9 bytes, got a NUL byte at 1"},
      {"AB\xE9"sv, "invalid record value at $: expected ASCII text of at most 9 bytes, got a non-ASCII byte 0xE9 at 2"},
      {"ABCDEFGHIJ", "invalid record value at $: expected ASCII text of at most 9 bytes, got 10 bytes"},
      // A NUL is named before a non-ASCII byte, and both before the length.
      {"\xE9" "ABCDEFGHIJ\0X"sv, "invalid record value at $: expected ASCII text of at most 9 bytes, got a NUL byte at 11"},
      {"ABCDEFGHIJ\x80"sv, "invalid record value at $: expected ASCII text of at most 9 bytes, got a non-ASCII byte 0x80 at 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    auto text = check_digit_internal::ascii_text_at_most(c.bytes, 9);
    if (text.ok()) {
      EXPECT_EQ(*text, c.outcome);
    } else {
      EXPECT_EQ(text.error().kind(), ErrorKind::InvalidRecord);
      EXPECT_EQ(text.error().message(), c.outcome);
    }
  }
}

// Every parser quotes the refused text as given, escaped, so no control
// character reaches a log raw.
TEST(CheckDigitTest, ParseErrorsQuoteTheTextAsGivenAndEscaped) {
  const struct {
    Result<void> (*parse)(std::string_view);
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {[](std::string_view t) -> Result<void> { VORTHAL_TRY(CusipCode::parse(t)); return {}; },
       "ab\tc\"d\\\x01\x1b", R"(invalid cusip datatype: expected eight alphanumerics before the check digit, got "ab\tc\"d\\\u{1}\u{1b}")"},
      {[](std::string_view t) -> Result<void> { VORTHAL_TRY(SedolCode::parse(t)); return {}; },
       "b1\r\n\x7f", R"(invalid sedol datatype: expected seven characters, got "b1\r\n\u{7f}")"},
      {[](std::string_view t) -> Result<void> { VORTHAL_TRY(IsinCode::parse(t)); return {}; },
       "xs123456789\x02\0\0"sv, R"(invalid isin datatype: expected a closing check digit, got "xs123456789\u{2}")"},
      {[](std::string_view t) -> Result<void> { VORTHAL_TRY(FigiCode::parse(t)); return {}; },
       "", R"(invalid figi datatype: expected twelve characters, got "")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto parsed = c.parse(c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().kind(), ErrorKind::InvalidDataType);
    EXPECT_EQ(parsed.error().message(), c.message);
  }
}

TEST(CheckDigitTest, LongInputFailsOnItsLength) {
  const std::string long_text(1 << 20, 'A');
  auto parsed = IsinCode::parse(long_text);
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().message(),
            "invalid record value at $: expected ASCII text of at most 12 bytes, got 1048576 bytes");
}

}  // namespace
}  // namespace vorthal::codes_check_digit_test
