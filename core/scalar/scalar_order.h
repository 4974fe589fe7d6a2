// core/scalar/scalar_order.h: the keys of the order of scalars, the order and
// hash of the columns that sequence values hold, and the orders and hashes of
// MIME and media types that the scalar order relies on.
//
// Scalar::cmp and Scalar::hash themselves are declared in core/scalar/scalar.h.
// Every hash here writes into a ByteHasher, so the keyed hasher of hashed sets
// and the digest states take the same bytes.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/datatype/datatype_id.h"
#include "core/scalar/scalar.h"

namespace vorthal {

class MediaType;
class MimeType;

// TemporalKey
//
// What the order compares of a date, time, datetime or duration:
//   unit_class  0 for the fixed units (day to nanosecond), 1 year_month,
//               2 day_time, 3 month_day_nano;
//   count       for unit class 0 the count in nanoseconds, else the count;
//   family      0 date, 1 time, 2 datetime, 3 duration;
//   zone        the zone code.
struct TemporalKey {
  std::uint8_t unit_class = 0;
  Int128 count = 0;
  std::uint8_t family = 0;
  std::uint32_t zone = 0;
};

// temporal_key
//
// The temporal key of a date, time, datetime or duration scalar; none for
// every other kind, the interval included. The nanosecond count is computed
// in 128 bits and cannot overflow.
std::optional<TemporalKey> temporal_key(const Scalar& value);

// CodeKey
//
// What the order compares of a code: its datatype identifier and its text
// (for a side, the member's name).
struct CodeKey {
  DataTypeId id;
  std::string_view text;
};

// code_key
//
// The code key of a code scalar, borrowing its text. Any other kind is a
// broken invariant.
CodeKey code_key(const Scalar& value);

// serie_cmp
//
// The order of two sequence columns: row by row with Scalar::cmp, the first
// difference deciding; when every compared row is equal the shorter column
// comes first. A run and a column with equal rows are equal.
std::strong_ordering serie_cmp(const Serie& a, const Serie& b);

// serie_hash
//
// Feeds the row count as an unsigned 64-bit number, then every row with
// Scalar::hash. A run and a column with equal rows feed the same bytes.
void serie_hash(const Serie& serie, ByteHasher& hasher);

// mime_type_cmp, mime_type_hash
//
// MIME types order by their canonical text, byte by byte; the hash is that
// text followed by 0xFF.
std::strong_ordering mime_type_cmp(const MimeType& a, const MimeType& b);
void mime_type_hash(const MimeType& value, ByteHasher& hasher);

// media_type_cmp
//
// Media types order by their MIME type's text, then by charset (absent
// first, then by charset code), then by their list of codings, coding by
// coding by text, a list that is a prefix of the other first (no codings
// first of all).
std::strong_ordering media_type_cmp(const MediaType& a, const MediaType& b);

// media_type_hash
//
// Feeds the MIME text and 0xFF, the charset code (255 when absent), the
// number of codings as an unsigned 64-bit number and each coding's text and
// 0xFF. Media types that media_type_cmp calls equal feed the same bytes.
void media_type_hash(const MediaType& value, ByteHasher& hasher);

}  // namespace vorthal
