// core/scalar/scalar_document.h: the JSON document form of scalars: the
// writer, the readers, and the two-way forms of float bits and temporal
// payloads.
//
// A scalar is written as one object whose first member "type" names its kind
// and whose second member "value" carries the payload ({"type":"null"} has
// none):
//   bool                   true or false
//   i8 ... u64             a JSON integer; i128, u128 all digits, unquoted
//   f16, f32, f64          "0x" and the IEEE bits in lower-case hexadecimal,
//                          4, 8 or 16 digits, as a string
//   d32, d64, d128         [coefficient, scale], the coefficient a JSON
//                          integer; d256 the coefficient as a string of digits
//   date32, date64, time32, time64, datetime64, duration32, duration64
//                          the text of the value where its kind has one (see
//                          write_temporal_payload), else [count, unit, zone]
//   interval               {"months", "days", "nanoseconds", "unit"}
//   string                 the text (utf8), or {"layout", "fixed" for the
//                          fixed and sized layouts, "text"}
//   bytes                  an array of byte values (binary), or {"layout",
//                          "fixed", "bytes"}
//   codes, uuid, version, url, urn, mediatype, timezone, mimetype
//                          the value's text
//   geometry, geography    the WKB bytes as an array
//   serie ... large_serie_view  an array of the rows' documents
//   map, sorted_map        an array of [key document, value document]
//   struct                 an object of the fields' documents, in name order
//   variant                [metadata bytes, value bytes]
// A value that the reading checks accept (a temporal value of its kind's
// units and zone, a code its parser takes, ...) reads back (scalar_from_json)
// to an equal value of the same kind, and writes the same document again. A
// sequence over an Arrow column is written as its rows and reads back as a
// schema-free run of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/scalar/scalar.h"
#include "core/scalar/serie.h"

namespace vorthal {

// write_scalar_json
//
// Appends the compact document of the value (no white space). Nested values
// are walked with an explicit stack, so any depth of nesting writes; rows of
// a column are read one at a time. Never fails.
void write_scalar_json(std::string& out, const Scalar& value);

// scalar_to_json
//
// The document of the value as a new string.
std::string scalar_to_json(const Scalar& value);

// write_serie_json
//
// Appends the payload of a sequence: the array of its rows' documents.
void write_serie_json(std::string& out, const Serie& serie);

// scalar_from_json
//
// The scalar of one document, read straight from the JSON text (white space
// around it allowed, anything else after it refused): the read form of
// core/scalar/structural_wire.h and its conversion. Every failure is a Json
// error naming the line and column where reading stopped: the reader's own
// ("missing field `value`", "unknown variant `List`, expected one of ...",
// "invalid length 1, expected a [type, value] pair", ...) or the display text
// of the Error of a value check ("invalid record value at $: date32 unit must
// be day").
Result<Scalar> scalar_from_json(std::string_view text);

// scalars_from_json
//
// The scalars of a JSON array of documents, in order; the first failure is
// the answer.
Result<std::vector<Scalar>> scalars_from_json(std::string_view text);

// write_float_bits
//
// Appends the JSON string of a float's bits: "0x" and width / 4 lower-case
// hexadecimal digits (width 16, 32 or 64).
void write_float_bits(std::string& out, std::uint64_t bits, unsigned width);

// read_float_bits
//
// The bits of a float bit string of the width (16, 32 or 64): "0x" (lower-case
// x) else "float bits must start with 0x"; a length of 6, 10 or 18 else "f16
// bits must contain exactly 4 hex digits", "f32 bits must contain exactly 8
// hex digits" or "float bits must contain exactly 16 hex digits"; then an
// optional "+" and hexadecimal digits of either case, else "float bits
// contain invalid hex". Every NaN becomes the width's canonical quiet NaN
// (0x7e00, 0x7fc00000, 0x7ff8000000000000). Failures are Json errors without
// a position.
Result<std::uint64_t> read_float_bits(std::string_view text, unsigned width);

// write_temporal_payload
//
// Appends the payload of a date, time, datetime or duration: its text where
// the kind's rule allows one and the text exists, else the triple [count,
// unit name, zone name].
//   date32: the date, when the zone is naive and the unit day;
//   date64: always the triple;
//   time32, time64: the time of day, when the zone is naive (a count within
//     one day at second to nanosecond);
//   duration32, duration64: the ISO 8601 duration, when the zone is naive
//     (second to nanosecond);
//   datetime64: the naive date-time, or with any other zone the date-time in
//     that zone (year 0000 to 9999, second to nanosecond).
// Two texts the readers could not take back are replaced by the triple: the
// most negative duration count, whose magnitude passes the signed range, and
// nanosecond date-times within two days of the lower end of the range, whose
// midnight the date-time reader cannot form. Any other kind is a broken
// invariant.
void write_temporal_payload(std::string& out, const Scalar& value);

}  // namespace vorthal
