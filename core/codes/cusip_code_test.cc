#include "core/codes/cusip_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/string/ascii.h"

namespace vorthal::codes_cusip_code_test {
namespace {

using namespace std::string_view_literals;

// The parsed text, or the error's message.
std::string cusip_outcome(std::string_view text) {
  auto parsed = CusipCode::parse(text);
  return parsed.ok() ? std::string(parsed->text()) : parsed.error().message();
}

// Random bodies closed by the check digits of python-stdnum 2.2.
constexpr std::string_view CUSIP_SAMPLES[] = {
    "0VXJ42Q74", "6OATNCDR4", "YRXXG5800", "838602670", "IVUGPO7T6", "1FGI69559",
    "XS3JOC8O7", "957559255", "47469J6O6", "IIXIO7L11", "7AQ152W15", "IMAAWMTS5",
    "UL4BGAL01", "RW0R54736", "0TNAOAE98", "291162980", "WME1SCSU8", "8WQ6X1LH3",
    "Y2JW2F7L1", "268378627", "6T7U6BH00", "008654782", "004263042", "G31NCIFU2",
    "XH10SLQX0", "354024903", "I9MT53C84", "2527NE2F0", "901255539", "PN9MR7TV3",
    "20I62L917", "C8TG6KME0", "N6YS000Y0", "Q2JVRSP94", "U0P2NFN11", "511223364",
    "457432748", "626071468", "012992632", "8256R6990", "PINA0D3Y2", "I4P829I82",
    "F31UZVMM3", "725130330", "294753132", "XJI128N40", "92L87UK77", "U95NX1QA5",
    "62M269791", "D1CZ87753", "628075368", "DNK7PS910", "NI5050T62", "230542359",
    "628136269", "RY9B2YQ00", "2M9V291X9", "104564281", "01Q936O09", "835098484",
    "621858679", "FWK6OU9M0", "2BZX8O418", "209828359", "042518282", "GX6UW4TX3",
    "291401602", "SJINUQT17", "6N1UE9755", "BKBQRSJ21", "563997022", "302169479",
    "FS04TM9Z0", "794148783", "V9HW1POG2", "7VHQ2Y202", "631672623", "7C9QUWQX8",
    "926922816", "9RPSUY6Y7", "348539602", "932658198", "832769863", "C1OHHFJP6",
    "791599632", "O49DWUHK6", "174654632", "PC52V8QL3", "NSR4RSTT3", "168662047",
    "217803972", "735669129", "YPZ361CR4", "D6T393498", "M15404U59", "4B1NGV1S4",
    "B27042B07", "206585770", "D79423HM0", "979455748",
};

TEST(CusipCodeTest, CheckDigitsAgreeWithReferenceTable) {
  for (const std::string_view id : CUSIP_SAMPLES) {
    SCOPED_TRACE(id);
    EXPECT_EQ(CusipCode::check_digit(id.substr(0, 8)), id.back() - '0');
    std::string lower(id);
    for (char& c : lower) c = ascii_lower(c);
    EXPECT_EQ(cusip_outcome(lower), id);
    std::string wrong(id);
    for (char d = '0'; d <= '9'; ++d) {
      if (d == id.back()) continue;
      wrong.back() = d;
      EXPECT_EQ(CusipCode::validate(wrong), "the check digit does not close the identifier");
    }
  }
}

TEST(CusipCodeTest, ParsesOrNamesTheFirstBrokenRule) {
  const struct {
    std::string_view text;
    std::string_view outcome;
  } cases[] = {
      {"abcdef121", "ABCDEF121"},
      {"037833100", "037833100"},
      {"ABCDEF121\0\0"sv, "ABCDEF121"},
      {"ABCDEF120", R"(invalid cusip datatype: the check digit does not close the identifier, got "ABCDEF120")"},
      {"ABCDEF12X", R"(invalid cusip datatype: expected a closing check digit, got "ABCDEF12X")"},
      {"ABC", R"(invalid cusip datatype: expected nine characters, got "ABC")"},
      {"", R"(invalid cusip datatype: expected nine characters, got "")"},
      {"ABC*EF121", R"(invalid cusip datatype: expected eight alphanumerics before the check digit, got "ABC*EF121")"},
      {"ABC@EF121", R"(invalid cusip datatype: expected eight alphanumerics before the check digit, got "ABC@EF121")"},
      {"ABC#EF121", R"(invalid cusip datatype: expected eight alphanumerics before the check digit, got "ABC#EF121")"},
      {"ABCDEF1210", "invalid record value at $: expected ASCII text of at most 9 bytes, got 10 bytes"},
      {"ABC\0EF121"sv, "invalid record value at $: expected ASCII text of at most 9 bytes, got a NUL byte at 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(cusip_outcome(c.text), c.outcome);
  }
}

TEST(CusipCodeTest, ValidatorAndCheckDigitDoNotUpperCase) {
  // Lower-case letters pass the body rule but have no value.
  EXPECT_EQ(CusipCode::validate("abcdef121"), "the check digit does not close the identifier");
  EXPECT_EQ(CusipCode::check_digit("abcdef12"), std::nullopt);
  EXPECT_EQ(CusipCode::check_digit("ABCDEF12"), 1);
  EXPECT_EQ(CusipCode::check_digit("ABCDEF1"), std::nullopt);
  EXPECT_EQ(CusipCode::check_digit("ABCDEF123"), std::nullopt);
  EXPECT_EQ(CusipCode::check_digit("ABC*EF12"), std::nullopt);
}

}  // namespace
}  // namespace vorthal::codes_cusip_code_test
