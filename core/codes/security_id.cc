#include "core/codes/security_id.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/codes/cusip_code.h"
#include "core/codes/figi_code.h"
#include "core/codes/isin_code.h"
#include "core/codes/sedol_code.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/string/ascii.h"

namespace vorthal {

namespace {

struct KnownSecurityIdSource {
  StaticText name;
  std::string_view lower;
  char fix;
  std::uint8_t max_identifier_len;
};

// Row r - 1 holds the source of code r.
constexpr std::array<KnownSecurityIdSource, SecurityIdSource::KNOWN_COUNT>
    SECURITY_ID_KNOWN_SOURCES = {{
#define X(Member, code, fix, name, lower, max) {StaticText(name), lower, fix, max},
    VORTHAL_FOR_EACH_SECURITY_ID_SOURCE(X)
#undef X
}};

constexpr bool security_id_known_sources_are_consistent() {
  for (std::size_t i = 0; i < SECURITY_ID_KNOWN_SOURCES.size(); ++i) {
    const auto& row = SECURITY_ID_KNOWN_SOURCES[i];
    const std::string_view name = row.name;
    if (name.size() != row.lower.size() || name.size() > SecurityIdSource::MAX_NAME_LEN) {
      return false;
    }
    for (std::size_t j = 0; j < name.size(); ++j) {
      if (ascii_lower(name[j]) != row.lower[j]) return false;
    }
    if (row.max_identifier_len > SecurityIdSource::MAX_IDENTIFIER_LEN) return false;
  }
  return true;
}
static_assert(security_id_known_sources_are_consistent());

const KnownSecurityIdSource& security_id_known_source_row(std::uint8_t code) {
  VORTHAL_CHECK(code >= 1 && code <= SecurityIdSource::KNOWN_COUNT,
                "a security identifier source code outside 1 to 33");
  return SECURITY_ID_KNOWN_SOURCES[code - 1];
}

// ---- The alias table: folded spellings and the source they name.

struct SecurityIdSourceAlias {
  std::string_view alias;
  std::uint8_t code;
};

// The spellings besides the lower-cased canonical names; some repeat one.
constexpr SecurityIdSourceAlias SECURITY_ID_SOURCE_EXTRA_ALIASES[] = {
    {"bbgsymb", SecurityIdSource::Bloomberg},
    {"belgian", SecurityIdSource::Belgian},
    {"bloombergsymbol", SecurityIdSource::Bloomberg},
    {"cftccommoditycode", SecurityIdSource::Cftc},
    {"clearinghouse", SecurityIdSource::ClearingHouse},
    {"common", SecurityIdSource::Common},
    {"consolidatedtapeassociation", SecurityIdSource::Cta},
    {"cusip", SecurityIdSource::Cusip},
    {"digitaltokenidentifier", SecurityIdSource::Dti},
    {"dutch", SecurityIdSource::Dutch},
    {"exchangesymbol", SecurityIdSource::ExchSymb},
    {"fidessainstrumentmnemonic", SecurityIdSource::Fim},
    {"figi", SecurityIdSource::Figi},
    {"financialinstrumentglobalidentifier", SecurityIdSource::Figi},
    {"indexname", SecurityIdSource::Index},
    {"isdacommodityreferenceprice", SecurityIdSource::IsdaCommodity},
    {"isdafpmlspecification", SecurityIdSource::FpmlSpec},
    {"isdafpmlurl", SecurityIdSource::FpmlUrl},
    {"isin", SecurityIdSource::Isin},
    {"isinnumber", SecurityIdSource::Isin},
    {"isocountrycode", SecurityIdSource::IsoCtry},
    {"isocurrencycode", SecurityIdSource::IsoCcy},
    {"legalentityidentifier", SecurityIdSource::Lei},
    {"lei", SecurityIdSource::Lei},
    {"letterofcredit", SecurityIdSource::Loc},
    {"marketplaceassignedidentifier", SecurityIdSource::MktAssigned},
    {"markitredentityclip", SecurityIdSource::RedEntity},
    {"markitredpairclip", SecurityIdSource::RedPair},
    {"optionpricereportingauthority", SecurityIdSource::Opra},
    {"quik", SecurityIdSource::Quik},
    {"ric", SecurityIdSource::Ric},
    {"riccode", SecurityIdSource::Ric},
    {"sedol", SecurityIdSource::Sedol},
    {"sicovam", SecurityIdSource::Sicovam},
    {"synthetic", SecurityIdSource::Synthetic},
    {"uniformsymbol", SecurityIdSource::Umtf},
    {"valoren", SecurityIdSource::Valor},
    {"wertpapier", SecurityIdSource::Wkn},
};

constexpr std::size_t SECURITY_ID_SOURCE_ALIAS_ROWS =
    SecurityIdSource::KNOWN_COUNT + std::size(SECURITY_ID_SOURCE_EXTRA_ALIASES);
static_assert(SECURITY_ID_SOURCE_ALIAS_ROWS == 71);

struct SecurityIdSourceAliasTable {
  std::array<SecurityIdSourceAlias, SECURITY_ID_SOURCE_ALIAS_ROWS> rows{};
  std::size_t size = 0;
};

// The canonical names lower-cased, then the extra aliases, sorted by bytes;
// of rows with an equal alias the first is kept. Built by the compiler, so it
// is ready before any thread asks.
constexpr SecurityIdSourceAliasTable build_security_id_source_aliases() {
  std::array<SecurityIdSourceAlias, SECURITY_ID_SOURCE_ALIAS_ROWS> all{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < SECURITY_ID_KNOWN_SOURCES.size(); ++i) {
    all[n++] = {SECURITY_ID_KNOWN_SOURCES[i].lower, static_cast<std::uint8_t>(i + 1)};
  }
  for (const SecurityIdSourceAlias& extra : SECURITY_ID_SOURCE_EXTRA_ALIASES) all[n++] = extra;
  // A stable insertion sort: equal aliases keep their order, so the first
  // stays first.
  for (std::size_t i = 1; i < n; ++i) {
    const SecurityIdSourceAlias row = all[i];
    std::size_t j = i;
    for (; j > 0 && row.alias < all[j - 1].alias; --j) all[j] = all[j - 1];
    all[j] = row;
  }
  SecurityIdSourceAliasTable table;
  for (std::size_t i = 0; i < n; ++i) {
    if (table.size > 0 && table.rows[table.size - 1].alias == all[i].alias) continue;
    table.rows[table.size++] = all[i];
  }
  return table;
}

constexpr SecurityIdSourceAliasTable SECURITY_ID_SOURCE_ALIASES =
    build_security_id_source_aliases();

// The code an already folded text names, or 0.
std::uint8_t security_id_source_alias_code(std::string_view folded) noexcept {
  const auto first = SECURITY_ID_SOURCE_ALIASES.rows.begin();
  const auto last = first + static_cast<std::ptrdiff_t>(SECURITY_ID_SOURCE_ALIASES.size);
  const auto at = std::lower_bound(
      first, last, folded,
      [](const SecurityIdSourceAlias& row, std::string_view key) { return row.alias < key; });
  if (at == last || at->alias != folded) return 0;
  return at->code;
}

// ---- Folding without allocating.

// The longest folded text that can name a source, with room for the
// "security" prefix and a suffix that from_field_name strips.
constexpr std::size_t SECURITY_ID_FOLD_CAPACITY = 64;

// The text without ' ', '-' and '_', ASCII capitals lower-cased, in the
// buffer; none when it takes more than the buffer, since no source is named
// by so long a text.
std::optional<std::string_view> fold_security_id_source_text(
    std::string_view text, std::array<char, SECURITY_ID_FOLD_CAPACITY>& buffer) noexcept {
  std::size_t size = 0;
  for (const char b : text) {
    if (b == ' ' || b == '-' || b == '_') continue;
    if (size == buffer.size()) return std::nullopt;
    buffer[size++] = ascii_lower(b);
  }
  return std::string_view(buffer.data(), size);
}

constexpr bool security_id_aliases_fit_the_fold_buffer() {
  for (std::size_t i = 0; i < SECURITY_ID_SOURCE_ALIASES.size; ++i) {
    if (SECURITY_ID_SOURCE_ALIASES.rows[i].alias.size() + 8 + 6 > SECURITY_ID_FOLD_CAPACITY) {
      return false;
    }
  }
  return true;
}
static_assert(security_id_aliases_fit_the_fold_buffer());

// ---- Small text helpers.

constexpr bool is_security_id_blank(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

std::string_view trim_security_id_blanks(std::string_view text) {
  while (!text.empty() && is_security_id_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_security_id_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_security_id_printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

Error security_id_source_parse_error(std::string_view text, std::string reason) {
  // The path is the text as given; text that would carry control or
  // non-ASCII bytes into a message is written in its quoted form.
  std::string path = is_security_id_printable(text) ? std::string(text) : quoted(text);
  return Error::invalid_record(std::move(path), std::move(reason));
}

Error security_id_source_size_error(std::string_view text, std::string_view fault) {
  std::string reason = "expected a security identifier source of 1 to ";
  reason += std::to_string(SecurityIdSource::MAX_NAME_LEN);
  reason += " ASCII bytes, got ";
  reason += fault;
  return security_id_source_parse_error(text, std::move(reason));
}

Error security_id_identifier_error(std::string_view source, std::string_view detail) {
  std::string reason = "expected a ";
  reason += source;
  reason += " code, got ";
  reason += detail;
  return Error::invalid_record(source, std::move(reason));
}

Error security_id_quoted_identifier_error(std::string_view source, std::string_view value,
                                          std::string_view why) {
  std::string detail = quoted(value);
  detail += why;
  return security_id_identifier_error(source, detail);
}

bool security_id_is_valor_number(std::string_view value) {
  return !value.empty() && value.size() <= 9 && value[0] != '0' &&
         std::all_of(value.begin(), value.end(), is_ascii_digit);
}

bool security_id_is_wkn_number(std::string_view value) {
  if (value.size() != 6) return false;
  return std::all_of(value.begin(), value.end(), [](char c) {
    const char u = is_ascii_lower(c) ? static_cast<char>(c - 32) : c;
    return is_ascii_digit(u) || (is_ascii_upper(u) && u != 'I' && u != 'O');
  });
}

bool security_id_starts_with_any(std::string_view text,
                                 std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [text](std::string_view p) { return text.starts_with(p); });
}

}  // namespace

// ---- SecurityIdSource

std::optional<SecurityIdSource> SecurityIdSource::from_code(std::uint8_t code) noexcept {
  if (code < 1 || code > KNOWN_COUNT) return std::nullopt;
  return SecurityIdSource(static_cast<Code>(code));
}

SecurityIdSource SecurityIdSource::custom(std::string_view name) noexcept {
  SecurityIdSource source(Cusip);
  source.code_ = 0;
  source.custom_size_ = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), source.custom_.begin());
  return source;
}

std::string_view SecurityIdSource::name() const noexcept {
  if (is_custom()) return {custom_.data(), custom_size_};
  return SECURITY_ID_KNOWN_SOURCES[code_ - 1].name;
}

std::optional<char> SecurityIdSource::fix_code() const noexcept {
  if (is_custom()) return std::nullopt;
  return SECURITY_ID_KNOWN_SOURCES[code_ - 1].fix;
}

std::size_t SecurityIdSource::max_identifier_len() const noexcept {
  if (is_custom()) return MAX_IDENTIFIER_LEN;
  return SECURITY_ID_KNOWN_SOURCES[code_ - 1].max_identifier_len;
}

std::size_t SecurityIdSource::max_identifier_len(std::string_view name) noexcept {
  for (const KnownSecurityIdSource& row : SECURITY_ID_KNOWN_SOURCES) {
    if (row.name == name) return row.max_identifier_len;
  }
  return MAX_IDENTIFIER_LEN;
}

std::optional<StaticText> SecurityIdSource::lookup_alias(std::string_view folded) noexcept {
  const std::uint8_t code = security_id_source_alias_code(folded);
  if (code == 0) return std::nullopt;
  return SECURITY_ID_KNOWN_SOURCES[code - 1].name;
}

Result<SecurityIdSource> SecurityIdSource::parse(std::string_view text) {
  const std::string_view t = trim_security_id_blanks(text);
  if (t.size() == 1) {
    for (std::size_t i = 0; i < SECURITY_ID_KNOWN_SOURCES.size(); ++i) {
      if (SECURITY_ID_KNOWN_SOURCES[i].fix == t[0]) {
        return SecurityIdSource(static_cast<Code>(i + 1));
      }
    }
  }
  for (std::size_t i = 0; i < SECURITY_ID_KNOWN_SOURCES.size(); ++i) {
    if (ascii_iequals(SECURITY_ID_KNOWN_SOURCES[i].name, t)) {
      return SecurityIdSource(static_cast<Code>(i + 1));
    }
  }
  std::array<char, SECURITY_ID_FOLD_CAPACITY> buffer;
  if (const auto folded = fold_security_id_source_text(t, buffer)) {
    if (const std::uint8_t code = security_id_source_alias_code(*folded); code != 0) {
      return SecurityIdSource(static_cast<Code>(code));
    }
  }
  if (t.empty()) return security_id_source_size_error(text, "\"\"");
  if (const auto fault = describe_unprintable(t)) {
    return security_id_source_size_error(text, *fault);
  }
  if (t.size() > MAX_NAME_LEN) {
    return security_id_source_size_error(text, std::to_string(t.size()) + " bytes");
  }
  if (ascii_iequals(t, "ticker")) {
    return security_id_source_parse_error(
        text,
        "a ticker is the name a person knows an instrument by, not a security identifier "
        "source: state it through set_ticker");
  }
  std::array<char, MAX_NAME_LEN> upper;
  std::transform(t.begin(), t.end(), upper.begin(),
                 [](char c) { return is_ascii_lower(c) ? static_cast<char>(c - 32) : c; });
  return custom(std::string_view(upper.data(), t.size()));
}

std::optional<SecurityIdSource> SecurityIdSource::from_field_name(std::string_view name) {
  if (name.starts_with('#')) name.remove_prefix(1);
  std::array<char, SECURITY_ID_FOLD_CAPACITY> buffer;
  const auto folded = fold_security_id_source_text(name, buffer);
  if (!folded) return std::nullopt;
  const std::string_view f = *folded;
  const auto lookup = [](std::string_view text) -> std::optional<SecurityIdSource> {
    const std::uint8_t code = security_id_source_alias_code(text);
    if (code == 0) return std::nullopt;
    return SecurityIdSource(static_cast<Code>(code));
  };
  if (auto hit = lookup(f)) return hit;
  if (f == "ticker" || f == "symbol" || f == "symbolticker" ||
      security_id_starts_with_any(f, {"leg", "underlying", "contra", "related", "benchmark"})) {
    return std::nullopt;
  }
  std::string_view r = f;
  if (f.starts_with("security")) {
    r = f.substr(8);
    if (r.empty()) return std::nullopt;
    if (auto hit = lookup(r)) return hit;
  }
  for (const std::string_view suffix : {"code", "id", "number"}) {
    if (r.size() > suffix.size() && r.ends_with(suffix)) {
      return lookup(r.substr(0, r.size() - suffix.size()));
    }
  }
  return std::nullopt;
}

Result<void> SecurityIdSource::check_identifier(const SecurityIdSource& source,
                                                std::string_view value) {
  const std::string_view name = source.name();
  if (is_null_marker(value)) {
    return security_id_quoted_identifier_error(name, value, ", which states nothing");
  }
  switch (source.code()) {
    case Cusip: {
      VORTHAL_TRY(CusipCode::parse(value));
      return {};
    }
    case Sedol: {
      VORTHAL_TRY(SedolCode::parse(value));
      return {};
    }
    case Isin: {
      VORTHAL_TRY(IsinCode::parse(value));
      return {};
    }
    case Figi: {
      VORTHAL_TRY(FigiCode::parse(value));
      return {};
    }
    case Valor:
      if (security_id_is_valor_number(value)) return {};
      return security_id_quoted_identifier_error(
          name, value, ", not one to nine digits without a leading zero");
    case Wkn:
      if (security_id_is_wkn_number(value)) return {};
      return security_id_quoted_identifier_error(name, value, ", not six of [0-9A-HJ-NP-Z]");
    default:
      break;
  }
  if (const auto fault = describe_unprintable(value)) {
    return security_id_identifier_error(name, *fault);
  }
  if (const std::size_t max = source.max_identifier_len(); value.size() > max) {
    std::string detail = std::to_string(value.size());
    detail += " bytes, over the ";
    detail += std::to_string(max);
    detail += " the source allows";
    return security_id_identifier_error(name, detail);
  }
  return {};
}

// ---- SecurityId

Result<SecurityId> SecurityId::make(const SecurityIdSource& source, std::string_view identifier) {
  const std::string_view trimmed = trim_security_id_blanks(identifier);
  // The checked codes are stored as their parse spells them, parsed once.
  std::string_view stored = trimmed;
  std::array<char, 12> canonical;
  const auto keep_code = [&](auto parsed) -> Result<void> {
    if (!parsed.ok()) return std::move(parsed).error();
    const std::string_view text = parsed->text();
    std::copy(text.begin(), text.end(), canonical.begin());
    stored = std::string_view(canonical.data(), text.size());
    return {};
  };
  if (is_null_marker(trimmed)) {
    VORTHAL_TRY(SecurityIdSource::check_identifier(source, trimmed));
  }
  switch (source.code()) {
    case SecurityIdSource::Cusip: VORTHAL_TRY(keep_code(CusipCode::parse(trimmed))); break;
    case SecurityIdSource::Sedol: VORTHAL_TRY(keep_code(SedolCode::parse(trimmed))); break;
    case SecurityIdSource::Isin: VORTHAL_TRY(keep_code(IsinCode::parse(trimmed))); break;
    case SecurityIdSource::Figi: VORTHAL_TRY(keep_code(FigiCode::parse(trimmed))); break;
    default: VORTHAL_TRY(SecurityIdSource::check_identifier(source, trimmed)); break;
  }
  const std::size_t name_part = source.is_custom() ? 2 + source.name().size() : 1;
  VORTHAL_CHECK(stored.size() <= SecurityIdSource::MAX_IDENTIFIER_LEN,
                "a checked identifier longer than any source allows");
  SecurityId id;
  std::size_t n = 0;
  if (source.is_custom()) {
    const std::string_view name = source.name();
    id.bytes_[n++] = static_cast<char>(CUSTOM_SOURCE_MARK);
    id.bytes_[n++] = static_cast<char>(name.size());
    n = static_cast<std::size_t>(std::copy(name.begin(), name.end(), id.bytes_.begin() + n) -
                                 id.bytes_.begin());
  } else {
    id.bytes_[n++] = static_cast<char>(source.code());
  }
  VORTHAL_CHECK(n == name_part, "a security id source part of the wrong size");
  const bool upper = source.code() == SecurityIdSource::Wkn;
  for (const char c : stored) {
    id.bytes_[n++] = upper && is_ascii_lower(c) ? static_cast<char>(c - 32) : c;
  }
  id.size_ = static_cast<std::uint8_t>(n);
  VORTHAL_CHECK(std::all_of(id.bytes_.begin(), id.bytes_.begin() + n,
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }),
                "ASCII");
  return id;
}

