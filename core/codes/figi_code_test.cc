#include "core/codes/figi_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/string/ascii.h"

namespace vorthal::codes_figi_code_test {
namespace {

using namespace std::string_view_literals;

// The parsed text, or the error's message.
std::string figi_outcome(std::string_view text) {
  auto parsed = FigiCode::parse(text);
  return parsed.ok() ? std::string(parsed->text()) : parsed.error().message();
}

// Random bodies closed by the check digits of python-stdnum 2.2.
constexpr std::string_view FIGI_SAMPLES[] = {
    "ZPGMY6L1NS10", "TSGHX735BCJ1", "JXGWNNX341X2", "LJG760882261", "SWG685252989", "QRG457788355",
    "CGG999191374", "QZGQS3Q4J1P0", "JDG833348858", "SPG1VCGFLY27", "LJG469317807", "QCG604840654",
    "FQG756882821", "NGGXF3G0L6Y9", "HGGTYRZ5JWL9", "ZZGHR9BM0VN0", "FVG844256010", "WQG737322679",
    "PQGMLTL2C434", "FGGH4W7PW530", "XQG228308088", "LJG1XXKZ6GL6", "MCG829181346", "FSG094039442",
    "HJGHBKZXTZ76", "WMG493222134", "SRGRTGMVZFN1", "NDG8ZJJP7TY2", "BPG6LH6R5PK6", "QTG186493067",
    "CZGQZNTN06S4", "QGG464350647", "XMGL6DFZ0WC3", "DVG465981875", "HDG6R2Q96LC9", "YGG50092BZW3",
    "ZZGDX2JNWPJ0", "XSG130104499", "NDG879806003", "MPG904721372", "KZG631282354", "GTG070208266",
    "DPG906527186", "MXG903267340", "SVG5JLY1VK38", "GJG5VPB8HFP8", "HRG967059845", "XFGJSHX1LZZ0",
    "HQG337965418", "ZRGKMG7X2G70", "LFGQL2YD7NK9", "TJG305821252", "WNGP5K6K59W5", "ZCG027634890",
    "JGG789237573", "XCG363978760", "KGGQ26VP6DG4", "JMG692527575", "CCG053174398", "XGG368698652",
    "CTGQDBXL0RD7", "RXG764904689", "LKG647J73LR1", "JPG1BPFW8CY2", "CGG134547093", "THGSR1M5FH23",
    "MVG0LYWTZL39", "TTG028224741", "CMG931636082", "HGG0VB0M5HP5", "MWG497156928", "LJG606706171",
    "XTG261140637", "CWG355480230", "ZJGR2JFKWRY1", "RMGKZS8SKM95", "ZXG662C81FF0", "ZDG8ZWZ5LJK7",
    "FTG358213615", "TRG346WYDYH5", "HLGBJKQSFSP8", "RBG718169022", "LVG531592260", "WNGYLGNLQ5H8",
    "TLGMZSLX32M3", "RKG174177073", "PPG2GPHLRT45", "YSGC739LG111", "VCG935538163", "DVG05K1P2MG9",
    "QLGLYJNNNJY7", "FZG477285499", "MCG318310843", "NVG368793814", "NNG996082071", "ZHG8XBCNQ8R4",
    "FRGS9883DWJ3", "TVG1N6K8R5V1", "QFGDQ47K0GK0", "GSGYTLQ77PK7",
};

TEST(FigiCodeTest, CheckDigitsAgreeWithReferenceTable) {
  for (const std::string_view id : FIGI_SAMPLES) {
    SCOPED_TRACE(id);
    EXPECT_EQ(FigiCode::check_digit(id.substr(0, 11)), id.back() - '0');
    EXPECT_TRUE(FigiCode::is_canonical(id));
    std::string lower(id);
    for (char& c : lower) c = ascii_lower(c);
    EXPECT_EQ(figi_outcome(lower), id);
    EXPECT_FALSE(FigiCode::is_canonical(lower));
    std::string wrong(id);
    for (char d = '0'; d <= '9'; ++d) {
      if (d == id.back()) continue;
      wrong.back() = d;
      EXPECT_EQ(FigiCode::validate(wrong), "the check digit does not close the identifier");
    }
  }
}

TEST(FigiCodeTest, ParsesOrNamesTheFirstBrokenRule) {
  const struct {
    std::string_view text;
    std::string_view outcome;
  } cases[] = {
      {"BBG000000007", "BBG000000007"},
      {"BBG000BCD121", "BBG000BCD121"},
      {"bbg000bcd121", "BBG000BCD121"},
      {"YYGZZZZZZZZ2", "YYGZZZZZZZZ2"},  // Y is a consonant
      {"BBG000ABC125", R"(invalid figi datatype: expected eight consonants or digits after the prefix and G, got "BBG000ABC125")"},
      {"BBG000-BC125", R"(invalid figi datatype: expected eight consonants or digits after the prefix and G, got "BBG000-BC125")"},
      {"BSG000000007", R"(invalid figi datatype: expected a non-reserved prefix, got "BSG000000007")"},
      {"BBX000000007", R"(invalid figi datatype: expected G as the third character, got "BBX000000007")"},
      {"ABG000000007", R"(invalid figi datatype: expected a two-consonant prefix, got "ABG000000007")"},
      {"B1G000000007", R"(invalid figi datatype: expected a two-consonant prefix, got "B1G000000007")"},
      {"BBG00000000X", R"(invalid figi datatype: expected a closing check digit, got "BBG00000000X")"},
      {"BBG000000008", R"(invalid figi datatype: the check digit does not close the identifier, got "BBG000000008")"},
      {"BBG00000007", R"(invalid figi datatype: expected twelve characters, got "BBG00000007")"},
      {"", R"(invalid figi datatype: expected twelve characters, got "")"},
      {"BBG0000000070", "invalid record value at $: expected ASCII text of at most 12 bytes, got 13 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(figi_outcome(c.text), c.outcome);
  }
}

TEST(FigiCodeTest, CheckDigitRepeatsTheBodyRules) {
  EXPECT_EQ(FigiCode::check_digit("BCG00000000"), 5);
  for (const std::string_view body : {"BSG00000000", "ABG00000000", "BBX00000000", "BBG0000000A",
                                      "bbg00000000", "BBG0000000", "BBG000000000"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(FigiCode::check_digit(body), std::nullopt);
  }
  EXPECT_EQ(FigiCode::validate("bbg000000007"), "expected a two-consonant prefix");
}

TEST(FigiCodeTest, ReservedPrefixes) {
  for (const std::string_view prefix : {"BS", "BM", "GG", "GB", "GH", "KY", "VG"}) {
    SCOPED_TRACE(prefix);
    EXPECT_TRUE(FigiCode::is_reserved_prefix(prefix));
    std::string figi = std::string(prefix) + "G00000000";
    EXPECT_EQ(FigiCode::validate(figi + "0"), "expected a non-reserved prefix");
  }
  for (const std::string_view prefix : {"BB", "bs", "SB", "B", "BSX", ""}) {
    SCOPED_TRACE(prefix);
    EXPECT_FALSE(FigiCode::is_reserved_prefix(prefix));
  }
}

TEST(FigiCodeTest, IsCanonicalOnlyForTheStoredSpelling) {
  EXPECT_TRUE(FigiCode::is_canonical("BBG000BCD121"));
  for (const std::string_view text : {"bbg000bcd121"sv, "BBG000BCD120"sv, "BBG000BCD12"sv,
                                      "BBG000BCD121\0"sv, "BBG000B\xC3\x90" "121"sv}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(FigiCode::is_canonical(text));
  }
}

}  // namespace
}  // namespace vorthal::codes_figi_code_test
