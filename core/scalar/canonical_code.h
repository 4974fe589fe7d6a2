// core/scalar/canonical_code.h: the canonical form of values whose datatype
// stores a checked text or an encoded object: the registered codes, uuids,
// versions, locations, zones, MIME and media types, geometries and variants.
//
// Each family keeps a value that already is its own kind, unchecked, and
// otherwise restates the value's text (or bytes) through the family's parser.
// Refusals are InvalidRecord at "$", as for every canonical form
// (core/scalar/canonical.h).
#pragma once

#include <string_view>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/mime_type/media_type.h"
#include "core/result.h"
#include "core/scalar/canonical.h"
#include "core/scalar/scalar.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"

namespace vorthal {

// canonicalize_identity
//
// The canonical form of a value, already coerced, under one of the datatypes
// country, ccy, mic, cfi, isin, side, state, timeinforce, cusip, sedol,
// bloomberg, figi, unit, uuid, version, url, urn, timezone, mimetype,
// mediatype, geometry, geography and variant:
//   codes: a code of the declared kind is kept; any other value's text (a
//     string's or code's text, a byte string's bytes) is checked as ASCII
//     (without a width for side and state, else at the code's width:
//     code_text_for_kind) and read by the kind's parser (parse_code_value);
//     errors pass through. A value without text is "validated {datatype}
//     value could not be canonicalized";
//   uuid: a uuid is kept; a text or bytes is read by Uuid::parse, whose error
//     passes through; anything else is "expected UUID text or bytes";
//   version, url, urn, timezone, mimetype, mediatype: a value of the kind is
//     kept; a string of any layout is read by Version::from_str, Url::parse,
//     urn_from_text, Timezone::from_str, MimeType::from_value or
//     MediaType::from_str, whose error becomes text_value_error; any other
//     value is "validated {datatype} value could not be canonicalized";
//   geometry, geography: a value of the kind is kept; any other value's bytes
//     (Scalar::payload_bytes) must be one well-formed WKB geometry
//     (read_wkb_value, whose error passes through), and are stored as they
//     are; a value without bytes is "validated ... could not be
//     canonicalized";
//   variant: a variant is kept; any other value is encoded
//     (VariantValue::from_scalar, whose error passes through).
// Every restated value counts as changed. Another datatype is a broken
// invariant.
Result<CanonicalScalar> canonicalize_identity(const DataType& type, const Scalar& value);

// text_value_error
//
// The refusal of a text that a parser of the kind ("version", "url", "urn",
// "timezone", "mimetype" or "mediatype") rejected: InvalidRecord at "$",
// "expected {kind} text: " and the parser error's message.
Error text_value_error(std::string_view kind, const Error& error);

// share_parsed
//
// The url, urn or mediatype value holding the parsed value, moved into new
// shared storage; always changed.
CanonicalScalar share_parsed(Url url);
CanonicalScalar share_parsed(Urn urn);
CanonicalScalar share_parsed(MediaType media_type);

// urn_from_text
//
// A URN from its text: Uri::parse, then Urn::parse; the first error is
// answered unchanged.
Result<Urn> urn_from_text(std::string_view text);

}  // namespace vorthal