std::size_t SecurityId::source_part_size() const {
  VORTHAL_CHECK(size_ >= 1, "a security id without a source");
  const auto first = static_cast<std::uint8_t>(bytes_[0]);
  if (first != CUSTOM_SOURCE_MARK) {
    VORTHAL_CHECK(first >= 1 && first <= SecurityIdSource::KNOWN_COUNT,
                  "a security id source code outside 1 to 33");
    return 1;
  }
  VORTHAL_CHECK(size_ >= 2, "a security id custom source without its length");
  const std::size_t part = 2 + static_cast<std::uint8_t>(bytes_[1]);
  VORTHAL_CHECK(part <= size_, "a security id custom source running past its end");
  return part;
}

std::string_view SecurityId::value() const { return bytes().substr(source_part_size()); }

std::string_view SecurityId::source_name() const {
  const std::size_t part = source_part_size();
  if (part == 1) return security_id_known_source_row(static_cast<std::uint8_t>(bytes_[0])).name;
  return bytes().substr(2, part - 2);
}

SecurityIdSource SecurityId::source() const {
  const std::size_t part = source_part_size();
  if (part == 1) return SecurityIdSource(static_cast<SecurityIdSource::Code>(bytes_[0]));
  return SecurityIdSource::custom(bytes().substr(2, part - 2));
}

