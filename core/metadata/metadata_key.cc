// core/metadata/metadata_key.cc: metadata namespaces, the canonical form of
// keys and the per-entry rules of field metadata.
#include "core/metadata/metadata_key.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "core/error.h"
#include "core/hash/digest.h"
#include "core/metadata/validation.h"
#include "core/quoted.h"
#include "core/temporal/tx_unit.h"
#include "core/uri/url.h"

namespace vorthal {
namespace {

// The namespace text of each known scheme, in scheme order.
constexpr std::array<std::string_view, KNOWN_SCHEME_COUNT> METADATA_NAMESPACE_TEXTS = {
    "HTTP",     "HTTP",       "FILE",      "URN",       "ARN",   "POSTGRES", "POSTGRESQL",
    "MYSQL",    "ARROW",      "SQL",       "GLUE",      "ICEBERG", "FIX",    "FIELD",
    "DIGEST",   "IDENTITY",   "PARTITION", "TRANSFORM", "S3",    "S3A",      "S3N",
    "S3TABLES", "GS",         "GCS",       "AZ",        "ABFS",  "ABFSS",    "WASB",
    "WASBS",    "SPARK",      "POLARS",    "PANDAS",    "PYTHON",
};

constexpr char metadata_ascii_lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char metadata_ascii_upper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool metadata_has_ascii_lower(std::string_view text) noexcept {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool metadata_has_ascii_upper(std::string_view text) noexcept {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool is_http_metadata_scheme(std::optional<KnownScheme> known) noexcept {
  return known == KnownScheme::Http || known == KnownScheme::Https;
}

// The token characters of HTTP field names (RFC 9110): ASCII letters and
// digits and ! # $ % & ' * + - . ^ _ ` | ~.
bool is_http_field_token_char(char c) noexcept {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Appends the namespace text of a scheme text (one that is_scheme_text
// accepts), whose known scheme, if any, is given.
void append_namespace_text(std::string& out, std::string_view scheme_text,
                           std::optional<KnownScheme> known) {
  if (known) {
    out += METADATA_NAMESPACE_TEXTS[static_cast<std::size_t>(*known)];
    return;
  }
  for (char c : scheme_text) out += metadata_ascii_upper(c);
}

// Whether a namespace is written as its own namespace text: a scheme text
// that MetadataPrefix::as_str gives back unchanged.
bool is_canonical_namespace(std::string_view prefix) noexcept {
  if (!is_scheme_text(prefix)) return false;
  if (const auto known = find_known_scheme(prefix)) {
    return METADATA_NAMESPACE_TEXTS[static_cast<std::size_t>(*known)] == prefix;
  }
  return !metadata_has_ascii_lower(prefix);
}

// "expected {what}, got {found}", the found value in quoted form.
std::string metadata_expected_got(std::string_view what, std::string_view found) {
  std::string message = "expected ";
  message += what;
  message += ", got ";
  write_quoted(message, found);
  return message;
}

// The reserved keys whose value rules are checked here.
enum class ReservedValueRule : std::uint8_t {
  Text,             // check_metadata_text, noun "value"
  Location,         // Url::parse, stored as the URL's text
  Bool,             // parse_metadata_bool
  DigestTime,       // one field path: neither empty nor "*"
  DigestUnit,       // validate_digest_unit
  DigestRole,       // exactly "holder"
  DigestAlgorithm,  // validate_digest_algorithm
  FieldPathList,    // validate_field_path_list_value, stored as compact JSON
  PythonKind,       // one of the eight Python kinds
  PythonModule,     // validate_python_module
  PythonQualname,   // validate_python_qualname
  ParquetFieldId,   // parse_parquet_field_id, stored as plain decimal text
};

struct ReservedKey {
  std::string_view key;
  ReservedValueRule rule;
};

// The value rules of "FIELD:enum" (a string enumeration document),
// "TRANSFORM:function", "PARTITION:transform" (function names) and
// "TRANSFORM:expression" (an expression term) join this table with the
// readers they need; until then those keys take the rules of steps 5 and 6.
constexpr ReservedKey RESERVED_KEYS[] = {
    {"alias", ReservedValueRule::Text},
    {"comment", ReservedValueRule::Text},
    {"display", ReservedValueRule::Text},
    {"description", ReservedValueRule::Text},
    {"location", ReservedValueRule::Location},
    {"FIELD:init", ReservedValueRule::Bool},
    {"FIELD:partition", ReservedValueRule::Bool},
    {"DIGEST:time", ReservedValueRule::DigestTime},
    {"DIGEST:unit", ReservedValueRule::DigestUnit},
    {"DIGEST:role", ReservedValueRule::DigestRole},
    {"DIGEST:algorithm", ReservedValueRule::DigestAlgorithm},
    {"DIGEST:sources", ReservedValueRule::FieldPathList},
    {"PARTITION:sources", ReservedValueRule::FieldPathList},
    {"TRANSFORM:sources", ReservedValueRule::FieldPathList},
    {"PYTHON:kind", ReservedValueRule::PythonKind},
    {"PYTHON:module", ReservedValueRule::PythonModule},
    {"PYTHON:qualname", ReservedValueRule::PythonQualname},
    {"PARQUET:field_id", ReservedValueRule::ParquetFieldId},
};

// The Python kinds in code order, spelled as they are stored.
constexpr std::string_view PYTHON_KIND_TEXTS[] = {
    "field", "dataclass", "typed_dict", "named_tuple", "enum", "newtype", "type_alias", "class",
};

const ReservedKey* find_reserved_key(std::string_view key) noexcept {
  for (const ReservedKey& reserved : RESERVED_KEYS) {
    if (reserved.key == key) return &reserved;
  }
  return nullptr;
}

Result<MetadataEntry> apply_reserved_rule(ReservedValueRule rule, std::string key,
                                          std::string value) {
  switch (rule) {
    case ReservedValueRule::Text:
      VORTHAL_TRY(check_metadata_text(key, "value", value));
      break;
    case ReservedValueRule::Location: {
      // The URL reader's own error, unwrapped.
      VORTHAL_ASSIGN_OR_RETURN(const Url url, Url::parse(value));
      value = url.to_string();
      break;
    }
    case ReservedValueRule::Bool:
      VORTHAL_TRY(parse_metadata_bool(key, value));
      break;
    case ReservedValueRule::DigestTime:
      if (value.empty() || value == "*") {
        return Error::invalid_metadata_value(
            std::move(key), metadata_expected_got("one non-empty field path", value));
      }
      break;
    case ReservedValueRule::DigestUnit: {
      VORTHAL_ASSIGN_OR_RETURN(const std::string_view unit, validate_digest_unit(value));
      value = unit;
      break;
    }
    case ReservedValueRule::DigestRole:
      if (value != "holder") {
        return Error::invalid_metadata_value(std::move(key),
                                             metadata_expected_got("holder", value));
      }
      break;
    case ReservedValueRule::DigestAlgorithm: {
      VORTHAL_ASSIGN_OR_RETURN(const std::string_view algorithm, validate_digest_algorithm(value));
      value = algorithm;
      break;
    }
    case ReservedValueRule::FieldPathList: {
      VORTHAL_ASSIGN_OR_RETURN(std::string canonical, validate_field_path_list_value(key, value));
      value = std::move(canonical);
      break;
    }
    case ReservedValueRule::PythonModule:
      VORTHAL_TRY(validate_python_module(value));
      break;
    case ReservedValueRule::PythonQualname:
      VORTHAL_TRY(validate_python_qualname(value));
      break;
    case ReservedValueRule::PythonKind:
      if (std::find(std::begin(PYTHON_KIND_TEXTS), std::end(PYTHON_KIND_TEXTS), value) ==
          std::end(PYTHON_KIND_TEXTS)) {
        return Error::invalid_metadata_value(
            std::move(key),
            metadata_expected_got("one of field, dataclass, typed_dict, named_tuple, enum, "
                                  "newtype, type_alias, class",
                                  value));
      }
      break;
    case ReservedValueRule::ParquetFieldId: {
      VORTHAL_ASSIGN_OR_RETURN(const std::int32_t id, parse_parquet_field_id(value));
      value = std::to_string(id);
      break;
    }
  }
  return MetadataEntry{std::move(key), std::move(value)};
}

}  // namespace

MaybeOwnedText MetadataPrefix::as_str(const Scheme& scheme) {
  if (const auto known = scheme.known()) {
    return MaybeOwnedText::borrowed(METADATA_NAMESPACE_TEXTS[static_cast<std::size_t>(*known)]);
  }
  std::string text;
  append_namespace_text(text, scheme.as_str(), std::nullopt);
  return MaybeOwnedText::owned(std::move(text));
}

MaybeOwnedText metadata_key_namespace(std::string_view key) {
  const std::size_t colon = key.find(':');
  if (colon == std::string_view::npos) return MaybeOwnedText::borrowed(key);
  const std::string_view prefix = key.substr(0, colon);
  const std::string_view rest = key.substr(colon);  // from the ':' on
  const auto known = find_known_scheme(prefix);
  if (is_http_metadata_scheme(known)) {
    if (prefix == "HTTP" && !metadata_has_ascii_upper(rest)) return MaybeOwnedText::borrowed(key);
    std::string canonical;
    canonical.reserve(4 + rest.size());
    canonical += "HTTP";
    for (char c : rest) canonical += metadata_ascii_lower(c);
    return MaybeOwnedText::owned(std::move(canonical));
  }
  if (!metadata_has_ascii_lower(prefix) || !is_scheme_text(prefix)) {
    return MaybeOwnedText::borrowed(key);
  }
  std::string canonical;
  canonical.reserve(key.size());
  append_namespace_text(canonical, prefix, known);
  canonical += rest;
  return MaybeOwnedText::owned(std::move(canonical));
}

bool metadata_key_spells(std::string_view key, std::string_view canonical) {
  if (key == canonical) return true;
  // Outside HTTP the canonical form only changes the letter case of the
  // namespace, so a key of another length spells another key.
  if (key.size() != canonical.size() && !canonical.starts_with("HTTP:")) return false;
  return metadata_key_namespace(key).view() == canonical;
}

Result<MetadataEntry> validate_metadata_key_value(std::string key, std::string value) {
  // 1. The canonical key; an HTTP field name must be a token first.
  if (const std::size_t colon = key.find(':'); colon != std::string::npos) {
    const std::string_view prefix = std::string_view(key).substr(0, colon);
    if (is_http_metadata_scheme(find_known_scheme(prefix))) {
      const std::string_view name = std::string_view(key).substr(colon + 1);
      if (name.empty() || !std::all_of(name.begin(), name.end(), is_http_field_token_char)) {
        return Error::invalid_metadata_value(
            std::move(key), "HTTP field name must be a non-empty ASCII token without a colon");
      }
    }
    if (MaybeOwnedText canonical = metadata_key_namespace(key); canonical.is_owned()) {
      key = std::move(canonical).into_string();
    }
  }
  // 2.
  if (key.empty()) return Error::empty_metadata_key();
  // 3. A reserved key decides alone.
  if (const ReservedKey* reserved = find_reserved_key(key)) {
    return apply_reserved_rule(reserved->rule, std::move(key), std::move(value));
  }
  // 4. HTTP field values.
  if (key.starts_with("HTTP:")) {
    const bool has_control = std::any_of(value.begin(), value.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return (byte < 0x20 && byte != 0x09) || byte == 0x7f;
    });
    if (has_control) {
      return Error::invalid_metadata_value(
          std::move(key),
          "HTTP field value must not contain CR, LF, NUL, DEL, or controls other than HTAB");
    }
    if (key == "HTTP:content-length") {
      VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t length, parse_content_length(value));
      value = std::to_string(length);
    }
    return MetadataEntry{std::move(key), std::move(value)};
  }
  // 5. Property names of a namespace written in its canonical form.
  if (const std::size_t colon = key.find(':'); colon != std::string::npos) {
    const std::string_view prefix = std::string_view(key).substr(0, colon);
    if (is_canonical_namespace(prefix)) {
      VORTHAL_TRY(
          check_metadata_text(key, "property name", std::string_view(key).substr(colon + 1)));
    }
  }
  // 6. Every other key is free.
  return MetadataEntry{std::move(key), std::move(value)};
}

Result<DigestAlgorithm> parse_digest_algorithm(std::string_view text) {
  Result<DigestAlgorithm> algorithm = digest_algorithm_from_str(text);
  if (!algorithm.ok()) {
    return Error::invalid_metadata_value("DIGEST:algorithm", algorithm.error().message());
  }
  return algorithm;
}

Result<TxUnit> parse_digest_unit(std::string_view text) {
  Result<TimeUnit> unit = TemporalUnit::from_str(text);
  if (!unit.ok()) return Error::invalid_metadata_value("DIGEST:unit", unit.error().message());
  Result<TxUnit> tx_unit = TxUnit::from_unit(*unit);
  if (!tx_unit.ok()) {
    return Error::invalid_metadata_value("DIGEST:unit", tx_unit.error().message());
  }
  return tx_unit;
}

Result<std::string_view> validate_digest_unit(std::string_view value) {
  VORTHAL_ASSIGN_OR_RETURN(const TxUnit unit, parse_digest_unit(value));
  return unit.short_name();
}

Result<std::string_view> validate_digest_algorithm(std::string_view value) {
  VORTHAL_ASSIGN_OR_RETURN(const DigestAlgorithm algorithm, parse_digest_algorithm(value));
  return digest_algorithm_name(algorithm);
}

Result<bool> parse_metadata_bool(std::string_view key, std::string_view value) {
  if (value == "true") return true;
  if (value == "false") return false;
  return Error::invalid_metadata_value(key, metadata_expected_got("true or false", value));
}

Result<std::int32_t> parse_parquet_field_id(std::string_view value) {
  const auto refuse = [] {
    return Error::invalid_metadata_value("PARQUET:field_id",
                                         "must be a signed 32-bit decimal integer");
  };
  std::size_t i = 0;
  bool negative = false;
  if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
    negative = value.front() == '-';
    i = 1;
  }
  if (i == value.size()) return refuse();
  constexpr std::int64_t NEGATIVE_LIMIT = std::int64_t{1} << 31;  // magnitude of the minimum
  std::int64_t magnitude = 0;
  for (; i < value.size(); ++i) {
    const char c = value[i];
    if (c < '0' || c > '9') return refuse();
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > NEGATIVE_LIMIT) return refuse();
  }
  if (!negative && magnitude == NEGATIVE_LIMIT) return refuse();
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

Result<std::uint64_t> parse_content_length(std::string_view value) {
  const auto refuse = [] {
    return Error::invalid_metadata_value("HTTP:content-length",
                                         "must be an unsigned 64-bit decimal integer");
  };
  if (value.empty()) return refuse();
  constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t length = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return refuse();
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (length > (MAX - digit) / 10) return refuse();
    length = length * 10 + digit;
  }
  return length;
}

Result<void> check_metadata_text(std::string_view key, std::string_view noun,
                                 std::string_view text) {
  if (text.empty()) {
    std::string message(noun);
    message += " must not be empty";
    return Error::invalid_metadata_value(key, std::move(message));
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are encoded as 0xC2 0x80 to 0xC2 0x9F.
    const bool c1_control = byte == 0xc2 && i + 1 < text.size() &&
                            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (byte < 0x20 || byte == 0x7f || c1_control) {
      std::string message(noun);
      message += " must not contain control characters";
      return Error::invalid_metadata_value(key, std::move(message));
    }
  }
  return {};
}

}  // namespace vorthal
