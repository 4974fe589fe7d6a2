#include "core/codes/code_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/codes/side.h"
#include "core/error.h"

namespace vorthal::codes_code_parse_test {
namespace {

TEST(OrderStateTest, StoredValuesCodesAndNamesInThatOrder) {
  const struct {
    std::string_view text;
    std::optional<std::string_view> state;
  } cases[] = {
      {"40PARTFILL", "40PARTFILL"},
      {"1", "40PARTFILL"},
      {"Partially Filled", "40PARTFILL"},
      {"partially_filled", "40PARTFILL"},
      {"PartFill", "40PARTFILL"},
      {"40partfill", std::nullopt},  // stored values match exactly only
      {"9", "50SUSPEND"},
      {"D", "20ACCEPTED"},
      {"L", "30TRIGGER"},
      {"M", std::nullopt},
      {"a", std::nullopt},  // codes are upper case
      {"10", std::nullopt},
      {"Accepted for bidding", "20ACCEPTED"},
      {"Trade has been released to clearing", "80TRDRELS"},
      {"cancelled", "90CANCELED"},
      {"Canceled", "90CANCELED"},
      {"cancellation", std::nullopt},
      {"filled.", std::nullopt},  // other punctuation is kept
      {"", std::nullopt},
      {"00UNKNOWN", "00UNKNOWN"},
      {"95TIMEOUT", "95TIMEOUT"},
      {"timed-out", "95TIMEOUT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<SmallString> state = OrderState::parse(c.text);
    ASSERT_EQ(state.has_value(), c.state.has_value());
    if (state) {
      EXPECT_EQ(state->view(), *c.state);
    }
  }
}

TEST(OrderStateTest, StateParseRefusesWithTheQuotedText) {
  const Result<SmallString> empty = State::parse("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().kind(), ErrorKind::InvalidDataType);
  EXPECT_EQ(empty.error().message(),
            "invalid state datatype: expected a state code, name or stored value, got \"\"");
  const Result<SmallString> tab = State::parse("new\t");
  ASSERT_FALSE(tab.ok());
  EXPECT_EQ(tab.error().message(),
            "invalid state datatype: expected a state code, name or stored value, got \"new\\t\"");
  const Result<SmallString> expired = State::parse("expired");
  ASSERT_TRUE(expired.ok());
  EXPECT_EQ(expired->view(), "95EXPIRED");
}

// The text of a parsed code scalar: its code text, or a side's stored value.
std::string code_text(const Scalar& code) { return std::string(*code.as_str()); }

TEST(CodeParseTest, EachKindReadsItsCode) {
  const struct {
    ScalarTag kind;
    std::string_view text;
    std::string_view code;
  } cases[] = {
      {ScalarTag::Country, "fr", "fr"},  // kept as given
      {ScalarTag::Country, std::string_view("GB\0", 3), "GB"},
      {ScalarTag::Ccy, "EUR", "EUR"},
      {ScalarTag::Mic, "XLON", "XLON"},
      {ScalarTag::Cfi, "ESVUFR", "ESVUFR"},
      {ScalarTag::TimeInForce, "0", "0"},
      {ScalarTag::Unit, "", ""},
      {ScalarTag::Isin, "xs1234567896", "XS1234567896"},
      {ScalarTag::Cusip, "abcdef121", "ABCDEF121"},
      {ScalarTag::Sedol, "B123456", "B123456"},
      {ScalarTag::Figi, "BBG000BCD121", "BBG000BCD121"},
      {ScalarTag::Side, "sell short", "SSHORT"},
      {ScalarTag::Side, "1", "BUY"},
      {ScalarTag::State, "Partially Filled", "40PARTFILL"},
      {ScalarTag::Bloomberg, "AAPL US Equity", "AAPL US Equity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(scalar_kind_name(c.kind)) + " " + std::string(c.text));
    const Result<Scalar> parsed = parse_code_value(c.kind, c.text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    EXPECT_EQ(parsed->tag(), c.kind);
    EXPECT_EQ(code_text(*parsed), c.code);
  }
}

TEST(CodeParseTest, RefusalsNameTheKindsRule) {
  const std::string too_long(33, 'A');
  const struct {
    ScalarTag kind;
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {ScalarTag::Country, "FRA",
       "invalid record value at $: expected ASCII text of at most 2 bytes, got 3 bytes"},
      {ScalarTag::Ccy, "E\xC3\xA9",
       "invalid record value at $: expected ASCII text of at most 3 bytes, got a non-ASCII byte "
       "0xC3 at 1"},
      {ScalarTag::Unit, std::string_view("k\0g", 3),
       "invalid record value at $: expected ASCII text of at most 32 bytes, got a NUL byte at 1"},
      {ScalarTag::Isin, "XS1234567895",
       "invalid isin datatype: the check digit does not close the number, got \"XS1234567895\""},
      {ScalarTag::Cusip, "ABC",
       "invalid cusip datatype: expected nine characters, got \"ABC\""},
      {ScalarTag::Figi, "BSG000000007",
       "invalid figi datatype: expected a non-reserved prefix, got \"BSG000000007\""},
      {ScalarTag::Side, "sideways",
       "invalid side datatype: expected a side code, name or stored value, got \"sideways\""},
      {ScalarTag::State, "40partfill",
       "invalid state datatype: expected a state code, name or stored value, got \"40partfill\""},
      {ScalarTag::Bloomberg, "",
       "invalid bloomberg datatype: expected a securities identifier, got \"\""},
      {ScalarTag::Bloomberg, std::string_view("\0\0", 2),
       "invalid bloomberg datatype: expected a securities identifier, got \"\""},
      {ScalarTag::Bloomberg, too_long,
       "invalid record value at $: expected ASCII text of at most 32 bytes, got 33 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(scalar_kind_name(c.kind)) + " " + std::string(c.text));
    const Result<Scalar> parsed = parse_code_value(c.kind, c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message(), c.message);
  }
}

}  // namespace
}  // namespace vorthal::codes_code_parse_test