std::optional<SecurityId> SecurityId::national_from_isin(std::string_view isin) {
  if (!IsinCode::is_canonical(isin)) return std::nullopt;
  const std::string_view prefix = isin.substr(0, 2);
  SecurityIdSource source = SecurityIdSource::Cusip;
  std::string_view number;
  if (prefix == "US" || prefix == "CA") {
    number = isin.substr(2, 9);
  } else if (prefix == "GB" || prefix == "IE" || prefix == "GG" || prefix == "JE" ||
             prefix == "IM") {
    if (isin.substr(2, 2) != "00") return std::nullopt;
    source = SecurityIdSource::Sedol;
    number = isin.substr(4, 7);
  } else if (prefix == "DE") {
    if (isin.substr(2, 3) != "000") return std::nullopt;
    source = SecurityIdSource::Wkn;
    number = isin.substr(5, 6);
  } else if (prefix == "CH" || prefix == "LI") {
    source = SecurityIdSource::Valor;
    number = isin.substr(2, 9);
    while (!number.empty() && number.front() == '0') number.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  auto id = make(source, number);
  if (!id.ok()) return std::nullopt;
  return *std::move(id);
}

// ---- SecurityIds

SecurityIds::Position SecurityIds::position(std::string_view source_name) const {
  std::size_t low = 0;
  std::size_t high = ids_.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::string_view name = ids_[mid].source_name();
    if (name == source_name) return {true, mid};
    if (name < source_name) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return {false, low};
}

bool SecurityIds::insert(const SecurityId& id) {
  const Position at = position(id.source_name());
  if (at.found) return false;
  ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(at.index), id);
  return true;
}

