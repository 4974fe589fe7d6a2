#include "core/codes/sedol_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/string/ascii.h"

namespace vorthal::codes_sedol_code_test {
namespace {

using namespace std::string_view_literals;

// The parsed text, or the error's message.
std::string sedol_outcome(std::string_view text) {
  auto parsed = SedolCode::parse(text);
  return parsed.ok() ? std::string(parsed->text()) : parsed.error().message();
}

// Random bodies closed by the check digits of python-stdnum 2.2 (whose
// alphabet has no vowels, so the bodies have none).
constexpr std::string_view SEDOL_SAMPLES[] = {
    "B4622J0", "9772258", "37GV3J3", "FRDWFQ8", "0342898", "6750837",
    "4L13216", "N59VRN8", "3269240", "H1DFRG7", "TLZQZK6", "SF67W51",
    "GXC77S1", "6845409", "C5CHDK3", "BZW5WF6", "C720SX4", "MF9JXT1",
    "2VF1650", "SSW94K1", "72LZKF6", "8968315", "2535715", "7093661",
    "JVJ9D18", "9X0G5Q1", "H4YTFB0", "Q4WF1D5", "PS05X18", "JHDV7K9",
    "5996319", "X7B3XW7", "M0B7P58", "PY4P004", "66PJB83", "WSX5W55",
    "KRTW578", "2929976", "2B631T4", "3982116", "K2QN4M7", "3938465",
    "D2HK8R7", "575GM34", "11028P3", "0995355", "2694854", "37XK7S0",
    "7870HK1", "7240CG3", "5882883", "XJ57JK9", "SM1DRR0", "YXF02L7",
    "3883606", "4R57799", "9867013", "4476403", "CC8HQM9", "VGJ73N7",
    "W954213", "51GGCQ4", "8152X23", "VTWF8K1", "7136102", "R6S2DK4",
    "6943864", "K04D7P9", "7793507", "8YG2F27", "7916111", "Q303639",
    "26H71J0", "7422890", "RS2J822", "5T242P7", "67K5D65", "2L0V172",
    "6320627", "MRZL607", "9075656", "89K5L41", "5K114R2", "XB8W7M3",
    "TLNKR26", "1TSXW63", "ZHZXJD4", "5KGPF98", "8979845", "816KD26",
    "7RVNH21", "S1N9100", "LS50W60", "HW1LYJ6", "HMCHJR6", "9522721",
    "2041278", "BPC7520", "3FR0P11", "4586896",
};

TEST(SedolCodeTest, CheckDigitsAgreeWithReferenceTable) {
  for (const std::string_view id : SEDOL_SAMPLES) {
    SCOPED_TRACE(id);
    EXPECT_EQ(SedolCode::check_digit(id.substr(0, 6)), id.back() - '0');
    std::string lower(id);
    for (char& c : lower) c = ascii_lower(c);
    EXPECT_EQ(sedol_outcome(lower), id);
    std::string wrong(id);
    for (char d = '0'; d <= '9'; ++d) {
      if (d == id.back()) continue;
      wrong.back() = d;
      EXPECT_EQ(SedolCode::validate(wrong), "the check digit does not close the identifier");
    }
  }
}

TEST(SedolCodeTest, ParsesOrNamesTheFirstBrokenRule) {
  const struct {
    std::string_view text;
    std::string_view outcome;
  } cases[] = {
      {"B123456", "B123456"},
      {"b123456", "B123456"},
      {"0263494", "0263494"},
      {"A123457", "A123457"},  // vowels have their values
      {"B12345", R"(invalid sedol datatype: expected seven characters, got "B12345")"},
      {"", R"(invalid sedol datatype: expected seven characters, got "")"},
      {"B1-3456", R"(invalid sedol datatype: expected six alphanumerics before the check digit, got "B1-3456")"},
      {"B12345X", R"(invalid sedol datatype: expected a closing check digit, got "B12345X")"},
      {"B123457", R"(invalid sedol datatype: the check digit does not close the identifier, got "B123457")"},
      {"B1234567", "invalid record value at $: expected ASCII text of at most 7 bytes, got 8 bytes"},
      {"B123456\0\0\0"sv, "B123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(sedol_outcome(c.text), c.outcome);
  }
}

TEST(SedolCodeTest, CheckDigitNeedsSixValuedCharacters) {
  EXPECT_EQ(SedolCode::check_digit("B12345"), 6);
  EXPECT_EQ(SedolCode::check_digit("b12345"), std::nullopt);
  EXPECT_EQ(SedolCode::check_digit("B1234"), std::nullopt);
  EXPECT_EQ(SedolCode::check_digit("B123456"), std::nullopt);
  EXPECT_EQ(SedolCode::validate("b123456"), "the check digit does not close the identifier");
}

}  // namespace
}  // namespace vorthal::codes_sedol_code_test
