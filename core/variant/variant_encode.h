// core/variant/variant_encode.h: the variant encoding of scalar values (Parquet
// Variant binary encoding, version 1; layout in core/variant/variant.h).
//
// Encoding runs in two passes over a scalar tree: gather_keys collects every
// object key into a sorted set, from which the caller builds the metadata
// dictionary; encode then writes the value, naming each object field by the
// index of its key in that dictionary. VariantValue::from_scalar runs both.
//
// Every kind of scalar has an encoding. Kinds the variant encoding lacks are
// written as their nearest variant type: unsigned and 128-bit integers as the
// narrowest signed integer or a decimal of scale 0, 256-bit decimals as
// decimal16 when they fit, dates in days, times and datetimes in microseconds
// (nanosecond datetimes as they are), durations as ISO 8601 texts of seconds,
// intervals as integers or arrays of integers, codes, versions, locations,
// zones, MIME and media types as their texts.
//
// Every failure is a Codec error on "variant" at the number of bytes already
// in the buffer being written: the output for the top-level value, the
// payload of the enclosing array or object for a value inside one.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace vorthal {

class Scalar;

class VariantEncoder {
 public:
  VariantEncoder() = delete;

  // The sorted, duplicate-free set of object keys, in unsigned byte order.
  using KeySet = std::set<std::string, std::less<>>;

  // The nesting limit: a value at depth 64 is refused.
  static constexpr std::uint32_t DEPTH_LIMIT = 64;

  // gather_keys
  //
  // Adds every object key of the value to the set: the entry keys of
  // mappings (their texts; "a variant object's keys are text; {kind} is
  // not" for a key without one), the field names of records, and the keys
  // inside sequences, mapping values, record fields and decoded variants.
  // Fails at byte 0 with "a value nested deeper than the parse limit" at
  // depth 64.
  static Result<void> gather_keys(const Scalar& value, std::uint32_t depth, KeySet& keys);

  // encode
  //
  // Appends the value bytes of the scalar to the output, at the depth (0 for
  // the top-level value). The dictionary holds every key of the value in
  // ascending byte order (gather_keys over the same value); a key missing
  // from it is a broken invariant. Fails with "a value nested deeper than
  // the parse limit", "a uint128 past what 128 signed bits, the widest a
  // variant holds, state", "a decimal256 coefficient past what 128 bits, the
  // widest a variant holds, state", "a decimal of scale {} past what 128
  // bits hold at scale 0", "a scale of {}, past the 38 digits a variant
  // holds", "a coefficient of more than the 38 digits a variant holds", "a
  // date past what 32 bits of days hold", "a {kind} is not a whole {unit}",
  // "a {subject} carries no zone in a variant; {zone} is one", "a mapping
  // spelling the key {} twice", "{a text payload, ...} past four gibibytes"
  // and the errors of decoding a nested variant. On failure the output holds
  // a partial value and is to be discarded.
  static Result<void> encode(const Scalar& value, std::span<const std::string> dictionary,
                             std::uint32_t depth, std::vector<std::uint8_t>& out);
};

}  // namespace vorthal
