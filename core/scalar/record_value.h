// core/scalar/record_value.h: building record values with their duplicate
// field check, and the persistent edit of one field.
//
// A record value ("struct") holds one shared, immutable list of (name, value)
// fields ordered by the bytes of the names (byte-wise over the shorter length,
// then the shorter name first); names are unique. Every empty record shares
// one list.
#pragma once

#include <memory>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// StructValue
//
// The builders of the field list a record value holds.
class StructValue {
 public:
  StructValue() = delete;

  // from_pairs
  //
  // A "struct" of the pairs, in the byte order of their names whatever the
  // order given; no pairs give the shared empty record. A name given twice
  // fails with the Codec error of format "value" at the index of the
  // repeating pair: "record contains a duplicate field name".
  static Result<Scalar> from_pairs(RecordFields pairs);

  // empty
  //
  // The one empty field list of the process, created on first use and never
  // freed.
  static const std::shared_ptr<const RecordFields>& empty();
};

// empty_record
//
// A "struct" over the shared empty field list.
Scalar empty_record();

// set_field
//
// A new "struct" in which the field name holds value: an existing field of
// that name is replaced in place, a new name takes its place in name order.
// The argument is left unchanged and the other values are shared. Any other
// kind than "struct" is InvalidRecord at "$": "expected a record to set a
// field on, got " and its kind name.
Result<Scalar> set_field(const Scalar& record, std::string_view name, Scalar value);

}  // namespace vorthal
