#include "core/codes/classification.h"

#include <algorithm>
#include <array>

#include "core/codes/cusip_code.h"
#include "core/codes/isin_code.h"
#include "core/codes/sedol_code.h"
#include "core/string/ascii.h"

namespace vorthal {

namespace {

// Whether the text begins with the prefix, ignoring ASCII letter case.
bool classification_has_prefix(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && ascii_iequals(text.substr(0, prefix.size()), prefix);
}

// Whether the text equals one of the space-separated words, ignoring ASCII
// letter case.
bool classification_is_one_of(std::string_view text, std::string_view words) {
  while (!words.empty()) {
    const std::size_t end = words.find(' ');
    if (ascii_iequals(text, words.substr(0, end))) return true;
    if (end == std::string_view::npos) break;
    words.remove_prefix(end + 1);
  }
  return false;
}

bool classification_is_option_on_futures(std::string_view cfi) {
  return cfi.size() >= 3 && ascii_lower(cfi[0]) == 'o' && ascii_lower(cfi[2]) == 'f';
}

struct ClassificationCfiPrefixRow {
  std::string_view prefix;  // empty: the option-on-futures test
  StaticText security_type;
};

constexpr ClassificationCfiPrefixRow CLASSIFICATION_CFI_SECURITY_TYPES[] = {
    {"ES", "CS"},        {"EP", "PS"},      {"ED", "DR"},       {"EU", "MF"},
    {"CI", "MF"},        {"CE", "ETF"},     {"F", "FUT"},       {"", "OOF"},
    {"O", "OPT"},        {"H", "OPT"},      {"DC", "CB"},       {"DT", "MTN"},
    {"DA", "ABS"},       {"DG", "MBS"},     {"SR", "IRS"},      {"SC", "CDS"},
    {"ST", "CMDTYSWAP"}, {"SF", "FXSWAP"},  {"IF", "FXSPOT"},   {"JF", "FXFWD"},
    {"JR", "FRA"},       {"JE", "EQFWD"},   {"LR", "REPO"},     {"LS", "SECLOAN"},
    {"TI", "INDEX"},
};

// A list of security types and the CFI code it gives; an option list gives
// one of three codes by the PutOrCall letter (call, put, neither).
struct ClassificationSecurityTypeCfiRow {
  std::string_view types;  // separated by single spaces
  StaticText cfi;
  StaticText put = "";
  StaticText neither = "";
};

constexpr ClassificationSecurityTypeCfiRow CLASSIFICATION_SECURITY_TYPE_CFI_ROWS[] = {
    {"CS", "ESXXXX"},
    {"PS", "EPXXXX"},
    {"DR", "EDXXXX"},
    {"MF MMF", "CIXXXX"},
    {"ETF", "CEXXXX"},
    {"FUT", "FXXXXX"},
    {"OPT OOP OOC", "OCXXXX", "OPXXXX", "OXXXXX"},
    {"OOF", "OCFXXX", "OPFXXX", "OXFXXX"},
    {"CB", "DCXXXX"},
    {"MTN EUMTN", "DTXXXX"},
    {"ABS", "DAXXXX"},
    {"MBS CMBS CMO TBA PFAND MPT IET MIO MPO MPP CMB", "DGXXXX"},
    {"CORP EUCORP YANK PRCORP DUAL XLINKD DIMSUMCORP", "DBXXXX"},
    {"FRN EUFRN TFRN", "DBVXXX"},
    {"TBOND TNOTE SOV EUSOV BRADY PROV CAN DIMSUMSOV TIPS", "DBXXXX"},
    {"TBILL TB CTB CP CD BA BN CL DN EUCD EUCP LQN ONITE PN STN TD XCN YCD "
     "NCD NCP JCD RCD TDR TLQN SLQN CPIB CLCP CAMM BAB BDN BNST BOX CN "
     "EUNCP EUSTLQN EUTD MN PZFJ",
     "DYXXXX"},
    {"GO REV AN COFO COFP MT RAN SPCLA SPCLO SPCLT TAN TAXA TECP TRAN VRDN VRDO TMB TMCP MCPIB",
     "DNXXXX"},
    {"IRS", "SRXXXX"},
    {"CDS", "SCXXXX"},
    {"CMDTYSWAP", "STXXXX"},
    {"FXSWAP", "SFXXXX"},
    {"FXSPOT", "IFXXXX"},
    {"FXFWD", "JFXXXX"},
    {"FRA", "JRXXXX"},
    {"EQFWD", "JEXXXX"},
    {"REPO", "LRXXXX"},
    {"SECLOAN", "LSXXXX"},
    {"INDEX", "TIXXXX"},
};

struct ClassificationProductRow {
  std::int32_t product;
  std::string_view types;  // separated by single spaces
};

constexpr ClassificationProductRow CLASSIFICATION_PRODUCT_ROWS[] = {
    {1, "EUSUPRA FAC FADN PEF SUPRA"},
    {3, "CB CORP CPP DIMSUMCORP DUAL EUCORP EUFRN FRN PRCORP STRUCT XLINKD YANK"},
    {4, "FOR FXBN FXDN FXFWD FXNDF FXNDS FXSPOT FXSWAP"},
    {5, "CS DR PS"},
    {6, "BRADY CAN CTB DIMSUMSOV EUSOV PROV SOV TB TBILL TBOND TCAL TFRN TINT TIPS TNOTE TPRN"},
    {8, "AMENDED BRIDGE DEFLTED DINP LOFC MATURED REPLACD RETIRED RVLV RVLVTRM SWING TERM WITHDRN"},
    {9, "BA BAB BDN BN BNST BOX CAMM CD CL CLCP CN CP CPIB DN EUCD EUCP EUMTN "
        "EUNCP EUSTLQN EUTD JCD LQN MMF MN MTN NCD NCP ONITE PN PZFJ RCD SLQN "
        "STN TD TDR TLQN XCN YCD"},
    {10, "ABS CMB CMBS CMO IET MBS MIO MPO MPP MPT PFAND TBA"},
    {11, "AN COFO COFP GO MCPIB MT RAN REV SPCLA SPCLO SPCLT TAN TAXA TECP TMB "
         "TMCP TRAN VRDN VRDO WAR"},
    {13, "BUYSELL COLLBSKT DVPLDG FORWARD MRGNLOAN REPO SECLOAN SECPLEDGE SFP"},
};

constexpr std::array<StaticText, 249> CLASSIFICATION_COUNTRY_CODES = {
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ",
    "BA", "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS",
    "BT", "BV", "BW", "BY", "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN",
    "CO", "CR", "CU", "CV", "CW", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE",
    "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK", "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF",
    "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS", "GT", "GU", "GW", "GY", "HK", "HM",
    "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR", "IS", "IT", "JE", "JM",
    "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA", "LB", "LC",
    "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK",
    "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA",
    "NC", "NE", "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG",
    "PH", "PK", "PL", "PM", "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW",
    "SA", "SB", "SC", "SD", "SE", "SG", "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS",
    "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO",
    "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY", "UZ", "VA", "VC", "VE", "VG", "VI",
    "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW",
};

constexpr bool classification_country_codes_are_sorted() {
  for (std::size_t i = 1; i < CLASSIFICATION_COUNTRY_CODES.size(); ++i) {
    if (!(CLASSIFICATION_COUNTRY_CODES[i - 1].view() < CLASSIFICATION_COUNTRY_CODES[i].view())) {
      return false;
    }
  }
  for (const StaticText code : CLASSIFICATION_COUNTRY_CODES) {
    if (code.view().size() != 2) return false;
  }
  return true;
}
static_assert(classification_country_codes_are_sorted());

}  // namespace

std::optional<StaticText> security_type_from_cfi(std::string_view cfi) {
  for (const ClassificationCfiPrefixRow& row : CLASSIFICATION_CFI_SECURITY_TYPES) {
    const bool holds = row.prefix.empty() ? classification_is_option_on_futures(cfi)
                                          : classification_has_prefix(cfi, row.prefix);
    if (holds) return row.security_type;
  }
  return std::nullopt;
}

char put_or_call_letter(std::optional<std::int64_t> put_or_call) {
  if (put_or_call == 1) return 'C';
  if (put_or_call == 0) return 'P';
  return 'X';
}

std::optional<StaticText> cfi_from_security_type(std::string_view security_type,
                                                 char put_or_call) {
  for (const ClassificationSecurityTypeCfiRow& row : CLASSIFICATION_SECURITY_TYPE_CFI_ROWS) {
    if (!classification_is_one_of(security_type, row.types)) continue;
    if (row.put.view().empty()) return row.cfi;
    if (put_or_call == 'C') return row.cfi;
    if (put_or_call == 'P') return row.put;
    return row.neither;
  }
  return std::nullopt;
}

std::optional<std::int32_t> product_from_security_type(
    std::optional<std::string_view> security_type, std::optional<std::string_view> cfi) {
  if (security_type) {
    for (const ClassificationProductRow& row : CLASSIFICATION_PRODUCT_ROWS) {
      if (classification_is_one_of(*security_type, row.types)) return row.product;
    }
  }
  if (cfi) {
    if (classification_has_prefix(*cfi, "E")) return 5;
    if (classification_has_prefix(*cfi, "L")) return 13;
  }
  return std::nullopt;
}

std::optional<std::int32_t> put_or_call_from_cfi(std::string_view cfi) {
  if (classification_has_prefix(cfi, "OC") || classification_has_prefix(cfi, "HC")) return 1;
  if (classification_has_prefix(cfi, "OP") || classification_has_prefix(cfi, "HP")) return 0;
  return std::nullopt;
}

std::optional<StaticText> security_id_source_of(std::string_view identifier) {
  if (IsinCode::parse(identifier).ok()) return StaticText("4");
  if (CusipCode::parse(identifier).ok()) return StaticText("1");
  if (SedolCode::parse(identifier).ok()) return StaticText("2");
  return std::nullopt;
}

std::optional<StaticText> country_of_issue(std::string_view isin) {
  if (isin.size() < 2) return std::nullopt;
  const std::string_view prefix = isin.substr(0, 2);
  const auto at = std::lower_bound(
      CLASSIFICATION_COUNTRY_CODES.begin(), CLASSIFICATION_COUNTRY_CODES.end(), prefix,
      [](StaticText code, std::string_view key) { return code.view() < key; });
  if (at == CLASSIFICATION_COUNTRY_CODES.end() || at->view() != prefix) return std::nullopt;
  return *at;
}

std::span<const StaticText> iso_country_codes() { return CLASSIFICATION_COUNTRY_CODES; }

}  // namespace vorthal
