#include "core/codes/classification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace vorthal::codes_classification_test {
namespace {

using OptText = std::optional<std::string_view>;

OptText text_of(std::optional<StaticText> text) {
  if (!text) return std::nullopt;
  return text->view();
}

TEST(ClassificationTest, SecurityTypeFromCfi) {
  const struct {
    std::string_view cfi;
    OptText type;
  } cases[] = {
      {"ESVUFR", "CS"},   {"esvufr", "CS"},   {"EPVRFR", "PS"},      {"EDXXXX", "DR"},
      {"EUXXXX", "MF"},   {"CIOGEU", "MF"},   {"CEXXXX", "ETF"},     {"FFICSX", "FUT"},
      {"F", "FUT"},       {"OPFXXX", "OOF"},  {"ocfxxx", "OOF"},     {"OPAFPN", "OPT"},
      {"OCAFPN", "OPT"},  {"OP", "OPT"},      {"HCXXXX", "OPT"},     {"DCXXXX", "CB"},
      {"DTXXXX", "MTN"},  {"DAXXXX", "ABS"},  {"DGXXXX", "MBS"},     {"SRXXXX", "IRS"},
      {"SCXXXX", "CDS"},  {"STXXXX", "CMDTYSWAP"}, {"SFXXXX", "FXSWAP"}, {"IFXXXX", "FXSPOT"},
      {"JFXXXX", "FXFWD"}, {"JRXXXX", "FRA"}, {"JEXXXX", "EQFWD"},   {"LRXXXX", "REPO"},
      {"LSXXXX", "SECLOAN"}, {"TIXXXX", "INDEX"},
      // No row for these.
      {"E", std::nullopt}, {"MRCXXX", std::nullopt}, {"DBXXXX", std::nullopt},
      {"", std::nullopt},  {"\xC3\x89S", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cfi);
    EXPECT_EQ(text_of(security_type_from_cfi(c.cfi)), c.type);
  }
}

TEST(ClassificationTest, CfiFromSecurityType) {
  const struct {
    std::string_view type;
    char letter;
    OptText cfi;
  } cases[] = {
      {"CS", 'X', "ESXXXX"},   {"cs", 'C', "ESXXXX"},    {"MMF", 'X', "CIXXXX"},
      {"FUT", 'X', "FXXXXX"},  {"opt", 'C', "OCXXXX"},   {"OPT", 'P', "OPXXXX"},
      {"OPT", 'X', "OXXXXX"},  {"OOC", 'C', "OCXXXX"},   {"OOF", 'P', "OPFXXX"},
      {"OOF", 'C', "OCFXXX"},  {"OOF", 'X', "OXFXXX"},   {"EUMTN", 'X', "DTXXXX"},
      {"TFRN", 'X', "DBVXXX"}, {"TBOND", 'X', "DBXXXX"}, {"YANK", 'X', "DBXXXX"},
      {"PZFJ", 'X', "DYXXXX"}, {"MCPIB", 'X', "DNXXXX"}, {"CMB", 'X', "DGXXXX"},
      {"INDEX", 'X', "TIXXXX"},
      {"WAR", 'X', std::nullopt}, {"", 'X', std::nullopt}, {"C", 'X', std::nullopt},
      {"CSX", 'X', std::nullopt}, {"OPT ", 'C', std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.letter);
    EXPECT_EQ(text_of(cfi_from_security_type(c.type, c.letter)), c.cfi);
  }
  EXPECT_EQ(put_or_call_letter(1), 'C');
  EXPECT_EQ(put_or_call_letter(0), 'P');
  EXPECT_EQ(put_or_call_letter(2), 'X');
  EXPECT_EQ(put_or_call_letter(-1), 'X');
  EXPECT_EQ(put_or_call_letter(std::nullopt), 'X');
  // With an integer PutOrCall of 2 an option is neither call nor put.
  EXPECT_EQ(text_of(cfi_from_security_type("OPT", put_or_call_letter(2))), "OXXXXX");
}

TEST(ClassificationTest, ProductFromSecurityType) {
  const struct {
    OptText type;
    OptText cfi;
    std::optional<std::int32_t> product;
  } cases[] = {
      {"cs", std::nullopt, 5},       {"REPO", std::nullopt, 13},   {"SUPRA", std::nullopt, 1},
      {"FRN", std::nullopt, 3},      {"FXNDF", std::nullopt, 4},   {"TPRN", std::nullopt, 6},
      {"WITHDRN", std::nullopt, 8},  {"MTN", std::nullopt, 9},     {"EUMTN", std::nullopt, 9},
      {"TBA", std::nullopt, 10},     {"WAR", std::nullopt, 11},    {"SFP", std::nullopt, 13},
      {"UNKNOWN", "LRXXXX", 13},     {std::nullopt, "ESXXXX", 5},  {std::nullopt, "esxxxx", 5},
      {"CS", "LRXXXX", 5},           {std::nullopt, std::nullopt, std::nullopt},
      {"OPT", "OCXXXX", std::nullopt}, {"IRS", std::nullopt, std::nullopt},
      {"FUT", std::nullopt, std::nullopt}, {"ETF", std::nullopt, std::nullopt},
      {"MF", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type.value_or("-")) + " " + std::string(c.cfi.value_or("-")));
    EXPECT_EQ(product_from_security_type(c.type, c.cfi), c.product);
  }
}

