// core/digest/digest_plan.h: digest holder plans: which columns of a struct the
// writers fill with content digests, from which sibling values, with which
// algorithm, instant and cast.
//
// A struct declares digest holders in the DIGEST namespace of its fields'
// metadata:
//
//   "DIGEST:role"       exactly "holder" marks a holder (any other value, or
//                       none, is an ordinary field)
//   "DIGEST:sources"    a JSON array of field paths; ["*"] or absence means
//                       every sibling that is not a holder
//   "DIGEST:algorithm"  "xxh32", "xxh64", "xxh3-64" or "xxh3-128"
//   "DIGEST:time"       a field path naming the instant coupled with the
//                       digest (the pair is a transaction hash)
//   "DIGEST:unit"       the unit of that instant, "s", "ms", "us" or "ns"
//
// derive_digest_columns reads and checks these declarations for every field
// of a struct, recursively into struct children, and answers a DigestPlan.
// Nothing is computed here; the record writers, the record options and the
// hashing code execute the plan.
//
// Properties are read straight from the field metadata (FieldMetadata::get),
// so this module stands apart from the typed property views.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cast/cast_plan.h"
#include "core/datatype/default.h"
#include "core/datatype/field.h"
#include "core/hash/digest.h"
#include "core/metadata/metadata_key.h"
#include "core/record_error.h"
#include "core/result.h"
#include "core/temporal/tx_unit.h"

namespace vorthal {

// The positions from a struct down to a field: one element names a direct
// child, longer paths descend through struct children.
using DigestIndexPath = std::vector<std::uint32_t>;

// HolderPlan
//
// The plan of one holder.
struct HolderPlan {
  // The index path of the instant coupled with the digest, when the holder
  // names "DIGEST:time".
  std::optional<DigestIndexPath> time;
  // The unit of that instant (microsecond when "DIGEST:unit" is absent);
  // meaningless without a time.
  TxUnit unit;
  // The planned default value of the holder field (plan_field_default).
  DefaultPlan default_value;
  // The cast from the digest's own column (uint32 or uint64) into an int32 or
  // int64 holder, carried bit for bit; none for every other holder.
  std::optional<CastPlan> cast;
  // The struct's prefix, a dot and the holder's name, e.g. "$.inner.h".
  std::string path;
  // The source index paths, in the resolved order.
  std::vector<DigestIndexPath> sources;
  // The holder's position among its siblings.
  std::uint32_t position;
  // Whether the settled algorithm is the caller's default.
  bool is_default_algorithm;
  DigestAlgorithm algorithm;
};

struct NestedDigestPlan;

// DigestPlan
//
// The plan of one struct: one nested plan per struct child (in field order,
// even when that plan is empty), then one holder plan per holder child.
struct DigestPlan {
  std::vector<NestedDigestPlan> nested;
  std::vector<HolderPlan> holders;
};

// The plan of a struct child, at its position among its siblings.
struct NestedDigestPlan {
  std::uint32_t position;
  DigestPlan plan;
};

// check_nested_digest_properties
//
// The fields nested in a non-struct datatype (serie items, map entries,
// struct children, union members, run ends and values, dictionary values, at
// any depth) carry no digest declaration. `path` is the path of the field
// that carries the datatype; a nested field's path is its parent's path, a
// dot and its name, and a dictionary adds no step. For each nested field, in
// order: a holder fails under "DIGEST:role" with "a holder is filled as a
// Struct column, and no fill descends into {path}"; "DIGEST:sources",
// "DIGEST:algorithm" and "DIGEST:unit" fail with "cannot read stored ...: {}"
// when they do not read and "... belongs only to a digest holder" when they
// do; "DIGEST:time" fails with "DIGEST:time belongs only to a digest holder".
// Each failure is InvalidMetadataValue for the key, "holder {}: {}" with the
// nested field's path and the detail.
Result<void> check_nested_digest_properties(const DataType& type, std::string_view path);

// derive_digest_columns
//
// The digest plan of a struct whose children are `fields`, whose path is
// `prefix` ("$" for a record's root) and whose writer digests with
// `default_algorithm` unless a holder says otherwise. The first failure
// answers: ArrowRecordError Core carrying InvalidMetadataValue for the
// property, "holder {path}: {detail}"; or IncompatibleSchema for a holder
// datatype that fits no algorithm ("digest holder {} must be {}, got {}") and
// for a default source struct with several direct holders.
Result<DigestPlan, ArrowRecordError> derive_digest_columns(std::span<const Field> fields,
                                                           DigestAlgorithm default_algorithm,
                                                           std::string_view prefix);

// set_digest_unit
//
// Writes "DIGEST:unit" of a holder that names "DIGEST:time": the short name
// of the unit ("s", "ms", "us", "ns"). A unit that is no TxUnit fails with
// InvalidMetadataValue for "DIGEST:unit" whose reason is the TxUnit error's
// message; any field that is not such a holder with "requires DIGEST:time".
Result<void> set_digest_unit(Field& field, TimeUnit unit);

}  // namespace vorthal
