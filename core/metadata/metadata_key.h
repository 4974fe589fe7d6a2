// core/metadata/metadata_key.h: metadata namespaces and the gate that every
// field-metadata entry passes before it is stored.
//
// Most keys are a namespace, ':' and a name ("FIX:tag", "HTTP:content-type");
// a namespace is designated by a URI scheme (core/uri/scheme.h), read in this
// role as a MetadataPrefix. Keys are stored in their canonical form:
// namespaces in upper case, HTTP field names in lower case. Lookups bring a
// key into that form without testing it (metadata_key_namespace); writes go
// through validate_metadata_key_value, which also refuses keys and values
// that break the rule of a reserved key and restates some values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/hash/digest.h"
#include "core/result.h"
#include "core/string/maybe_owned_text.h"
#include "core/temporal/tx_unit.h"
#include "core/uri/scheme.h"

namespace vorthal {

// MetadataPrefix
//
// A scheme read as a metadata namespace.
class MetadataPrefix {
 public:
  MetadataPrefix() = delete;

  // as_str
  //
  // The namespace text of a scheme: the upper-case table text of a known
  // scheme ("FIX", "S3TABLES"), except that http and https share "HTTP"
  // (there is no "HTTPS" namespace); a custom scheme's text with the letters a
  // to z upper-cased ("acme" gives "ACME"). Borrowed static text for a known
  // scheme, new text for a custom one. Never fails.
  static MaybeOwnedText as_str(const Scheme& scheme);
};

// MetadataEntry
//
// One entry of field metadata: a key text and a value text.
struct MetadataEntry {
  std::string key;
  std::string value;