TEST(ClassificationTest, PutOrCallFromCfi) {
  EXPECT_EQ(put_or_call_from_cfi("HCXXXX"), 1);
  EXPECT_EQ(put_or_call_from_cfi("ocxxxx"), 1);
  EXPECT_EQ(put_or_call_from_cfi("OPXXXX"), 0);
  EXPECT_EQ(put_or_call_from_cfi("HP"), 0);
  EXPECT_EQ(put_or_call_from_cfi("OMXXXX"), std::nullopt);
  EXPECT_EQ(put_or_call_from_cfi("O"), std::nullopt);
  EXPECT_EQ(put_or_call_from_cfi(""), std::nullopt);
}

TEST(ClassificationTest, SecurityIdSourceOfAnIdentifier) {
  const struct {
    std::string_view identifier;
    OptText source;
  } cases[] = {
      {"USABCDEF1219", "4"}, {"usabcdef1219", "4"}, {"ABCDEF121", "1"},  {"abcdef121", "1"},
      {"B123456", "2"},      {"USABCDEF1218", std::nullopt},             {"ABCDEF120", std::nullopt},
      {"", std::nullopt},    {"AAPL", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(text_of(security_id_source_of(c.identifier)), c.source);
  }
}

TEST(ClassificationTest, CountryOfIssue) {
  EXPECT_EQ(text_of(country_of_issue("USABCDEF1219")), "US");
  EXPECT_EQ(text_of(country_of_issue("AD0000000000")), "AD");
  EXPECT_EQ(text_of(country_of_issue("ZW0000000000")), "ZW");
  EXPECT_EQ(text_of(country_of_issue("XS1234567896")), std::nullopt);
  EXPECT_EQ(text_of(country_of_issue("EU0000000000")), std::nullopt);
  EXPECT_EQ(text_of(country_of_issue("XK0000000000")), std::nullopt);
  EXPECT_EQ(text_of(country_of_issue("us")), std::nullopt);
  EXPECT_EQ(text_of(country_of_issue("U")), std::nullopt);

  const auto codes = iso_country_codes();
  EXPECT_EQ(codes.size(), 249u);
  EXPECT_EQ(codes.front(), "AD");
  EXPECT_EQ(codes.back(), "ZW");
  for (const std::string_view late : {"AX", "BL", "BQ", "CW", "GG", "IM", "JE", "ME", "MF", "RS",
                                      "SS", "SX"}) {
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), late) != codes.end()) << late;
  }
}

}  // namespace
}  // namespace vorthal::codes_classification_test
