#include "core/codes/security_id.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorthal::codes_security_id_test {
namespace {

using namespace std::string_view_literals;

SecurityIdSource source_of(std::string_view text) { return *SecurityIdSource::parse(text); }

SecurityId id_of(std::string_view source, std::string_view identifier) {
  return *SecurityId::make(source_of(source), identifier);
}

// ---- Sources

TEST(SecurityIdSourceTest, EveryKnownSourceReadsBackByCodeNameAndFixCode) {
  const std::string_view fix_codes = "123456789ABCDEFGHIJKLMNPQRSTUVWXY";
  ASSERT_EQ(fix_codes.size(), SecurityIdSource::KNOWN_COUNT);
  for (std::uint8_t code = 1; code <= SecurityIdSource::KNOWN_COUNT; ++code) {
    const SecurityIdSource source = *SecurityIdSource::from_code(code);
    const std::string name(source.name());
    SCOPED_TRACE(name);
    EXPECT_EQ(source.code(), code);
    EXPECT_FALSE(source.is_custom());
    EXPECT_EQ(source.fix_code(), fix_codes[code - 1]);
    EXPECT_EQ(source_of(std::string(1, fix_codes[code - 1])), source);
    EXPECT_EQ(source_of(name), source);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    EXPECT_EQ(SecurityIdSource::lookup_alias(lower), source.name());
    EXPECT_EQ(source_of(lower).code(), code);
    EXPECT_EQ(SecurityIdSource::max_identifier_len(name), source.max_identifier_len());
  }
  EXPECT_EQ(SecurityIdSource::from_code(0), std::nullopt);
  EXPECT_EQ(SecurityIdSource::from_code(34), std::nullopt);
}

TEST(SecurityIdSourceTest, LongestIdentifiersFollowTheSource) {
  const struct {
    std::string_view name;
    std::size_t max;
  } cases[] = {{"ISIN", 12}, {"FIGI", 12}, {"CUSIP", 9}, {"VALOR", 9}, {"SEDOL", 7},
               {"WKN", 6},   {"ISOCCY", 3}, {"ISOCTRY", 2}, {"RIC", 32}, {"MYVENDOR", 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SecurityIdSource::max_identifier_len(c.name), c.max);
    EXPECT_EQ(source_of(c.name).max_identifier_len(), c.max);
  }
}

TEST(SecurityIdSourceTest, ParseResolvesCodesNamesAliasesAndCustomSources) {
  const std::string custom32(32, 'Q');
  const struct {
    std::string_view text;
    std::string_view name;
    bool custom;
  } cases[] = {
      {"4", "ISIN", false},
      {" 4 ", "ISIN", false},
      {"\t4\r\n\f", "ISIN", false},
      {"isin", "ISIN", false},
      {"Isin", "ISIN", false},
      {"ISIN", "ISIN", false},
      {"A", "BLOOMBERG", false},
      {"N", "REDENTITY", false},
      {"P", "REDPAIR", false},
      {"Y", "DTI", false},
      {"Bloomberg Symbol", "BLOOMBERG", false},
      {"bloomberg-symbol", "BLOOMBERG", false},
      {"BBG_SYMB", "BLOOMBERG", false},
      {"ISIN Number", "ISIN", false},
      {"Wertpapier", "WKN", false},
      {"valoren", "VALOR", false},
      {"Legal Entity Identifier", "LEI", false},
      // No code O, no lower-case code characters, no numbers as codes.
      {"O", "O", true},
      {"a", "A", true},
      {"10", "10", true},
      {"33", "33", true},
      {"ticker symbol", "TICKER SYMBOL", true},
      {" my-Vendor ", "MY-VENDOR", true},
      {custom32, custom32, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto source = SecurityIdSource::parse(c.text);
    ASSERT_TRUE(source.ok()) << source.error().message();
    EXPECT_EQ(source->name(), c.name);
    EXPECT_EQ(source->is_custom(), c.custom);
    EXPECT_EQ(source->fix_code().has_value(), !c.custom);
  }
}

TEST(SecurityIdSourceTest, ParseRefusalsNameTheTextAndTheFault) {
  const std::string long33(33, 'Q');
  const std::string expected_33 =
      "invalid record value at " + long33 +
      ": expected a security identifier source of 1 to 32 ASCII bytes, got 33 bytes";
  const struct {
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {"  ", "invalid record value at   : expected a security identifier source of 1 to 32 "
             "ASCII bytes, got \"\""},
      {"", "invalid record value at : expected a security identifier source of 1 to 32 ASCII "
           "bytes, got \"\""},
      {long33, expected_33},
      {"Ticker", "invalid record value at Ticker: a ticker is the name a person knows an "
                 "instrument by, not a security identifier source: state it through set_ticker"},
      {" TICKER ", "invalid record value at  TICKER : a ticker is the name a person knows an "
                   "instrument by, not a security identifier source: state it through set_ticker"},
      // A path with bytes that are not printable ASCII is written quoted.
      {"is\xC3\xADn", "invalid record value at \"is\xC3\xADn\": expected a security identifier "
                      "source of 1 to 32 ASCII bytes, got a non-ASCII byte 0xC3 at 2"},
      {"\v4", "invalid record value at \"\\u{b}4\": expected a security identifier source of 1 "
              "to 32 ASCII bytes, got a control byte 0x0B at 0"},
      {"A\nB", "invalid record value at \"A\\nB\": expected a security identifier source of 1 "
               "to 32 ASCII bytes, got a control byte 0x0A at 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto source = SecurityIdSource::parse(c.text);
    ASSERT_FALSE(source.ok());
    EXPECT_EQ(source.error().kind(), ErrorKind::InvalidRecord);
    EXPECT_EQ(source.error().message(), c.message);
  }
}

TEST(SecurityIdSourceTest, FieldNamesImplyASourceOrNone) {
  const struct {
    std::string_view name;
    std::optional<std::string_view> source;
  } cases[] = {
      {"ISIN", "ISIN"},
      {"#ISIN", "ISIN"},
      {"#isin", "ISIN"},
      {"Security_ISIN", "ISIN"},
      {"isin_code", "ISIN"},
      {"isincode", "ISIN"},
      {"SecurityCusipId", "CUSIP"},
      {"sedolid", "SEDOL"},
      {"sedol number", "SEDOL"},
      {"valornumber", "VALOR"},
      {"bloomberg symbol", "BLOOMBERG"},
      {"LegalEntityIdentifier", "LEI"},
      {"SecurityIDSource", std::nullopt},
      {"SecurityID", std::nullopt},
      {"security", std::nullopt},
      {"code", std::nullopt},
      {"id", std::nullopt},
      {"Symbol", std::nullopt},
      {"ticker", std::nullopt},
      {"symbol_ticker", std::nullopt},
      {"underlyingisin", std::nullopt},
      {"UnderlyingSecurityID", std::nullopt},
      {"LegSecurityID", std::nullopt},
      {"ContraISIN", std::nullopt},
      {"relatedisin", std::nullopt},
      {"benchmark_isin", std::nullopt},
      {"fruitcode", std::nullopt},
      {"", std::nullopt},
      {"##isin", std::nullopt},
      {std::string_view("isin-------------------------------------------------------------------"
                        "-----code"),
       "ISIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto source = SecurityIdSource::from_field_name(c.name);
    if (c.source) {
      ASSERT_TRUE(source.has_value());
      EXPECT_EQ(source->name(), *c.source);
    } else {
      EXPECT_EQ(source, std::nullopt);
    }
  }
  // A name that folds to more than any alias allows names no source.
  EXPECT_EQ(SecurityIdSource::from_field_name(std::string(100, 'x') + "isin"), std::nullopt);
}

TEST(SecurityIdSourceTest, AliasesAreLookedUpExactlyOnceFolded) {
  EXPECT_EQ(SecurityIdSource::lookup_alias("bbgsymb"), "BLOOMBERG");
  EXPECT_EQ(SecurityIdSource::lookup_alias("financialinstrumentglobalidentifier"), "FIGI");
  EXPECT_EQ(SecurityIdSource::lookup_alias("wertpapier"), "WKN");
  EXPECT_EQ(SecurityIdSource::lookup_alias("isinnumber"), "ISIN");
  EXPECT_EQ(SecurityIdSource::lookup_alias("ISIN"), std::nullopt);
  EXPECT_EQ(SecurityIdSource::lookup_alias("isin "), std::nullopt);
  EXPECT_EQ(SecurityIdSource::lookup_alias("isi"), std::nullopt);
  EXPECT_EQ(SecurityIdSource::lookup_alias(""), std::nullopt);
}

TEST(SecurityIdSourceTest, CheckIdentifierAppliesTheSourcesRule) {
  const std::string long33(33, 'x');
  const struct {
    std::string_view source;
    std::string_view value;
    std::string_view message;  // empty: accepted
  } cases[] = {
      {"VALOR", "123456789", ""},
      {"VALOR", "1", ""},
      {"VALOR", "0", "invalid record value at VALOR: expected a VALOR code, got \"0\", not one "
                     "to nine digits without a leading zero"},
      {"VALOR", "0123", "invalid record value at VALOR: expected a VALOR code, got \"0123\", not "
                        "one to nine digits without a leading zero"},
      {"VALOR", "1234567890", "invalid record value at VALOR: expected a VALOR code, got "
                              "\"1234567890\", not one to nine digits without a leading zero"},
      {"WKN", "a1b2c3", ""},
      {"WKN", "A1B2C3", ""},
      {"WKN", "I00000", "invalid record value at WKN: expected a WKN code, got \"I00000\", not "
                        "six of [0-9A-HJ-NP-Z]"},
      {"WKN", "A1B2C", "invalid record value at WKN: expected a WKN code, got \"A1B2C\", not six "
                       "of [0-9A-HJ-NP-Z]"},
      {"ISOCCY", "EUR", ""},
      {"ISOCCY", "EURO", "invalid record value at ISOCCY: expected a ISOCCY code, got 4 bytes, "
                         "over the 3 the source allows"},
      {"RIC", "N/A", "invalid record value at RIC: expected a RIC code, got \"N/A\", which states "
                     "nothing"},
      {"ISIN", "none", "invalid record value at ISIN: expected a ISIN code, got \"none\", which "
                       "states nothing"},
      {"RIC", "", "invalid record value at RIC: expected a RIC code, got \"\", which states "
                  "nothing"},
      {"MYVENDOR", "[N/A]", "invalid record value at MYVENDOR: expected a MYVENDOR code, got "
                            "\"[N/A]\", which states nothing"},
      {"RIC", "AAPL.OQ", ""},
      {"RIC", "AA\tPL", "invalid record value at RIC: expected a RIC code, got a control byte "
                        "0x09 at 2"},
      {"RIC", "caf\xC3\xA9", "invalid record value at RIC: expected a RIC code, got a non-ASCII "
                             "byte 0xC3 at 3"},
      {"MYVENDOR", long33, "invalid record value at MYVENDOR: expected a MYVENDOR code, got 33 "
                           "bytes, over the 32 the source allows"},
      {"CUSIP", "abcdef121", ""},
      {"CUSIP", "ABCDEF120", "invalid cusip datatype: the check digit does not close the "
                             "identifier, got \"ABCDEF120\""},
      {"SEDOL", "B123456", ""},
      {"FIGI", "BBG000BCD121", ""},
      {"ISIN", "XS1234567895", "invalid isin datatype: the check digit does not close the "
                               "number, got \"XS1234567895\""},
      {"ISIN", "XS12345678960", "invalid record value at $: expected ASCII text of at most 12 "
                                "bytes, got 13 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + ":" + std::string(c.value));
    const auto checked = SecurityIdSource::check_identifier(source_of(c.source), c.value);
    if (c.message.empty()) {
      EXPECT_TRUE(checked.ok()) << checked.error().message();
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error().message(), c.message);
    }
  }
}

TEST(SecurityIdSourceTest, SmallHelpers) {
  for (const std::string_view nothing : {"", "n/a", "N/A", "none", "NONE", "null", "Null",
                                         "[n/a]", "[N/A]"}) {
    EXPECT_TRUE(is_null_marker(nothing)) << nothing;
  }
  for (const std::string_view something : {" ", "na", "n/a ", "nil", "[na]", "nullx"}) {
    EXPECT_FALSE(is_null_marker(something)) << something;
  }
  EXPECT_EQ(describe_unprintable("printable ~ ASCII"), std::nullopt);
  EXPECT_EQ(describe_unprintable("ab\x7F"), "a control byte 0x7F at 2");
  EXPECT_EQ(describe_unprintable("\x1F"), "a control byte 0x1F at 0");
  EXPECT_EQ(describe_unprintable("x\xFFy\x01"), "a non-ASCII byte 0xFF at 1");
  EXPECT_EQ(describe_unprintable("\0"sv), "a control byte 0x00 at 0");
}

// ---- Stored ids

TEST(SecurityIdTest, KnownSourcesStoreTheirCodeByte) {
  const SecurityId isin = id_of("ISIN", "  usabcdef1219\t");
  EXPECT_EQ(isin.bytes(), "\x04USABCDEF1219");
  EXPECT_EQ(isin.value(), "USABCDEF1219");
  EXPECT_EQ(isin.source_name(), "ISIN");
  EXPECT_EQ(isin.source(), SecurityIdSource(SecurityIdSource::Isin));

  // Only the check-digit codes and WKN are upper-cased.
  EXPECT_EQ(id_of("EXCHSYMB", "aapl").value(), "aapl");
  EXPECT_EQ(id_of("WKN", "a1b2c3").value(), "A1B2C3");
  EXPECT_EQ(id_of("FIGI", "bbg000bcd121").value(), "BBG000BCD121");
  // A vertical tab is not trimmed and is refused as a control byte.
  EXPECT_FALSE(SecurityId::make(source_of("RIC"), "\vAAPL").ok());
  // A code is kept as its parse reads it: trailing NULs are not stored.
  const SecurityId cusip = id_of("CUSIP", "abcdef121\0\0"sv);
  EXPECT_EQ(cusip.bytes(), "\x01" "ABCDEF121");
}

TEST(SecurityIdTest, CustomSourcesStoreTheirName) {
  const SecurityId id = id_of("myvendor", "X1");
  EXPECT_EQ(id.bytes(), "\x7F\x08MYVENDORX1");
  EXPECT_EQ(id.bytes().size(), 12u);
  EXPECT_EQ(id.source_name(), "MYVENDOR");
  EXPECT_EQ(id.value(), "X1");
  EXPECT_TRUE(id.source().is_custom());
  EXPECT_EQ(id.source(), source_of("MYVENDOR"));

  // The largest id: a 32-byte name and a 32-byte identifier.
  const std::string name(32, 'N');
  const std::string value(32, 'v');
  const SecurityId largest = id_of(name, value);
  EXPECT_EQ(largest.bytes().size(), SecurityId::MAX_SIZE);
  EXPECT_EQ(largest.source_name(), name);
  EXPECT_EQ(largest.value(), value);
}

TEST(SecurityIdTest, MakePassesTheCheckErrorOn) {
  const auto refused = SecurityId::make(source_of("ISIN"), "XS1234567895");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidDataType);
  const auto blank = SecurityId::make(source_of("CUSIP"), "   ");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error().message(),
            "invalid record value at CUSIP: expected a CUSIP code, got \"\", which states nothing");
}

TEST(SecurityIdTest, NationalNumbersFromIsins) {
  const struct {
    std::string_view isin;
    std::optional<std::string_view> source;
    std::string_view value;
  } cases[] = {
      {"USABCDEF1219", "CUSIP", "ABCDEF121"},
      {"GB00B1234566", "SEDOL", "B123456"},
      {"IE00B1234566", "SEDOL", "B123456"},
      {"GB12B1234561", std::nullopt, ""},  // no 00 after the prefix
      {"CH0012345671", "VALOR", "1234567"},
      {"CH0000000007", std::nullopt, ""},  // nine zeros
      {"DE000ABC1235", "WKN", "ABC123"},
      {"DE000IBC1237", std::nullopt, ""},  // I is no WKN letter
      {"USABCDEF1201", std::nullopt, ""},  // the embedded CUSIP's digit is wrong
      {"USABCDEF1218", std::nullopt, ""},  // the ISIN's digit is wrong
      {"usabcdef1219", std::nullopt, ""},  // not canonical
      {"FR0000120271", std::nullopt, ""},
      {"XS1234567896", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isin);
    const auto id = SecurityId::national_from_isin(c.isin);
    if (c.source) {
      ASSERT_TRUE(id.has_value());
      EXPECT_EQ(id->source_name(), *c.source);
      EXPECT_EQ(id->value(), c.value);
    } else {
      EXPECT_FALSE(id.has_value());
    }
  }
}

// ---- The set of an instrument's ids

std::vector<std::string> source_names(const SecurityIds& ids) {
  std::vector<std::string> names;
  for (const SecurityId& id : ids) names.emplace_back(id.source_name());
  return names;
}

TEST(SecurityIdsTest, IdsAreOrderedBySourceNameOnePerSource) {
  SecurityIds ids;
  EXPECT_TRUE(ids.insert(id_of("ISIN", "USABCDEF1219")));
  EXPECT_TRUE(ids.insert(id_of("CUSIP", "ABCDEF121")));
  EXPECT_TRUE(ids.insert(id_of("BLOOMBERG", "AAPL US Equity")));
  EXPECT_EQ(source_names(ids), (std::vector<std::string>{"BLOOMBERG", "CUSIP", "ISIN"}));

  EXPECT_FALSE(ids.insert(id_of("ISIN", "XS1234567896")));
  EXPECT_EQ(ids.get("ISIN")->value(), "USABCDEF1219");

  // Custom sources share the order; a prefix sorts first.
  EXPECT_TRUE(ids.insert(id_of("ISINX", "1")));
  EXPECT_TRUE(ids.insert(id_of("ISI", "2")));
  EXPECT_TRUE(ids.insert(id_of("AAA", "3")));
  EXPECT_EQ(source_names(ids), (std::vector<std::string>{"AAA", "BLOOMBERG", "CUSIP", "ISI",
                                                         "ISIN", "ISINX"}));
  const auto at = ids.position("CUSIP");
  EXPECT_TRUE(at.found);
  EXPECT_EQ(at.index, 2u);
  const auto gap = ids.position("DUTCH");
  EXPECT_FALSE(gap.found);
  EXPECT_EQ(gap.index, 3u);
}

TEST(SecurityIdsTest, SetReplacesADifferentId) {
  SecurityIds ids;
  EXPECT_TRUE(ids.set(id_of("ISIN", "USABCDEF1219")));
  EXPECT_FALSE(ids.set(id_of("ISIN", "usabcdef1219")));
  EXPECT_TRUE(ids.set(id_of("ISIN", "XS1234567896")));
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids.get("4")->value(), "XS1234567896");
}

TEST(SecurityIdsTest, GetResolvesTheSourceText) {
  SecurityIds ids;
  ids.insert(id_of("ISIN", "USABCDEF1219"));
  ids.insert(id_of("myvendor", "X1"));
  for (const std::string_view text : {"4", "isin", "ISIN", " Isin Number "}) {
    ASSERT_NE(ids.get(text), nullptr) << text;
    EXPECT_EQ(ids.get(text)->source_name(), "ISIN");
  }
  ASSERT_NE(ids.get("MyVendor"), nullptr);
  EXPECT_EQ(ids.get("MyVendor")->value(), "X1");
  EXPECT_EQ(ids.get("ticker"), nullptr);
  EXPECT_EQ(ids.get(""), nullptr);
  EXPECT_EQ(ids.get("RIC"), nullptr);
}

TEST(SecurityIdsTest, IterExceptSkipsIsinAndTheNamedSources) {
  SecurityIds ids;
  ids.insert(id_of("ISIN", "USABCDEF1219"));
  ids.insert(id_of("CUSIP", "ABCDEF121"));
  ids.insert(id_of("RIC", "AAPL.OQ"));
  const std::string_view except[] = {"RIC"};
  std::vector<std::string> seen;
  for (const SecurityId& id : ids.iter_except(except)) seen.emplace_back(id.source_name());
  EXPECT_EQ(seen, std::vector<std::string>{"CUSIP"});
  seen.clear();
  for (const SecurityId& id : ids.iter_except({})) seen.emplace_back(id.source_name());
  EXPECT_EQ(seen, (std::vector<std::string>{"CUSIP", "RIC"}));
}

TEST(SecurityIdsTest, AddNationalFromIsin) {
  SecurityIds ids;
  ids.add_national_from_isin();
  EXPECT_TRUE(ids.empty());

  ids.insert(id_of("ISIN", "USABCDEF1219"));
  ids.add_national_from_isin();
  EXPECT_EQ(source_names(ids), (std::vector<std::string>{"CUSIP", "ISIN"}));
  EXPECT_EQ(ids.get("CUSIP")->value(), "ABCDEF121");

  // A CUSIP already stated stays.
  SecurityIds stated;
  stated.insert(id_of("ISIN", "USABCDEF1219"));
  stated.insert(id_of("CUSIP", "00000000" "0"));
  stated.add_national_from_isin();
  EXPECT_EQ(stated.get("CUSIP")->value(), "000000000");

  // An ISIN without a national number adds nothing.
  SecurityIds french;
  french.insert(id_of("ISIN", "FR0000120271"));
  french.add_national_from_isin();
  EXPECT_EQ(french.size(), 1u);
}

}  // namespace
}  // namespace vorthal::codes_security_id_test