  friend bool operator==(const MetadataEntry&, const MetadataEntry&) = default;
};

// metadata_key_namespace
//
// The canonical form of a key, for lookups; tests nothing. A key whose
// namespace (the text before the first ':') spells http or https in any ASCII
// letter case becomes "HTTP:" and the name in ASCII lower case; a key whose
// namespace holds a lower-case ASCII letter and reads as a scheme becomes the
// scheme's namespace text (MetadataPrefix::as_str), ':' and the unchanged
// rest ("field:enum" gives "FIELD:enum"). Any other key (no ':', a namespace
// without lower-case letters, a namespace that is no scheme text) is answered
// as given, borrowed; a changed key is new text. Never fails.
MaybeOwnedText metadata_key_namespace(std::string_view key);

// metadata_key_spells
//
// Whether the key's canonical form (metadata_key_namespace) is the given
// canonical key: "arrow:extension:name" spells "ARROW:extension:name",
// "arrow:Extension:name" does not. For readers of keys stored outside a
// FieldMetadata (Arrow metadata), which must not miss a key that the
// metadata they build would store as a reserved one. Copies nothing unless
// the key is a spelling of the same length with a lower-case namespace.
bool metadata_key_spells(std::string_view key, std::string_view canonical);

// validate_metadata_key_value
//
// The gate of every metadata write: answers the entry as field metadata
// stores it, or an Error. In order:
// 1. The key is brought into its canonical form (as metadata_key_namespace),
//    after an HTTP key's name is checked to be one or more HTTP token
//    characters, else InvalidMetadataValue for the key as given: "HTTP field
//    name must be a non-empty ASCII token without a colon".
// 2. An empty key fails with EmptyMetadataKey.
// 3. A reserved key (an exact, case-sensitive match of the canonical key)
//    decides alone: "alias", "comment", "display" and "description" take a
//    value that passes check_metadata_text (noun "value"); "location" a URL
//    (Url::parse, whose own error is answered), stored as the URL's text;
//    "FIELD:init" and "FIELD:partition" take parse_metadata_bool;
//    "DIGEST:time" one field path (not empty, not "*"); "DIGEST:unit"
//    validate_digest_unit; "DIGEST:role" exactly "holder";
//    "DIGEST:algorithm" validate_digest_algorithm; "DIGEST:sources",
//    "PARTITION:sources" and "TRANSFORM:sources"
//    validate_field_path_list_value, stored as compact JSON; "PYTHON:kind"
//    one of the eight Python kinds; "PYTHON:module" validate_python_module;
//    "PYTHON:qualname" validate_python_qualname; "PARQUET:field_id"
//    parse_parquet_field_id, stored as its plain decimal text. The errors of
//    the digest, field-path and Python name checks are answered as they come
//    (InvalidMetadataValue for the key).
// 4. Any other "HTTP:" key takes a value without the bytes 0x00 to 0x08, 0x0A
//    to 0x1F and 0x7F ("HTTP field value must not contain CR, LF, NUL, DEL, or
//    controls other than HTAB"); "HTTP:content-length" must then pass
//    parse_content_length and is stored as its plain decimal text.
// 5. Any other key whose namespace is written as its own namespace text (a
//    scheme text in canonical upper case, such as "FIELD" or "VORTHAL") has
//    its name checked by check_metadata_text (noun "property name"); the
//    value is free.
// 6. Every other key is free.
// Refusals are InvalidMetadataValue for the canonical key unless said
// otherwise; the first failing rule decides.
Result<MetadataEntry> validate_metadata_key_value(std::string key, std::string value);

// parse_digest_algorithm
//
// The stored text of "DIGEST:algorithm" read by digest_algorithm_from_str;
// fails with InvalidMetadataValue for "DIGEST:algorithm" whose reason is the
// reader's message.
Result<DigestAlgorithm> parse_digest_algorithm(std::string_view text);

// parse_digest_unit
//
// The stored text of "DIGEST:unit" read as a temporal unit that is a TxUnit
// (second to nanosecond); fails with InvalidMetadataValue for "DIGEST:unit"
// whose reason is the message of the unit reader or of the TxUnit check.
Result<TxUnit> parse_digest_unit(std::string_view text);

// validate_digest_unit
//
// The stored text of a "DIGEST:unit" value: parse_digest_unit (second to
// nanosecond, by any name or alias of the unit) answers the unit, stored as
// its short name "s", "ms", "us" or "ns"; its error is answered unchanged
// (InvalidMetadataValue for "DIGEST:unit" whose reason is the message of the
// unit reader or of the TxUnit check).
Result<std::string_view> validate_digest_unit(std::string_view value);

// validate_digest_algorithm
//
// The stored text of a "DIGEST:algorithm" value: parse_digest_algorithm
// answers the algorithm, stored as its canonical token ("xxh32", "xxh64",
// "xxh3-64", "xxh3-128"); its error is answered unchanged
// (InvalidMetadataValue for "DIGEST:algorithm").
Result<std::string_view> validate_digest_algorithm(std::string_view value);

// parse_metadata_bool
//
// true for exactly "true", false for exactly "false"; otherwise
// InvalidMetadataValue for the key: "expected true or false, got {value}",
// the value in quoted form.
Result<bool> parse_metadata_bool(std::string_view key, std::string_view value);

// parse_parquet_field_id
//
// The signed 32-bit integer the value spells: an optional '+' or '-', then
// one or more ASCII digits (leading zeros allowed). Anything else, overflow
// included, fails with InvalidMetadataValue for "PARQUET:field_id": "must be a
// signed 32-bit decimal integer".
Result<std::int32_t> parse_parquet_field_id(std::string_view value);

// parse_content_length
//
// The unsigned 64-bit integer the value spells: one or more ASCII digits and
// nothing else (leading zeros allowed). Anything else, overflow included,
// fails with InvalidMetadataValue for "HTTP:content-length": "must be an
// unsigned 64-bit decimal integer".
Result<std::uint64_t> parse_content_length(std::string_view value);

// check_metadata_text
//
// The text rule of descriptive values and property names: an empty text
// fails with "{noun} must not be empty", one holding a control character
// (below U+0020, U+007F, U+0080 to U+009F) with "{noun} must not contain
// control characters"; both InvalidMetadataValue for the given key.
Result<void> check_metadata_text(std::string_view key, std::string_view noun,
                                 std::string_view text);

}  // namespace vorthal
