// core/codes/classification.h: the fixed rules that infer one FIX description of
// an instrument from another: SecurityType (167) and CFICode (461), Product
// (460), PutOrCall (201), SecurityIDSource (22) and CountryOfIssue (470).
//
// Every rule is a pure function of texts and small integers. Security types
// and CFI texts are compared ignoring ASCII letter case; a text holding a
// non-ASCII byte equals no word.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/error.h"

namespace vorthal {

// security_type_from_cfi
//
// The SecurityType a CFI text implies, by its first letters: ES "CS", EP
// "PS", ED "DR", EU and CI "MF", CE "ETF", F "FUT", an option on futures (O,
// any letter, F) "OOF", O and H "OPT", DC "CB", DT "MTN", DA "ABS", DG "MBS",
// SR "IRS", SC "CDS", ST "CMDTYSWAP", SF "FXSWAP", IF "FXSPOT", JF "FXFWD",
// JR "FRA", JE "EQFWD", LR "REPO", LS "SECLOAN", TI "INDEX"; the first that
// holds wins. None otherwise.
std::optional<StaticText> security_type_from_cfi(std::string_view cfi);

// put_or_call_letter
//
// The letter of a PutOrCall value in a CFI code: 'C' for 1 (call), 'P' for 0
// (put), 'X' for any other number or none.
char put_or_call_letter(std::optional<std::int64_t> put_or_call);

// cfi_from_security_type
//
// The six-letter CFI code a SecurityType implies, X for what it does not
// say: "CS" "ESXXXX", "FUT" "FXXXXX", an option "OCXXXX", "OPXXXX" or
// "OXXXXX" by the PutOrCall letter, an option on futures "OCFXXX", "OPFXXX"
// or "OXFXXX", the bond, money-market and municipal families "DB...",
// "DY..." and "DN...", and the rest. These codes follow the security type
// letter by letter and need not pass CfiCode::decode ("FXXXXX" does not).
// None for a type in no list.
std::optional<StaticText> cfi_from_security_type(std::string_view security_type,
                                                 char put_or_call);

// product_from_security_type
//
// The FIX Product of a SecurityType: 1 AGENCY, 3 CORPORATE, 4 CURRENCY, 5
// EQUITY, 6 GOVERNMENT, 8 LOAN, 9 MONEYMARKET, 10 MORTGAGE, 11 MUNICIPAL, 13
// FINANCING. A type in no list, or none, falls back on the CFI text: one
// that begins with E gives 5, with L gives 13. None otherwise.
std::optional<std::int32_t> product_from_security_type(
    std::optional<std::string_view> security_type, std::optional<std::string_view> cfi);

// put_or_call_from_cfi
//
// 1 (call) for a CFI text beginning with OC or HC, 0 (put) for OP or HP;
// none otherwise.
std::optional<std::int32_t> put_or_call_from_cfi(std::string_view cfi);

// security_id_source_of
//
// The SecurityIDSource code an identifier's form shows: "4" for a text that
// parses as an ISIN, else "1" for a CUSIP, else "2" for a SEDOL (lower case
// accepted, as the parsers accept it); none otherwise.
std::optional<StaticText> security_id_source_of(std::string_view identifier);

// country_of_issue
//
// The first two characters of a canonical ISIN when they are an ISO 3166-1
// alpha-2 country code; none for other prefixes (XS, EU, QS, ...).
std::optional<StaticText> country_of_issue(std::string_view isin);

// iso_country_codes
//
// The 249 officially assigned ISO 3166-1 alpha-2 codes, sorted, "AD" to
// "ZW".
std::span<const StaticText> iso_country_codes();

}  // namespace vorthal
