#include "core/codes/cfi_code.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/panic.h"
#include "core/quoted.h"

namespace vorthal::codes_cfi_code_test {
namespace {

using namespace std::string_view_literals;
using cfi_code_internal::CFI_GROUPS;

// The parsed text, or the error's message.
std::string parse_outcome(std::string_view text) {
  auto parsed = CfiCode::parse(text);
  return parsed.ok() ? std::string(parsed->text()) : parsed.error().message();
}

std::string merge_outcome(std::string_view a, std::string_view b) {
  const auto merged = CfiCode::merge(a, b);
  return merged ? std::string(merged->data(), merged->size()) : "none";
}

TEST(CfiCodeParse, KeepsAnyShortAsciiTextWithoutTrailingNuls) {
  const struct {
    std::string_view text;
    std::string_view kept;
  } cases[] = {
      {"ESVUFR", "ESVUFR"},
      {"ES", "ES"},
      {"", ""},
      {"ES\0\0"sv, "ES"},
      {"ESVUFR\0\0\0"sv, "ESVUFR"},
      {"\0\0"sv, ""},
      {"esvufr", "esvufr"},  // kept as given: parse does not decode
      {"GQ1 ?~", "GQ1 ?~"},
  };
  for (const auto& c : cases) {
    auto parsed = CfiCode::parse(c.text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    EXPECT_EQ(parsed->text(), c.kept);
  }
}

TEST(CfiCodeParse, RefusesWithTheAsciiCheckError) {
  const struct {
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {"ESVUFRA", "invalid record value at $: expected ASCII text of at most 6 bytes, got 7 bytes"},
      {"ESVUFRA\0"sv,
       "invalid record value at $: expected ASCII text of at most 6 bytes, got 7 bytes"},
      {"ES\xC3\xA9", "invalid record value at $: expected ASCII text of at most 6 bytes, got a "
                     "non-ASCII byte 0xC3 at 2"},
      {"E\0S"sv,
       "invalid record value at $: expected ASCII text of at most 6 bytes, got a NUL byte at 1"},
      // The NUL inside is met before the length.
      {"E\0SVUFRAB"sv,
       "invalid record value at $: expected ASCII text of at most 6 bytes, got a NUL byte at 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_outcome(c.text), c.message) << quoted(c.text);
}

TEST(CfiCodeParse, ComparesByText) {
  const CfiCode es = *CfiCode::parse("ES");
  const CfiCode esvufr = *CfiCode::parse("ESVUFR");
  EXPECT_EQ(es, *CfiCode::parse("ES\0"sv));
  EXPECT_NE(es, esvufr);
  EXPECT_LT(es, esvufr);
  EXPECT_LT(*CfiCode::parse("DBFTFR"), es);
}

TEST(CfiCodeDecode, AnswersTheLettersOfCodesTheTablesAllow) {
  // Codes checked against python-stdnum 2.2's CFI validation.
  for (std::string_view text :
       {"ESVUFR", "ESXXXX", "ESXUFR", "ELNUFR", "EPVRFR", "DBFTFR", "DBFTFB", "OCASPS", "FFICSX",
        "JFTXFP", "RWSNCA", "CBCGXQ", "MMMXXX", "TCXXXX"}) {
    const auto letters = CfiCode::decode(text);
    ASSERT_TRUE(letters.has_value()) << text;
    EXPECT_EQ(std::string_view(letters->code().data(), 6), text);
  }
  const auto esvufr = CfiCode::decode("ESVUFR");
  EXPECT_EQ(*esvufr, (CfiLetters{'E', 'S', {'V', 'U', 'F', 'R'}}));
}

TEST(CfiCodeDecode, RefusesEverythingElse) {
  for (std::string_view text : {
           "ESVUF"sv, "ESVUFRX"sv, ""sv, "ES"sv,  // not six bytes
           "esvufr"sv, "ESvUFR"sv,                // lower case
           "GXXXXX"sv, "NXXXXX"sv, "PXXXXX"sv, "QXXXXX"sv, "AXXXXX"sv, "ZXXXXX"sv,
           "FXXXXX"sv,                // F has no group X
           "OCFXXX"sv,                // F is no attribute 1 of call options
           "ELNUFQ"sv, "ESVUFA"sv,    // last attribute not allowed
           "CBCGAQ"sv,                // attribute 3 does not apply to CB
           "ES\0UFR"sv, "ES\xC3UFR"sv, "ESV UFR"sv,
       }) {
    EXPECT_FALSE(CfiCode::decode(text).has_value()) << quoted(text);
  }
}

TEST(CfiCodeDecode, TablesHaveTheShapeOfIso10962) {
  std::string categories;
  for (std::size_t i = 0; i < CFI_GROUPS.size(); ++i) {
    const auto& entry = CFI_GROUPS[i];
    if (i > 0) {
      const auto& before = CFI_GROUPS[i - 1];
      ASSERT_LT(std::pair(before.category, before.group), std::pair(entry.category, entry.group))
          << "groups out of order at " << i;
    }
    if (categories.empty() || categories.back() != entry.category) categories += entry.category;
    EXPECT_TRUE(entry.group >= 'A' && entry.group <= 'Z');
    for (std::string_view letters : entry.attributes) {
      for (std::size_t k = 0; k < letters.size(); ++k) {
        EXPECT_TRUE(letters[k] >= 'A' && letters[k] <= 'Z') << letters;
        EXPECT_NE(letters[k], 'X') << letters;
        if (k > 0) {
          EXPECT_LT(letters[k - 1], letters[k]) << letters;
        }
      }
    }
  }
  EXPECT_EQ(categories, "CDEFHIJKLMORST");
  EXPECT_EQ(CFI_GROUPS.size(), 78u);
}

TEST(CfiCodeDecode, AcceptsXAtEveryAttributePositionOfEveryGroup) {
  for (const auto& entry : CFI_GROUPS) {
    std::string code{entry.category, entry.group, 'X', 'X', 'X', 'X'};
    EXPECT_TRUE(CfiCode::decode(code).has_value()) << code;
    // Each allowed letter beside X elsewhere, and each letter not listed refused.
    for (std::size_t i = 0; i < 4; ++i) {
      for (char c = 'A'; c <= 'Z'; ++c) {
        std::string probe = code;
        probe[2 + i] = c;
        const bool allowed = c == 'X' || entry.attributes[i].find(c) != std::string_view::npos;
        EXPECT_EQ(CfiCode::decode(probe).has_value(), allowed) << probe;
      }
    }
  }
}

TEST(CfiCodeMerge, CombinesCodesOfOneGroup) {
  const struct {
    std::string_view a, b, merged;
  } cases[] = {
      {"ESXXXX", "ESVUFR", "ESVUFR"},
      {"ESVUFR", "ESNUFR", "ESXUFR"},
      {"ESVUFR", "ESVUFR", "ESVUFR"},
      {"ESVXFX", "ESXUXR", "ESVUFR"},
      {"ESVUFR", "ESNTFB", "ESXXFX"},
      {"ESXXXX", "ESXXXX", "ESXXXX"},
      // Cannot be merged: another group, another category, a code that does
      // not decode on either side.
      {"ESVUFR", "EPVRFR", "none"},
      {"ESVUFR", "DBFTFR", "none"},
      {"ESVUFR", "ESVUF", "none"},
      {"ESVUFR", "esvufr", "none"},
      {"ESVUFR", "ESVUFA", "none"},
      {"ESVUFR", "", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(merge_outcome(c.a, c.b), c.merged) << c.a << " + " << c.b;
    EXPECT_EQ(merge_outcome(c.b, c.a), c.merged) << c.b << " + " << c.a;
  }
}

TEST(CfiCodeMerge, NeverInventsALetterAndStaysValid) {
  // Every merged code decodes, and each attribute letter is X or one of the
  // two stated.
  const std::string_view codes[] = {"ESVUFR", "ESNUFR", "ESXUFR", "ESVXXX", "ESNTFB",
                                    "ESXXXX", "ESEUOR", "ESVUFN"};
  for (std::string_view a : codes) {
    for (std::string_view b : codes) {
      const auto merged = CfiCode::merge(a, b);
      ASSERT_TRUE(merged.has_value()) << a << " + " << b;
      const std::string_view m(merged->data(), merged->size());
      EXPECT_TRUE(CfiCode::decode(m).has_value()) << m;
      for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_TRUE(m[i] == 'X' || m[i] == a[i] || m[i] == b[i]) << a << " + " << b << " = " << m;
      }
      EXPECT_EQ(CfiCode::from_merged(*merged).text(), m);
    }
  }
}

TEST(CfiCodeMerge, WrappingAnUnparsableMergeIsABrokenInvariant) {
  const std::array<char, 6> broken = {'E', 'S', '\xC3', 'U', 'F', 'R'};
  try {
    (void)CfiCode::from_merged(broken);
    FAIL() << "no panic";
  } catch (const Panic& panic) {
    EXPECT_STREQ(panic.what(), "merged validated CFI codes");
  }
}

}  // namespace
}  // namespace vorthal::codes_cfi_code_test
