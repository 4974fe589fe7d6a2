// core/scalar/canonical.h: the canonical form of one value under its declared
// datatype.
//
// A value reaches the store as whatever scalar kind its producer found
// convenient: an integer of any width, a decimal at any scale, a large_utf8
// text for a utf8 column. Before it is stored, compared with a stored value or
// hashed, it is restated as the one scalar kind the declared datatype stores,
// with the datatype's own parameters (width, layout, scale) and the value
// restated exactly in them. Restating never truncates or wraps: a value that
// cannot be restated exactly is refused. Two values that mean the same under
// one datatype therefore have the same canonical form.
//
// Every refusal is InvalidRecord at "$". Messages that begin "validated" mark
// a value that the acceptance check run before canonicalization should have
// refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/string_leaf.h"
#include "core/decimal/int256.h"
#include "core/result.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// CanonicalScalar
//
// A value in canonical form, and whether it differs from the value given:
// `changed` is false only when `value` is a plain copy of the input (same
// kind, same content), so that containers can keep their storage when nothing
// inside them changed.
struct CanonicalScalar {
  Scalar value;
  bool changed = false;
};

// coerce_to_declared
//
// The conversion that runs before the canonical form: none (the value is left
// as it is) when the value already proves the datatype's identifier or when no
// conversion applies, else the converted value. A variant value is decoded
// first (VariantValue::decode, whose Codec error is the answer) and its
// content goes through the rules below, then counts as converted; not under a
// variant datatype, nor under a dictionary, run-end encoded or union datatype,
// which hand the value on to a datatype of their own. Then:
//   string datatypes: a code, side, boolean, integer, float, decimal or uuid
//     becomes a "string" of its text; byte strings are read as UTF-8 (a
//     Codec error "utf-8" for bytes that are not);
//   byte datatypes: a value with bytes of its own (a text, a code, a uuid, a
//     geometry) becomes a "bytes" of those bytes;
//   boolean, integer, float and decimal datatypes: a string's text is read in
//     the datatype's family: "true" or "false" in any ASCII case (Parse
//     "boolean"); an optional sign and base-10 digits at the datatype's width
//     (Parse "integer" at the first offending byte, InvalidRecord "integer
//     does not fit declared width"); a binary64 number, "inf" and "nan"
//     included (Parse "float"); a decimal number at the datatype's scale
//     (parse_decimal_coefficient and its errors);
//   date, time, datetime and duration datatypes: a string's text is read at
//     its own resolution by the family's reader (core/scalar/temporal_text.h:
//     a date, a time of day, a timestamp with its zone or a naive date-time,
//     a duration) and restated in the datatype's unit and checked against
//     its zone by the canonical form; a text the reader refuses that spells
//     an integer is a count in the declared unit, as an integer value is;
//     otherwise the reader's Parse error;
//   map and sorted_map datatypes: a record becomes a "map" whose keys are
//     its field names as "string" values.
// Every other pairing (intervals included) is left as it is.
Result<std::optional<Scalar>> coerce_to_declared(const DataType& type, const Scalar& value);

// check_leaf_text
//
// The text a value of a string leaf holds, checked by the leaf's rules: a
// fixed leaf drops its trailing NUL padding; a US-ASCII leaf refuses a NUL
// byte (looked for first, over the whole text) and then a byte above 0x7F;
// a fixed or sized leaf refuses a text longer than its width (UTF-8 bytes, or
// characters for the single-byte charsets). A bounded leaf of width 0 is an
// InvalidDataType error; every other refusal is InvalidRecord at "$".
Result<std::string_view> check_leaf_text(StringLayout layout, std::uint32_t width,
                                         std::string_view text);

// canonicalize_scalar
//
// The canonical form of the value under the datatype. The value is coerced
// first; a converted value is canonicalized in turn and always counts as
// changed. Then, by the datatype:
//   null, boolean: kept as it is;
//   integers: any integer kind within the declared width's range, restated
//     at that width ("integer does not fit declared width"; "validated signed
//     value could not be canonicalized from {kind}"; "validated unsigned value
//     could not be canonicalized" for a non-integer or a negative value);
//   floats: Scalar::float_to_width at the declared width, which rounds to
//     the nearest value; a finite value that would become an infinity is
//     refused ("float does not fit declared width");
//   decimals: an integer or decimal restated exactly at the declared scale and
//     width ("expected a d32 representable at scale {scale}", "decimal32
//     coefficient does not fit signed 32 bits", and the same for d64, d128 and
//     d256);
//   strings and byte strings: any string (byte) kind, restated in the
//     declared layout and width with the text checks of that layout; any
//     other kind is "validated {datatype} value could not be canonicalized";
//   dictionaries: canonical in their value datatype;
//   sequences, structs, unions and maps: item by item under their fields
//     (core/scalar/canonical_nested.h); run-end encoded values: canonical in
//     their values field;
//   temporals and intervals: core/scalar/canonical_temporal.h;
//   codes, uuids, parsed texts, geospatial values and variants:
//     core/scalar/canonical_code.h.
Result<CanonicalScalar> canonicalize_scalar(const DataType& type, const Scalar& value);

// retag_collection
//
// Gives a canonical sequence the kind of the declared serie layout (serie,
// serie_view, fixed_size_serie, large_serie, large_serie_view) and a
// canonical mapping "sorted_map" under a sorted_map datatype and "map" under
// any other; every other value keeps its kind. `changed` also becomes true
// when the resulting kind differs from the input value's kind.
void retag_collection(DataTypeTag declared, ScalarTag input, CanonicalScalar& canonical);

// decimal_for_scale
//
// The coefficient of the value at the scale: an integer counts as a decimal
// of scale 0 (a u128 of 2^127 or more gives none), a decimal of any width is
// widened to 256 bits, then Int256::rescale restates it exactly. None for any
// other kind, on a 256-bit overflow and when a remainder would be dropped.
std::optional<Int256> decimal_for_scale(const Scalar& value, std::int8_t scale);

// decimal_eq
//
// True when both values are decimals of the same width with the same
// coefficient and the same scale (1.50 and 1.5 differ).
bool decimal_eq(const Scalar& a, const Scalar& b);

}  // namespace vorthal