bool SecurityIds::set(const SecurityId& id) {
  const Position at = position(id.source_name());
  if (at.found) {
    if (ids_[at.index] == id) return false;
    ids_[at.index] = id;
    return true;
  }
  ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(at.index), id);
  return true;
}

const SecurityId* SecurityIds::get(std::string_view source_text) const {
  auto source = SecurityIdSource::parse(source_text);
  if (!source.ok()) return nullptr;
  const Position at = position(source->name());
  return at.found ? &ids_[at.index] : nullptr;
}

SecurityIdsExcept SecurityIds::iter_except(std::span<const std::string_view> names) const {
  return SecurityIdsExcept(std::span<const SecurityId>(ids_.data(), ids_.size()), names);
}

void SecurityIdsExcept::iterator::skip() {
  for (; at_ != end_; ++at_) {
    const std::string_view source = at_->source_name();
    if (source == "ISIN") continue;
    if (std::find(names_.begin(), names_.end(), source) != names_.end()) continue;
    break;
  }
}

void SecurityIds::add_national_from_isin() {
  const SecurityId* stored = get("ISIN");
  if (stored == nullptr) return;
  auto isin = IsinCode::parse(stored->value());
  if (!isin.ok()) return;
  if (auto national = SecurityId::national_from_isin(isin->text())) insert(*national);
}

// ---- Helpers

bool is_null_marker(std::string_view text) noexcept {
  return text.empty() || ascii_iequals(text, "n/a") || ascii_iequals(text, "none") ||
         ascii_iequals(text, "null") || ascii_iequals(text, "[n/a]");
}

std::optional<std::string> describe_unprintable(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte <= 0x7E) continue;
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out = byte >= 0x80 ? "a non-ASCII byte 0x" : "a control byte 0x";
    out += HEX[byte >> 4];
    out += HEX[byte & 0xF];
    out += " at ";
    out += std::to_string(i);
    return out;
  }
  return std::nullopt;
}

}  // namespace vorthal
