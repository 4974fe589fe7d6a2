#include "core/codes/isin_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/codes/cusip_code.h"
#include "core/codes/sedol_code.h"
#include "core/string/ascii.h"

namespace vorthal::codes_isin_code_test {
namespace {

using namespace std::string_view_literals;

// The parsed text, or the error's message.
std::string isin_outcome(std::string_view text) {
  auto parsed = IsinCode::parse(text);
  return parsed.ok() ? std::string(parsed->text()) : parsed.error().message();
}

// Random bodies closed by the check digits of python-stdnum 2.2; the
// prefixes are random letters, not only country codes.
constexpr std::string_view ISIN_SAMPLES[] = {
    "TMBN5V4JSKO1", "BN5605255586", "LKXCFL3VCYK7", "YHJ9AC3EFE52", "OD4223127217", "WRY5XBV1WNE5",
    "CM9862780310", "QY0807828959", "GV7N4N4MUT77", "RZ5106574186", "DN8258715623", "MR5J97BY4T49",
    "FZBYX0PNHZN1", "AP3161629624", "HWOAWSKTLI43", "SB3M2Y27BN67", "ES9RSD10TIS1", "DM8UFU0XI904",
    "FBK3JQE7W191", "BC7N5BB3M445", "LWSH3ZDSRMC2", "FTIACZ52GOF4", "MW5725256353", "IY8Y7R72Q7E3",
    "PGR7LOCIWPX1", "TL6279363195", "AE4355R01161", "SD4A0H7WSIS7", "US0JJA54Y5L4", "KFKQHHRQZA45",
    "GOEVWC8UVQ25", "XK06TK7ZL993", "CGDHB8W47826", "FNX47M4M67Z7", "JFYE6416KMB9", "IP6315759124",
    "GPO7YMUPZ0U1", "WTZ3614G6I94", "OUVF00CLJ746", "RQ6Q6K9M54Y2", "MX0490464059", "HA3370284088",
    "TQ2310688984", "ZP30J117APJ1", "QWOZS87BAJM2", "KO9PQ3ABN2Q7", "ZAQAB2F0SKK4", "OK1I8BTINLJ6",
    "HA8D09U53SX4", "TJ1452449535", "HX8037455552", "XG8894LI74Z4", "ZR1851172326", "MX5355254N79",
    "WD3TE5Q82XY6", "MQ2WRL7OJ4D1", "PV3ENY309886", "MJE73GP52881", "HK1958599594", "KH0OBSOG8915",
    "GAKTHZJZ86A6", "KCJ0VJ2K6E72", "GTEKCPWBVLD0", "PVLD7D9K5DV6", "BD1049096530", "GILMF6VXG0R9",
    "EM51ZP51RNU6", "VS5195717889", "LGCGD2T3X6R3", "GQ3289639110", "VY898XPW33M6", "ZR83661842U7",
    "TA8L82T07E59", "JP1747831095", "EO5576949288", "ZXCCDURUP4T6", "ET5LK0101JF8", "WB4767438675",
    "PPAZ1Y3189Z0", "RCTXCSDN33F8", "TTPHCLWDMPQ2", "JY2525628983", "SB43OTVKTN02", "KV0778163377",
    "NJ7J9Y5IJRI4", "UG6DFC92LGG4", "MC29WZ2QULX3", "ACVV7L4IEAX7", "IP7831350562", "FENL6PT0TSN1",
    "SAOP8I1R09S2", "NHTLA1OKD5T0", "IRXSW2ICGYT7", "MS4D77WW1LE3", "MW5708592089", "LOR8OO8GS542",
    "XA0427358469", "XFG148UJYF04", "WHH90768O5O5", "AN0565466233",
};

TEST(IsinCodeTest, CheckDigitsAgreeWithReferenceTable) {
  for (const std::string_view id : ISIN_SAMPLES) {
    SCOPED_TRACE(id);
    EXPECT_EQ(IsinCode::check_digit(id.substr(0, 11)), id.back() - '0');
    EXPECT_TRUE(IsinCode::is_canonical(id));
    std::string lower(id);
    for (char& c : lower) c = ascii_lower(c);
    EXPECT_EQ(isin_outcome(lower), id);
    EXPECT_FALSE(IsinCode::is_canonical(lower));
    std::string wrong(id);
    for (char d = '0'; d <= '9'; ++d) {
      if (d == id.back()) continue;
      wrong.back() = d;
      EXPECT_EQ(IsinCode::validate(wrong), "the check digit does not close the number");
    }
  }
}

TEST(IsinCodeTest, ParsesOrNamesTheFirstBrokenRule) {
  const struct {
    std::string_view text;
    std::string_view outcome;
  } cases[] = {
      {"XS1234567896", "XS1234567896"},
      {"DE000ABC1235", "DE000ABC1235"},
      {"xs1234567896", "XS1234567896"},
      {"US0378331005", "US0378331005"},
      {"ZZ0000000008", "ZZ0000000008"},  // no country table is consulted
      {"1S1234567896", R"(invalid isin datatype: expected a two-letter prefix, got "1S1234567896")"},
      {"XS1234567895", R"(invalid isin datatype: the check digit does not close the number, got "XS1234567895")"},
      {"XS12345678-6", R"(invalid isin datatype: expected nine alphanumerics after the prefix, got "XS12345678-6")"},
      {"XS123456789X", R"(invalid isin datatype: expected a closing check digit, got "XS123456789X")"},
      {"XS123456789", R"(invalid isin datatype: expected twelve characters, got "XS123456789")"},
      {"", R"(invalid isin datatype: expected twelve characters, got "")"},
      {"XS12345678966", "invalid record value at $: expected ASCII text of at most 12 bytes, got 13 bytes"},
      {"XS1234567896\0"sv, "XS1234567896"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(isin_outcome(c.text), c.outcome);
  }
}

TEST(IsinCodeTest, ValidatorAndCheckDigitDoNotUpperCase) {
  EXPECT_EQ(IsinCode::validate("xs1234567896"), "expected a two-letter prefix");
  EXPECT_EQ(IsinCode::validate("DE000abc1235"), "the check digit does not close the number");
  EXPECT_EQ(IsinCode::check_digit("XS123456789"), 6);
  for (const std::string_view body : {"xS123456789", "1S123456789", "DE000abc123", "DE000AB-123",
                                      "XS12345678", "XS1234567890"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(IsinCode::check_digit(body), std::nullopt);
  }
}

TEST(IsinCodeTest, IsCanonicalOnlyForTheStoredSpelling) {
  EXPECT_TRUE(IsinCode::is_canonical("XS1234567896"));
  for (const std::string_view text : {"xs1234567896"sv, "XS1234567895"sv, "XS123456789"sv,
                                      "XS12345678960"sv, "XS1234567896\0"sv, "XS12345\xC3\xA9" "896"sv}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(IsinCode::is_canonical(text));
  }
}

// The national number inside an ISIN carries its own check digit: the CUSIP
// of a US ISIN and the SEDOL of a GB one are identifiers in their own right.
TEST(IsinCodeTest, NationalNumbersOfIsinsAreIdentifiers) {
  ASSERT_TRUE(IsinCode::is_canonical("US0378331005"));
  auto cusip = CusipCode::parse("US0378331005"sv.substr(2, 9));
  ASSERT_TRUE(cusip.ok()) << cusip.error().message();
  EXPECT_EQ(cusip->text(), "037833100");

  ASSERT_TRUE(IsinCode::is_canonical("GB0002634946"));
  auto sedol = SedolCode::parse("GB0002634946"sv.substr(4, 7));
  ASSERT_TRUE(sedol.ok()) << sedol.error().message();
  EXPECT_EQ(sedol->text(), "0263494");
}

}  // namespace
}  // namespace vorthal::codes_isin_code_test
