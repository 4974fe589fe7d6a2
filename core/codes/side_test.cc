#include "core/codes/side.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/panic.h"

namespace vorthal::codes_side_test {
namespace {

TEST(SideTest, MembersKeepTheirOrderStoredValuesAndCodes) {
  const struct {
    std::string_view stored;
    char code;  // '\0': none
  } expected[] = {
      {"UNKNOWN", '\0'}, {"BUY", '1'},      {"SELL", '2'},     {"BUYMINUS", '3'},
      {"SELLPLUS", '4'}, {"SSHORT", '5'},   {"SSHORTEX", '6'}, {"UNDISC", '7'},
      {"CROSS", '8'},    {"CROSSSH", '9'},  {"CROSSSHX", 'A'}, {"ASDEF", 'B'},
      {"OPPOSITE", 'C'}, {"SUBSCR", 'D'},   {"REDEEM", 'E'},   {"LEND", 'F'},
      {"BORROW", 'G'},   {"SELLUND", 'H'},
  };
  static_assert(std::size(expected) == Side::COUNT);
  for (std::uint8_t i = 0; i < Side::COUNT; ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.stored);
    const Side side = *Side::from_index(i);
    EXPECT_EQ(side.index(), i);
    EXPECT_EQ(side.name(), e.stored);
    EXPECT_EQ(side_name(i), e.stored);
    EXPECT_LE(e.stored.size(), Side::STORED_WIDTH);
    if (e.code == '\0') {
      EXPECT_EQ(side.fix_code(), std::nullopt);
    } else {
      EXPECT_EQ(side.fix_code(), e.code);
      EXPECT_EQ(Side::from_code(std::string(1, e.code)), side);
    }
    // Every stored value reads back as its side.
    EXPECT_EQ(Side::from_code(e.stored), side);
  }
  EXPECT_EQ(Side::from_index(18), std::nullopt);
  EXPECT_THROW(side_name(18), Panic);
}

TEST(SideTest, FromCodeReadsStoredValuesCodesAndFoldedNames) {
  const struct {
    std::string_view text;
    std::optional<Side> side;
  } cases[] = {
      {"1", Side::Buy},
      {"H", Side::SellUndisclosed},
      {"A", Side::CrossShortExempt},
      {"0", std::nullopt},
      {"I", std::nullopt},
      {"h", std::nullopt},
      {"BUY", Side::Buy},
      {"buy", Side::Buy},
      {"Buy", Side::Buy},
      {"BuY ", Side::Buy},
      {"SSHORT", Side::SellShort},
      {"sshort", Side::SellShort},
      {"sell short", Side::SellShort},
      {"Sell Short", Side::SellShort},
      {"sell_short", Side::SellShort},
      {"SELL-SHORT", Side::SellShort},
      {"short", std::nullopt},
      {"UNKNOWN", Side::Unknown},
      {"unknown", Side::Unknown},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"cross short exempt", Side::CrossShortExempt},
      {"sellundisclosed", Side::SellUndisclosed},
      {"as-defined", Side::AsDefined},
      {"subscribe", Side::Subscribe},
      // Folding drops only spaces, hyphens and underscores.
      {"buy\t", std::nullopt},
      {"b.uy", std::nullopt},
      // Longer than any name once folded, and non-ASCII.
      {"sell short exempt and more besides", std::nullopt},
      {"s\xC3\xA9ll", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Side::from_code(c.text), c.side);
  }
}

TEST(SideTest, ParseNamesTheRefusedTextQuotedAndEscaped) {
  EXPECT_EQ(*Side::parse("2"), Side::Sell);
  const struct {
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {"short", "invalid side datatype: expected a side code, name or stored value, got \"short\""},
      {"", "invalid side datatype: expected a side code, name or stored value, got \"\""},
      {"a\"b\\c\n\x01",
       "invalid side datatype: expected a side code, name or stored value, got "
       "\"a\\\"b\\\\c\\n\\u{1}\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto side = Side::parse(c.text);
    ASSERT_FALSE(side.ok());
    EXPECT_EQ(side.error().kind(), ErrorKind::InvalidDataType);
    EXPECT_EQ(side.error().message(), c.message);
  }
}

}  // namespace
}  // namespace vorthal::codes_side_test
